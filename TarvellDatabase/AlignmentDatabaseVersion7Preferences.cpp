// The preferences rows of both files.
#include "AlignmentDatabaseVersion7.h"

bool AlignmentDatabaseVersion7::SavePreferences(IPreferencesModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::RestorePreferences(IPreferencesModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SavePreferencesPathLength(sqlite3*, IPreferencesModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::RestorePreferencesPathLength(sqlite3*, IPreferencesModel*)
{
    return false;
}
