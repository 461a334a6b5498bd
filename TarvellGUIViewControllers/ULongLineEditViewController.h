#pragma once

#include "LineEditViewController.h"

// A field for an unsigned 32-bit number in base 10 (serial numbers and the like).
class ULongLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    ULongLineEditViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;
    // Writes the number when the field holds a valid entry; false for a null pointer.
    bool TryParse(unsigned long* value);
    void SetValue(unsigned long value);

private:
    bool ConvertText(unsigned long* value) const;
};
