#pragma once

#include "IApplicationSubModel.h"
#include "IManufacturerCalibrationModel.h"

class IGeolocation;
class IPreferencesModel;

// When the factory calibration falls due: the "Calibration Date" preference (month, day
// and year as the first three runs of digits, whatever separates them) plus two years,
// counted in days from the date of the GNSS fix rather than the system clock.
class ManufacturerCalibrationModel : public IManufacturerCalibrationModel, public IApplicationSubModel
{
public:
    ManufacturerCalibrationModel() = default;
    ManufacturerCalibrationModel(const ManufacturerCalibrationModel&) = delete;
    ManufacturerCalibrationModel& operator=(const ManufacturerCalibrationModel&) = delete;

    QDate GetCalibrationDate(bool* valid) override;
    QDate GetCalibrationDueDate(bool* valid) override;
    int GetDaysUntilCalibrationDue(bool* valid) override;

    // Keeps the preferences model.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The source of today's date (the GNSS fix); not owned.
    void SetDateSource(IGeolocation* dateSource);

private:
    IGeolocation* m_dateSource = nullptr;
    IPreferencesModel* m_preferencesModel = nullptr;
};
