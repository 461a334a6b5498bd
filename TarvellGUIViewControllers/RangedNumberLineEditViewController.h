#pragma once

#include "NumberLineEditViewController.h"

// A number field with inclusive limits, kept in single precision.
class RangedNumberLineEditViewController : public NumberLineEditViewController
{
    Q_OBJECT

public:
    // Throws ExceptionCodeBadArgument unless minimum < maximum.
    RangedNumberLineEditViewController(QLineEdit* lineEdit, float minimum, float maximum,
                                       QObject* parent);

    bool ValidateText() override;

private:
    float m_minimum;
    float m_maximum;
};
