#pragma once

#include "IBatteryView.h"

// The battery symbol: a rounded body with its terminal on the right, filled from the left
// in green by the level (red while the battery is low) under two reflective highlights.
class BatteryIconView : public IBatteryView
{
    Q_OBJECT

public:
    explicit BatteryIconView(QWidget* parent);

    // Levels above 99 are stored as 100. No repaint.
    void UpdateBatteryView(unsigned int level, bool low, bool charging) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned int m_level = 75;
    bool m_low = false;
    bool m_charging = false;
};
