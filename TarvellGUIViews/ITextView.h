#pragma once

#include <QColor>
#include <QString>
#include <QTextOption>

// A painted single text that its controller feeds (the title bar's screen title). The
// setters store; the caller repaints.
class ITextView
{
public:
    virtual ~ITextView() = default;

    virtual void SetText(QString& text) = 0;
    virtual void SetColor(QColor& colour) = 0;
    virtual void SetTextOptions(QTextOption& options) = 0;
};
