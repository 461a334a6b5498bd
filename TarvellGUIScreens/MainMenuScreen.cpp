/*
 * Builds the home screen: five menu buttons bound to screen-showing commands, the version line,
 * the system popups and a hidden logging button. The logging button is shown and enabled when
 * satellite logging is on as the screen is about to appear. A one-second timer started at
 * Construct turns logging off when the preferences' logging setting is false while logging runs.
 * Construct may run again: controllers and timer are made once and later only given the new model.
 */
#include "MainMenuScreen.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IGpsModel.h"
#include "IPreferencesModel.h"
#include "LoggingButtonViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_MainMenuView.h"

#include <QDebug>
#include <QTimerEvent>

namespace
{
// What follows the version number on the home screen.
const char kVersionNotice[] = "  \u00b7  KTX-2000 antenna alignment";
// Period of the timer that drives CheckLogging.
const int kLoggingCheckMilliseconds = 1000;

// False without a model or a GPS model.
bool SatelliteLoggingOn(IApplicationModel* applicationModel)
{
    IGpsModel* gpsModel = applicationModel ? applicationModel->GetGpsModel() : nullptr;
    return gpsModel && gpsModel->IsSatelliteLoggingEnabled();
}
}

MainMenuScreen::MainMenuScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_MainMenuView>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->JobManagerLabel->setText(QStringLiteral("Job Manager"));
    m_form->SettingsLabel->setText(QStringLiteral("Settings"));
    m_form->ViewReportsLabel->setText(QStringLiteral("Reports"));
    m_form->AntennaAlignmentLabel->setText(QStringLiteral("Antenna Alignment"));
    m_form->PointToPointAlignmentLabel->setText(QStringLiteral("Microwave Alignment"));
    // Shown only by ScreenWillAppear once satellite logging is on; nothing here hides it again.
    m_form->LogButton->hide();
}

// The controllers are raw pointers owned by the screen, so they are deleted here.
MainMenuScreen::~MainMenuScreen()
{
    qDeleteAll(m_buttonControllers);
    delete m_loggingController;
}

QString MainMenuScreen::ScreenTitle()
{
    return QStringLiteral("Tarvell");
}

void MainMenuScreen::Construct(IApplicationModel* applicationModel)
{
    // A null model throws ExceptionCodeBadArgument, where the other screens just return.
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    m_applicationModel = applicationModel;

    // On a repeated Construct the list already exists, so the same controllers are only
    // constructed again.
    if (m_buttonControllers.isEmpty()) {
        const std::pair<QPushButton*, TarvellCommand> bindings[] = {
            {m_form->SettingsButton, ShowSettingsScreen},
            {m_form->ViewReportsButton, ShowViewReportsScreen},
            {m_form->AntennaAlignmentButton, ShowAntennaAlignmentScreen},
            {m_form->PointToPointAlignmentButton, ShowPointToPointScreen},
            {m_form->JobManagerButton, ShowJobManagerScreen},
        };
        for (const auto& binding : bindings)
            m_buttonControllers.append(
                new PushButtonViewController(binding.first, applicationModel->GetCommand(binding.second)));
    }
    for (PushButtonViewController* controller : m_buttonControllers)
        controller->Construct(applicationModel);

    m_form->VersionLabel->setText(QStringLiteral("Version ") + applicationModel->GetVersionString() +
                                  QString::fromUtf8(kVersionNotice));

    UniversalScreenConstruct(applicationModel);

    if (!m_loggingController) {
        m_loggingController =
            new LoggingButtonViewController(m_form->LogButton, applicationModel->GetCommand(StartLogging));
        // Connected once, together with the controller's creation, so repeated Construct calls do
        // not stack toggles.
        connect(m_form->LogButton, &QPushButton::pressed, m_loggingController,
                &LoggingButtonViewController::ToggleLogging);
    }
    m_loggingController->Construct(applicationModel);
    if (m_loggingTimer == 0)
        m_loggingTimer = startTimer(kLoggingCheckMilliseconds);
}

void MainMenuScreen::Shutdown()
{
    // With the model cleared, CheckLogging returns at once, although the timer keeps firing.
    m_applicationModel = nullptr;
}

void MainMenuScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void MainMenuScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    // Uses the argument rather than the stored model. Unless satellite logging is on, the button
    // stays as it was and the controller is not enabled.
    if (!m_loggingController || !SatelliteLoggingOn(applicationModel))
        return;
    m_form->LogButton->show();
    m_loggingController->Enable();
}

void MainMenuScreen::CheckLogging()
{
    if (!m_applicationModel || !m_loggingController || !SatelliteLoggingOn(m_applicationModel))
        return;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IBooleanSetting* loggingEnabled = preferences ? preferences->GetLoggingEnabledSetting() : nullptr;
    // Only ever stops logging: a false setting while logging toggles it off, and a true setting
    // never starts it.
    if (loggingEnabled && !loggingEnabled->GetValue() && m_loggingController->IsLogging())
        m_loggingController->ToggleLogging();
}

void MainMenuScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}

void MainMenuScreen::paintEvent(QPaintEvent* event)
{
    // The blue of the style sheet only.
    IScreen::paintEvent(event);
}

void MainMenuScreen::timerEvent(QTimerEvent* event)
{
    // Timers other than the logging check go to the base.
    if (event->timerId() == m_loggingTimer)
        CheckLogging();
    else
        IScreen::timerEvent(event);
}
