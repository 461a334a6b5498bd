#pragma once

#include "IOrientation.h"
#include "IntegerLineEditViewController.h"

// A target angle typed in whole degrees (the azimuth of a site).
class OrientationIntegerLineEditViewController : public IntegerLineEditViewController
{
    Q_OBJECT

public:
    OrientationIntegerLineEditViewController(QLineEdit* lineEdit, OrientationComponent component,
                                             QObject* parent);

    bool ValidateText() override;
    void SetValue(int value) override;

private:
    OrientationComponent m_component;
};
