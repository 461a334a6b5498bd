#pragma once

#include "IScreen.h"

#include <memory>

class BluetoothDeviceListView;
class BluetoothDeviceListViewController;
class BluetoothModeViewController;
class BluetoothRadialSpinnerViewController;
class LabelledTextView;
class PopupViewController;
class PushButtonViewController;
class RadialSpinnerIconView;
class TextPopupView;
class Ui_BluetoothScreen;

// The instrument's Bluetooth role (off, rangefinder, companion app), the discovered
// rangefinders with a connect-on-tap and a spinner while a connection is pending, and in
// the companion-app mode the display name, which opens its editor when tapped.
class BluetoothScreen : public IScreen
{
    Q_OBJECT

public:
    explicit BluetoothScreen(QWidget* parent);
    ~BluetoothScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // "Connecting..." for a moment while a connection is pending; the list is rebuilt on
    // the next tick.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_BluetoothScreen> m_form;
    TextPopupView* m_noDevicesPopup;
    TextPopupView* m_connectingPopup;
    RadialSpinnerIconView* m_spinner;
    BluetoothDeviceListView* m_deviceList;
    LabelledTextView* m_displayNameView;
    std::unique_ptr<PopupViewController> m_noDevicesController;
    std::unique_ptr<PopupViewController> m_connectingController;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<BluetoothModeViewController> m_modeController;
    std::unique_ptr<BluetoothDeviceListViewController> m_deviceListController;
    std::unique_ptr<BluetoothRadialSpinnerViewController> m_spinnerController;
    IApplicationModel* m_applicationModel = nullptr;
};
