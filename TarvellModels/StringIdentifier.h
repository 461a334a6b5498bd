#pragma once

#include <QString>

// Checks the identifiers a technician types in (sites, sectors, antennas, paths, display
// names). Site and path identifiers become parts of report folder names, so the rules keep
// out path separators, ".." and hidden names.
class StringIdentifier
{
public:
    StringIdentifier() = default;

    // At most 24 characters, none of , ~ # % * : ? / + and the double quote.
    static bool IsValid(const QString& text);
    // 1 to maxLength characters, none of the forbidden characters (a NUL-terminated 8-bit
    // list; null means none), no "..", and no leading ".".
    static bool IsCustomValid(const QString& text, int maxLength, const char* forbiddenCharacters);
};
