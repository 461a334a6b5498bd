#pragma once

#include "IScreen.h"

#include <memory>

class EnumeratedSettingRadioButtonViewController;
class PushButtonViewController;
class Ui_DisplaySettingsScreen;

// The power preferences: the screen brightness, a slider that drives the backlight at
// once, and the auto shut-off delay as a row of radio buttons.
class DisplaySettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit DisplaySettingsScreen(QWidget* parent);
    ~DisplaySettingsScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Takes the auto shut-off row off the tick and deletes it; a second call only forgets
    // the model again.
    void Shutdown() override;

public slots:
    // Every step of the slider, while dragging too, goes to the backlight.
    void on_horizontalSlider_2_valueChanged(int value);
    // The slider is silent for the buzzer: it beeps once here, when touched.
    void on_horizontalSlider_2_sliderPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_DisplaySettingsScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    IAnimationTimerProvider* m_tickProvider = nullptr;
    EnumeratedSettingRadioButtonViewController* m_autoShutOffController = nullptr;
    PushButtonViewController* m_backController = nullptr;
};
