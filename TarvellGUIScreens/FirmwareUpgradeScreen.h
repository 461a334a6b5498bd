#pragma once

#include "IScreen.h"

#include <memory>

class FirmwareUpgradeViewController;
class ProgressWheelView;
class PushButtonViewController;
class Ui_FirmwareUpgradeScreen;

// The firmware upgrade wizard: a warning, the instruction to copy the upgrade onto the
// instrument over USB, and the reboot that installs it. Every visit starts at the warning.
class FirmwareUpgradeScreen : public IScreen
{
    Q_OBJECT

public:
    explicit FirmwareUpgradeScreen(QWidget* parent);
    ~FirmwareUpgradeScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_FirmwareUpgradeScreen> m_form;
    ProgressWheelView* m_wheel = nullptr;
    std::unique_ptr<FirmwareUpgradeViewController> m_wizard;
    std::unique_ptr<PushButtonViewController> m_backController;
    IApplicationModel* m_applicationModel = nullptr;
};
