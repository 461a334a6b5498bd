#pragma once

#include "ViewController.h"

class IApplicationModel;
class IBooleanSetting;
class IMutableOrientation;
class IOrientationView;
class IPreferencesModel;
class ITargetOrientationView;

// Binds the measured orientation and the aligner's target to one orientation display and
// decides, on every refresh, whether the antenna is aligned: each measured angle against
// its target and threshold, green inside and white outside, the whole orientation
// aligned only when every axis that counts is inside and the accelerometer is
// calibrated. The first aligned refresh with the alignment screen on show asks for one
// target-acquired beep; losing the alignment re-arms it. The decision lives only here
// and in what the display is told.
//
// A change of either orientation or of the visibility setting marks the controller
// dirty; the next animation tick refreshes the display once. Settings, thresholds and
// the aligner's mode are read on each refresh and not observed.
class OrientationViewController : public ViewController
{
public:
    // The first four are required (ExceptionCodeBadArgument otherwise); the view and the
    // target view are the same widget seen through its two interfaces. With a visibility
    // setting the display is shown while it is true and hidden while it is false. None
    // is owned.
    OrientationViewController(IMutableOrientation* measured, IMutableOrientation* target,
                              IOrientationView* orientationView, ITargetOrientationView* targetView,
                              IBooleanSetting* visibility);
    ~OrientationViewController() override;

    // Stops observing both orientations and the visibility setting.
    void Disconnect() override;
    void UpdateView() override;
    // Refreshes the display when dirty; does nothing before Construct or after
    // Disconnect.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;

    // Runs the decision and pushes its outcome into the display.
    void UpdateOnScreenOrientation();

private:
    void UpdateAlignmentDisplay(IPreferencesModel* preferences);
    void Leave(IObservableModel* model);

    IMutableOrientation* m_measured;
    IMutableOrientation* m_target;
    IOrientationView* m_orientationView;
    ITargetOrientationView* m_targetView;
    IApplicationModel* m_applicationModel = nullptr;
    // A beep was asked for during the current aligned spell.
    bool m_targetAcquired = false;
    IBooleanSetting* m_visibility;
};
