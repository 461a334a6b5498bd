#pragma once

#include "IScreen.h"

#include <memory>

class ChoicePromptView;
class ChoicePromptViewController;
class JobListViewController;
class MassStorageDetectViewController;
class PopupViewController;
class PushButtonViewController;
class TextPopupView;
class Ui_JobManagerScreen;

// The work orders on the instrument, site jobs in the "Antenna" tab and path jobs in the
// "Microwave" tab, with Setup Job (its tasks), Delete Job (after a prompt), View Report
// and Search. Each time it is about to show it warns for a moment of work orders that
// could not be read, which are never listed.
class JobManagerScreen : public IScreen
{
    Q_OBJECT

public:
    explicit JobManagerScreen(QWidget* parent);
    ~JobManagerScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model; the job list stops following the job manager.
    void Shutdown() override;

public slots:
    void OpenReportsClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_JobManagerScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<PushButtonViewController> m_searchController;
    std::unique_ptr<JobListViewController> m_jobListController;
    TextPopupView* m_massStoragePopup;
    std::unique_ptr<MassStorageDetectViewController> m_massStorageController;
    ChoicePromptView* m_deletePrompt;
    std::unique_ptr<ChoicePromptViewController> m_deletePromptController;
    TextPopupView* m_warningPopup;
    std::unique_ptr<PopupViewController> m_warningController;
};
