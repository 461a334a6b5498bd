// The technician's preferences between runs: the single Preferences row (row id 1) of the
// main file and the single PreferencesPathLength row (row id 1) of the second file.
// Enumerated settings are stored by the key of their value, switches as 0 or 1, texts as
// UTF-8 (ASCII texts of earlier firmware read back unchanged).
#include "AlignmentDatabaseVersion7.h"

#include "IPreferencesModel.h"
#include "PreferencesRow.h"

#include <QByteArray>
#include <QDebug>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using StoredValue = PreferencesRow::StoredValue;
using Kind = PreferencesRow::Column::Kind;

bool SavePreferencesRow(sqlite3* connection, IPreferencesModel* model)
{
    const PreferencesRow& row = PreferencesRow::Version7();
    AlignmentDatabase::Statement statement(
        AlignmentDatabase::PrepareStatement(connection, row.SaveSql().constData(), "Save Preferences"));
    if (!statement)
        return false;
    if (!row.BindAll(statement.get(), connection, model))
        return false;
    const int rval = sqlite3_step(statement.get());
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL Save Preferences failed with " << rval << ":" << sqlite3_errmsg(connection);
        return false;
    }
    return true;
}
} // namespace

bool AlignmentDatabaseVersion7::SavePreferences(IPreferencesModel* model)
{
    if (!model)
        return false;
    {
        Connection connection(OpenDatabase(false));
        if (!connection)
            return false;
        // One statement: the row is replaced whole or left as it was.
        if (!SavePreferencesRow(connection.get(), model))
            return false;
    }
    // The path-length row is a change of its own: a second file that is missing, damaged
    // or held by another reader costs the preferences of the main file nothing. The save
    // then reports that the path-length preference was not stored.
    Connection secondConnection(OpenSecondDatabase(false));
    if (!secondConnection)
        return false;
    return SavePreferencesPathLength(secondConnection.get(), model);
}

bool AlignmentDatabaseVersion7::SavePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model)
{
    if (!secondConnection || !model)
        return false;
    IBooleanSetting* enabled = model->GetPathLengthThresholdEnabledSetting();
    INumericSetting* threshold = model->GetPathLengthThresholdSetting();
    if (!enabled || !threshold)
    {
        qDebug() << "Preferences model has no path length threshold settings; not saved";
        return false;
    }
    Statement statement(PrepareStatement(secondConnection,
                                         "INSERT OR REPLACE INTO PreferencesPathLength (RowID, "
                                         "PathLengthThresholdEnabled, PathLengthThreshold ) VALUES (1,?,?) ",
                                         "Save Preferences Thresholds"));
    if (!statement)
        return false;
    if (!Bound(sqlite3_bind_int(statement.get(), 1, enabled->GetValue() ? 1 : 0), secondConnection,
               "SQL bind path length threshold enabled failed with "))
        return false;
    if (!Bound(sqlite3_bind_double(statement.get(), 2, threshold->GetValue()), secondConnection,
               "SQL bind path length threshold failed with "))
        return false;
    const int rval = sqlite3_step(statement.get());
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL Save Preferences Thresholds failed with " << rval << ":" << sqlite3_errmsg(secondConnection);
        return false;
    }
    return true;
}

bool AlignmentDatabaseVersion7::RestorePreferences(IPreferencesModel* model)
{
    if (!model)
        return false;
    const PreferencesRow& row = PreferencesRow::Version7();
    std::vector<StoredValue> values;
    {
        Connection connection(OpenDatabase(false));
        if (!connection)
        {
            qDebug() << "Failed to open database in RestorePreferences";
            return false;
        }
        if (!BeginTransaction(connection.get()))
            return false;
        Statement statement(
            PrepareStatement(connection.get(), row.RestoreSql().constData(), "Restore preferences"));
        if (!statement)
        {
            qDebug() << "Failed to prepare statement in prefernces statement";
            RollBack(connection.get());
            return false;
        }
        const int rval = sqlite3_step(statement.get());
        if (rval != SQLITE_ROW)
        {
            // No row yet (nothing saved) or a file that cannot be read: every setting stays.
            if (rval != SQLITE_DONE)
                qDebug() << "SQL Restore preferences failed with " << rval << ":" << sqlite3_errmsg(connection.get());
            statement.reset();
            RollBack(connection.get());
            return false;
        }
        values = row.ReadAll(statement.get());
        statement.reset();
        EndTransaction(connection.get());
    }
    row.ApplyAll(values, model);

    Connection secondConnection(OpenSecondDatabase(false));
    if (!secondConnection)
    {
        qDebug() << "Failed to open database in RestorePreferenceThresholds";
        return false;
    }
    return RestorePreferencesPathLength(secondConnection.get(), model);
}

bool AlignmentDatabaseVersion7::RestorePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model)
{
    if (!secondConnection || !model)
        return false;
    if (!BeginTransaction(secondConnection))
        return false;
    Statement statement(PrepareStatement(secondConnection,
                                         "SELECT PathLengthThresholdEnabled, PathLengthThreshold  FROM "
                                         "PreferencesPathLength WHERE (RowID=1) ",
                                         "Restore preferences threshold"));
    if (!statement)
    {
        qDebug() << "Failed to prepare statement in prefernces threshold statement";
        RollBack(secondConnection);
        return false;
    }
    const int rval = sqlite3_step(statement.get());
    if (rval != SQLITE_ROW && rval != SQLITE_DONE)
    {
        qDebug() << "SQL Restore preferences threshold failed with " << rval << ":" << sqlite3_errmsg(secondConnection);
        statement.reset();
        RollBack(secondConnection);
        return false;
    }
    // Without a row (nothing saved yet) the path-length settings keep their values.
    StoredValue enabled;
    StoredValue threshold;
    if (rval == SQLITE_ROW)
    {
        enabled = PreferencesRow::ReadColumn(statement.get(), 0, Kind::Boolean);
        threshold = PreferencesRow::ReadColumn(statement.get(), 1, Kind::Numeric);
    }
    statement.reset();
    EndTransaction(secondConnection);

    if (!enabled.isNull)
    {
        if (IBooleanSetting* setting = model->GetPathLengthThresholdEnabledSetting())
            setting->SetValue(enabled.integer != 0);
    }
    if (!threshold.isNull)
    {
        if (INumericSetting* setting = model->GetPathLengthThresholdSetting())
            setting->SetValue(threshold.real);
    }
    return true;
}
