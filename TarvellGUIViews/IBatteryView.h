#pragma once

#include <QWidget>

// The battery's charge in the title bar, fed by its controller on the animation tick.
class IBatteryView : public QWidget
{
public:
    explicit IBatteryView(QWidget* parent)
        : QWidget(parent)
    {
    }

    // The level in percent, whether the battery is low, whether it is charging.
    virtual void UpdateBatteryView(unsigned int level, bool low, bool charging) = 0;
};
