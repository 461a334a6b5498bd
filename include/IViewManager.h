#pragma once

#include "ObservableModel.h"
#include "TarvellScreen.h"

// The screen framework as the application core sees it: the main window and the screen
// now on show.
class IViewManager : public ObservableModel
{
public:
    // Shows the main window and presents the main menu; called once at start-up.
    virtual void Show() = 0;
    // The screen last presented; no side effect.
    virtual TarvellScreen CurrentScreen() = 0;
};
