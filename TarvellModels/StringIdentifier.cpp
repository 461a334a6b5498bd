/*
 * Validates a typed identifier by its length, a list of forbidden characters and two rules about
 * dots. IsValid is IsCustomValid with a limit of 24 and a fixed list.
 */
#include "StringIdentifier.h"

bool StringIdentifier::IsValid(const QString& text)
{
    return IsCustomValid(text, 24, ",~#%*:?/+\"");
}

bool StringIdentifier::IsCustomValid(const QString& text, int maxLength, const char* forbiddenCharacters)
{
    // Length counts UTF-16 code units, so a character outside the basic plane counts as two.
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    if (forbiddenCharacters) {
        for (const char* c = forbiddenCharacters; *c; ++c) {
            // Each byte of the list is widened as Latin-1.
            if (text.contains(QChar::fromLatin1(*c), Qt::CaseSensitive))
                return false;
        }
    }
    if (text.contains(QLatin1String("..")))
        return false;
    if (text.startsWith(QLatin1Char('.')))
        return false;
    return true;
}
