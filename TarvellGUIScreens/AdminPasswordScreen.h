#pragma once

#include "IScreen.h"

#include <memory>

class IdentifierLineEditViewController;
class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class Ui_AdminPasswordScreen;

// The gate to the service functions: a typed access code opens the administrator page or
// switches on a hidden mode (demonstration, job manager, screenshot button, satellite
// logging). Any other text does nothing.
class AdminPasswordScreen : public IScreen
{
    Q_OBJECT

public:
    explicit AdminPasswordScreen(QWidget* parent);
    ~AdminPasswordScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Raises the keyboard for the code.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    // Acts on the whole typed text, compared case-sensitively with each code.
    void on_AcceptButton_clicked();
    void SetupDemoMode();
    void SetupJobManager();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void GoBack();

    std::unique_ptr<Ui_AdminPasswordScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    IdentifierLineEditViewController* m_passwordController = nullptr;
    std::unique_ptr<PushButtonViewController> m_cancelController;
};
