#pragma once

#include "ITextView.h"

#include <QWidget>

// One line of bold text like AutosizeTextView, in a box just wide enough for it, placed
// across the widget by a percentage: 0 at the left edge, 50 centred, 100 at the right.
class AdjustableJustificationTextView : public QWidget, public ITextView
{
    Q_OBJECT

public:
    // Placements above 100 count as 100.
    AdjustableJustificationTextView(QWidget* parent, int placementPercentage);

    void SetText(QString& text) override;
    void SetColor(QColor& colour) override;
    void SetTextOptions(QTextOption& options) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    QTextOption m_options;
    const int m_placement;
};
