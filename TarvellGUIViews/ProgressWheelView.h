#pragma once

#include <QString>
#include <QWidget>

// A title over a white arc that grows counter-clockwise from three o'clock with the
// progress, a full circle at 100 percent (calibration, firmware upgrade).
class ProgressWheelView : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWheelView(QWidget* parent);

    // Store; no repaint.
    void SetTitle(QString& title);
    // Clamped to 0..100.
    void SetProgressPercentage(int percentage);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    int m_percentage = 0;
};
