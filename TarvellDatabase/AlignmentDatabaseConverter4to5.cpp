/*
 * Describes the version 4 to 5 upgrade for the shared converter. Every version-4 table is copied
 * as it stands. Then a roll-precision column, 0 by default, is added to antenna rows and to
 * Preferences.
 */
#include "AlignmentDatabaseConverter4to5.h"

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 5;
    procedure.logsOpenFailure = false;
    procedure.logsDiscard = false;
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(4);
    procedure.tables[T::AntennaAlignment].afterCopy = {
        {"ALTER TABLE TemporaryDB.AntennaAlignment ADD RollPrecision INTEGER NOT NULL DEFAULT 0",
         "Add roll precision column to antenna alignment table"}};
    // The path table is built as every step from version 3 on builds it, not from the version-4
    // description.
    procedure.tables[T::PathAlignment] = AlignmentDatabaseConverter::ConvertersPathAlignment();
    procedure.tables[T::Preferences].afterCopy = {
        {"ALTER TABLE TemporaryDB.Preferences ADD RollPrecision INTEGER NOT NULL DEFAULT 0",
         "Add roll precision column to preferences table"}};
    return procedure;
}
} // namespace

AlignmentDatabaseConverter4to5::AlignmentDatabaseConverter4to5()
    : AlignmentDatabaseConverter(Steps())
{
}
