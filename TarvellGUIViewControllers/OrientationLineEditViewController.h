#pragma once

#include "IOrientation.h"
#include "NumberLineEditViewController.h"

class IULongSetting;

// A target angle typed with decimals. The range test is made on the angle as it will be
// stored, in single precision, so 359.99999999 (360 once stored) is no azimuth.
class OrientationLineEditViewController : public NumberLineEditViewController
{
    Q_OBJECT

public:
    // The precision setting (decimals shown; may be null for one decimal) is not owned.
    OrientationLineEditViewController(QLineEdit* lineEdit, OrientationComponent component,
                                      IULongSetting* precision, QObject* parent);

    bool ValidateText() override;
    // Shows the angle with the precision setting's number of decimals.
    void SetValue(double value) override;
    using NumberLineEditViewController::SetValue;

private:
    OrientationComponent m_component;
    IULongSetting* m_precision;
};
