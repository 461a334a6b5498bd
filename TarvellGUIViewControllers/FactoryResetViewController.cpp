/*
 * Runs the factory reset as a small state machine: warning, then notice, then resetting, then
 * complete or failed. Accept advances the state; Reject returns it to the warning and leaves the
 * screen. Entering the resetting state sets a pending flag. The next tick paints the hourglass
 * page and starts a 500 ms single-shot timer. When the timer fires, the reset steps run, the state
 * becomes complete or failed, and the following tick paints the result.
 */
#include "FactoryResetViewController.h"

#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IGpsModel.h"
#include "ILogManager.h"
#include "IPowerModel.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "IViewManager.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace
{
// The serial receiver reports no firmware version; the dual-antenna receiver does.
const char kSerialReceiverVersion[] = "N/A";
// The delay lets the hourglass page be painted before the reset steps run on this thread.
constexpr int kResetDelayMilliseconds = 500;
// This is the brightness restored by the reset.
constexpr unsigned kDefaultBrightness = 50;
}

FactoryResetViewController::FactoryResetViewController(QPushButton* rejectButton, QPushButton* acceptButton,
                                                       QLabel* picture, QLabel* instruction, QLabel* caption,
                                                       QLabel* rejectLabel, QLabel* acceptLabel)
    : QObject(nullptr)
    , m_rejectButton(rejectButton)
    , m_acceptButton(acceptButton)
    , m_picture(picture)
    , m_instruction(instruction)
    , m_caption(caption)
    , m_rejectLabel(rejectLabel)
    , m_acceptLabel(acceptLabel)
    , m_warningPicture(QStringLiteral(":/icons/warning-icon-128.png"))
    , m_infoPicture(QStringLiteral(":/icons/info-icon-128.png"))
    , m_hourglassPicture(QStringLiteral(":/icons/hourglass-icon-128.png"))
    , m_successPicture(QStringLiteral(":/icons/success-icon-128.png"))
    , m_failPicture(QStringLiteral(":/icons/fail-icon-128.png"))
    , m_acceptIcon(QStringLiteral(":/icons/Apps-Dialog-Apply-icon-128.png"))
    , m_timer(new QTimer(this))
{
    // Every widget is dereferenced in the constructor or on the first paint, so all of them must
    // be present.
    if (!rejectButton || !acceptButton || !picture || !instruction || !caption || !rejectLabel || !acceptLabel)
        throw ExceptionCodeBadArgument;
    m_acceptButton->setIconSize(QSize(96, 96));
    connect(m_acceptButton, &QPushButton::pressed, this, &FactoryResetViewController::AcceptButtonPressed);
    connect(m_rejectButton, &QPushButton::pressed, this, &FactoryResetViewController::RejectButtonPressed);
    // Single-shot means one start produces exactly one reset run.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &FactoryResetViewController::DoFactoryReset);
}

FactoryResetViewController::~FactoryResetViewController() = default;

void FactoryResetViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_acceptButton);
        buzzer->RegisterValidWidget(m_rejectButton);
    }
}

void FactoryResetViewController::Shutdown()
{
}

int FactoryResetViewController::CurrentState() const
{
    return m_state;
}

void FactoryResetViewController::UpdateView()
{
    m_dirty = true;
}

void FactoryResetViewController::RevertFactoryResetState()
{
    // Returning to the warning makes the next visit start from the first page.
    m_state = StateWarning;
    m_dirty = true;
}

void FactoryResetViewController::AcceptButtonPressed()
{
    // In the resetting and failed states Accept leaves the state unchanged, although the page is
    // still marked for repaint.
    switch (m_state) {
    case StateWarning:
        m_state = StateNotice;
        break;
    case StateNotice:
        m_resetPending = true;
        m_state = StateResetting;
        break;
    case StateComplete:
        // After a completed reset, Accept leaves the screen and rearms the warning for the next
        // visit.
        if (m_applicationModel) {
            if (IViewManager* viewManager = m_applicationModel->GetViewManager())
                viewManager->GoBackToPreviousScreen();
        }
        RevertFactoryResetState();
        break;
    default:
        break;
    }
    m_dirty = true;
}

void FactoryResetViewController::RejectButtonPressed()
{
    RevertFactoryResetState();
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void FactoryResetViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // The page is repainted before the timer starts in the same tick. The painting happens once
    // control returns to the event loop, well inside the 500 ms delay.
    if (m_dirty) {
        UpdateOnScreenInstructions();
        m_dirty = false;
    }
    if (m_resetPending) {
        m_resetPending = false;
        m_timer->start(kResetDelayMilliseconds);
    }
}

void FactoryResetViewController::LogError(const QString& message, int line)
{
    if (ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr)
        log->LogError(message, __FILE__, line);
}

// The steps run in order and stop at the first failure; earlier steps are not undone. A failure to
// remove the logs goes to qDebug rather than LogError, while later failures are written to the
// log.
bool FactoryResetViewController::ResetSteps()
{
    if (!m_applicationModel)
        return false;
    ILogManager* log = m_applicationModel->GetLogManager();
    if (!log || !log->RemoveAllLogs()) {
        qDebug().noquote() << QStringLiteral("Failed to reset logs");
        return false;
    }
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    if (!preferences || !preferences->RestoreDefaults()) {
        LogError(QStringLiteral("Failed to restore default preferences"), __LINE__);
        return false;
    }
    ITextSetting* receiverVersion = preferences->GetGnssFirmwareVersionSetting();
    // Only the receiver whose stored version reads "N/A" is reprogrammed; others skip this step.
    if (receiverVersion && receiverVersion->GetValue() == QLatin1String(kSerialReceiverVersion)) {
        IGpsModel* gps = m_applicationModel->GetGpsModel();
        if (!gps || !gps->ReuploadReceiverConfiguration()) {
            LogError(QStringLiteral("Failed to reprogram GNSS"), __LINE__);
            return false;
        }
    }
    // Without an open database (none chosen, or a schema this firmware cannot read) the
    // defaults cannot be kept across a restart: that is a failed reset, not a silent one.
    IAlignmentDatabaseManager* databases = m_applicationModel->GetAlignmentDatabaseManager();
    // A missing manager is treated the same as a missing database and fails the reset.
    IAlignmentDatabase* database = databases ? databases->GetDatabase() : nullptr;
    if (!database || !database->SavePreferences(preferences)) {
        LogError(QStringLiteral("Failed to save preferences in database"), __LINE__);
        return false;
    }
    IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
    if (aligner) {
        // The site and path are cleared first, so that the inputs stored below are empty.
        aligner->SetSiteInformation(nullptr);
        aligner->SetPathInformation(nullptr);
    }
    // The entry screens would otherwise offer the old targets again after a restart.
    if (!aligner || !database->StoreInputContents(aligner)) {
        LogError(QStringLiteral("Failed to store input contents in database"), __LINE__);
        return false;
    }
    // The brightness is set only when a power model exists, and this step does not affect the
    // result.
    if (IPowerModel* power = m_applicationModel->GetPowerModel())
        power->SetBrightness(kDefaultBrightness);
    return true;
}

void FactoryResetViewController::DoFactoryReset()
{
    // Only the state changes here; the new page appears on the next tick.
    m_state = ResetSteps() ? StateComplete : StateFailed;
    m_dirty = true;
}

void FactoryResetViewController::ShowPage(const QString& caption, const QString& instruction,
                                          const QPixmap& picture, bool rejectEnabled, bool acceptEnabled)
{
    m_caption->setText(caption);
    m_instruction->setText(instruction);
    m_picture->setPixmap(picture);
    // The picture is shown again on every page, so it is visible even if it had been hidden
    // elsewhere.
    m_picture->show();
    m_rejectButton->setEnabled(rejectEnabled);
    m_acceptButton->setEnabled(acceptEnabled);
}

void FactoryResetViewController::UpdateOnScreenInstructions()
{
    // Every repaint restores both buttons, their labels and the accept icon and text, so each page
    // starts from the same button set.
    m_rejectButton->show();
    m_acceptButton->show();
    m_rejectLabel->show();
    m_acceptLabel->show();
    m_acceptButton->setIcon(m_acceptIcon);
    m_acceptLabel->setText(QStringLiteral("Accept"));
    // Warning and notice enable both buttons and resetting enables neither. Complete offers only
    // Accept, which goes back. Failed offers only Reject, which rearms the warning and leaves.
    switch (m_state) {
    case StateWarning:
        ShowPage(QStringLiteral("WARNING!"),
                 QStringLiteral("Do you wish to continue with the factory reset? "
                                "This may cause irreversible loss of data."),
                 m_warningPicture, true, true);
        break;
    case StateNotice:
        ShowPage(QStringLiteral("Instructions"),
                 QStringLiteral("This process will take a few moments, during which the device will appear "
                                "unresponsive. DO NOT POWER OFF THE DEVICE UNTIL THE OPERATION IS COMPLETE"),
                 m_infoPicture, true, true);
        break;
    case StateResetting:
        ShowPage(QStringLiteral("Resetting..."), QStringLiteral("Please wait while the factory reset takes place"),
                 m_hourglassPicture, false, false);
        break;
    case StateComplete:
        ShowPage(QStringLiteral("Factory reset complete!"), QString(), m_successPicture, false, true);
        break;
    case StateFailed:
        ShowPage(QStringLiteral("ERROR"), QStringLiteral("Factory reset failed."), m_failPicture, true, false);
        break;
    // Any other state leaves the previous texts on screen.
    default:
        break;
    }
}
