#pragma once

#include "IScreen.h"

#include <memory>

class MassStorageDetectViewController;
class PushButtonViewController;
class TaskListViewController;
class TextPopupView;
class Ui_TaskManagerScreen;

// The tests of the job chosen on the job manager: Align starts the highlighted test with
// the job's settings, View Report opens its latest measurement, Clear Job forgets the job
// and goes back.
class TaskManagerScreen : public IScreen
{
    Q_OBJECT

public:
    explicit TaskManagerScreen(QWidget* parent);
    ~TaskManagerScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model; the task list stops following the job manager.
    void Shutdown() override;

public slots:
    void OpenReportsClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_TaskManagerScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<PushButtonViewController> m_clearJobController;
    std::unique_ptr<TaskListViewController> m_taskListController;
    TextPopupView* m_massStoragePopup;
    std::unique_ptr<MassStorageDetectViewController> m_massStorageController;
};
