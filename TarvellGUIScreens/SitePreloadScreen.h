#pragma once

#include "IScreen.h"

#include <memory>

class PushButtonViewController;
class SitePreloadListViewController;
class Ui_SitePreloadScreen;

// Site Select: the antenna sites preloaded from the office's file, nearest first, for the
// technician to pick one instead of typing it. Accept makes the picked site the target and
// returns to the site entry screen; Back returns without a change.
class SitePreloadScreen : public IScreen
{
    Q_OBJECT

public:
    explicit SitePreloadScreen(QWidget* parent);
    ~SitePreloadScreen() override;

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
    std::unique_ptr<Ui_SitePreloadScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<SitePreloadListViewController> m_listController;
    IApplicationModel* m_applicationModel = nullptr;
};
