#pragma once

#include "ViewController.h"

class IGpsStatusView;
class IGpsSystemModel;
class IOrientationModel;

// Keeps one GNSS status bar of the title bar on its satellite system: the short name, the
// state, and the signal level while the system searches.
class GpsStatusIconViewController : public ViewController
{
public:
    // None is owned; a null system or bar throws ExceptionCodeBadArgument. Without an
    // orientation model the bar is never refreshed.
    GpsStatusIconViewController(IGpsSystemModel* system, IGpsStatusView* view,
                                IOrientationModel* orientationModel);
    ~GpsStatusIconViewController() override;

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

private:
    IGpsSystemModel* m_system;
    IGpsStatusView* m_view;
    IOrientationModel* m_orientationModel;
};
