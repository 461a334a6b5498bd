#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 1 to 2: the Preferences row gains the accelerometer
// calibration flag (set from the stored calibration constants), the GNSS file CRC and the
// tilt and roll indicators, and the auto shut-off delay starts again at 30 minutes. Rows that
// no measurement uses are kept.
class AlignmentDatabaseConverter1to2 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter1to2();

protected:
    // The calibration flag and the shut-off reset after the Preferences copy. Neither
    // stops the upgrade when it fails: the flag stays 0, the delay as it was.
    bool AfterTableStep(sqlite3* connection, AlignmentSchemaHistory::Table table) override;

private:
    bool DetermineAccelerometerCalibrationValid(sqlite3* connection);
    bool ResetAutoshutoffSetting(sqlite3* connection);
};
