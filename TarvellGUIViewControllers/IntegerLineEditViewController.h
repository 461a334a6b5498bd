#pragma once

#include "LineEditViewController.h"

// A field for a whole number in base 10.
class IntegerLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    IntegerLineEditViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;
    // Writes the number when the field holds a valid entry; false for a null pointer.
    virtual bool TryParse(int* value);
    virtual void SetValue(int value);

protected:
    bool ConvertText(int* value) const;
};
