#pragma once

#include "ITextView.h"

#include <QWidget>

// One line of bold text, as large as fits the widget between 25 and 11 points; at 11
// points a longer text is cut by the widget's edges.
class AutosizeTextView : public QWidget, public ITextView
{
    Q_OBJECT

public:
    explicit AutosizeTextView(QWidget* parent);

    void SetText(QString& text) override;
    void SetColor(QColor& colour) override;
    void SetTextOptions(QTextOption& options) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    QTextOption m_options;
};
