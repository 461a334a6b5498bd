#pragma once

#include "IConstructable.h"

#include <QString>
#include <QWidget>

class IAnimationTimerProvider;
class IApplicationModel;
class QLabel;
class QPushButton;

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
    // warning.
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

    // Creates and constructs the system popups' controllers; every screen's Construct
    // calls it.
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
};
