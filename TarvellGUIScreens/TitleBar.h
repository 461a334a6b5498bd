#pragma once

#include "IConstructable.h"

#include <QList>
#include <QWidget>

class AutosizeTextView;
class BatteryIconView;
class BluetoothStatusIconView;
class BluetoothStatusIconViewController;
class DebugScreenViewController;
class GpsStatusIconView;
class IAnimationTimerProvider;
class IApplicationModel;
class QPushButton;
class ScreenShotButtonViewController;
class ViewController;

// The 45-pixel strip across the top of the main window, above every screen: from left to
// right the battery icon (four quick presses open the administrator password screen), the
// screenshot button that stays hidden until the administrator unlocks it, the title of the
// screen on show, the Bluetooth symbol, and two GNSS status bars (GLONASS, then GPS at the
// right edge).
class TitleBar : public QWidget, public IConstructable
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent);
    ~TitleBar() override;

    // Builds the status controllers and the GNSS bars on the application's models.
    void Construct(IApplicationModel* applicationModel) override;
    // Takes every ticking controller off the tick and its model, and deletes it; the GNSS
    // bars leave the tick too. The bar then shows what it last showed.
    void Shutdown() override;
    // Subscribes the bar's ticking controllers to the provider.
    void SetAnimationTimer(IAnimationTimerProvider* provider);
    // Shows and enables the screenshot button.
    void EnableScreenshotButton();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Battery, screen title, then the GPS, BeiDou and GLONASS bars' controllers.
    QList<ViewController*> m_controllers;
    BatteryIconView* m_batteryIcon;
    // Null until Construct.
    GpsStatusIconView* m_gpsBar = nullptr;
    GpsStatusIconView* m_beidouBar = nullptr;
    GpsStatusIconView* m_glonassBar = nullptr;
    BluetoothStatusIconView* m_bluetoothIcon;
    BluetoothStatusIconViewController* m_bluetoothController = nullptr;
    AutosizeTextView* m_title;
    DebugScreenViewController* m_gesture;
    QPushButton* m_screenshotButton;
    ScreenShotButtonViewController* m_screenshotController = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    // The provider the controllers were subscribed to, for the shutdown.
    IAnimationTimerProvider* m_provider = nullptr;
};
