/*
 * Returns the reference script's path, fixed at build time by TARVELL_QTJSON_SCRIPT.
 */
#include "QtJsonReference.h"

QString QtJsonReference::Script()
{
    return QStringLiteral(TARVELL_QTJSON_SCRIPT);
}
