/*
 * Sets up the version 1 to 2 upgrade as a procedure for the shared converter, and adds the
 * Preferences work that a statement list cannot do. Steps() starts from every version-1 table
 * copied as it stands. It turns off the later logging and the removal of unused rows, and appends
 * four added columns to the Preferences step. Once the shared converter has copied Preferences and
 * run those statements, AfterTableStep reads the copied calibration constants from TemporaryDB to
 * set the new flag, then resets the shut-off delay. Both write only the row with RowID 1.
 */
#include "AlignmentDatabaseConverter1to2.h"

#include "AlignmentDatabase.h"

#include <QDebug>

#include <cmath>

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 2;
    procedure.logsOpenFailure = false;
    procedure.logsFailedStep = false;
    procedure.logsDiscard = false;
    procedure.removesUnusedRows = false;
    // The vector is indexed by the table's enum value, so the assignments below change single
    // tables in place.
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(1);
    // The first upgrade logged a failed path-alignment step only by its statement.
    procedure.tables[T::PathAlignment].create.failureLine = nullptr;
    procedure.tables[T::PathAlignment].copy.failureLine = nullptr;
    // The columns are added after the copy, so the copy's column list still matches the version-1
    // row. The copied row reads each new column's default until a later statement changes it.
    procedure.tables[T::Preferences].afterCopy = {
        {"ALTER TABLE TemporaryDB.Preferences ADD AccelerometerCalibrated INTEGER NOT NULL DEFAULT 0",
         "Add accel calibration column to preferences table"},
        {"ALTER TABLE TemporaryDB.Preferences ADD GNSSFileCRC INTEGER NOT NULL DEFAULT 0",
         "Add GNSS file CRC column to preferences table"},
        {"ALTER TABLE TemporaryDB.Preferences ADD TiltIndicatorEnabled INTEGER NOT NULL DEFAULT 1",
         "Add tilt indicator enabled to preferences table"},
        {"ALTER TABLE TemporaryDB.Preferences ADD RollIndicatorEnabled INTEGER NOT NULL DEFAULT 1",
         "Add roll indicator enabled to preferences table"},
    };
    return procedure;
}
} // namespace

AlignmentDatabaseConverter1to2::AlignmentDatabaseConverter1to2()
    : AlignmentDatabaseConverter(Steps())
{
}

// When the calibration flag cannot be stored, the shut-off reset is skipped as well. Otherwise a
// failed reset is only logged.
bool AlignmentDatabaseConverter1to2::AfterTableStep(sqlite3* connection, AlignmentSchemaHistory::Table table)
{
    if (table != AlignmentSchemaHistory::Preferences)
        return true;
    if (!DetermineAccelerometerCalibrationValid(connection))
    {
        qDebug() << "Detaching database DetermineAccelerometerCalibrationValid";
        return true;
    }
    if (!ResetAutoshutoffSetting(connection))
        qDebug() << "Detaching database at ResetAutoshutoffSetting";
    return true;
}

bool AlignmentDatabaseConverter1to2::DetermineAccelerometerCalibrationValid(sqlite3* connection)
{
    // Offsets 0 and gains 1 are what the factory leaves: an instrument whose constants all
    // lie within 1e-5 of them has not been calibrated.
    double offsetX = 0.0;
    double offsetY = 0.0;
    double gainX = 1.0;
    double offsetZ = 0.0;
    double gainZ = 1.0;
    {
        // The block ends the read statement's lifetime before the update is prepared.
        AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
            connection,
            "SELECT AccelerometerXOffset, AccelerometerYOffset, AccelerometerXGain, AccelerometerZOffset, "
            "AccelerometerZGain FROM TemporaryDB.Preferences WHERE (RowID=1) ",
            "Get calibration constants"));
        // If the row cannot be read, the variables keep the factory values, so the flag below is
        // written as 0.
        if (!statement)
            qDebug() << "Failed to prepare statement in prefernces statement";
        else if (sqlite3_step(statement.get()) != SQLITE_ROW)
            qDebug() << "failed to retrieve accelerometer calibration values";
        else
        {
            offsetX = sqlite3_column_double(statement.get(), 0);
            offsetY = sqlite3_column_double(statement.get(), 1);
            gainX = sqlite3_column_double(statement.get(), 2);
            offsetZ = sqlite3_column_double(statement.get(), 3);
            gainZ = sqlite3_column_double(statement.get(), 4);
        }
    }
    const double tolerance = 0.00001;
    // Example: offsets of 0.000004 all count as factory. An X gain of 1.00002 differs from 1 by
    // 2e-5, which is not below the tolerance, so the constants count as calibrated and the flag is
    // 1.
    const bool factoryValues = std::fabs(offsetX) < tolerance && std::fabs(offsetY) < tolerance &&
                               std::fabs(gainX - 1.0) < tolerance && std::fabs(offsetZ) < tolerance &&
                               std::fabs(gainZ - 1.0) < tolerance;
    if (factoryValues)
        qDebug() << "Calibration constants found to have invalid values";

    AlignmentDatabase::Statement update(AlignmentDatabase::PrepareStatement(
        connection, "UPDATE TemporaryDB.Preferences SET  AccelerometerCalibrated=? WHERE(RowID=1)",
        "store calibration validity"));
    if (!update)
    {
        qDebug() << "Failed to create calibration store statement";
        return false;
    }
    if (sqlite3_bind_int(update.get(), 1, factoryValues ? 0 : 1) != SQLITE_OK)
        return false;
    if (sqlite3_step(update.get()) != SQLITE_DONE)
    {
        qDebug() << "Operation wasn't successful for some reason in DetermineAccelerometerCalibrationValid";
        return false;
    }
    return true;
}

bool AlignmentDatabaseConverter1to2::ResetAutoshutoffSetting(sqlite3* connection)
{
    // Key 1: the 30-minute delay, the default of the firmware that reads version 2.
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
        connection, "UPDATE TemporaryDB.Preferences SET  AutoShutoffDelay=?  WHERE(RowID=1)",
        "Reset auto-shutoff setting"));
    // A failed prepare or bind fails the method. A failed step is only logged and still counts as
    // success.
    if (!statement || sqlite3_bind_int(statement.get(), 1, 1) != SQLITE_OK)
        return false;
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        qDebug() << "Operation wasn't successful for some reason in ResetAutoshutoffSetting";
    return true;
}
