#pragma once

#include "IManufacturerCalibrationModel.h"

// When the factory calibration falls due, as the test sets it: the days left and whether
// the date could be worked out. Counts the questions.
class FakeCalibrationDateModel : public IManufacturerCalibrationModel
{
public:
    QDate GetCalibrationDate(bool* isValid) override
    {
        if (isValid)
            *isValid = valid;
        if (!valid)
            return QDate();
        if (calibrationDate.isValid())
            return calibrationDate;
        return QDate::currentDate().addDays(daysLeft).addYears(-2);
    }
    QDate GetCalibrationDueDate(bool* isValid) override
    {
        if (isValid)
            *isValid = valid;
        if (!valid)
            return QDate();
        if (calibrationDate.isValid())
            return calibrationDate.addYears(2);
        return QDate::currentDate().addDays(daysLeft);
    }
    int GetDaysUntilCalibrationDue(bool* isValid) override
    {
        ++questions;
        if (isValid)
            *isValid = valid;
        return daysLeft;
    }

    int daysLeft = 365;
    bool valid = true;
    int questions = 0;
    // When set, the dates are this one and two years after it.
    QDate calibrationDate;
};
