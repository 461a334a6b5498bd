#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 4 to 5: antenna measurements and the Preferences row
// gain the roll precision.
class AlignmentDatabaseConverter4to5 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter4to5();
};
