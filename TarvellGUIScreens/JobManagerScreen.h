#pragma once

#include "WorkOrderScreen.h"

#include <memory>

class ChoicePromptView;
class ChoicePromptViewController;
class PopupViewController;
class PushButtonViewController;
class TextPopupView;
class Ui_JobManagerScreen;

// The work orders on the instrument, site jobs in the "Antenna" tab and path jobs in the
// "Microwave" tab, with Setup Job (its tasks), Delete Job (after a prompt), View Report
// and Search. Each time it is about to show it warns for a moment of work orders that
// could not be read, which are never listed.
class JobManagerScreen : public WorkOrderScreen
{
    Q_OBJECT

public:
    explicit JobManagerScreen(QWidget* parent);
    ~JobManagerScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<ViewController> ConstructControllers(IApplicationModel* applicationModel) override;

    std::unique_ptr<Ui_JobManagerScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_searchController;
    ChoicePromptView* m_deletePrompt;
    std::unique_ptr<ChoicePromptViewController> m_deletePromptController;
    TextPopupView* m_warningPopup;
    std::unique_ptr<PopupViewController> m_warningController;
};
