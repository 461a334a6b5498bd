#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 5 to 6: heights stored as GNSS heights (type 1) become
// legacy heights (type 3), which frees type 1 for the GNSS heights measured from now on;
// the Preferences row gains the geoid format.
class AlignmentDatabaseConverter5to6 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter5to6();
};
