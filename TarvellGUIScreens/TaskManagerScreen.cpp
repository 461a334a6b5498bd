/*
 * Sets up the task manager form and gives the work-order base its controllers. These are a Clear
 * Job button bound to the ClearJob command and a task list controller that drives the list, Align,
 * the arrows, the job and site labels and the report button.
 */
#include "TaskManagerScreen.h"

#include "IApplicationModel.h"
#include "IJobManager.h"
#include "LabelFit.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TaskListViewController.h"
#include "ui_TaskManagerScreen.h"

TaskManagerScreen::TaskManagerScreen(QWidget* parent)
    : WorkOrderScreen(parent)
    , m_form(std::make_unique<Ui_TaskManagerScreen>())
{
    m_form->setupUi(this);
    UseForm(m_form->BackButton, m_form->OpenReportButton);
    m_form->AlignLabel->setText(QStringLiteral("Align"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->ClearJobLabel->setText(QStringLiteral("Clear Job"));
    m_form->ViewReportLabel->setText(QStringLiteral("View Report"));
    // Only the View Report label is passed to FitLabelText.
    FitLabelText(m_form->ViewReportLabel);
}

TaskManagerScreen::~TaskManagerScreen() = default;

QString TaskManagerScreen::ScreenTitle()
{
    return QStringLiteral("Task Manager");
}

std::unique_ptr<ViewController> TaskManagerScreen::ConstructControllers(IApplicationModel* applicationModel)
{
    // The Clear Job button is wired before the job manager is checked, so it exists even when
    // there is no job manager.
    m_clearJobController =
        std::make_unique<PushButtonViewController>(m_form->ClearJobButton, applicationModel->GetCommand(ClearJob));
    m_clearJobController->Construct(applicationModel);
    IJobManager* jobs = applicationModel->GetJobManager();
    // Without a job manager the caller gets null in place of the task list controller, and
    // ownership of a built one passes to the caller.
    if (!jobs)
        return nullptr;
    auto taskList = std::make_unique<TaskListViewController>(jobs, m_form->TaskList, m_form->AlignButton,
                                                             m_form->UpButton, m_form->DownButton, m_form->JobLabel,
                                                             m_form->SiteOrPathIdLabel, m_form->OpenReportButton);
    taskList->Construct(applicationModel);
    return taskList;
}
