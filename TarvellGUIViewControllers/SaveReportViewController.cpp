/*
 * Executes the save command when the button is pressed. As the command's subscriber, it also turns
 * the command's start, progress and finish announcements into popup timeouts. A start cancels any
 * pending popups. A progress value of 50 or more schedules the hourglass. At the finish, the
 * hourglass is stopped and a popup is chosen by the result. For a full partition, the choice
 * between the brief popup and the warning that must be dismissed depends on whether the instrument
 * is connected as a Bluetooth peripheral. Any popup, or the further generator, may be null and is
 * then skipped.
 */
#include "SaveReportViewController.h"

#include "BluetoothModeOf.h"
#include "DismissiblePopupViewController.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBluetoothPeripheralModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IPreferencesModel.h"
#include "PopupViewController.h"

#include <QPushButton>

SaveReportViewController::SaveReportViewController(QPushButton* button, ICommand* command,
                                                   PopupViewController* progressPopup,
                                                   PopupViewController* resultPopup,
                                                   PopupViewController* noSpacePopup,
                                                   DismissiblePopupViewController* warningPopup,
                                                   ITimeoutEventGenerator* further)
    : m_progressPopup(progressPopup)
    , m_resultPopup(resultPopup)
    , m_noSpacePopup(noSpacePopup)
    , m_warningPopup(warningPopup)
    , m_further(further)
    , m_button(button)
    , m_command(command)
{
    // The check comes before the subscription and the connection, so a refused controller leaves
    // nothing subscribed or connected.
    if (!button || !command)
        throw ExceptionCodeBadArgument;
    m_command->SubscribeToCommand(this);
    connect(m_button, &QPushButton::pressed, this, &SaveReportViewController::PushButtonClicked);
}

SaveReportViewController::~SaveReportViewController() = default;

void SaveReportViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_button);
}

void SaveReportViewController::Shutdown()
{
}

ICommand* SaveReportViewController::Command()
{
    return m_command;
}

void SaveReportViewController::PushButtonClicked()
{
    if (m_command)
        m_command->Execute();
}

// The screenshot the save takes shortly must not show the popups of an earlier save.
void SaveReportViewController::ExecuteStartedCallback(TarvellCommand)
{
    if (m_progressPopup)
        m_progressPopup->AbortTimeout();
    if (m_resultPopup)
        m_resultPopup->AbortTimeout();
    if (m_further)
        m_further->AbortTimeout();
}

// The save announces 50 right after its screenshot: from then on the hourglass may show.
void SaveReportViewController::ExecuteProgressUpdateCallback(TarvellCommand, int progressPercentage)
{
    // Updates below 50 schedule nothing; for example, 49 shows no hourglass, while 50 and every
    // later update schedule it again.
    if (progressPercentage >= 50 && m_progressPopup)
        m_progressPopup->ScheduleTimeout(true);
}

void SaveReportViewController::ExecuteFinishedCallback(TarvellCommand, Tarvell_ExecuteResult result)
{
    // The hourglass is stopped before any result popup is scheduled.
    if (m_progressPopup)
        m_progressPopup->AbortTimeout();
    switch (result) {
    case ExecuteResultSuccess:
        if (m_resultPopup)
            m_resultPopup->ScheduleTimeout(true);
        break;
    case ExecuteResultNoSpace:
        // The companion application's user is told briefly; the technician at the
        // instrument has to acknowledge the warning.
        if (PeripheralLinkUp()) {
            if (m_noSpacePopup)
                m_noSpacePopup->ScheduleTimeout(false);
        } else if (m_warningPopup) {
            m_warningPopup->DisplayView();
        }
        break;
    // Every result other than success or no space, including values not listed here, gets the
    // "Save Failed" text.
    default:
        if (m_resultPopup) {
            m_resultPopup->SetPopupFailText(QStringLiteral("Save Failed"));
            m_resultPopup->ScheduleTimeout(false);
        }
        break;
    }
}

bool SaveReportViewController::PeripheralLinkUp()
{
    // Each of these is required: a model, a preferences model whose current Bluetooth mode is
    // Peripheral, and a connected peripheral model. If any one is missing, the result is false and
    // the warning popup is used instead.
    if (!m_applicationModel)
        return false;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    if (!preferences || CurrentBluetoothMode(preferences->GetBluetoothModeSetting()) != BluetoothModeType::Peripheral)
        return false;
    IBluetoothPeripheralModel* peripheral = m_applicationModel->GetBluetoothPeripheralModel();
    return peripheral && peripheral->IsConnected();
}
