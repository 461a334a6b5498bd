/*
 * Runs the administrator page. The serial-number and calibration-date edits each get a line-edit
 * controller. One DebugInformationEditViewController combines both with the save button to check,
 * show and save the administrator data. Saving also starts the REST server. The self-test button
 * stops that server and shows the auto-poweroff popup for three seconds, and its push-button
 * controller also runs the DisableAutoPoweroff command. Back resets the screen history instead of
 * stepping back once.
 */
#include "DebugScreen.h"

#include "DateLineEditViewController.h"
#include "DebugInformationEditViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IRestServerModel.h"
#include "IViewManager.h"
#include "IntegerLineEditViewController.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_DebugScreen.h"

#include <QDebug>

namespace
{
const char kAutoPowerOffDisabled[] = "Auto-Poweroff Disabled";
constexpr int kPopupMilliseconds = 3000;
}

DebugScreen::DebugScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_DebugScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    connect(m_form->SaveButton, &QPushButton::clicked, this, &DebugScreen::SaveButtonPressed);
    connect(m_form->SelfTestButton, &QPushButton::clicked, this, &DebugScreen::SelfTestButtonClicked);
    m_popup = new TextPopupView(QLatin1String(kAutoPowerOffDisabled), QLatin1String(kAutoPowerOffDisabled), this);
    m_popup->hide();
}

DebugScreen::~DebugScreen() = default;

QString DebugScreen::ScreenTitle()
{
    return QStringLiteral("Administrator");
}

void DebugScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (IViewManager* viewManager = applicationModel ? applicationModel->GetViewManager() : nullptr) {
        // The presenter is made only when there is a view manager; it ties the serial-number edit
        // to the numeric keypad and the calibration edit to the QWERTY keyboard.
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToNumpadAutoFocusList(m_form->SerialNumberEdit);
        m_presenter->AddToQwertyAutoFocusList(m_form->CalibrationEdit);
        m_presenter->Construct(applicationModel);
    }
    // Both line-edit controllers take the screen as their Qt parent, which deletes them. The edit
    // controller is given plain pointers to them, so they must be made first.
    m_dateController = new DateLineEditViewController(m_form->CalibrationEdit, this);
    m_serialController = new IntegerLineEditViewController(m_form->SerialNumberEdit, this);
    m_editController =
        std::make_unique<DebugInformationEditViewController>(m_serialController, m_dateController, m_form->SaveButton);
    m_editController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        buzzer->RegisterValidWidget(m_form->SaveButton);
        buzzer->RegisterValidWidget(m_form->SelfTestButton);
    }
    m_deviceInfoController = std::make_unique<PushButtonViewController>(
        m_form->DeviceInfoButton, applicationModel ? applicationModel->GetCommand(ShowDeviceInfoScreen) : nullptr);
    m_deviceInfoController->Construct(applicationModel);
    // The self-test button thus has two handlers: the slot connected in the constructor and this
    // controller's command.
    m_selfTestController = std::make_unique<PushButtonViewController>(
        m_form->SelfTestButton, applicationModel ? applicationModel->GetCommand(DisableAutoPoweroff) : nullptr);
    m_selfTestController->Construct(applicationModel);
    m_popupController = std::make_unique<PopupViewController>(m_popup, kPopupMilliseconds);
    m_popupController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void DebugScreen::Shutdown()
{
}

void DebugScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // Validity is updated before the stored information is shown.
    if (m_editController) {
        m_editController->UpdateValidityStatus();
        m_editController->DisplayAdminInformation();
    }
    // Focus goes to the calibration edit, which the presenter lists for the QWERTY keyboard.
    m_form->CalibrationEdit->setFocus(Qt::OtherFocusReason);
}

void DebugScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

// The name follows Qt's on_<object>_<signal> pattern, which the connectSlotsByName call in setupUi
// links to backButton's clicked signal when the method is declared a slot.
void DebugScreen::on_backButton_clicked()
{
    // The page is reached over the password screen: going back through the history would
    // show the password again, and presenting the menu on top of it would fill the history
    // visit by visit. Start the history afresh at the main menu instead.
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->ResetScreens();
}

void DebugScreen::SaveButtonPressed()
{
    // Saves first, then starts the REST server; without a model the server step is skipped.
    if (m_editController)
        m_editController->SaveAdminInformation();
    if (IRestServerModel* server = m_applicationModel ? m_applicationModel->GetRestServerModel() : nullptr)
        server->Start();
}

void DebugScreen::SelfTestButtonClicked()
{
    // Shows the popup for its three seconds, then stops the REST server if there is a model.
    if (m_popupController)
        m_popupController->ScheduleTimeout(true);
    if (IRestServerModel* server = m_applicationModel ? m_applicationModel->GetRestServerModel() : nullptr)
        server->Stop();
}

void DebugScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
    // The popup gets a fixed 480 by 92 box at (160, 91), set after the shared resize action.
    m_popup->setGeometry(160, 91, 480, 92);
}
