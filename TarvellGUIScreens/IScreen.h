#pragma once

#include "IConstructable.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class BluetoothConnectionFailPopupView;
class BluetoothConnectionFailedViewController;
class CalibrationWarningViewController;
class ChargerDetectViewController;
class DismissiblePopupView;
class FreeSpaceWarningViewController;
class IAnimationTimerProvider;
class IAnimationTimerRecipient;
class IApplicationModel;
class PoweroffView;
class PoweroffViewController;
class QLabel;
class QPushButton;
class TextPopupView;

// The base of every full-screen page of the touch interface. The view manager creates
// each screen hidden, constructs it, hands it the animation tick and calls the four
// appear/disappear hooks around every screen switch. Every screen also carries the system
// popups that must be able to appear whatever screen is showing; the three flags leave
// some of them out.
class IScreen : public QWidget, public IConstructable
{
    Q_OBJECT

public:
    // A child of the parent without window flags. The first flag has no effect; the
    // others leave out the power-off prompt, the charger notice and the calibration
    // warning. The popups' views are made here, hidden.
    IScreen(QWidget* parent, bool unused, bool noPowerOff, bool noCharger,
            bool noCalibrationWarning);
    ~IScreen() override;

    virtual void ScreenWillAppear(IApplicationModel* applicationModel);
    virtual void ScreenDidAppear(IApplicationModel* applicationModel);
    virtual void ScreenWillDisappear(IApplicationModel* applicationModel);
    virtual void ScreenDidDisappear(IApplicationModel* applicationModel);
    // The title shown in the title bar.
    virtual QString ScreenTitle() = 0;
    // Called by the view manager right after Construct: the screen subscribes its
    // animated parts, for the life of the screen.
    virtual void SetAnimationTimerProvider(IAnimationTimerProvider* provider);

    // Creates and constructs the system popups' controllers (once; a later call only
    // hands them the model again); every screen's Construct calls it.
    void UniversalScreenConstruct(IApplicationModel* applicationModel);
    // Subscribes the system popups' controllers to the tick; every screen's
    // SetAnimationTimerProvider calls it with a provider.
    void UniversalScreenSetAnimationProvider(IAnimationTimerProvider* provider);
    // Places the system popups again; every screen's resizeEvent calls it.
    void UniversalScreenResizeAction();

    // An icon button of the given square size with its caption 8 pixels below it, the
    // pair centred on (x, y).
    void PlaceButtonAndLabelByCenter(QPushButton* button, QLabel* label, int x, int y, int size);
    // The same pair centred on x, the caption ending on the row above y.
    void PlaceButtonAndLabelByBottom(QPushButton* button, QLabel* label, int x, int y, int size);

protected:
    const bool m_noPowerOffPopup;
    const bool m_noChargerPopup;
    const bool m_noCalibrationWarningPopup;

private:
    // The controllers that exist, in the order power-off, charger, calibration warning,
    // Bluetooth failure, free space.
    QList<IAnimationTimerRecipient*> SystemPopupControllers() const;

    // Null where a flag leaves the popup out; the views are children of the screen, the
    // controllers exist from UniversalScreenConstruct on.
    PoweroffView* m_poweroffView = nullptr;
    std::unique_ptr<PoweroffViewController> m_poweroffController;
    TextPopupView* m_chargerPopup = nullptr;
    std::unique_ptr<ChargerDetectViewController> m_chargerController;
    TextPopupView* m_calibrationPopup = nullptr;
    std::unique_ptr<CalibrationWarningViewController> m_calibrationController;
    BluetoothConnectionFailPopupView* m_bluetoothFailPopup = nullptr;
    std::unique_ptr<BluetoothConnectionFailedViewController> m_bluetoothFailController;
    DismissiblePopupView* m_freeSpacePopup = nullptr;
    std::unique_ptr<FreeSpaceWarningViewController> m_freeSpaceController;
};
