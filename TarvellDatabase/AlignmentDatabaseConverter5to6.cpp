/*
 * Describes the version 5 to 6 upgrade for the shared converter, keeping the default logging and
 * the removal of unused rows. Every version-5 table is copied, Height types are rewritten, and a
 * geoid-format column is added to Preferences.
 */
#include "AlignmentDatabaseConverter5to6.h"

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 6;
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(5);
    // This statement carries its own log line, so a failed height rewrite is named in the log.
    procedure.tables[T::Height].afterCopy = {
        {"UPDATE TemporaryDB.Height SET HeightType = 3 WHERE HeightType=1", "Update Height Table",
         "Failed to update GPS HeightType values"}};
    procedure.tables[T::PathAlignment] = AlignmentDatabaseConverter::ConvertersPathAlignment();
    procedure.tables[T::Preferences].afterCopy = {
        {"ALTER TABLE TemporaryDB.Preferences ADD GeoidFormat INTEGER NOT NULL DEFAULT 0",
         "Add geoid format column to preferences table"}};
    return procedure;
}
} // namespace

AlignmentDatabaseConverter5to6::AlignmentDatabaseConverter5to6()
    : AlignmentDatabaseConverter(Steps())
{
}
