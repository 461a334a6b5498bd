#pragma once

#include "ITextView.h"

#include <QWidget>

// One line of bold text, centred, as large as fits the widget from 25 points down to 11.
// Where other items cover the widget's right end, the text keeps clear of them, still
// centred on the whole widget. A text too long for that at 11 points takes the whole
// uncovered width instead, and one too long even for that stays at 11 points and gives up
// characters from the middles of its longest words (a screen title with a work order's
// site and identifier), rather than being cut by the widget's edges or running under the
// items.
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
    int CoveredRight() const;
    // The text as given, whole.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    QTextOption m_options;
    int m_coveredRight = 0;
};
