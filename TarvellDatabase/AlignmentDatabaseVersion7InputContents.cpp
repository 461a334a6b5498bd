// The last contents of the target-entry screens.
#include "AlignmentDatabaseVersion7.h"

bool AlignmentDatabaseVersion7::StoreInputContents(IAlignerModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::RestoreInputContents(IAlignerModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveCurrentSiteInformation(sqlite3*, IAlignerModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::SaveCurrentPathInformation(sqlite3*, IAlignerModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::RestoreCurrentSiteInformation(sqlite3*, IAlignerModel*)
{
    return false;
}

bool AlignmentDatabaseVersion7::RestoreCurrentPathInformation(sqlite3*, IAlignerModel*)
{
    return false;
}
