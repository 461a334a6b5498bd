#pragma once

#include "ExceptionCodes.h"

#include <QStringList>

// What the site and path report rows share: the cells of one table row as the report
// row formatter wrote them.
namespace ReportRowCells
{
// The first count cells of a row; a row too short for its table is a programming error.
inline QStringList Take(const QStringList& cells, int count)
{
    if (cells.size() < count)
        throw ExceptionCodeBadArgument;
    return cells.mid(0, count);
}

// The formatter writes a raised warning as the exact text "true".
inline bool IsRaised(const QString& cell)
{
    return cell == QLatin1String("true");
}
}
