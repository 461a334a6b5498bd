#include "LegacyDatabaseGenerator.h"

// In a file of its own: the path names the checkout, which keeps ccache from taking this
// file compiled in another clone.
QString LegacyDatabaseGenerator::Version1Script()
{
    return QStringLiteral(TARVELL_SCHEMA_V1_SCRIPT);
}
