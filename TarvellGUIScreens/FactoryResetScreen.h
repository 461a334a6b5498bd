#pragma once

#include "IScreen.h"

#include <memory>

class FactoryResetViewController;
class PushButtonViewController;
class Ui_FactoryResetScreen;

// The factory reset wizard: a warning, a notice that the instrument will seem frozen, the
// reset and its result. Every visit starts at the warning.
class FactoryResetScreen : public IScreen
{
    Q_OBJECT

public:
    explicit FactoryResetScreen(QWidget* parent);
    ~FactoryResetScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_FactoryResetScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<FactoryResetViewController> m_wizard;
    IApplicationModel* m_applicationModel = nullptr;
};
