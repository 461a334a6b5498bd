#pragma once

#include "WorkOrderScreen.h"

#include <memory>

class PushButtonViewController;
class Ui_TaskManagerScreen;

// The tests of the job chosen on the job manager: Align starts the highlighted test with
// the job's settings, View Report opens its latest measurement, Clear Job forgets the job
// and goes back.
class TaskManagerScreen : public WorkOrderScreen
{
    Q_OBJECT

public:
    explicit TaskManagerScreen(QWidget* parent);
    ~TaskManagerScreen() override;

    QString ScreenTitle() override;

private:
    std::unique_ptr<ViewController> ConstructControllers(IApplicationModel* applicationModel) override;

    std::unique_ptr<Ui_TaskManagerScreen> m_form;
    std::unique_ptr<PushButtonViewController> m_clearJobController;
};
