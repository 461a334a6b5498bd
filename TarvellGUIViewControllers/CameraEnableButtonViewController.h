#pragma once

#include "ViewController.h"

#include <QObject>

class CameraEnableButton;
class IBooleanSetting;

// Binds the camera button of the alignment screen to the "Camera Enabled" setting: the
// button shows the setting (pause while the camera runs, play while it is off) and a tap
// toggles the setting and asks the screen to start or stop the preview.
class CameraEnableButtonViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Observes the setting (a null one throws ExceptionCodeBadArgument); neither is owned.
    CameraEnableButtonViewController(IBooleanSetting* setting, CameraEnableButton* button);
    ~CameraEnableButtonViewController() override;

    // Ends observing the setting and lets go of the button: later taps and ticks do
    // nothing.
    void Disconnect() override;
    // The button beeps through this controller, not through the buzzer's own click.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateView() override;
    // Shows the setting on the button after a change.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

signals:
    // The setting was toggled by a tap: the screen starts or stops the preview.
    void SetupCamera();

public slots:
    void ButtonClicked();

private:
    IBooleanSetting* m_setting;
    CameraEnableButton* m_button;
    IApplicationModel* m_applicationModel = nullptr;
};
