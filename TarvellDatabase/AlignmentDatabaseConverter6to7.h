#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 6 to the current version 7: path measurements gain a
// note; the Preferences row is built as the current schema has it (with the serial-number
// flag and the technician identifier) and takes the old row's values by column name.
class AlignmentDatabaseConverter6to7 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter6to7();
};
