#pragma once

#include "IScreen.h"

#include <memory>

class PushButtonViewController;
class Ui_CameraSettingsScreen;

// An empty settings page with only its back button; nothing presents it today.
class CameraSettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit CameraSettingsScreen(QWidget* parent);
    ~CameraSettingsScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Without an application model it only says so and builds nothing.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_CameraSettingsScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    PushButtonViewController* m_backController = nullptr;
};
