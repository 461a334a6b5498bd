#pragma once

#include "IScreen.h"

#include <memory>

class CalibrationViewController;
class ProgressWheelView;
class PushButtonViewController;
class Ui_CalibrationScreen;

// The two-position tilt and roll calibration of the accelerometer, as a wizard of
// captions, instructions, pictures and a progress wheel. Every visit starts at the
// warning with the accelerometer measuring; leaving stops the measuring.
class CalibrationScreen : public IScreen
{
    Q_OBJECT

public:
    explicit CalibrationScreen(QWidget* parent);
    ~CalibrationScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void ScreenDidDisappear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_CalibrationScreen> m_form;
    ProgressWheelView* m_wheel = nullptr;
    std::unique_ptr<CalibrationViewController> m_wizard;
    std::unique_ptr<PushButtonViewController> m_backController;
    IApplicationModel* m_applicationModel = nullptr;
};
