#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 3 to 4: antenna measurements gain a note, the Preferences
// row a language.
class AlignmentDatabaseConverter3to4 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter3to4();
};
