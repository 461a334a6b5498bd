#pragma once

#include "ICameraView.h"

#include <QImage>

// A camera status icon: the camera with a green light while the preview is on, crossed
// out while it is off.
class CameraStatusIconView : public ICameraView
{
    Q_OBJECT

public:
    explicit CameraStatusIconView(QWidget* parent);

    // Repaints only when the state changes.
    void UpdateCameraView(bool on) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage m_onImage;
    const QImage m_offImage;
    bool m_on = false;
};
