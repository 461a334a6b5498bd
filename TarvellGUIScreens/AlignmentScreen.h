#pragma once

#include "CameraFrameInterval_t.h"
#include "CameraResolution_t.h"
#include "IAnimationTimerRecipient.h"
#include "IScreen.h"

#include <QGst/Bin>
#include <QGst/Element>
#include <QGst/Pipeline>
#include <QList>
#include <memory>
#include <string>

class AzimuthIndicatorView;
class CameraEnableButton;
class CameraEnableButtonViewController;
class ChoicePromptView;
class ChoicePromptViewController;
class CrosshairsBullseyeOrientationView;
class DismissiblePopupView;
class DismissiblePopupViewController;
class GpsAlignmentInformationView;
class IconPopupView;
class PopupViewController;
class PushButtonViewController;
class QPushButton;
class RollIndicatorView;
class SavePopupView;
class SaveReportViewController;
class SitePathInformationView;
class TextPopupView;
class TiltIndicatorView;
class Ui_AlignmentScreen;
class ViewController;
class VirtualHorizonOrientationView;
namespace QGst
{
namespace Ui
{
class VideoWidget;
}
}

// The measuring screen of an antenna (site, sector, antenna) or a microwave path: the
// azimuth, tilt and roll tiles against the target over the camera area (the virtual
// horizon while there is no picture), the cross-hairs and bullseye overlay, the site or
// path summary and the position panel, each kept current by its controller on the
// animation tick (also while the screen is hidden). The left column holds Back, Save
// (with its progress and result popups), Add To Job and the camera button; an alignment
// opened from a job task shows Exit Job and Task Manager instead of Back and Add To Job.
// Save becomes possible 2 s after the screen appears and stops when it leaves.
//
// The camera preview decodes the camera's motion-JPEG stream (DeviceEffects::Camera) into
// a video widget at the bottom of the screen, cropped to fill the camera area. The mode is
// chosen once, and the pipeline built once, on the first appearance with the camera on;
// leaving pauses it, switching the camera off stops it and resets the camera. Without a
// camera, a mode or the GStreamer elements the virtual horizon stays in the camera area.
class AlignmentScreen : public IScreen, public IAnimationTimerRecipient
{
    Q_OBJECT

public:
    explicit AlignmentScreen(QWidget* parent);
    ~AlignmentScreen() override;

    // "Antenna Alignment" or "Microwave Alignment" by the aligner's mode, with " - " and
    // the job's site or path and work order in brackets while a job of that kind is being
    // aligned; empty before Construct and in any other mode.
    QString ScreenTitle() override;
    // Creates and constructs the controllers; a null model throws
    // ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    // Disconnects and deletes every ticking controller, then shuts the two panels down.
    void Shutdown() override;
    // Subscribes the controllers, the warning popup, the screen and the exit prompt, for
    // the life of the screen.
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Job or normal buttons, accelerometer on, overlay switches, save countdown restarted;
    // with the camera on, its mode chosen (once) and the camera area cleared for the
    // set-up that follows the first paints.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    // Accelerometer off, camera paused, saving disabled.
    void ScreenDidDisappear(IApplicationModel* applicationModel) override;
    // Counts down to enabling the save and keeps the Save button in step with it.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    // The job-mode buttons or the normal ones (see the class comment).
    void SetupReportOrTaskButton();
    // Save enabled exactly when the save command can act.
    void UpdateSaveButtonState();
    // The camera preview when the camera is on, the virtual horizon otherwise.
    void SetupAlignmentScreen();

    // Starts the preview, building its pipeline the first time, or resumes it; the
    // virtual horizon when it cannot be built. Nothing while the camera is off.
    void SetupCamera();
    // Stops the preview, shows the virtual horizon and resets the camera.
    void HideCamera();
    // Stops the pipeline, resets the camera and keeps the video node it comes back as in
    // the camera device setting.
    void DestructCamera();

public slots:
    // The site or the path entry screen, by the aligner's mode.
    void EditSitePathSettingsSelected();
    // The manual height entry screen.
    void EditManualHeightSelected();
    void SetupCameraRecieved();
    // Leaving the alignment: the user's own alignment settings come back and job mode
    // ends.
    void ScreenExitCallback();
    void TriggerJobExitPrompt();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RunCommandIfEnabled(int id);
    bool CameraEnabled();
    std::string CameraDevice();
    bool CameraModeChosen() const;
    // The camera's mode nearest the camera area; false, with the mode left unchosen, when
    // there is no camera, it offers no motion-JPEG mode or GStreamer is not set up.
    bool ChooseCameraMode();
    // The pipeline, its sink and the video widget, made only once every part exists; a
    // missing element or a refused pipeline is logged once and leaves nothing behind.
    bool BuildCameraPipeline();
    void LogCameraError(const QString& message, int line);
    // Fills the camera area with the picture at the camera's aspect, centred and cropped.
    void PlaceVideoWidget();
    // Holds a running stream; a stopped one (the camera switched off) stays stopped.
    void PauseCameraPipeline();
    // Stops the streaming threads before anything they feed goes.
    void StopCameraPipeline();
    // A job is selected, the aligner is in job mode and the job is of the aligner's kind.
    bool AligningAJob();

    bool m_cameraSetupDone = false;
    int m_paintCounter = 0;
    std::unique_ptr<Ui_AlignmentScreen> m_form;
    // Ticked, disconnected and deleted by the screen, in this order.
    QList<ViewController*> m_controllers;
    IApplicationModel* m_applicationModel = nullptr;

    VirtualHorizonOrientationView* m_horizon;
    CrosshairsBullseyeOrientationView* m_overlay;
    AzimuthIndicatorView* m_azimuth;
    TiltIndicatorView* m_tilt;
    RollIndicatorView* m_roll;
    SitePathInformationView* m_sitePathPanel;
    GpsAlignmentInformationView* m_positionPanel;
    CameraEnableButton* m_cameraButton;
    QPushButton* m_taskManagerButton;
    QPushButton* m_exitJobButton;

    IconPopupView* m_progressPopup;
    SavePopupView* m_resultPopup;
    DismissiblePopupView* m_warningPopup;
    TextPopupView* m_noSpacePopup;
    ChoicePromptView* m_exitPrompt;

    ViewController* m_sitePathController = nullptr;
    CameraEnableButtonViewController* m_cameraController = nullptr;
    std::unique_ptr<PopupViewController> m_progressController;
    std::unique_ptr<PopupViewController> m_resultController;
    std::unique_ptr<DismissiblePopupViewController> m_warningController;
    std::unique_ptr<PopupViewController> m_noSpaceController;
    std::unique_ptr<SaveReportViewController> m_saveController;
    std::unique_ptr<PushButtonViewController> m_taskManagerController;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<PushButtonViewController> m_jobController;
    std::unique_ptr<ChoicePromptViewController> m_exitPromptController;

    // Milliseconds since the screen appeared, up to the 2 s after which saving may start.
    int m_saveEnableCountdown = 0;
    // Where the controllers tick; they leave it when the screen deletes them.
    IAnimationTimerProvider* m_tickProvider = nullptr;

    QGst::PipelinePtr m_cameraPipeline;
    QGst::BinPtr m_cameraSource;
    QGst::ElementPtr m_videoSink;
    QGst::Ui::VideoWidget* m_videoWidget = nullptr;
    CameraResolution_t m_cameraResolution;
    CameraFrameInterval_t m_cameraInterval;
};
