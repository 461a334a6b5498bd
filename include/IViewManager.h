#pragma once

#include "IKeyboardManager.h"
#include "ObservableModel.h"
#include "TarvellScreen.h"

#include <QString>
#include <QVector>

class QImage;

// The shell of the touch interface: one screen at a time in the main window, a bounded
// history of the screens presented, screenshots, the title bar and the on-screen
// keyboards. Observers hear of every screen switch.
class IViewManager : public ObservableModel, public IKeyboardManager
{
public:
    // Shows the main window and presents the main menu; called once at start-up.
    virtual void Show() = 0;
    // Pushes the screen on the history and shows it; the screen on show stays as it is.
    // A value that names no screen throws ExceptionCodeBadArgument and changes nothing.
    virtual void PresentScreen(TarvellScreen screen) = 0;
    // Shows the screen below the current one in the history; the main menu when there is
    // none.
    virtual void GoBackToPreviousScreen() = 0;
    // The current screen's title; empty before any screen was shown.
    virtual QString CurrentScreenTitle() = 0;
    // The screen last presented; no side effect.
    virtual TarvellScreen CurrentScreen() = 0;
    virtual TarvellScreen PreviousScreen() = 0;
    // The screen area right of the 110-pixel menu column (690 x 480); the caller owns it.
    virtual QImage* TakeScreenshot() = 0;
    // The whole 800 x 480 window; the caller owns it.
    virtual QImage* TakeFullScreenshot() = 0;
    virtual void ShowTitleBar() = 0;
    virtual void ShowTitleScreenshotButton() = 0;
    virtual void HideTitleBar() = 0;
    // Puts both keyboards behind the other widgets, for a popup that must be on top.
    virtual void LowerKeyboard() = 0;
    virtual void RaiseKeyboard() = 0;
    virtual bool KeyboardLowered() = 0;
    // Runs one animation tick at once and repaints the screen synchronously; a value that
    // names no screen is ignored.
    virtual void RepaintScreen(TarvellScreen screen) = 0;
    // Empties the history and presents the main menu.
    virtual void ResetScreens() = 0;
    // Replaces the history: the first entry must be the main menu, the last is shown.
    // An entry that names no screen throws ExceptionCodeBadArgument and changes nothing.
    virtual void SetViewStack(QVector<TarvellScreen> stack) = 0;
};
