#pragma once

#include <QString>

class QWidget;

// An on-screen keyboard as its presenter sees it.
class IOnScreenKeyboard
{
public:
    // The keyboard's widget, to be shown, placed, raised and hidden.
    virtual QWidget* KeyboardWidget() = 0;
    // Types one key as if its key were touched: a press and a release of the key code
    // with the text, sent to the widget that has the focus (nothing without one).
    virtual void TypeKey(int key, const QString& text) = 0;
};
