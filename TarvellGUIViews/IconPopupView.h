#pragma once

#include "IPopupView.h"

#include <QPixmap>

// A picture on the panel (the hourglass while a report is saved), scaled into the largest
// square that the content margin leaves. A path that names no picture leaves only the
// panel. The texts and the result do not apply.
class IconPopupView : public IPopupView
{
    Q_OBJECT

public:
    IconPopupView(QString picturePath, QWidget* parent);

    void SetResult(bool success) override;
    void SetSuccessText(QString& text) override;
    void SetFailText(QString& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap m_picture;
};
