/*
 * Shows the connection-failure popup, naming the selected device, while the Bluetooth controller
 * reports a failed connection, and hides it once the failure is cleared. All decisions are made in
 * AnimationTimerFired, which polls the controller on each tick. The clear button only clears the
 * failure on the controller; the next tick then hides the popup and raises the keyboard again.
 * m_shown records whether the popup is up, so it is set up once per failure unless the keyboard
 * has come back over it.
 */
#include "BluetoothConnectionFailedViewController.h"

#include "BluetoothConnectionFailPopupView.h"
#include "BluetoothDeviceList.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"

#include <QPushButton>

BluetoothConnectionFailedViewController::BluetoothConnectionFailedViewController(
    BluetoothConnectionFailPopupView* popup)
    : QObject(nullptr)
    , m_popup(popup)
{
    if (!popup)
        throw ExceptionCodeBadArgument;
    m_popup->hide();
    connect(m_popup->ClearButton(), &QPushButton::clicked, this,
            &BluetoothConnectionFailedViewController::ClearButtonClicked);
}

BluetoothConnectionFailedViewController::~BluetoothConnectionFailedViewController() = default;

void BluetoothConnectionFailedViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterValidWidget(m_popup->ClearButton());
}

void BluetoothConnectionFailedViewController::Shutdown()
{
}

void BluetoothConnectionFailedViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel)
        return;
    IBluetoothController* controller = m_applicationModel->GetBluetoothController();
    if (!controller)
        return;
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    if (controller->HasConnectionFailed()) {
        // The keyboard counts as over the popup only when a view manager exists and the keyboard
        // is not lowered. If it has been raised over a shown popup, the popup is set up again,
        // which lowers the keyboard.
        const bool keyboardOver = viewManager && !viewManager->KeyboardLowered();
        if (m_shown && !keyboardOver)
            return;
        BluetoothDeviceList* devices = controller->GetDeviceList();
        DeviceDescription_t* device = devices ? devices->SelectedDevice() : nullptr;
        // Without a rangefinder to name there is nothing to tell yet.
        if (!device)
            return;
        m_popup->SetResult(false);
        QString text = QStringLiteral("Please make sure ") + device->name +
                       QStringLiteral(" is turned on\n and in range");
        m_popup->SetFailText(text);
        if (viewManager)
            viewManager->LowerKeyboard();
        m_popup->update();
        m_popup->show();
        m_popup->raise();
        m_popup->ClearButton()->show();
        m_popup->ClearButton()->raise();
        m_shown = true;
    } else if (m_shown) {
        if (viewManager)
            viewManager->RaiseKeyboard();
        m_popup->hide();
        m_shown = false;
    }
}

void BluetoothConnectionFailedViewController::UpdateViewGeometry()
{
    m_popup->setGeometry(112, 125, 576, 184);
}

void BluetoothConnectionFailedViewController::ClearButtonClicked()
{
    if (!m_applicationModel)
        return;
    if (IBluetoothController* controller = m_applicationModel->GetBluetoothController())
        controller->ClearConnectionFailed();
}
