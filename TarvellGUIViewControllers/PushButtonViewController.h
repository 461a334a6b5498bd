#pragma once

#include "IConstructable.h"

#include <QObject>

class ICommand;
class IApplicationModel;
class QPushButton;

// Binds one button of a screen to one command: the moment a finger goes down on the
// button, the valid tone sounds and the command is executed. The command decides itself
// whether it can act; the controller neither asks it nor greys the button out.
class PushButtonViewController : public QObject, public IConstructable
{
    Q_OBJECT

public:
    // Neither the button nor the command is owned. A null button leaves the controller
    // inert; a null command makes a press only beep.
    PushButtonViewController(QPushButton* button, ICommand* command);
    ~PushButtonViewController() override;

    // Registers the button with the buzzer driver as a silent widget, so that the
    // driver's own click does not sound on top of the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    void UpdateView();
    ICommand* Command() const;

public slots:
    void PushButtonClicked();

private:
    IApplicationModel* m_applicationModel = nullptr;
    ICommand* m_command;
    QPushButton* m_button;
};
