#pragma once

#include <QWidget>

// A ring of spokes whose darkest spoke advances one step per Increment: something is
// under way (a Bluetooth connection attempt).
class IRadialSpinnerIconView : public QWidget
{
public:
    explicit IRadialSpinnerIconView(QWidget* parent)
        : QWidget(parent)
    {
    }

    // The number of spokes.
    virtual int SpinIncrements() = 0;
    // Advances by one spoke, from the last back to the first; no repaint.
    virtual void Increment() = 0;
};
