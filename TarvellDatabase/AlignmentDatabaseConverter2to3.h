#pragma once

#include "AlignmentDatabaseConverter.h"

// The upgrade from schema version 2 to 3: the alignment tables gain the tilt-inversion flag
// and declare their positions against the Geolocation table (a path whose far end names no
// position row ends the upgrade); the Preferences row gains tilt inversion and the
// Bluetooth display name.
class AlignmentDatabaseConverter2to3 : public AlignmentDatabaseConverter
{
public:
    AlignmentDatabaseConverter2to3();
};
