#include "AlignmentDatabaseConverter6to7.h"

#include "AlignmentDatabaseVersion7.h"

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 7;
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(6);
    procedure.tables[T::PathAlignment] = AlignmentDatabaseConverter::ConvertersPathAlignment();
    procedure.tables[T::PathAlignment].afterCopy = {
        {"ALTER TABLE TemporaryDB.PathAlignment ADD Note TEXT NOT NULL DEFAULT ''",
         "Add notes column to path alignment table"}};
    // The row as the current schema has it, so that the current schema's save and restore
    // find every column they name; the old values are taken by name, the serial number
    // counts as not yet confirmed and the technician identifier takes its default.
    QByteArray names;
    for (const QByteArray& definition : T::Columns(T::Preferences, 6).split(','))
        names += definition.trimmed().split(' ').first() + ", ";
    AlignmentDatabaseConverter::TableStep& preferences = procedure.tables[T::Preferences];
    preferences.create.sql = AlignmentDatabaseVersion7::MainTableStatement("Preferences", "TemporaryDB.");
    preferences.copy.sql = "INSERT INTO TemporaryDB.Preferences (" + names + "SerialNumberValid) SELECT " + names +
                           "0 FROM main.Preferences";
    return procedure;
}
} // namespace

AlignmentDatabaseConverter6to7::AlignmentDatabaseConverter6to7()
    : AlignmentDatabaseConverter(Steps())
{
}
