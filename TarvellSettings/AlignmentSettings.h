#pragma once

// The bundle of settings that a work order prescribes for one alignment test. An
// alignment task owns its bundle and deletes it with itself.
class AlignmentSettings
{
public:
    AlignmentSettings();
    ~AlignmentSettings();
    AlignmentSettings(const AlignmentSettings&) = delete;
    AlignmentSettings& operator=(const AlignmentSettings&) = delete;
};
