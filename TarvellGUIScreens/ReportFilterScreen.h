#pragma once

#include "IScreen.h"

#include <memory>

class IdentifierLineEditViewController;
class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class Ui_ReportFilterScreen;

// Search: a text that narrows the report lists to the sites and paths whose identifier
// holds it. Accept stores the text as the filter, Reset empties text and filter, Cancel
// leaves the filter as it was; all three go back. The box keeps what was typed between
// visits.
class ReportFilterScreen : public IScreen
{
    Q_OBJECT

public:
    explicit ReportFilterScreen(QWidget* parent);
    ~ReportFilterScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // The box takes the focus, which brings up the keyboard.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

private slots:
    void on_AcceptButton_clicked();
    void on_ResetButton_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_ReportFilterScreen> m_form;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    std::unique_ptr<PushButtonViewController> m_cancelController;
    IdentifierLineEditViewController* m_filterController = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
};
