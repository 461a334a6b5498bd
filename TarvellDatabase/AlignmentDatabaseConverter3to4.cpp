/*
 * Describes the version 3 to 4 upgrade for the shared converter. Every version-3 table is copied
 * as it stands. After their copy, antenna rows gain a note column and Preferences gains a language
 * column.
 */
#include "AlignmentDatabaseConverter3to4.h"

namespace
{
using T = AlignmentSchemaHistory;

AlignmentDatabaseConverter::Procedure Steps()
{
    AlignmentDatabaseConverter::Procedure procedure;
    procedure.targetVersion = 4;
    procedure.logsOpenFailure = false;
    procedure.logsDiscard = false;
    procedure.tables = AlignmentDatabaseConverter::TablesAsVersion(3);
    procedure.tables[T::AntennaAlignment].afterCopy = {
        {"ALTER TABLE TemporaryDB.AntennaAlignment ADD Note TEXT NOT NULL DEFAULT ''",
         "Add notes column to antenna alignment table"}};
    // The path table carries tilt inversion inside its definition, so it needs no added column
    // here.
    procedure.tables[T::PathAlignment] = AlignmentDatabaseConverter::ConvertersPathAlignment();
    procedure.tables[T::Preferences].afterCopy = {
        {"ALTER TABLE TemporaryDB.Preferences ADD Language INTEGER NOT NULL DEFAULT 0",
         "Add language column to preferences table"}};
    return procedure;
}
} // namespace

AlignmentDatabaseConverter3to4::AlignmentDatabaseConverter3to4()
    : AlignmentDatabaseConverter(Steps())
{
}
