#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <vector>

class IBooleanSetting;
class IEnumeratedSetting;
class IIntegerSetting;
class INumericSetting;
class IPreferencesModel;
class ITextSetting;
class IULongSetting;

// The columns of the single Preferences row (row id 1) of one schema version, the setting
// each holds and how its value is written and read back. Every schema lists a leading part
// of one column sequence that grew with the firmware; the current schema also holds the
// serial-number flag and the technician identifier.
//
// Enumerated settings are stored by the key of their value, switches as 0 or 1, texts as
// UTF-8. A restore applies each stored value through the setting's own set operation, so
// that its observers hear of it; a NULL, or a number the setting cannot hold, leaves the
// setting as it is.
class PreferencesRow
{
public:
    struct Column
    {
        enum class Kind
        {
            Enumerated,
            Boolean,
            Numeric,
            Text,
            Integer,
            Unsigned,
            // An unsigned value written as it is and read back as 0 or 1: the roll
            // precision of the older schemas, which knew only whole and tenth degrees.
            OneOrZero
        };
        using EnumeratedGetter = IEnumeratedSetting* (IPreferencesModel::*)();
        using BooleanGetter = IBooleanSetting* (IPreferencesModel::*)();
        using NumericGetter = INumericSetting* (IPreferencesModel::*)();
        using TextGetter = ITextSetting* (IPreferencesModel::*)();
        using IntegerGetter = IIntegerSetting* (IPreferencesModel::*)();
        using UnsignedGetter = IULongSetting* (IPreferencesModel::*)();

        Column(const char* name, EnumeratedGetter getter, const char* bindMessage, bool restored = true);
        Column(const char* name, BooleanGetter getter, const char* bindMessage);
        Column(const char* name, NumericGetter getter, const char* bindMessage);
        Column(const char* name, TextGetter getter, const char* bindMessage);
        Column(const char* name, IntegerGetter getter, const char* bindMessage);
        Column(const char* name, UnsignedGetter getter, const char* bindMessage, Kind kind = Kind::Unsigned);

        const char* name;
        Kind kind;
        // The line logged when the value cannot be bound (null: SQLite's code and text only).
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

    // One column as read from the row, kept until the file is closed again, so that the
    // observers the settings notify never run while the file is open.
    struct StoredValue
    {
        bool isNull = true;
        sqlite3_int64 integer = 0;
        double real = 0.0;
        QString text;
    };

    explicit PreferencesRow(std::vector<Column> columns);

    // The row of the current schema.
    static const PreferencesRow& Version7();
    // The row of an older schema (1 to 6): 24, 28, 30, 30, 31 and 32 columns.
    static const PreferencesRow& OlderVersion(unsigned version);

    int ColumnCount() const { return int(m_columns.size()); }
    const Column& ColumnAt(int index) const { return m_columns[size_t(index)]; }

    // "INSERT OR REPLACE INTO Preferences (RowID, ...) VALUES (1,?,...)": the row replaced whole.
    const QByteArray& SaveSql() const { return m_saveSql; }
    // "SELECT ... FROM Preferences WHERE (RowID=1)".
    const QByteArray& RestoreSql() const { return m_restoreSql; }

    // Binds every column's value in order; false at the first that cannot be bound (a
    // getter without a setting included: the row is replaced whole, and a made-up value
    // would overwrite the stored one).
    bool BindAll(sqlite3_stmt* statement, sqlite3* connection, IPreferencesModel* model) const;
    // The columns of the current result row.
    std::vector<StoredValue> ReadAll(sqlite3_stmt* statement) const;
    // Applies the values read, column by column, to the model's settings.
    void ApplyAll(const std::vector<StoredValue>& values, IPreferencesModel* model) const;

    static StoredValue ReadColumn(sqlite3_stmt* statement, int index, Column::Kind kind);

private:
    std::vector<Column> m_columns;
    QByteArray m_saveSql;
    QByteArray m_restoreSql;
};
