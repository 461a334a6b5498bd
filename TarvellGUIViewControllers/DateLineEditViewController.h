#pragma once

#include "LineEditViewController.h"

// A date typed as MM/dd/yyyy (the calibration date on the administrator page).
class DateLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    // Limits the field to ten characters.
    DateLineEditViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;
    void SetValue(const QString& date);
    QString DateAsString() const;
};
