#pragma once

#include "IScreen.h"

#include <memory>

class PushButtonViewController;
class PathPreloadListViewController;
class Ui_PathPreloadScreen;

// Path Select: the microwave paths preloaded from the office's file, nearest first, for the
// technician to pick one instead of typing it. Accept makes the picked path the target
// (with its path length threshold, when it has one) and returns to the path entry screen;
// Back returns without a change.
class PathPreloadScreen : public IScreen
{
    Q_OBJECT

public:
    explicit PathPreloadScreen(QWidget* parent);
    ~PathPreloadScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // The list is sorted again by the position of this moment on the next tick, without
    // a row picked.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_PathPreloadScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<PathPreloadListViewController> m_listController;
    IApplicationModel* m_applicationModel = nullptr;
};
