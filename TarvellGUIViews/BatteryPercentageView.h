#pragma once

#include "IBatteryView.h"

// The battery's level as text ("75%"), dark blue, red while the battery is low.
class BatteryPercentageView : public IBatteryView
{
    Q_OBJECT

public:
    explicit BatteryPercentageView(QWidget* parent);

    // Stores the level as given and the low flag; charging is not shown. No repaint.
    void UpdateBatteryView(unsigned int level, bool low, bool charging) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned int m_level = 50;
    bool m_low = false;
};
