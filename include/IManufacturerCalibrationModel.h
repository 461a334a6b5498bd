#pragma once

#include <QDate>

// When the instrument's factory calibration falls due: two years after the calibration
// date the factory stored, counted from the date of the GNSS fix. Every operation writes
// through valid whether its result can be trusted; a null valid gives an invalid date or 0.
class IManufacturerCalibrationModel
{
public:
    virtual QDate GetCalibrationDate(bool* valid) = 0;
    virtual QDate GetCalibrationDueDate(bool* valid) = 0;
    // Negative when the calibration is overdue.
    virtual int GetDaysUntilCalibrationDue(bool* valid) = 0;

    virtual ~IManufacturerCalibrationModel() = default;
};
