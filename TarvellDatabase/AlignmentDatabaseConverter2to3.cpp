/*
 * Describes the version 2 to 3 upgrade as a procedure for the shared converter. Every version-2
 * table is copied as it stands. The exception is the two alignment tables, which are created with
 * their version-2 columns but new foreign keys. Three tables gain an added column after their
 * copy.
 */
#include "AlignmentDatabaseConverter2to3.h"

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 3;
    procedure.logsOpenFailure = false;
    procedure.logsDiscard = false;
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(2);
    // The copy runs under the version-3 foreign keys, so each copied antenna row must find the
    // rows it names, or the step fails.
    procedure.tables[T::AntennaAlignment] = AlignmentDatabaseConverter::Copied(
        T::AntennaAlignment, T::Columns(T::AntennaAlignment, 2), T::ForeignKeys(T::AntennaAlignment, 3));
    procedure.tables[T::AntennaAlignment].afterCopy = {
        {"ALTER TABLE TemporaryDB.AntennaAlignment ADD TiltInversionEnabled INTEGER NOT NULL DEFAULT 0",
         "Add tilt inversion column to antenna alignment table"}};
    // Here tilt inversion is added after the copy rather than inside the definition, so the
    // version-2 column list still fits the copied rows.
    procedure.tables[T::PathAlignment] = AlignmentDatabaseConverter::Copied(
        T::PathAlignment, T::Columns(T::PathAlignment, 2), AlignmentDatabaseConverter::ConvertersPathKeys());
    procedure.tables[T::PathAlignment].afterCopy = {
        {"ALTER TABLE TemporaryDB.PathAlignment ADD TiltInversionEnabled INTEGER NOT NULL DEFAULT 0",
         "Add tilt inversion column to path alignment table"}};
    procedure.tables[T::Preferences].afterCopy = {
        {"ALTER TABLE TemporaryDB.Preferences ADD TiltInversionEnabled INTEGER NOT NULL DEFAULT 0",
         "Add tilt inversion column to preferences table"},
        {"ALTER TABLE TemporaryDB.Preferences ADD BluetoothDisplayName TEXT NOT NULL DEFAULT 'Tarvell'",
         "Add bluetooth display name column to preferences table"},
    };
    return procedure;
}
} // namespace

AlignmentDatabaseConverter2to3::AlignmentDatabaseConverter2to3()
    : AlignmentDatabaseConverter(Steps())
{
}
