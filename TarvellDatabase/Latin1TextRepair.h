#pragma once

#include <sqlite3.h>

#include <QByteArray>

// Texts that earlier firmware stored in the instrument's 8-bit Latin-1 locale (a site
// named "Montréal" as the single byte E9) are not UTF-8, which is how every text is read
// today: they would show as replacement characters, and a search for the identifier would
// never find them. This finds every stored text that is not valid UTF-8 and rewrites it as
// the UTF-8 of its Latin-1 reading. Texts that are valid UTF-8 are left alone, so a file
// written under a UTF-8 locale stays as it is.
class Latin1TextRepair
{
public:
    // Rewrites the texts of every table of one schema ("main" or an attached schema) on an
    // open connection; the caller decides the transaction. The number of texts rewritten
    // goes to *rewritten. False when a table could not be read or a text not written (two
    // identifiers that become the same text, for instance).
    static bool Rewrite(sqlite3* connection, const char* schema, int* rewritten);

    // Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
    // beyond U+10FFFF).
    static bool IsValidUtf8(const char* bytes, int length);
};
