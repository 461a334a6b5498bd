#pragma once

#include "LineEditViewController.h"

// A field for a decimal number, typed with the on-screen numeric pad. Only finite
// numbers are entries: "nan", "inf" and numbers beyond the double range are refused, so
// that nothing unmeasurable reaches a target, a height or a stored preference.
class NumberLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    NumberLineEditViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;
    // Writes the number when the field holds a valid entry; false (nothing written) for
    // a null pointer or an invalid entry.
    virtual bool TryParse(double* value);
    // Shows the number with one decimal.
    virtual void SetValue(double value);
    // Shows the number with the given number of decimals.
    virtual void SetValue(double value, int decimals);

protected:
    // The text as a finite number, whatever the member's own range.
    bool ConvertText(double* value) const;
};
