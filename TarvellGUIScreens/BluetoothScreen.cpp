/*
 * Sets up the Bluetooth page. The constructor makes the popups, the spinner, the device list and
 * the display-name view by hand. Construct wires controllers to them, using commands taken from
 * the application model. SetAnimationTimerProvider then subscribes those controllers to ticks, and
 * it subscribes only the controllers that exist, so Construct must run first. The mode controller
 * and the spinner controller are made only when the preferences offer a Bluetooth mode setting.
 * resizeEvent places each hand-made widget from the geometry of the form's widgets.
 */
#include "BluetoothScreen.h"

#include "BluetoothDeviceListView.h"
#include "BluetoothDeviceListViewController.h"
#include "BluetoothModeViewController.h"
#include "BluetoothRadialSpinnerViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"
#include "IEnumeratedSetting.h"
#include "IPreferencesModel.h"
#include "LabelledTextView.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "RadialSpinnerIconView.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_BluetoothScreen.h"

#include <QDebug>

namespace
{
// How long, in milliseconds, the controllers of both popups are given.
constexpr int kPopupMilliseconds = 1000;
constexpr int kSpinnerSteps = 12;
}

BluetoothScreen::BluetoothScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_BluetoothScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_noDevicesPopup = new TextPopupView(QStringLiteral("No Devices"), QStringLiteral("No Devices"), this);
    m_noDevicesPopup->hide();
    m_connectingPopup = new TextPopupView(QStringLiteral("Connecting..."), QString(), this);
    m_connectingPopup->hide();
    // The spinner is a child of the list header label, so the geometry that resizeEvent gives it
    // is relative to that label, not to the screen.
    m_spinner = new RadialSpinnerIconView(m_form->BluetoothListLabel, kSpinnerSteps);
    m_spinner->hide();
    m_deviceList = new BluetoothDeviceListView(this);
    m_deviceList->show();
    m_displayNameView = new LabelledTextView(QStringLiteral("Display Name: "), QStringLiteral("Tarvell"), this);
    m_displayNameView->hide();
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->BlueoothLabel->setText(QStringLiteral("Bluetooth"));
    m_form->OffLabel->setText(QStringLiteral("Off"));
    m_form->RangefinderLabel->setText(QStringLiteral("Rangefinder"));
    m_form->MobileLabel->setText(QStringLiteral("Mobile"));
    m_form->BluetoothListLabel->setText(QStringLiteral("Devices"));
}

BluetoothScreen::~BluetoothScreen() = default;

QString BluetoothScreen::ScreenTitle()
{
    return QStringLiteral("Bluetooth");
}

void BluetoothScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Both popup controllers are built before the device-list controller, because that controller
    // is handed their raw pointers through get(); the screen's unique_ptrs keep them alive.
    m_noDevicesController = std::make_unique<PopupViewController>(m_noDevicesPopup, kPopupMilliseconds);
    m_noDevicesController->Construct(applicationModel);
    m_connectingController = std::make_unique<PopupViewController>(m_connectingPopup, kPopupMilliseconds);
    m_connectingController->Construct(applicationModel);
    // With a null model, every command and the Bluetooth controller fall back to null rather than
    // stopping construction.
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    IEnumeratedSetting* mode = preferences ? preferences->GetBluetoothModeSetting() : nullptr;
    // Without a mode setting, neither the mode controller nor the spinner controller is made, and
    // the later null checks skip both.
    if (mode) {
        m_modeController = std::make_unique<BluetoothModeViewController>(
            m_form->BluetoothButtonOff, m_form->BluetoothButtonRangefinder, m_form->BluetoothButtonMobile, mode);
        m_modeController->Construct(applicationModel);
    }
    m_deviceListController = std::make_unique<BluetoothDeviceListViewController>(
        applicationModel ? applicationModel->GetBluetoothController() : nullptr, m_noDevicesController.get(),
        m_connectingController.get(), applicationModel ? applicationModel->GetCommand(BluetoothConnect) : nullptr,
        applicationModel ? applicationModel->GetCommand(ShowBluetoothDisplayNameScreen) : nullptr, m_deviceList,
        m_form->BluetoothListLabel, m_displayNameView);
    m_deviceListController->Construct(applicationModel);
    if (mode) {
        m_spinnerController = std::make_unique<BluetoothRadialSpinnerViewController>(mode, m_spinner);
        m_spinnerController->Construct(applicationModel);
        // Called once at once, so the spinner view is brought up to date before any animation tick
        // arrives.
        m_spinnerController->UpdateView();
    }
    UniversalScreenConstruct(applicationModel);
}

void BluetoothScreen::Shutdown()
{
}

void BluetoothScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    IBluetoothController* bluetooth = applicationModel ? applicationModel->GetBluetoothController() : nullptr;
    // Uses the argument, not the stored model, so a null argument shows no popup.
    if (bluetooth && bluetooth->IsConnectionPending() && m_connectingController)
        m_connectingController->ScheduleTimeout(true);
    if (m_deviceListController)
        m_deviceListController->UpdateView();
}

void BluetoothScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_deviceListController)
        provider->SubscribeForAnimationTimerTicks(m_deviceListController.get());
    if (m_modeController)
        provider->SubscribeForAnimationTimerTicks(m_modeController.get());
    if (m_spinnerController)
        provider->SubscribeForAnimationTimerTicks(m_spinnerController.get());
    UniversalScreenSetAnimationProvider(provider);
}

void BluetoothScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    const int menuWidth = m_form->LeftMenuBar->width();
    // Averages the menu width with 608: a 160-pixel menu gives x = (160 + 608) / 2 = 384. Both
    // popups share this x and y but differ in width.
    const int popupX = (menuWidth + 608) / 2;
    m_noDevicesPopup->setGeometry(popupX, 171, 192, 92);
    m_connectingPopup->setGeometry(popupX, 171, 288, 92);
    const QRect header = m_form->BluetoothListLabel->geometry();
    m_spinner->setGeometry(header.width() / 3, header.height() / 4, header.height() / 2, header.height() / 2);
    // QRect::bottom() is y + height - 1, so the list starts on the header's last pixel row.
    // nameWidth below reads the width set here, so this line must come first.
    m_deviceList->setGeometry(header.x(), header.bottom(), header.width(), 330);
    const QRect modes = m_form->ModeSelectView->geometry();
    const int nameWidth = 2 * m_deviceList->width() / 3;
    const int nameHeight = modes.height() / 2;
    const int spaceLeft = modes.right() + 1;
    // Centres the name view in the space right of the mode view. With modes.right() at 399, a
    // screen 800 wide and a list 450 wide, nameWidth is 300, spaceLeft is 400 and nameX = 400 +
    // (800 - 400 - 300) / 2 = 450.
    const int nameX = spaceLeft + (width() - spaceLeft - nameWidth) / 2;
    const int nameY = modes.y() + (modes.height() - nameHeight) / 2;
    m_displayNameView->setGeometry(nameX, nameY, nameWidth, nameHeight);
    UniversalScreenResizeAction();
}
