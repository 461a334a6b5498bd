/*
 * Polls the Bluetooth mode on every tick and sets the title bar symbol. It is hidden when
 * inactive, follows the device list and link state for Central, and follows IsPeripheralConnected
 * for Peripheral. Only the blink phase is kept between ticks, so the symbol reflects any change
 * within one tick.
 */
#include "BluetoothStatusIconViewController.h"

#include "BluetoothDeviceList.h"
#include "BluetoothModeOf.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"
#include "IBluetoothView.h"
#include "IPreferencesModel.h"
#include "SystemPopupTexts.h"

BluetoothStatusIconViewController::BluetoothStatusIconViewController(IBluetoothView* view)
    : m_view(view)
{
}

BluetoothStatusIconViewController::~BluetoothStatusIconViewController() = default;

void BluetoothStatusIconViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void BluetoothStatusIconViewController::Shutdown()
{
}

void BluetoothStatusIconViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // Before Construct, or without a view, the tick does nothing.
    if (!m_applicationModel || !m_view)
        return;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    // A missing preferences model or mode setting reads as Inactive and hides the symbol.
    const BluetoothModeType mode =
        CurrentBluetoothMode(preferences ? preferences->GetBluetoothModeSetting() : nullptr);
    switch (mode) {
    case BluetoothModeType::Inactive:
        m_view->SetConnected(false);
        m_view->hide();
        break;
    case BluetoothModeType::Central: {
        m_view->show();
        IBluetoothController* controller = m_applicationModel->GetBluetoothController();
        BluetoothDeviceList* devices = controller ? controller->GetDeviceList() : nullptr;
        // A connected device list takes precedence over the link state.
        if (devices && devices->Connected()) {
            m_view->SetConnected(true);
        } else if (controller && controller->IsLinkConnected()) {
            // The link is up, the measurement channel not yet: the two pictures alternate.
            m_view->SetConnected(m_blink);
            // The phase flips on every tick, for example false, true, false over three ticks, and
            // it is not reset when this branch is left.
            m_blink = !m_blink;
        } else {
            m_view->SetConnected(false);
        }
        break;
    }
    case BluetoothModeType::Peripheral:
        m_view->show();
        m_view->SetConnected(IsPeripheralConnected(m_applicationModel));
        break;
    }
    // One repaint after whichever branch ran.
    m_view->update();
}
