#pragma once

#include "IPowerModel.h"

#include <QWidget>

class QPushButton;

// The full-screen Shutdown-or-Cancel prompt, with a warning title while the battery is
// low. The controller connects the buttons, shows, hides and dims.
class IPoweroffView : public QWidget
{
public:
    explicit IPoweroffView(QWidget* parent)
        : QWidget(parent)
    {
    }

    virtual QPushButton* GetAcceptButton() = 0;
    virtual QPushButton* GetRejectButton() = 0;
    // Stores the battery's state and repaints.
    virtual void SetPowerState(PowerState state) = 0;
    // Places the buttons for the stored state.
    virtual void UpdateChildGeometry() = 0;
};
