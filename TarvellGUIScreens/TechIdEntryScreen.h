#pragma once

#include "IScreen.h"

#include <memory>

class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class TechIdEntryViewController;
class Ui_TechIdEntryScreen;

// Where the technician enters the identifier that reports carry, on the on-screen
// keyboard. It opens on the stored identifier; Accept stores the typed one and goes
// back, Cancel goes back without storing.
class TechIdEntryScreen : public IScreen
{
    Q_OBJECT

public:
    explicit TechIdEntryScreen(QWidget* parent);
    ~TechIdEntryScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_TechIdEntryScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PushButtonViewController> m_cancelController;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    TechIdEntryViewController* m_techIdController = nullptr;
};
