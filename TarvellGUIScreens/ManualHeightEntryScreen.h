#pragma once

#include "IScreen.h"

#include <memory>

class HeightEntryViewController;
class KeyboardFocusAutoPresenter;
class NumberLineEditViewController;
class PushButtonViewController;
class Ui_ManualHeightEntryScreen;

// Where the technician types the antenna height when it is entered by hand or measured
// above ground; Accept stores it in the shared height under that source and goes back.
class ManualHeightEntryScreen : public IScreen
{
    Q_OBJECT

public:
    explicit ManualHeightEntryScreen(QWidget* parent);
    ~ManualHeightEntryScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void AcceptButtonPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_ManualHeightEntryScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    PushButtonViewController* m_cancelController = nullptr;
    NumberLineEditViewController* m_heightField = nullptr;
    HeightEntryViewController* m_heightController = nullptr;
};
