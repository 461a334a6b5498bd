/*
 * Hosts the GNSS calibration wizard, which has no back button. The constructor adds its own
 * picture and caption labels at fixed positions. Construct registers Accept and Cancel as
 * valid-beep widgets with the buzzer when there is one. It then hands both buttons, the two added
 * labels and the form's instruction and button labels to a GnssCalibrationViewController. That
 * controller is subscribed to ticks only if Construct ran first.
 */
#include "GnssCalibrationScreen.h"

#include "GnssCalibrationViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ui_GnssCalibrationScreen.h"

#include <QDebug>
#include <QLabel>

GnssCalibrationScreen::GnssCalibrationScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_GnssCalibrationScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_picture = new QLabel(this);
    // Fixed coordinates that resizeEvent never changes. The picture spans rows 50 to 270, and the
    // caption starts at 280, leaving rows 271 to 279 free.
    m_picture->setGeometry(215, 50, 361, 221);
    m_picture->setAlignment(Qt::AlignCenter);
    m_caption = new QLabel(this);
    m_caption->setGeometry(215, 280, 361, 31);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
}

GnssCalibrationScreen::~GnssCalibrationScreen() = default;

QString GnssCalibrationScreen::ScreenTitle()
{
    return QStringLiteral("Calibration Lite");
}

void GnssCalibrationScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        buzzer->RegisterValidWidget(m_form->AcceptButton);
        buzzer->RegisterValidWidget(m_form->CancelButton);
    }
    // The form's CancelButton is passed in the reject position.
    m_wizard = std::make_unique<GnssCalibrationViewController>(m_form->CancelButton, m_form->AcceptButton, m_picture,
                                                               m_form->InstructionLabel, m_caption,
                                                               m_form->RejectLabel, m_form->AcceptLabel);
    m_wizard->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void GnssCalibrationScreen::Shutdown()
{
}

void GnssCalibrationScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_wizard)
        m_wizard->UpdateView();
}

void GnssCalibrationScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_wizard)
        provider->SubscribeForAnimationTimerTicks(m_wizard.get());
}

void GnssCalibrationScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
