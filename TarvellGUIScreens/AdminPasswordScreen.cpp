/*
 * Checks a typed access code against a fixed set of codes and, on a match, clears the entry and
 * either opens the debug screen or turns on one hidden feature before returning to the previous
 * screen. Construct must run before the screen is used: it creates the text-entry controller that
 * on_AcceptButton_clicked reads, the keyboard presenter and the cancel controller, and it stores
 * the application model that every action looks through. The accept handler is reached through the
 * name-based slot connection that setupUi makes.
 */
#include "AdminPasswordScreen.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IGpsModel.h"
#include "IViewManager.h"
#include "IdentifierLineEditViewController.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TarvellScreen.h"
#include "ui_AdminPasswordScreen.h"

#include <QDebug>

namespace
{
const char kAdministratorCode[] = "$kqd-4719$";
const char kDemoModeCode[] = "PLUX";
const char kJobManagerCode[] = "WEZ";
const char kScreenshotButtonCode[] = "HZQ";
const char kSatelliteLoggingCode[] = "7BRU";
}

AdminPasswordScreen::AdminPasswordScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_AdminPasswordScreen>())
{
    // setupUi builds the widgets and, through Qt's connectSlotsByName, wires the AcceptButton's
    // clicked signal to on_AcceptButton_clicked.
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_form->PasswordLabel->setText(QStringLiteral("Password"));
}

AdminPasswordScreen::~AdminPasswordScreen() = default;

QString AdminPasswordScreen::ScreenTitle()
{
    return QStringLiteral("Password");
}

void AdminPasswordScreen::Construct(IApplicationModel* applicationModel)
{
    // The keyboard presenter needs the view manager; without one the password box gets no
    // automatic keyboard, but the rest of the screen is still built.
    if (IViewManager* viewManager = applicationModel ? applicationModel->GetViewManager() : nullptr) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->PasswordTextBox);
        m_presenter->Construct(applicationModel);
    }
    m_applicationModel = applicationModel;
    // Created even with a null model, so on_AcceptButton_clicked can still read the entry; this
    // controller is the only thing the handler checks before acting.
    m_passwordController = new IdentifierLineEditViewController(m_form->PasswordTextBox, this,
                                                                IdentifierLineEditSource::GenericIdentifier);
    // Registered as a valid widget, so the buzzer gives its accept beep for this button; Cancel is
    // not registered here.
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr)
        buzzer->RegisterValidWidget(m_form->AcceptButton);
    // With no model the controller is given a null command.
    m_cancelController = std::make_unique<PushButtonViewController>(
        m_form->CancelButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_cancelController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void AdminPasswordScreen::Shutdown()
{
}

void AdminPasswordScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    m_form->PasswordTextBox->setFocus(Qt::OtherFocusReason);
}

void AdminPasswordScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation timer provider in: ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void AdminPasswordScreen::on_AcceptButton_clicked()
{
    // Before Construct there is no entry to read, so a press does nothing.
    if (!m_passwordController)
        return;
    const QString code = m_passwordController->Identifer();
    const bool administrator = code == QLatin1String(kAdministratorCode);
    const bool known = administrator || code == QLatin1String(kDemoModeCode) ||
                       code == QLatin1String(kJobManagerCode) || code == QLatin1String(kScreenshotButtonCode) ||
                       code == QLatin1String(kSatelliteLoggingCode);
    // Unknown text leaves the box and the screen as they are, so the user can correct what was
    // typed.
    if (!known)
        return;
    // A code that acted must not stay readable in the box for whoever comes next.
    m_passwordController->Clear();
    // Fetched once for the two branches that use it directly; the other branches go back through
    // GoBack, which fetches it again.
    IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    // The administrator code opens the debug screen and, unlike every other code, does not go back
    // first.
    if (administrator) {
        if (viewManager)
            viewManager->PresentScreen(Debug);
    } else if (code == QLatin1String(kDemoModeCode)) {
        SetupDemoMode();
    } else if (code == QLatin1String(kJobManagerCode)) {
        SetupJobManager();
    } else if (code == QLatin1String(kScreenshotButtonCode)) {
        if (viewManager)
            viewManager->ShowTitleScreenshotButton();
        GoBack();
    } else {
        if (IGpsModel* gps = m_applicationModel ? m_applicationModel->GetGpsModel() : nullptr)
            gps->EnableSatelliteLogging();
        GoBack();
    }
}

void AdminPasswordScreen::SetupDemoMode()
{
    // Without a model nothing runs and the screen stays open.
    if (!m_applicationModel)
        return;
    if (ICommand* demo = m_applicationModel->GetCommand(DemoMode))
        demo->Execute();
    GoBack();
}

void AdminPasswordScreen::SetupJobManager()
{
    if (!m_applicationModel)
        return;
    // Absent until the job screens are part of the program; the code then only goes back.
    if (ICommand* jobManager = m_applicationModel->GetCommand(ShowJobManager))
        jobManager->Execute();
    GoBack();
}

// Without a model or a view manager the screen stays where it is.
void AdminPasswordScreen::GoBack()
{
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->GoBackToPreviousScreen();
}

void AdminPasswordScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
