#pragma once

#include "ITextView.h"

#include <QWidget>

// One line of bold text, centred, as large as fits the widget from 25 points down. Where
// other items cover the widget's right end, the text keeps clear of them, still centred
// on the whole widget. A text that does not fit at 11 points, the smallest size of the
// line fit, keeps shrinking until it does rather than being cut by the widget's edges.
class AutosizeTextView : public QWidget, public ITextView
{
    Q_OBJECT

public:
    explicit AutosizeTextView(QWidget* parent);

    void SetText(QString& text) override;
    void SetColor(QColor& colour) override;
    void SetTextOptions(QTextOption& options) override;
    // The width of the widget's right end that other items cover (0 at first).
    void SetCoveredRight(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    QTextOption m_options;
    int m_coveredRight = 0;
};
