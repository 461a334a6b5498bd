#pragma once

#include "PlainScreen.h"

#include <QList>

class AzimuthIndicatorView;
class CrosshairsBullseyeOrientationView;
class GpsAlignmentInformationView;
class RollIndicatorView;
class SitePathInformationView;
class TiltIndicatorView;
class ViewController;
class VirtualHorizonOrientationView;

// The screen of the live alignment of an antenna or a microwave path: the azimuth, tilt
// and roll tiles against the target, the virtual horizon, the cross-hairs and bullseye
// overlay, the site or path summary and the position panel, each kept current by its
// controller on the animation tick (also while the screen is hidden). Tapping a tile or
// the summary opens the site or path entry, tapping the position panel the manual
// height. For now the left column holds only the back button.
class AlignmentScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit AlignmentScreen(QWidget* parent);
    ~AlignmentScreen() override;

    // "Antenna Alignment" in site mode, "Microwave Alignment" in path mode; empty before
    // Construct and in any other mode.
    QString ScreenTitle() override;
    // Creates and constructs the controllers; a null model throws
    // ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    // Disconnects and deletes every controller, then shuts the two panels down.
    void Shutdown() override;
    // Subscribes every controller, for the life of the screen.
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Starts the accelerometer and hands the overlay its two switches.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    // Stops the accelerometer.
    void ScreenDidDisappear(IApplicationModel* applicationModel) override;

public slots:
    // The site or the path entry screen, by the aligner's mode.
    void EditSitePathSettingsSelected();
    // The manual height entry screen.
    void EditManualHeightSelected();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RunCommandIfEnabled(int id);

    VirtualHorizonOrientationView* m_horizon;
    CrosshairsBullseyeOrientationView* m_overlay;
    AzimuthIndicatorView* m_azimuth;
    TiltIndicatorView* m_tilt;
    RollIndicatorView* m_roll;
    SitePathInformationView* m_sitePathPanel;
    GpsAlignmentInformationView* m_positionPanel;
    // Ticked, disconnected and deleted by the screen, in this order.
    QList<ViewController*> m_controllers;
    ViewController* m_sitePathController = nullptr;
    // Where the controllers tick; they leave it when the screen deletes them.
    IAnimationTimerProvider* m_tickProvider = nullptr;
};
