/*
 * Drives the firmware-upgrade wizard on a fixed set of form widgets: accept steps m_state from the
 * warning through the instructions to the reboot page, and reject abandons the wizard from any
 * page. Every change only sets m_dirty, and the next animation tick redraws the page for m_state
 * through UpdateOnScreenInstructions. The application model given to Construct supplies the
 * upgrade model, the power model and the view manager. Each is checked for null before use, so
 * without a model the pages still step but no upgrade starts.
 */
#include "FirmwareUpgradeViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IFirmwareUpgradeModel.h"
#include "IPowerModel.h"
#include "IViewManager.h"
#include "ProgressWheelView.h"

#include <QLabel>
#include <QPushButton>

FirmwareUpgradeViewController::FirmwareUpgradeViewController(QPushButton* rejectButton, QPushButton* acceptButton,
                                                             QLabel* picture, QLabel* instruction, QLabel* caption,
                                                             QLabel* rejectLabel, QLabel* acceptLabel,
                                                             ProgressWheelView* wheel)
    : QObject(nullptr)
    , m_rejectButton(rejectButton)
    , m_acceptButton(acceptButton)
    , m_picture(picture)
    , m_instruction(instruction)
    , m_caption(caption)
    , m_rejectLabel(rejectLabel)
    , m_acceptLabel(acceptLabel)
    , m_wheel(wheel)
    , m_warningPicture(QStringLiteral(":/icons/warning-icon-128.png"))
    , m_failPicture(QStringLiteral(":/icons/fail-icon-128.png"))
    , m_infoPicture(QStringLiteral(":/icons/info-icon-128.png"))
    , m_rebootIcon(QStringLiteral(":/icons/reset-icon-128.png"))
    , m_acceptIcon(QStringLiteral(":/icons/Apps-Dialog-Apply-icon-128.png"))
{
    if (!rejectButton || !acceptButton || !picture || !instruction || !caption || !rejectLabel || !acceptLabel ||
        !wheel)
        throw ExceptionCodeBadArgument;
    // Both connections use pressed, so the wizard reacts when a button goes down rather than when
    // it is released. Reject aborts the wizard instead of stepping back one page.
    connect(m_acceptButton, &QPushButton::pressed, this, &FirmwareUpgradeViewController::AcceptButtonPressed);
    connect(m_rejectButton, &QPushButton::pressed, this, &FirmwareUpgradeViewController::AbortFirmwareUpgrade);
    QString title = QStringLiteral("Progress");
    m_wheel->SetTitle(title);
    // The accept button switches between the apply and reboot icons, and both are drawn at this
    // size.
    m_acceptButton->setIconSize(QSize(96, 96));
}

FirmwareUpgradeViewController::~FirmwareUpgradeViewController() = default;

void FirmwareUpgradeViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_rejectButton);
        buzzer->RegisterValidWidget(m_acceptButton);
    }
}

void FirmwareUpgradeViewController::Shutdown()
{
}

void FirmwareUpgradeViewController::UpdateView()
{
    m_dirty = true;
}

// Also resets the upgrade model and zeroes the progress wheel, so a later visit starts clean. The
// page is redrawn on the next tick, not here.
void FirmwareUpgradeViewController::ResetFirmwareUpgrade()
{
    m_state = StateWarning;
    if (m_applicationModel) {
        if (IFirmwareUpgradeModel* upgrade = m_applicationModel->GetFirmwareUpgradeModel())
            upgrade->ResetUpgrade();
    }
    m_wheel->SetProgressPercentage(0);
    m_dirty = true;
}

void FirmwareUpgradeViewController::AbortFirmwareUpgrade()
{
    // Resetting first means reject always discards a prepared upgrade before the screen is left.
    ResetFirmwareUpgrade();
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void FirmwareUpgradeViewController::AcceptButtonPressed()
{
    IFirmwareUpgradeModel* upgrade = m_applicationModel ? m_applicationModel->GetFirmwareUpgradeModel() : nullptr;
    // Warning goes to Instructions. Instructions goes to ReadyToReboot only when the upgrade model
    // exists and StartUpgrade returns true, and to Failed otherwise. ReadyToReboot keeps its state
    // and reboots, and Failed ignores accept.
    switch (m_state) {
    case StateWarning:
        m_state = StateInstructions;
        break;
    case StateInstructions:
        m_state = upgrade && upgrade->StartUpgrade() ? StateReadyToReboot : StateFailed;
        break;
    case StateReadyToReboot:
        // The instrument installs the upgrade while it starts again.
        if (upgrade)
            upgrade->ResetUpgrade();
        // Without a power model the state stays ReadyToReboot, so a later press tries the reboot
        // again.
        if (IPowerModel* power = m_applicationModel ? m_applicationModel->GetPowerModel() : nullptr)
            power->Reboot();
        break;
    default:
        break;
    }
    m_dirty = true;
}

void FirmwareUpgradeViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // A clean tick draws nothing. The flag is cleared only after the page has been drawn.
    if (!m_dirty)
        return;
    UpdateOnScreenInstructions();
    m_dirty = false;
}

void FirmwareUpgradeViewController::ShowPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
    m_picture->show();
}

void FirmwareUpgradeViewController::UpdateOnScreenInstructions()
{
    // All four button widgets are shown on every page. Each case then sets only what differs, so
    // any property a case leaves alone keeps its value from the page drawn before.
    m_rejectButton->show();
    m_acceptButton->show();
    m_rejectLabel->show();
    m_acceptLabel->show();
    switch (m_state) {
    case StateWarning:
        m_caption->setText(QStringLiteral("WARNING!"));
        m_instruction->setText(QStringLiteral("Do you wish to continue with the firmware upgrade? "
                                              "This may cause irreversible loss of data."));
        ShowPicture(m_warningPicture);
        m_wheel->hide();
        m_acceptButton->setEnabled(true);
        m_acceptButton->setIcon(m_acceptIcon);
        m_acceptLabel->setText(QStringLiteral("Accept"));
        break;
    case StateInstructions:
        m_caption->setText(QStringLiteral("Instructions"));
        m_instruction->setText(QStringLiteral("1. Connect USB cable from unit to PC\n"
                                              "2. Copy and paste the firmware upgrade into root folder\n"
                                              "3. Press accept once the transfer is complete"));
        ShowPicture(m_infoPicture);
        m_acceptButton->setIcon(m_acceptIcon);
        m_acceptLabel->setText(QStringLiteral("Accept"));
        break;
    case StateReadyToReboot:
        m_caption->setText(QString());
        m_instruction->setText(QStringLiteral("1. Disconnect USB cable from unit\n2. Press Reboot to start upgrade"));
        ShowPicture(m_infoPicture);
        m_wheel->hide();
        m_acceptButton->setIcon(m_rebootIcon);
        m_acceptLabel->setText(QStringLiteral("Reboot"));
        break;
    case StateFailed:
        m_caption->setText(QStringLiteral("ERROR"));
        m_instruction->setText(QStringLiteral("Firmware upgrade failed."));
        ShowPicture(m_failPicture);
        m_wheel->hide();
        // Accept is disabled here and enabled again only by the warning page. The failure page is
        // therefore left through reject, which also resets the wizard to the warning.
        m_acceptButton->setEnabled(false);
        break;
    default:
        break;
    }
}
