#pragma once

#include "IScreen.h"

#include <memory>

class MassStorageDetectViewController;
class PushButtonViewController;
class QPushButton;
class TextPopupView;
class ViewController;

// What the job manager and task manager screens share: a list that follows the job
// manager, rebuilt each time the screen is about to show, Back, and View Report, before
// which the notice shows while the data partition is shared over USB (the notice also
// shows at once when the screen appears in that state).
class WorkOrderScreen : public IScreen
{
    Q_OBJECT

public:
    ~WorkOrderScreen() override;

    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    // With a provider, the system popups, the list and the USB notice follow the tick.
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Back first, then the screen's own controllers, the USB notice's and the system popups'.
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model; the list stops following the job manager.
    void Shutdown() override;

public slots:
    void OpenReportsClicked();

protected:
    explicit WorkOrderScreen(QWidget* parent);

    // Called by each screen's constructor once its form is built: the screen's look, the
    // USB notice above the form, and View Report's check for it, connected before the
    // list's own handler of the button so that the notice shows before the report is
    // asked for.
    void UseForm(QPushButton* back, QPushButton* openReport);

    // Null until Construct and after Shutdown.
    IApplicationModel* ApplicationModel() const { return m_applicationModel; }

    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes and constructs the screen's own controllers; returns the list's, or null when
    // the application model has no job manager.
    virtual std::unique_ptr<ViewController> ConstructControllers(IApplicationModel* applicationModel) = 0;

    QPushButton* m_backButton = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<ViewController> m_listController;
    TextPopupView* m_massStoragePopup = nullptr;
    std::unique_ptr<MassStorageDetectViewController> m_massStorageController;
};
