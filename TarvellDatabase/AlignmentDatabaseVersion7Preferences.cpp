// The technician's preferences between runs: the single Preferences row (row id 1) of the
// main file and the single PreferencesPathLength row (row id 1) of the second file.
// Enumerated settings are stored by the key of their value, switches as 0 or 1, texts as
// UTF-8 (ASCII texts of earlier firmware read back unchanged).
#include "AlignmentDatabaseVersion7.h"

#include "IPreferencesModel.h"

#include <QByteArray>
#include <QDebug>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// One column of the Preferences row, the getter of the setting it holds and the line
// logged when its value cannot be bound (null: SQLite's code and text only).
struct PreferenceColumn
{
    enum class Kind
    {
        Enumerated,
        Boolean,
        Numeric,
        Text,
        Integer,
        Unsigned
    };
    using EnumeratedGetter = IEnumeratedSetting* (IPreferencesModel::*)();
    using BooleanGetter = IBooleanSetting* (IPreferencesModel::*)();
    using NumericGetter = INumericSetting* (IPreferencesModel::*)();
    using TextGetter = ITextSetting* (IPreferencesModel::*)();
    using IntegerGetter = IIntegerSetting* (IPreferencesModel::*)();
    using UnsignedGetter = IULongSetting* (IPreferencesModel::*)();

    PreferenceColumn(const char* name, EnumeratedGetter getter, const char* bindMessage, bool restored = true)
        : name(name), kind(Kind::Enumerated), bindMessage(bindMessage), restored(restored), enumerated(getter)
    {
    }
    PreferenceColumn(const char* name, BooleanGetter getter, const char* bindMessage)
        : name(name), kind(Kind::Boolean), bindMessage(bindMessage), boolean(getter)
    {
    }
    PreferenceColumn(const char* name, NumericGetter getter, const char* bindMessage)
        : name(name), kind(Kind::Numeric), bindMessage(bindMessage), numeric(getter)
    {
    }
    PreferenceColumn(const char* name, TextGetter getter, const char* bindMessage)
        : name(name), kind(Kind::Text), bindMessage(bindMessage), text(getter)
    {
    }
    PreferenceColumn(const char* name, IntegerGetter getter, const char* bindMessage)
        : name(name), kind(Kind::Integer), bindMessage(bindMessage), integer(getter)
    {
    }
    PreferenceColumn(const char* name, UnsignedGetter getter, const char* bindMessage)
        : name(name), kind(Kind::Unsigned), bindMessage(bindMessage), unsignedValue(getter)
    {
    }

    const char* name;
    Kind kind;
    const char* bindMessage;
    // The azimuth offset is stored for the other tools that read the file, but every
    // start begins without an offset.
    bool restored = true;
    EnumeratedGetter enumerated = nullptr;
    BooleanGetter boolean = nullptr;
    NumericGetter numeric = nullptr;
    TextGetter text = nullptr;
    IntegerGetter integer = nullptr;
    UnsignedGetter unsignedValue = nullptr;
};

using M = IPreferencesModel;

// The Preferences columns in table order. Language is left to its default.
const PreferenceColumn kColumns[] = {
    {"DistanceUnits", &M::GetDistanceUnitsSetting, "SQL bind DistanceKey failed with "},
    {"AzimuthOffset", &M::GetAzimuthOffsetSetting, "SQL bind AzimuthOffsetKey failed with ", false},
    {"DateFormat", &M::GetDateFormatSetting, "SQL bind DateFormatKey failed with "},
    {"CoordinateFormat", &M::GetCoordinateFormatSetting, "SQL bind CoordinateFormatKey failed with "},
    {"DatumFormat", &M::GetDatumFormatSetting, nullptr},
    {"HeightSource", &M::GetHeightSourceSetting, nullptr},
    {"AutoShutoffDelay", &M::GetAutoShutOffDelaySetting, "SQL bind AutoShutoffDelayKey failed with "},
    {"ShowCrosshairs", &M::GetShowCrosshairsSetting, "SQL bind ShowCrosshairsKey failed with "},
    {"ShowTarget", &M::GetShowTargetBullseyeSetting, "SQL bind ShowTargetKey failed with "},
    {"CameraEnabled", &M::GetCameraEnabledSetting, "SQL bind CameraEnabledKey failed with "},
    {"BluetoothEnabled", &M::GetBluetoothModeSetting, "SQL bind BluetoothEnabledKey failed with "},
    {"AzimuthThreshold", &M::GetAzimuthThresholdSetting, "SQL bind AzimuthThreshold failed with "},
    {"TiltThreshold", &M::GetTiltThresholdSetting, "SQL bind TiltThreshold failed with "},
    {"RollThreshold", &M::GetRollThresholdSetting, "SQL bind RollThreshold failed with "},
    {"AccelerometerXOffset", &M::GetAccelerometerXOffsetSetting, "SQL bind AccelerometerXOffset failed with "},
    {"AccelerometerYOffset", &M::GetAccelerometerYOffsetSetting, "SQL bind AccelerometerYOffset failed with "},
    {"CalibrationDate", &M::GetCalibrationDateSetting, "SQL bind Calibration Date failed with "},
    {"SerialNumber", &M::GetSerialNumberSetting, "SQL bind Serial Number failed with "},
    {"TimeZone", &M::GetTimeZoneSetting, "SQL bind TimeZoneKey failed with "},
    {"SerialNumberValid", &M::GetSerialNumberValidSetting, "SQL bind SerialNumberValidKey failed with "},
    {"SoundEnabled", &M::GetSoundEnabledSetting, "SQL bind Sound Enabled key failed with "},
    {"AccelerometerXGain", &M::GetAccelerometerXGainSetting, "SQL bind AccelerometerXGain failed with "},
    {"DaylightSavingsEnabled", &M::GetDaylightSavingsEnabledSetting,
     "SQL bind Daylight Savings Enabled key failed with "},
    {"AccelerometerZOffset", &M::GetAccelerometerZOffsetSetting, "SQL bind Accelerometer Z Offset failed with "},
    {"AccelerometerZGain", &M::GetAccelerometerZGainSetting, "SQL bind Accelerometer Z Gain failed with "},
    {"AccelerometerCalibrated", &M::GetAccelerometerCalibrationValidSetting,
     "SQL bind Accelerometer calibration validity failed with "},
    {"GNSSFileCRC", &M::GetGnssFileCrcSetting, "SQL bind GNSS File CRC failed with "},
    {"TiltIndicatorEnabled", &M::GetTiltIndicatorEnabledSetting, "SQL bind tilt indicator enabled failed with "},
    {"RollIndicatorEnabled", &M::GetRollIndicatorEnabledSetting, nullptr},
    {"TiltInversionEnabled", &M::GetTiltDisplayInvertedSetting, "SQL bind TiltInversionEnabled failed with "},
    {"BluetoothDisplayName", &M::GetBluetoothDisplayNameSetting, nullptr},
    {"RollPrecision", &M::GetRollPrecisionSetting, "SQL bind RollPrecision failed with "},
    {"GeoidFormat", &M::GetGeoidFormatSetting, "SQL bind GeoidFormat failed with "},
    {"UserTechId", &M::GetTechIdSetting, "SQL bind User Tech ID failed with "},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

QByteArray ColumnList()
{
    QByteArray list;
    for (const PreferenceColumn& column : kColumns)
    {
        if (!list.isEmpty())
            list += ", ";
        list += column.name;
    }
    return list;
}

const QByteArray& SavePreferencesSql()
{
    static const QByteArray sql = [] {
        QByteArray text = "INSERT OR REPLACE INTO Preferences (RowID, " + ColumnList() + ") VALUES (1";
        for (int i = 0; i < kColumnCount; ++i)
            text += ",?";
        return text + ")";
    }();
    return sql;
}

const QByteArray& RestorePreferencesSql()
{
    static const QByteArray sql = "SELECT " + ColumnList() + " FROM Preferences WHERE (RowID=1)";
    return sql;
}

// A 32-bit unsigned preference goes into the file as the signed 32-bit integer of the
// same bits (a CRC of 4294967295 is stored as -1), as earlier firmware reads it. A value
// beyond 32 bits (possible only where unsigned long is wider) is stored whole rather
// than cut.
sqlite3_int64 StoredUnsigned(unsigned long value)
{
    if (value <= std::numeric_limits<std::uint32_t>::max())
        return std::int32_t(std::uint32_t(value));
    if (value > static_cast<unsigned long>(std::numeric_limits<sqlite3_int64>::max()))
        return std::numeric_limits<sqlite3_int64>::max();
    return sqlite3_int64(value);
}

// Binds one column's value from its setting. A getter without a setting fails the save:
// the row is replaced whole, and a made-up value would overwrite the stored one.
bool BindColumn(sqlite3_stmt* statement, sqlite3* connection, int index, const PreferenceColumn& column,
                IPreferencesModel* model)
{
    int rval = SQLITE_MISUSE;
    bool settingPresent = false;
    switch (column.kind)
    {
    case PreferenceColumn::Kind::Enumerated:
        if (IEnumeratedSetting* setting = (model->*column.enumerated)())
        {
            if (IEnumeratedSettingValue* value = setting->GetCurrentValue())
            {
                settingPresent = true;
                rval = sqlite3_bind_int64(statement, index, sqlite3_int64(value->KeyValue()));
            }
        }
        break;
    case PreferenceColumn::Kind::Boolean:
        if (IBooleanSetting* setting = (model->*column.boolean)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int(statement, index, setting->GetValue() ? 1 : 0);
        }
        break;
    case PreferenceColumn::Kind::Numeric:
        if (INumericSetting* setting = (model->*column.numeric)())
        {
            settingPresent = true;
            rval = sqlite3_bind_double(statement, index, setting->GetValue());
        }
        break;
    case PreferenceColumn::Kind::Text:
        if (ITextSetting* setting = (model->*column.text)())
        {
            settingPresent = true;
            rval = AlignmentDatabase::BindText(statement, index, setting->GetValue());
        }
        break;
    case PreferenceColumn::Kind::Integer:
        if (IIntegerSetting* setting = (model->*column.integer)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int(statement, index, setting->GetValue());
        }
        break;
    case PreferenceColumn::Kind::Unsigned:
        if (IULongSetting* setting = (model->*column.unsignedValue)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int64(statement, index, StoredUnsigned(setting->GetValue()));
        }
        break;
    }
    if (!settingPresent)
    {
        qDebug() << "Preferences model has no setting for" << column.name << "; preferences not saved";
        return false;
    }
    return AlignmentDatabase::Bound(rval, connection, column.bindMessage);
}

// One column as read from the row, kept until the file is closed again, so that the
// observers the settings notify never run while the file is open.
struct StoredValue
{
    bool isNull = true;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    QString text;
};

StoredValue ReadColumn(sqlite3_stmt* statement, int index, PreferenceColumn::Kind kind)
{
    StoredValue value;
    value.isNull = sqlite3_column_type(statement, index) == SQLITE_NULL;
    if (value.isNull)
        return value;
    switch (kind)
    {
    case PreferenceColumn::Kind::Numeric:
        value.real = sqlite3_column_double(statement, index);
        break;
    case PreferenceColumn::Kind::Text:
        value.text = AlignmentDatabase::ColumnText(statement, index);
        break;
    default:
        value.integer = sqlite3_column_int64(statement, index);
        break;
    }
    return value;
}

void LogKept(const char* column, sqlite3_int64 stored)
{
    qDebug() << "Preferences column" << column << "holds" << stored << "which no value matches; setting kept";
}

// Applies one stored value through the setting's own set operation, so that its observers
// hear of it. A NULL, or a number the setting cannot hold, leaves the setting as it is.
void ApplyColumn(const PreferenceColumn& column, const StoredValue& value, IPreferencesModel* model)
{
    if (!column.restored || value.isNull)
        return;
    switch (column.kind)
    {
    case PreferenceColumn::Kind::Enumerated:
        if (IEnumeratedSetting* setting = (model->*column.enumerated)())
        {
            const bool keyFits =
                value.integer >= 0 && value.integer <= sqlite3_int64(std::numeric_limits<unsigned int>::max());
            if (!keyFits || !setting->AssignValueWithKey(static_cast<unsigned int>(value.integer)))
                LogKept(column.name, value.integer);
        }
        break;
    case PreferenceColumn::Kind::Boolean:
        if (IBooleanSetting* setting = (model->*column.boolean)())
            setting->SetValue(value.integer != 0);
        break;
    case PreferenceColumn::Kind::Numeric:
        if (INumericSetting* setting = (model->*column.numeric)())
            setting->SetValue(value.real);
        break;
    case PreferenceColumn::Kind::Text:
        if (ITextSetting* setting = (model->*column.text)())
            setting->SetValue(value.text);
        break;
    case PreferenceColumn::Kind::Integer:
        if (IIntegerSetting* setting = (model->*column.integer)())
        {
            if (value.integer >= std::numeric_limits<int>::min() && value.integer <= std::numeric_limits<int>::max())
                setting->SetValue(int(value.integer));
            else
                LogKept(column.name, value.integer);
        }
        break;
    case PreferenceColumn::Kind::Unsigned:
        if (IULongSetting* setting = (model->*column.unsignedValue)())
        {
            // Negative 32-bit integers are the upper half of the unsigned range.
            if (value.integer >= std::numeric_limits<std::int32_t>::min() && value.integer < 0)
                setting->SetValue(std::uint32_t(std::int32_t(value.integer)));
            else if (value.integer >= 0 &&
                     static_cast<std::uint64_t>(value.integer) <= std::numeric_limits<unsigned long>::max())
                setting->SetValue(static_cast<unsigned long>(value.integer));
            else
                LogKept(column.name, value.integer);
        }
        break;
    }
}

bool SavePreferencesRow(sqlite3* connection, IPreferencesModel* model)
{
    AlignmentDatabase::Statement statement(
        AlignmentDatabase::PrepareStatement(connection, SavePreferencesSql().constData(), "Save Preferences"));
    if (!statement)
        return false;
    for (int i = 0; i < kColumnCount; ++i)
    {
        if (!BindColumn(statement.get(), connection, i + 1, kColumns[i], model))
            return false;
    }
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
            PrepareStatement(connection.get(), RestorePreferencesSql().constData(), "Restore preferences"));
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
        values.reserve(kColumnCount);
        for (int i = 0; i < kColumnCount; ++i)
            values.push_back(ReadColumn(statement.get(), i, kColumns[i].kind));
        statement.reset();
        EndTransaction(connection.get());
    }
    for (int i = 0; i < kColumnCount; ++i)
        ApplyColumn(kColumns[i], values[size_t(i)], model);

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
        enabled = ReadColumn(statement.get(), 0, PreferenceColumn::Kind::Boolean);
        threshold = ReadColumn(statement.get(), 1, PreferenceColumn::Kind::Numeric);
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
