#pragma once

class IOnScreenKeyboard;

// The on-screen keyboards of the touch screen: a numeric keypad and a QWERTY keyboard,
// one at a time, over the lower half of the window.
class IKeyboardManager
{
public:
    // Dismisses whichever keyboard is up and brings up the keypad.
    virtual IOnScreenKeyboard* PresentOnScreenNumpad() = 0;
    // Dismisses whichever keyboard is up and brings up the QWERTY keyboard.
    virtual IOnScreenKeyboard* PresentOnScreenQwertyKeyboard() = 0;
    // Hides the keyboard that is up, if any.
    virtual void DismissKeyboard() = 0;
    // The keyboard that is up, or null.
    virtual IOnScreenKeyboard* VisibleKeyboard() = 0;
};
