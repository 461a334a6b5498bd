#include "JobManagerScreen.h"

#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IJob.h"
#include "IJobManager.h"
#include "JobListViewController.h"
#include "LabelFit.h"
#include "MassStorageDetectViewController.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_JobManagerScreen.h"

#include <QDebug>

namespace
{
const int WarningMilliseconds = 1500;
}

JobManagerScreen::JobManagerScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_JobManagerScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    const QString charge = QStringLiteral("Please turn unit off to charge");
    m_massStoragePopup = new TextPopupView(charge, charge, this);
    m_massStoragePopup->hide();
    m_form->AlignmentModeTabs->setTabText(0, QStringLiteral("Antenna"));
    m_form->AlignmentModeTabs->setTabText(1, QStringLiteral("Microwave"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->SearchLabel->setText(QStringLiteral("Search"));
    m_form->ViewReportLabel->setText(QStringLiteral("View Report"));
    FitLabelText(m_form->ViewReportLabel);
    m_form->SetupJobLabel->setText(QStringLiteral("Setup Job"));
    m_form->DeleteJobLabel->setText(QStringLiteral("Delete Job"));
    m_deletePrompt = new ChoicePromptView(this, QStringLiteral("Delete Job?"));
    m_deletePrompt->hide();
    m_warningPopup = new TextPopupView(QString(), QString(), this);
    m_warningPopup->hide();
    // Connected before the job list's own handler, so that the USB notice shows before the
    // report is asked for.
    connect(m_form->OpenReportButton, &QPushButton::clicked, this, &JobManagerScreen::OpenReportsClicked);
}

JobManagerScreen::~JobManagerScreen() = default;

QString JobManagerScreen::ScreenTitle()
{
    return QStringLiteral("Job Manager");
}

void JobManagerScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(m_form->BackButton,
                                                                  applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    if (ICommand* deleteJob = applicationModel->GetCommand(DeleteSelectedJob)) {
        m_deletePromptController = std::make_unique<ChoicePromptViewController>(m_deletePrompt, deleteJob);
        m_deletePromptController->Construct(applicationModel);
    }
    if (IJobManager* jobs = applicationModel->GetJobManager()) {
        m_jobListController = std::make_unique<JobListViewController>(
            jobs, m_form->AlignmentModeTabs, m_form->AntennaListView, m_form->MicrowaveListView,
            m_form->SetupJobButton, m_form->UpButton, m_form->DownButton, m_form->OpenReportButton,
            m_form->DeleteJobButton, m_deletePromptController.get());
        m_jobListController->Construct(applicationModel);
    }
    // The report filter screen sets the text that narrows the work orders listed.
    m_searchController = std::make_unique<PushButtonViewController>(m_form->SearchButton,
                                                                    applicationModel->GetCommand(ShowReportFilterScreen));
    m_searchController->Construct(applicationModel);
    m_massStorageController = std::make_unique<MassStorageDetectViewController>(m_massStoragePopup);
    m_massStorageController->Construct(applicationModel);
    m_warningController = std::make_unique<PopupViewController>(m_warningPopup, WarningMilliseconds);
    m_warningController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void JobManagerScreen::Shutdown()
{
    m_applicationModel = nullptr;
    if (m_jobListController)
        m_jobListController->Disconnect();
}

void JobManagerScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_jobListController)
        m_jobListController->UpdateView();
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
    IJobManager* jobManager = m_applicationModel ? m_applicationModel->GetJobManager() : nullptr;
    if (!jobManager || !m_warningController)
        return;
    int invalid = 0;
    QString lastInvalid;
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
    m_warningPopup->SetSuccessText(message);
    m_warningController->ScheduleTimeout(true);
}

void JobManagerScreen::OpenReportsClicked()
{
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
}

void JobManagerScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_jobListController)
        provider->SubscribeForAnimationTimerTicks(m_jobListController.get());
    if (m_massStorageController)
        provider->SubscribeForAnimationTimerTicks(m_massStorageController.get());
    if (m_deletePromptController)
        provider->SubscribeForAnimationTimerTicks(m_deletePromptController.get());
}

void JobManagerScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
    if (m_deletePromptController)
        m_deletePromptController->UpdateViewGeometry();
    m_warningPopup->setGeometry(256, 171, 288, 92);
}
