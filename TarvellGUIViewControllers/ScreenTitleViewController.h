#pragma once

#include "ViewController.h"

class ITextView;
class IViewManager;

// Keeps the title bar's title on the title of the screen on show: at once on every
// screen switch, and once more on the next tick (a screen's title may depend on what it
// shows, such as the alignment screen's target).
class ScreenTitleViewController : public ViewController
{
public:
    // Neither is owned; a null view manager or text view throws ExceptionCodeBadArgument.
    ScreenTitleViewController(IViewManager* viewManager, ITextView* titleView);
    ~ScreenTitleViewController() override;

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

private:
    void ShowTitle();

    IViewManager* m_viewManager;
    ITextView* m_titleView;
};
