#pragma once

#include "IScreen.h"

#include <memory>

class JobEditViewController;
class PushButtonViewController;
class Ui_JobEditScreen;

// "Add To Job", from the alignment screen: the jobs that can take the target being
// aligned as a new test; the chosen one gets it and the alignment goes on in job mode.
class JobEditScreen : public IScreen
{
    Q_OBJECT

public:
    explicit JobEditScreen(QWidget* parent);
    ~JobEditScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // The list stops following the job manager.
    void Shutdown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<Ui_JobEditScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<JobEditViewController> m_jobEditController;
};
