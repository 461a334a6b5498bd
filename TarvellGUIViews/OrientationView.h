#pragma once

#include "IOrientationView.h"
#include "ITargetOrientationView.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The base of the azimuth, tilt and roll tiles laid over the camera picture: a small
// translucent box with the axis title and the measured value on the first row, "Target:"
// and the target value on the second and, on the azimuth tile only, the offset on a third.
// Touching the box emits clicked(). Each tile overrides the operations of its own axis and
// paints its box at its own place; the base's interface operations do nothing except
// clearing the measured value (its text to "---", drawn white) and the target text.
class OrientationView : public IOrientationView, public ITargetOrientationView
{
    Q_OBJECT

public:
    // title: "Azimuth:", "Tilt:" or "Roll:".
    OrientationView(const QString& title, QWidget* parent);

    void ClearOrientationDisplay() override;
    void setAzimuthDisplay(float azimuth, QColor colour) override;
    void setTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setRollDisplay(float roll, QColor colour) override;
    void setOrientationIsProperlyAligned(bool aligned) override;
    void ClearAzimuthDisplay() override;
    void ClearTiltDisplay() override;
    void ClearRollDisplay() override;
    void setAzimuthOffset(float offset) override;
    void IndicateInvalidCalibration(QColor colour) override;

    void setTargetAzimuthDisplay(float azimuth, QColor colour) override;
    void setTargetTiltDisplay(float tilt, QColor colour, bool inverted) override;
    void setTargetRollDisplay(float roll, QColor colour) override;
    void ClearTargetDisplay() override;

    // The measured and the target value, one decimal and the degree sign; the tiles
    // format them their own way.
    virtual void SetValue(float value, QColor colour);
    virtual void SetTarget(float value, QColor colour);

    // The area whose touch emits clicked(); the tiles set it to their box on every paint.
    void SetClickHotSpot(const QRect& hotSpot);

    // What the tile shows now, as the technician reads it.
    QString ValueText() const;
    QColor ValueColour() const;
    QString TargetText() const;
    QColor TargetColour() const;
    bool OffsetShown() const;
    QString OffsetText() const;
    QRect ClickHotSpot() const;

signals:
    void clicked();

protected:
    // "---" for a value that is not a number, else the text with the degree sign.
    static QString DegreesText(float value, const QString& number);

    // Sizes the box for two rows from the title and the widest value a tile shows.
    void CalculateTextDimesions(const QString& title);
    // Draws the rows of a box whose top-left corner is (x, y).
    void PaintValueAndTargetValues(QPainter& painter, int x, int y, const QColor& labelColour);
    // Draws the rounded box at (x, y) with its rows and makes it the click hot spot.
    void PaintTileBox(QPainter& painter, int x, int y, const QColor& labelColour);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QRect m_clickHotSpot;
    const QString m_title;
    QString m_valueText;
    QColor m_valueColour;
    QString m_targetText;
    QColor m_targetColour;
    QFont m_valueFont;
    QFont m_targetFont;
    int m_blockHeight = 0;
    int m_blockWidth = 0;
    int m_labelWidth = 0;
    int m_valueHeight = 0;
    int m_targetLineHeight = 0;
    int m_sampleWidth = 0;
    bool m_offsetShown = false;
    QString m_offsetText;
};
