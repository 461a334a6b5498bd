#pragma once

#include <QString>
#include <QWidget>

// A small painted panel that a controller or screen shows over a screen for a while: the
// result of saving a report, a picture, a success or failure message, a warning. The
// timed and system popup controllers drive every popup through this interface. None of
// the operations repaints; the caller calls update().
class IPopupView : public QWidget
{
public:
    explicit IPopupView(QWidget* parent)
        : QWidget(parent)
    {
    }

    // Selects the success (true) or the failure (false) look.
    virtual void SetResult(bool success) = 0;
    // Replaces the text shown for success.
    virtual void SetSuccessText(QString& text) = 0;
    // Replaces the text shown for failure.
    virtual void SetFailText(QString& text) = 0;
};
