#pragma once

#include <QWidget>

// Shows whether the camera preview is on.
class ICameraView : public QWidget
{
public:
    explicit ICameraView(QWidget* parent)
        : QWidget(parent)
    {
    }

    virtual void UpdateCameraView(bool on) = 0;
};
