/*
 * Describes the single Preferences row as an ordered list of columns, each tied to a getter of the
 * preferences model. PreferencesRow turns that list into the INSERT and SELECT texts. BindAll
 * fills the INSERT's placeholders in list order, and ReadAll followed by ApplyAll carries a SELECT
 * result back into the model. Version7 and OlderVersion hand out rows built once, the older ones
 * derived from the current list by OlderColumns.
 */
#include "PreferencesRow.h"

#include "AlignmentDatabase.h"
#include "IPreferencesModel.h"

#include <QDebug>

#include <cstdint>
#include <limits>
#include <utility>

using Column = PreferencesRow::Column;

// Each constructor records the kind that matches its getter's type. BindColumn and ApplyColumn
// then call the getter stored for that kind.
Column::Column(const char* name, EnumeratedGetter getter, const char* bindMessage, bool restored)
    : name(name), kind(Kind::Enumerated), bindMessage(bindMessage), restored(restored), enumerated(getter)
{
}
Column::Column(const char* name, BooleanGetter getter, const char* bindMessage)
    : name(name), kind(Kind::Boolean), bindMessage(bindMessage), boolean(getter)
{
}
Column::Column(const char* name, NumericGetter getter, const char* bindMessage)
    : name(name), kind(Kind::Numeric), bindMessage(bindMessage), numeric(getter)
{
}
Column::Column(const char* name, TextGetter getter, const char* bindMessage)
    : name(name), kind(Kind::Text), bindMessage(bindMessage), text(getter)
{
}
Column::Column(const char* name, IntegerGetter getter, const char* bindMessage)
    : name(name), kind(Kind::Integer), bindMessage(bindMessage), integer(getter)
{
}
// The kind is passed in because Unsigned and OneOrZero share this getter type and differ only in
// how a stored value is applied.
Column::Column(const char* name, UnsignedGetter getter, const char* bindMessage, Kind kind)
    : name(name), kind(kind), bindMessage(bindMessage), unsignedValue(getter)
{
}

namespace
{
using M = IPreferencesModel;

// The Preferences columns of the current schema in table order. Language is left to its
// default.
std::vector<Column> Version7Columns()
{
    // The list holds 34 columns. AzimuthOffset carries false for its restored flag, so ApplyColumn
    // never writes it back to the model, though it is still saved.
    return {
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
}

// The column sequence of the older schemas: the current one without the serial-number
// flag and the technician identifier; the roll precision comes back as 0 or 1, and the
// four columns whose failed bind the current schema reports with SQLite's words alone
// had a line of their own. Each schema lists a leading part.
std::vector<Column> OlderColumns(int count)
{
    static const std::pair<const char*, const char*> kOwnBindMessages[] = {
        {"DatumFormat", "SQL bind DatumFormatKey failed with "},
        {"HeightSource", "SQL bind HeightSourceKey failed with "},
        {"RollIndicatorEnabled", "SQL bind RollIndicatorEnabled failed with "},
        {"BluetoothDisplayName", "SQL bind BluetoothDisplayName failed with "},
    };
    std::vector<Column> columns;
    // Without SerialNumberValid and UserTechId, 32 columns remain, which is version 6's count.
    // OlderVersion's counts (24, 28, 30, 30, 31, 32) then cut this list to each version's leading
    // part. Version 4 keeps 30 because Language is not listed.
    for (Column column : Version7Columns())
    {
        const QByteArray name(column.name);
        if (name == "SerialNumberValid" || name == "UserTechId")
            continue;
        if (name == "RollPrecision")
            column.kind = Column::Kind::OneOrZero;
        for (const auto& own : kOwnBindMessages)
        {
            if (name == own.first)
                column.bindMessage = own.second;
        }
        columns.push_back(column);
    }
    // This resize only shortens the list for the counts asked here, so the fill value is never
    // used.
    columns.resize(size_t(count), columns.front());
    return columns;
}

// A 32-bit unsigned preference goes into the file as the signed 32-bit integer of the
// same bits (a CRC of 4294967295 is stored as -1), as earlier firmware reads it. A value
// beyond 32 bits (possible only where unsigned long is wider) is stored whole rather
// than cut.
sqlite3_int64 StoredUnsigned(unsigned long value)
{
    // For example, 3000000000 is stored as -1294967296. A value above the 64-bit signed maximum is
    // clamped to that maximum.
    if (value <= std::numeric_limits<std::uint32_t>::max())
        return std::int32_t(std::uint32_t(value));
    if (value > static_cast<unsigned long>(std::numeric_limits<sqlite3_int64>::max()))
        return std::numeric_limits<sqlite3_int64>::max();
    return sqlite3_int64(value);
}

bool BindColumn(sqlite3_stmt* statement, sqlite3* connection, int index, const Column& column,
                IPreferencesModel* model)
{
    // SQLITE_MISUSE is only a starting value; it is never reported, because a missing setting
    // returns before Bound is called.
    int rval = SQLITE_MISUSE;
    bool settingPresent = false;
    switch (column.kind)
    {
    case Column::Kind::Enumerated:
        // The getter is called through a pointer to member on the model. A null setting, or a null
        // current value, leaves settingPresent false.
        if (IEnumeratedSetting* setting = (model->*column.enumerated)())
        {
            if (IEnumeratedSettingValue* value = setting->GetCurrentValue())
            {
                settingPresent = true;
                // An enumerated setting is stored as its key, not as its position or text.
                rval = sqlite3_bind_int64(statement, index, sqlite3_int64(value->KeyValue()));
            }
        }
        break;
    case Column::Kind::Boolean:
        if (IBooleanSetting* setting = (model->*column.boolean)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int(statement, index, setting->GetValue() ? 1 : 0);
        }
        break;
    case Column::Kind::Numeric:
        if (INumericSetting* setting = (model->*column.numeric)())
        {
            settingPresent = true;
            rval = sqlite3_bind_double(statement, index, setting->GetValue());
        }
        break;
    case Column::Kind::Text:
        if (ITextSetting* setting = (model->*column.text)())
        {
            settingPresent = true;
            rval = AlignmentDatabase::BindText(statement, index, setting->GetValue());
        }
        break;
    case Column::Kind::Integer:
        if (IIntegerSetting* setting = (model->*column.integer)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int(statement, index, setting->GetValue());
        }
        break;
    case Column::Kind::Unsigned:
    case Column::Kind::OneOrZero:
        if (IULongSetting* setting = (model->*column.unsignedValue)())
        {
            settingPresent = true;
            rval = sqlite3_bind_int64(statement, index, StoredUnsigned(setting->GetValue()));
        }
        break;
    }
    // One missing setting fails BindAll, so the caller saves no row rather than a partial one.
    if (!settingPresent)
    {
        qDebug() << "Preferences model has no setting for" << column.name << "; preferences not saved";
        return false;
    }
    return AlignmentDatabase::Bound(rval, connection, column.bindMessage);
}

void LogKept(const char* column, sqlite3_int64 stored)
{
    qDebug() << "Preferences column" << column << "holds" << stored << "which no value matches; setting kept";
}

void ApplyColumn(const Column& column, const PreferencesRow::StoredValue& value, IPreferencesModel* model)
{
    // A column marked not restored, and a NULL in the file, both leave the model's setting as it
    // is.
    if (!column.restored || value.isNull)
        return;
    switch (column.kind)
    {
    case Column::Kind::Enumerated:
        if (IEnumeratedSetting* setting = (model->*column.enumerated)())
        {
            // The key must fit unsigned int before AssignValueWithKey is tried. A negative or
            // oversized key, or one the setting rejects, is logged and the current value kept.
            const bool keyFits =
                value.integer >= 0 && value.integer <= sqlite3_int64(std::numeric_limits<unsigned int>::max());
            if (!keyFits || !setting->AssignValueWithKey(static_cast<unsigned int>(value.integer)))
                LogKept(column.name, value.integer);
        }
        break;
    case Column::Kind::Boolean:
        if (IBooleanSetting* setting = (model->*column.boolean)())
            setting->SetValue(value.integer != 0);
        break;
    case Column::Kind::Numeric:
        if (INumericSetting* setting = (model->*column.numeric)())
            setting->SetValue(value.real);
        break;
    case Column::Kind::Text:
        if (ITextSetting* setting = (model->*column.text)())
            setting->SetValue(value.text);
        break;
    case Column::Kind::Integer:
        if (IIntegerSetting* setting = (model->*column.integer)())
        {
            // A value outside the int range is logged rather than cut.
            if (value.integer >= std::numeric_limits<int>::min() && value.integer <= std::numeric_limits<int>::max())
                setting->SetValue(int(value.integer));
            else
                LogKept(column.name, value.integer);
        }
        break;
    case Column::Kind::Unsigned:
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
    case Column::Kind::OneOrZero:
        if (IULongSetting* setting = (model->*column.unsignedValue)())
            setting->SetValue(value.integer != 0 ? 1ul : 0ul);
        break;
    }
}
} // namespace

// The same column list builds both texts, so bind position i+1 and result column i refer to the
// same column.
PreferencesRow::PreferencesRow(std::vector<Column> columns)
    : m_columns(std::move(columns))
{
    QByteArray list;
    for (const Column& column : m_columns)
    {
        if (!list.isEmpty())
            list += ", ";
        list += column.name;
    }
    // RowID is fixed at 1, so every save replaces the one row instead of adding another.
    m_saveSql = "INSERT OR REPLACE INTO Preferences (RowID, " + list + ") VALUES (1";
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_saveSql += ",?";
    m_saveSql += ")";
    m_restoreSql = "SELECT " + list + " FROM Preferences WHERE (RowID=1)";
}

const PreferencesRow& PreferencesRow::Version7()
{
    // Built on first use and shared afterwards; the Column getters are read-only after
    // construction.
    static const PreferencesRow row(Version7Columns());
    return row;
}

const PreferencesRow& PreferencesRow::OlderVersion(unsigned version)
{
    static const PreferencesRow rows[] = {
        PreferencesRow(OlderColumns(24)), PreferencesRow(OlderColumns(28)), PreferencesRow(OlderColumns(30)),
        PreferencesRow(OlderColumns(30)), PreferencesRow(OlderColumns(31)), PreferencesRow(OlderColumns(32)),
    };
    // Versions 1 to 6 map to entries 0 to 5. Version 0, or any version above 6, gets the version 6
    // row.
    const unsigned index = version >= 1 && version <= 6 ? version - 1 : 5;
    return rows[index];
}

bool PreferencesRow::BindAll(sqlite3_stmt* statement, sqlite3* connection, IPreferencesModel* model) const
{
    for (int i = 0; i < ColumnCount(); ++i)
    {
        // SQLite placeholders count from 1, and BindAll stops at the first column that fails.
        if (!BindColumn(statement, connection, i + 1, m_columns[size_t(i)], model))
            return false;
    }
    return true;
}

PreferencesRow::StoredValue PreferencesRow::ReadColumn(sqlite3_stmt* statement, int index, Column::Kind kind)
{
    StoredValue value;
    // NULL is recorded before any conversion, so ApplyColumn can tell it apart from a stored 0 or
    // an empty text.
    value.isNull = sqlite3_column_type(statement, index) == SQLITE_NULL;
    if (value.isNull)
        return value;
    switch (kind)
    {
    case Column::Kind::Numeric:
        value.real = sqlite3_column_double(statement, index);
        break;
    case Column::Kind::Text:
        value.text = AlignmentDatabase::ColumnText(statement, index);
        break;
    // Enumerated, Boolean, Integer, Unsigned and OneOrZero columns are all read as 64-bit
    // integers, and their ranges are checked later in ApplyColumn.
    default:
        value.integer = sqlite3_column_int64(statement, index);
        break;
    }
    return value;
}

std::vector<PreferencesRow::StoredValue> PreferencesRow::ReadAll(sqlite3_stmt* statement) const
{
    std::vector<StoredValue> values;
    values.reserve(m_columns.size());
    // Result columns count from 0, unlike the placeholders in BindAll.
    for (int i = 0; i < ColumnCount(); ++i)
        values.push_back(ReadColumn(statement, i, m_columns[size_t(i)].kind));
    return values;
}

void PreferencesRow::ApplyAll(const std::vector<StoredValue>& values, IPreferencesModel* model) const
{
    // Stops at the shorter of the two lists, so a short values vector applies only its leading
    // columns.
    for (size_t i = 0; i < m_columns.size() && i < values.size(); ++i)
        ApplyColumn(m_columns[i], values[i], model);
}
