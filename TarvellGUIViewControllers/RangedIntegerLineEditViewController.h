#pragma once

#include "IntegerLineEditViewController.h"

// A whole-number field with inclusive limits.
class RangedIntegerLineEditViewController : public IntegerLineEditViewController
{
    Q_OBJECT

public:
    // Throws ExceptionCodeBadArgument unless minimum < maximum.
    RangedIntegerLineEditViewController(QLineEdit* lineEdit, int minimum, int maximum,
                                        QObject* parent);

    bool ValidateText() override;

private:
    int m_minimum;
    int m_maximum;
};
