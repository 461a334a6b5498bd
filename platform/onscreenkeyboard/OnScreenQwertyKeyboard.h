#pragma once

#include "OnScreenKeyboard.h"

// The QWERTY keyboard for identifiers, names and notes: digits, lower-case letters with a
// one-letter shift, the few punctuation marks identifiers use, space, backspace and Enter.
class OnScreenQwertyKeyboard : public OnScreenKeyboard
{
    Q_OBJECT

public:
    OnScreenQwertyKeyboard(IKeyboardStyleProvider* styleProvider, QWidget* parent);
    ~OnScreenQwertyKeyboard() override;
};
