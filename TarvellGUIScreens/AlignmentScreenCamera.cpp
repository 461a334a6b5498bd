#include "AlignmentScreen.h"

#include "CameraEffect.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "ILogManager.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "VirtualHorizonOrientationView.h"
#include "ui_AlignmentScreen.h"

#include <QDebug>
#include <QGlib/Error>
#include <QGst/ElementFactory>
#include <QGst/Ui/VideoWidget>

#include <gst/gst.h>

// The camera preview of the alignment screen: the camera's mode, the GStreamer pipeline
// into the video widget, and the virtual horizon in its place when there is no preview.

namespace
{
// The camera area right of the menu column on the 800-pixel-wide display, and where it
// starts below the top edge: the camera's mode is chosen to fill it.
constexpr unsigned kCameraAreaWidth = 690;
constexpr unsigned kCameraAreaHeight = 435;
constexpr float kCameraAreaTop = 15.0f;
constexpr float kDisplayWidth = 800.0f;
}

bool AlignmentScreen::CameraEnabled()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    return preferences && preferences->GetCameraEnabledSetting()->GetValue();
}

std::string AlignmentScreen::CameraDevice()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    return preferences ? preferences->GetCameraDeviceSetting()->GetValue().toStdString() : std::string("/dev/video0");
}

bool AlignmentScreen::CameraModeChosen() const
{
    return m_cameraResolution.width != 0 && m_cameraResolution.height != 0;
}

bool AlignmentScreen::ChooseCameraMode()
{
    if (!gst_is_initialized()) {
        qDebug() << "GStreamer is not initialised: no camera preview";
        return false;
    }
    const std::string device = CameraDevice();
    CameraResolution_t wanted;
    wanted.width = kCameraAreaWidth;
    wanted.height = kCameraAreaHeight;
    CameraResolution_t size;
    CameraFrameInterval_t interval;
    if (!DeviceEffects::Camera().Get().ChooseMode(device, wanted, &size, &interval))
        return false;
    // A camera without a motion-JPEG size or rate cannot stream at all: no mode, and the
    // horizon stays.
    if (size.width == 0 || size.height == 0 || interval.numerator == 0 || interval.denominator == 0) {
        qDebug() << "Camera" << device.c_str() << "offers no motion-JPEG mode";
        return false;
    }
    m_cameraResolution = size;
    m_cameraInterval = interval;
    return true;
}

void AlignmentScreen::LogCameraError(const QString& message, int line)
{
    if (ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr)
        log->LogError(message, __FILE__, line);
}

bool AlignmentScreen::BuildCameraPipeline()
{
    ICameraSource& camera = DeviceEffects::Camera().Get();
    for (const QString& element : CameraPipelineElements(camera)) {
        if (!QGst::ElementFactory::find(element)) {
            LogCameraError(QStringLiteral("Camera preview: no GStreamer element ") + element, __LINE__);
            return false;
        }
    }

    const QString description = QString::fromStdString(
        CameraPipelineDescription(camera, CameraDevice(), m_cameraResolution, m_cameraInterval));
    qDebug().noquote().nospace() << "Generating gstreamer pipeline: " << description;
    QGst::BinPtr source;
    try {
        source = QGst::Bin::fromDescription(description);
    } catch (const QGlib::Error& error) {
        LogCameraError(QStringLiteral("Camera preview: pipeline refused: ") + error.message(), __LINE__);
        return false;
    }
    QGst::ElementPtr sink = QGst::ElementFactory::make("qt5videosink");
    if (!source || !sink) {
        LogCameraError(QStringLiteral("Camera preview: pipeline not made"), __LINE__);
        return false;
    }
    // Little delay: no preroll frame, nothing dropped for quality of service, no waiting
    // for the clock, frames up to 10 ms late still shown.
    sink->setProperty("show-preroll-frame", false);
    sink->setProperty("qos", false);
    sink->setProperty("max-lateness", qint64(10000000));
    sink->setProperty("sync", false);
    sink->setProperty("blocksize", 16384u);
    BoundCameraFramesWaiting(GST_ELEMENT(static_cast<GstElement*>(sink)), kCameraFramesWaiting);

    QGst::PipelinePtr pipeline = QGst::Pipeline::create();
    DropCameraBusMessages(GST_ELEMENT(static_cast<GstPipeline*>(pipeline)));
    pipeline->add(source);
    pipeline->add(sink);
    if (!source->link(sink)) {
        LogCameraError(QStringLiteral("Camera preview: decoder and video sink do not fit"), __LINE__);
        return false;
    }

    m_cameraPipeline = pipeline;
    m_cameraSource = source;
    m_videoSink = sink;
    if (!m_videoWidget) {
        m_videoWidget = new QGst::Ui::VideoWidget(this);
        m_videoWidget->setAttribute(Qt::WA_NoSystemBackground);
    }
    m_videoWidget->setVideoSink(sink);
    PlaceVideoWidget();
    // Under the menu column, the tiles, the panels and the overlay.
    m_videoWidget->lower();
    m_videoWidget->show();
    m_cameraPipeline->setState(QGst::StatePlaying);
    return true;
}

void AlignmentScreen::PlaceVideoWidget()
{
    if (!m_videoWidget || !CameraModeChosen())
        return;
    const float left = float(m_form->LeftMenuBar->width());
    const float areaWidth = kDisplayWidth - left;
    const float areaHeight = float(kCameraAreaHeight);
    const float aspect = float(m_cameraResolution.width) / float(m_cameraResolution.height);
    float width;
    float height;
    float top;
    if (aspect < areaWidth / areaHeight) {
        // Narrower than the area: full width, cropped above and below.
        width = areaWidth;
        height = areaWidth / aspect;
        top = kCameraAreaTop + (areaHeight - areaWidth / aspect) / 2.0f;
    } else {
        // Wider: full height, cropped left and right.
        width = aspect * areaHeight;
        height = areaHeight;
        top = kCameraAreaTop;
    }
    const float x = left + (areaWidth - width) / 2.0f;
    m_videoWidget->setGeometry(int(x), int(top), int(width), int(height));
}

void AlignmentScreen::SetupCamera()
{
    if (!CameraEnabled())
        return;
    if (m_cameraPipeline) {
        m_cameraPipeline->setState(QGst::StatePlaying);
    } else {
        if (!CameraModeChosen() && !ChooseCameraMode())
            return;
        if (!BuildCameraPipeline()) {
            m_horizon->show();
            update();
            return;
        }
    }
    if (m_videoWidget)
        m_videoWidget->show();
    m_horizon->hide();
    update();
}

void AlignmentScreen::HideCamera()
{
    m_horizon->show();
    PauseCameraPipeline();
    if (m_videoWidget)
        m_videoWidget->hide();
    DestructCamera();
}

void AlignmentScreen::DestructCamera()
{
    StopCameraPipeline();
    std::string node = "/dev/video0";
    restartVideo(&node);
    if (IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr)
        preferences->GetCameraDeviceSetting()->SetValue(QString::fromStdString(node));
}

void AlignmentScreen::PauseCameraPipeline()
{
    // A camera switched off stays closed.
    if (m_cameraPipeline && m_cameraPipeline->currentState() != QGst::StateNull)
        m_cameraPipeline->setState(QGst::StatePaused);
}

void AlignmentScreen::StopCameraPipeline()
{
    if (!m_cameraPipeline)
        return;
    if (m_cameraPipeline->currentState() != QGst::StateNull)
        m_cameraPipeline->setState(QGst::StateNull);
}
