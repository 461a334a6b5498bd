#pragma once

#include <QWidget>

class IApplicationModel;
class ICommand;
class QPushButton;

// The main menu's Start/Stop Logging button as a two-state switch of the "Logging
// Enabled" preference: red "Stop Logging" while logging, green "Start Logging" otherwise.
// Logging starts off at every program start. A plain widget that is never shown.
class LoggingButtonViewController : public QWidget
{
    Q_OBJECT

public:
    // Paints the button green and hides it until the main menu shows it. The command is
    // not used: it only stands for the press.
    LoggingButtonViewController(QPushButton* button, ICommand* command);
    ~LoggingButtonViewController() override;

    void Construct(IApplicationModel* applicationModel);
    void Enable();
    // Whether the switch stands on "logging".
    bool IsLogging() const;

public slots:
    void ToggleLogging();

private:
    void PaintButton(const QColor& colour);

    IApplicationModel* m_applicationModel = nullptr;
    bool m_enabled = false;
    bool m_logging = false;
    QPushButton* m_button;
};
