#pragma once

#include "OnScreenKeyboard.h"

// The numeric keypad for angles, heights and coordinates: digits, the minus sign, the
// decimal point, backspace and Enter.
class OnScreenNumpad : public OnScreenKeyboard
{
    Q_OBJECT

public:
    OnScreenNumpad(IKeyboardStyleProvider* styleProvider, QWidget* parent);
    ~OnScreenNumpad() override;
};
