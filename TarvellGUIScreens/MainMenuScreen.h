#pragma once

#include "IScreen.h"

#include <QList>
#include <memory>

class LoggingButtonViewController;
class PushButtonViewController;
class Ui_MainMenuView;

// The home screen: two large buttons start an antenna alignment or a microwave
// (point-to-point) alignment, the dark column on the left leads to the reports, the job
// manager and the settings, and a label shows the software version. A Start/Stop Logging
// button appears once the administrator has switched satellite logging on.
class MainMenuScreen : public IScreen
{
    Q_OBJECT

public:
    explicit MainMenuScreen(QWidget* parent);
    ~MainMenuScreen() override;

    QString ScreenTitle() override;
    // Binds the buttons to their commands and starts the one-second logging check. A null
    // model throws ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model; the logging check does nothing from then on.
    void Shutdown() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Shows the logging button while satellite logging is on.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;

    // Puts the logging button back to "Start Logging" when the "Logging Enabled"
    // preference was switched off elsewhere; runs every second.
    void CheckLogging();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<Ui_MainMenuView> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    // Settings, reports, antenna alignment, microwave alignment, job manager.
    QList<PushButtonViewController*> m_buttonControllers;
    LoggingButtonViewController* m_loggingController = nullptr;
    int m_loggingTimer = 0;
};
