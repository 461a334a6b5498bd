#include "AlignmentSettings.h"

AlignmentSettings::AlignmentSettings() = default;

AlignmentSettings::~AlignmentSettings() = default;
