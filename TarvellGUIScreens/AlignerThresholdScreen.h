#pragma once

#include "IScreen.h"

#include <memory>

class KeyboardFocusAutoPresenter;
class OrientationThresholdEditViewController;
class PushButtonViewController;
class RangedIntegerLineEditViewController;
class RangedNumberLineEditViewController;
class Ui_AlignerThresholdScreen;

// The entry of the three alignment thresholds on the numeric keypad: azimuth and roll in
// whole degrees from 0 to 20, tilt from 0.0 to 20.0. Accept stores all three at once and
// goes back; Cancel goes back without storing.
class AlignerThresholdScreen : public IScreen
{
    Q_OBJECT

public:
    explicit AlignerThresholdScreen(QWidget* parent);
    ~AlignerThresholdScreen() override;

    // Fills the fields from the stored thresholds and raises the keypad on the azimuth.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void ScreenWillDisappear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

public slots:
    void AcceptButtonPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_AlignerThresholdScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    PushButtonViewController* m_cancelController = nullptr;
    RangedIntegerLineEditViewController* m_azimuthEntry = nullptr;
    RangedNumberLineEditViewController* m_tiltEntry = nullptr;
    RangedIntegerLineEditViewController* m_rollEntry = nullptr;
    OrientationThresholdEditViewController* m_editController = nullptr;
};
