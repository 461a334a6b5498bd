#pragma once

#include "IReportRowFormatter.h"

#include <QStringList>

// A report row formatter for tests of what places report cells: each cell's text names its
// position in the row ("s0" to "s22" for a site, "p0" to "p23" for a path), so that a test
// sees which cell went where. Calls are counted.
class PositionMarkingRowFormatter : public IReportRowFormatter
{
public:
    SiteReportRow FormatSiteRow(IAntennaAlignmentReportData*) override
    {
        ++siteRows;
        return SiteReportRow(Cells(QStringLiteral("s"), 23));
    }
    PathReportRow FormatPathRow(IPathAlignmentReportData*) override
    {
        ++pathRows;
        return PathReportRow(Cells(QStringLiteral("p"), 24));
    }

    int siteRows = 0;
    int pathRows = 0;

private:
    static QStringList Cells(const QString& prefix, int count)
    {
        QStringList cells;
        for (int i = 0; i < count; ++i)
            cells.append(prefix + QString::number(i));
        return cells;
    }
};
