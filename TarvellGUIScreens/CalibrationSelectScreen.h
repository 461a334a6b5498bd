#pragma once

#include "IScreen.h"

#include <memory>
#include <vector>

class PushButtonViewController;
class Ui_CalibrationSelectScreen;

// The way to the instrument's calibrations: the dates of the last factory calibration
// and of the next one due, and the tilt calibration and the GNSS field check as two large
// buttons.
class CalibrationSelectScreen : public IScreen
{
    Q_OBJECT

public:
    explicit CalibrationSelectScreen(QWidget* parent);
    ~CalibrationSelectScreen() override;

    QString ScreenTitle() override;
    // A null model throws ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Reads both dates and the date format afresh.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_CalibrationSelectScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::vector<std::unique_ptr<PushButtonViewController>> m_buttonControllers;
};
