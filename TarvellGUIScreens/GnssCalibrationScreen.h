#pragma once

#include "IScreen.h"

#include <memory>

class GnssCalibrationViewController;
class QLabel;
class Ui_GnssCalibrationScreen;

// "Calibration Lite": the GNSS field check and system self-test. The technician takes the
// unit outside, starts the timed run with Accept and sees the battery, camera and GNSS
// results when it ends. The screen has no back button: reject leaves it.
class GnssCalibrationScreen : public IScreen
{
    Q_OBJECT

public:
    explicit GnssCalibrationScreen(QWidget* parent);
    ~GnssCalibrationScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Redraws the page for the calibration manager's current state on the next tick.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_GnssCalibrationScreen> m_form;
    QLabel* m_picture;
    QLabel* m_caption;
    std::unique_ptr<GnssCalibrationViewController> m_wizard;
    IApplicationModel* m_applicationModel = nullptr;
};
