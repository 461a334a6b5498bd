/*
 * Declares a spinner whose spoke count, fixed at construction, is both its number of increments
 * per turn and its shading steps.
 */
#pragma once

#include "IRadialSpinnerIconView.h"

class RadialSpinnerIconView : public IRadialSpinnerIconView
{
    Q_OBJECT

public:
    // Throws ExceptionCodes 911 for fewer than one spoke.
    RadialSpinnerIconView(QWidget* parent, int spokes);

    int SpinIncrements() override;
    void Increment() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_spokes;
    int m_position = 0;
};
