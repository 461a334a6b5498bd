#include "TaskManagerScreen.h"

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IJobManager.h"
#include "LabelFit.h"
#include "MassStorageDetectViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TaskListViewController.h"
#include "TextPopupView.h"
#include "ui_TaskManagerScreen.h"

#include <QDebug>

TaskManagerScreen::TaskManagerScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_TaskManagerScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    const QString charge = QStringLiteral("Please turn unit off to charge");
    m_massStoragePopup = new TextPopupView(charge, charge, this);
    m_massStoragePopup->hide();
    // Connected before the task list's own handler, so that the USB notice shows first.
    connect(m_form->OpenReportButton, &QPushButton::clicked, this, &TaskManagerScreen::OpenReportsClicked);
    m_form->AlignLabel->setText(QStringLiteral("Align"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->ClearJobLabel->setText(QStringLiteral("Clear Job"));
    m_form->ViewReportLabel->setText(QStringLiteral("View Report"));
    FitLabelText(m_form->ViewReportLabel);
}

TaskManagerScreen::~TaskManagerScreen() = default;

QString TaskManagerScreen::ScreenTitle()
{
    return QStringLiteral("Task Manager");
}

void TaskManagerScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(m_form->BackButton,
                                                                  applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    m_clearJobController =
        std::make_unique<PushButtonViewController>(m_form->ClearJobButton, applicationModel->GetCommand(ClearJob));
    m_clearJobController->Construct(applicationModel);
    if (IJobManager* jobs = applicationModel->GetJobManager()) {
        m_taskListController = std::make_unique<TaskListViewController>(
            jobs, m_form->TaskList, m_form->AlignButton, m_form->UpButton, m_form->DownButton, m_form->JobLabel,
            m_form->SiteOrPathIdLabel, m_form->OpenReportButton);
        m_taskListController->Construct(applicationModel);
    }
    m_massStorageController = std::make_unique<MassStorageDetectViewController>(m_massStoragePopup);
    m_massStorageController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void TaskManagerScreen::Shutdown()
{
    m_applicationModel = nullptr;
    if (m_taskListController)
        m_taskListController->Disconnect();
}

void TaskManagerScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_taskListController)
        m_taskListController->UpdateView();
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
}

void TaskManagerScreen::OpenReportsClicked()
{
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
}

void TaskManagerScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_taskListController)
        provider->SubscribeForAnimationTimerTicks(m_taskListController.get());
    if (m_massStorageController)
        provider->SubscribeForAnimationTimerTicks(m_massStorageController.get());
}

void TaskManagerScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
