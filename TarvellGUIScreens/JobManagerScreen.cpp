/*
 * Builds the job manager screen on the work-order base. The form supplies Back and the report
 * button to the base. ConstructControllers creates the delete prompt, the job list over both tabs,
 * Search and a timed warning popup, and returns the list controller to the base. Before each
 * showing, jobs that fail their validity check are counted, and a warning names the single one or
 * gives their count. The delete prompt is ticked and placed by its controller, while the warning
 * popup has a fixed place.
 */
#include "JobManagerScreen.h"

#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IJob.h"
#include "IJobManager.h"
#include "JobListViewController.h"
#include "LabelFit.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_JobManagerScreen.h"

namespace
{
// Passed to the warning popup's controller with the popup.
const int WarningMilliseconds = 1500;
}

JobManagerScreen::JobManagerScreen(QWidget* parent)
    : WorkOrderScreen(parent)
    , m_form(std::make_unique<Ui_JobManagerScreen>())
{
    m_form->setupUi(this);
    UseForm(m_form->BackButton, m_form->OpenReportButton);
    m_form->AlignmentModeTabs->setTabText(0, QStringLiteral("Antenna"));
    m_form->AlignmentModeTabs->setTabText(1, QStringLiteral("Microwave"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->SearchLabel->setText(QStringLiteral("Search"));
    m_form->ViewReportLabel->setText(QStringLiteral("View Report"));
    FitLabelText(m_form->ViewReportLabel);
    m_form->SetupJobLabel->setText(QStringLiteral("Setup Job"));
    m_form->DeleteJobLabel->setText(QStringLiteral("Delete Job"));
    // Both popups are hidden children of the screen; their controllers are created in
    // ConstructControllers.
    m_deletePrompt = new ChoicePromptView(this, QStringLiteral("Delete Job?"));
    m_deletePrompt->hide();
    m_warningPopup = new TextPopupView(QString(), QString(), this);
    m_warningPopup->hide();
}

JobManagerScreen::~JobManagerScreen() = default;

QString JobManagerScreen::ScreenTitle()
{
    return QStringLiteral("Job Manager");
}

std::unique_ptr<ViewController> JobManagerScreen::ConstructControllers(IApplicationModel* applicationModel)
{
    // Without a delete command no prompt controller is made, and the job list receives null for
    // it.
    if (ICommand* deleteJob = applicationModel->GetCommand(DeleteSelectedJob)) {
        m_deletePromptController = std::make_unique<ChoicePromptViewController>(m_deletePrompt, deleteJob);
        m_deletePromptController->Construct(applicationModel);
    }
    std::unique_ptr<JobListViewController> jobList;
    // Without a job manager no list controller is made, and the base receives null.
    if (IJobManager* jobs = applicationModel->GetJobManager()) {
        jobList = std::make_unique<JobListViewController>(
            jobs, m_form->AlignmentModeTabs, m_form->AntennaListView, m_form->MicrowaveListView,
            m_form->SetupJobButton, m_form->UpButton, m_form->DownButton, m_form->OpenReportButton,
            m_form->DeleteJobButton, m_deletePromptController.get());
        jobList->Construct(applicationModel);
    }
    // The report filter screen sets the text that narrows the work orders listed.
    m_searchController = std::make_unique<PushButtonViewController>(m_form->SearchButton,
                                                                    applicationModel->GetCommand(ShowReportFilterScreen));
    m_searchController->Construct(applicationModel);
    m_warningController = std::make_unique<PopupViewController>(m_warningPopup, WarningMilliseconds);
    m_warningController->Construct(applicationModel);
    // The list controller is handed to the base; the other controllers stay owned by this screen.
    return jobList;
}

void JobManagerScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    WorkOrderScreen::ScreenWillAppear(applicationModel);
    // Uses the model kept by the base, not the argument. Before construction, nothing is checked
    // and no warning appears.
    IJobManager* jobManager = ApplicationModel() ? ApplicationModel()->GetJobManager() : nullptr;
    if (!jobManager || !m_warningController)
        return;
    int invalid = 0;
    QString lastInvalid;
    // Null jobs are skipped, and the last invalid job's work order id is kept. Example: invalid
    // jobs A and B give "2 invalid jobs found..."; only B gives "Invalid job B found...".
    for (IJob* job : *jobManager->Jobs()) {
        if (job && !job->Valid()) {
            ++invalid;
            lastInvalid = job->WorkOrderId();
        }
    }
    if (invalid == 0)
        return;
    QString message = invalid == 1
                          ? QStringLiteral("Invalid job %1 found. Please remove on Fieldmate").arg(lastInvalid)
                          : QStringLiteral("%1 invalid jobs found. Please remove on Fieldmate").arg(invalid);
    // The warning is set as the popup's success text, and then the controller's timeout is
    // scheduled.
    m_warningPopup->SetSuccessText(message);
    m_warningController->ScheduleTimeout(true);
}

void JobManagerScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    WorkOrderScreen::SetAnimationTimerProvider(provider);
    if (provider && m_deletePromptController)
        provider->SubscribeForAnimationTimerTicks(m_deletePromptController.get());
}

void JobManagerScreen::resizeEvent(QResizeEvent* event)
{
    WorkOrderScreen::resizeEvent(event);
    if (m_deletePromptController)
        m_deletePromptController->UpdateViewGeometry();
    // The warning popup always takes the fixed rectangle 288 x 92 at (256, 171), whatever the
    // screen size.
    m_warningPopup->setGeometry(256, 171, 288, 92);
}
