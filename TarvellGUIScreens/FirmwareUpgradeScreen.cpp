/*
 * Hosts the firmware upgrade wizard. The constructor adds a hidden progress wheel. Construct hands
 * that wheel, the form's reject and accept buttons, the picture, instruction and caption labels
 * and the button labels to a FirmwareUpgradeViewController, then wires the back button to the
 * go-back command. The wizard is subscribed to animation ticks only if Construct ran before
 * SetAnimationTimerProvider. Each appearance resets the upgrade, and Shutdown does nothing.
 */
#include "FirmwareUpgradeScreen.h"

#include "FirmwareUpgradeViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "ProgressWheelView.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_FirmwareUpgradeScreen.h"

#include <QDebug>

FirmwareUpgradeScreen::FirmwareUpgradeScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_FirmwareUpgradeScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_wheel = new ProgressWheelView(this);
    // Hidden at start; nothing in this file shows it again.
    m_wheel->hide();
}

FirmwareUpgradeScreen::~FirmwareUpgradeScreen() = default;

QString FirmwareUpgradeScreen::ScreenTitle()
{
    return QStringLiteral("Firmware Upgrade");
}

void FirmwareUpgradeScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_wizard = std::make_unique<FirmwareUpgradeViewController>(
        m_form->RejectButton, m_form->AcceptButton, m_form->PictureLabel, m_form->InstructionLabel,
        m_form->CaptionLabel, m_form->RejectLabel, m_form->AcceptLabel, m_wheel);
    m_wizard->Construct(applicationModel);
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void FirmwareUpgradeScreen::Shutdown()
{
}

void FirmwareUpgradeScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_wizard)
        m_wizard->ResetFirmwareUpgrade();
}

void FirmwareUpgradeScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_wizard)
        provider->SubscribeForAnimationTimerTicks(m_wizard.get());
    UniversalScreenSetAnimationProvider(provider);
}

void FirmwareUpgradeScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    if (m_wheel) {
        const QRect picture = m_form->PictureLabel->geometry();
        // The wheel covers the middle two thirds of the picture's width at full height. A picture
        // at x 100 that is 360 wide gives a wheel at x 160 that is 240 wide, with 60 pixels free
        // on each side.
        m_wheel->setGeometry(picture.left() + picture.width() / 6, picture.top(), 2 * picture.width() / 3,
                             picture.height());
    }
    UniversalScreenResizeAction();
}
