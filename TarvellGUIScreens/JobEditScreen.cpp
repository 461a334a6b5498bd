/*
 * Builds the Add To Job screen: the form and captions in the constructor, then the controllers at
 * Construct. Back is bound to the go-back command. When there is a job manager, a job list
 * controller drives the list, the add button and the up/down buttons. That list is refreshed
 * before each showing, disconnected at Shutdown and subscribed to the animation tick.
 */
#include "JobEditScreen.h"

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IJobManager.h"
#include "JobEditViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_JobEditScreen.h"

#include <QDebug>

JobEditScreen::JobEditScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_JobEditScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->JobLabel->setText(QStringLiteral("Jobs:"));
    m_form->AddToJobLabel->setText(QStringLiteral("Add To Job"));
}

JobEditScreen::~JobEditScreen() = default;

QString JobEditScreen::ScreenTitle()
{
    return QStringLiteral("Add To Job");
}

void JobEditScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // A null model leaves the screen with no controller at all. UniversalScreenConstruct is not
    // reached either, so the system popups also get no controllers.
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(m_form->BackButton,
                                                                  applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    // Without a job manager there is no list controller. ScreenWillAppear, Shutdown and the tick
    // subscription each check for that.
    if (IJobManager* jobs = applicationModel->GetJobManager()) {
        m_jobEditController = std::make_unique<JobEditViewController>(jobs, m_form->JobList, m_form->AddtoJobButton,
                                                                      m_form->UpButton, m_form->DownButton);
        m_jobEditController->Construct(applicationModel);
    }
    UniversalScreenConstruct(applicationModel);
}

void JobEditScreen::Shutdown()
{
    if (m_jobEditController)
        m_jobEditController->Disconnect();
}

void JobEditScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_jobEditController)
        m_jobEditController->UpdateView();
}

void JobEditScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider)
        return;
    // The system popups are subscribed first, then the list controller if one exists.
    UniversalScreenSetAnimationProvider(provider);
    if (m_jobEditController)
        provider->SubscribeForAnimationTimerTicks(m_jobEditController.get());
}

void JobEditScreen::resizeEvent(QResizeEvent* event)
{
    // The base resize runs first, then the system popups are placed again for the new size.
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
