/*
 * Hosts the accelerometer calibration wizard. Construct hands the form's buttons, labels and the
 * progress wheel to one CalibrationViewController and wires the back button. ScreenWillAppear
 * starts measuring and resets the wizard, and ScreenDidDisappear stops measuring again, so the
 * accelerometer is asked to measure only across a visit. SetAnimationTimerProvider subscribes the
 * wizard to ticks, which needs Construct to have run first.
 */
#include "CalibrationScreen.h"

#include "CalibrationViewController.h"
#include "IAccelerometerModel.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "ProgressWheelView.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_CalibrationScreen.h"

#include <QDebug>

CalibrationScreen::CalibrationScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_CalibrationScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // Created hidden and parented to the screen; it goes to the wizard in Construct and is placed
    // over the picture in resizeEvent.
    m_wheel = new ProgressWheelView(this);
    m_wheel->hide();
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    // The reject button leaves the calibration and goes back.
    m_form->RejectLabel->setText(QStringLiteral("Back"));
}

CalibrationScreen::~CalibrationScreen() = default;

QString CalibrationScreen::ScreenTitle()
{
    return QStringLiteral("Tilt Calibration");
}

void CalibrationScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_wizard = std::make_unique<CalibrationViewController>(
        m_form->RejectButton, m_form->AcceptButton, m_form->PictureLabel, m_form->InstructionLabel,
        m_form->CaptionLabel, m_form->RejectLabel, m_form->AcceptLabel, m_wheel);
    m_wizard->Construct(applicationModel);
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void CalibrationScreen::Shutdown()
{
}

void CalibrationScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    // Prefers the argument and falls back to the model stored by Construct; with neither, nothing
    // is started, but the wizard is still reset.
    IApplicationModel* model = applicationModel ? applicationModel : m_applicationModel;
    if (IAccelerometerModel* accelerometer = model ? model->GetAccelerometerModel() : nullptr)
        accelerometer->StartMeasuring();
    // The reset comes after measuring has started, so each visit starts the wizard afresh with the
    // accelerometer already running.
    if (m_wizard)
        m_wizard->ResetCalibration();
}

void CalibrationScreen::ScreenDidDisappear(IApplicationModel* applicationModel)
{
    IApplicationModel* model = applicationModel ? applicationModel : m_applicationModel;
    if (IAccelerometerModel* accelerometer = model ? model->GetAccelerometerModel() : nullptr)
        accelerometer->StopMeasuring();
}

void CalibrationScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_wizard)
        provider->SubscribeForAnimationTimerTicks(m_wizard.get());
    UniversalScreenSetAnimationProvider(provider);
}

void CalibrationScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    if (m_wheel) {
        const QRect picture = m_form->PictureLabel->geometry();
        // The wheel takes the middle two thirds of the picture's width and its full height: a
        // picture 600 wide at x 100 gives a wheel at x 200, 400 wide.
        m_wheel->setGeometry(picture.left() + picture.width() / 6, picture.top(), 2 * picture.width() / 3,
                             picture.height());
    }
    UniversalScreenResizeAction();
}
