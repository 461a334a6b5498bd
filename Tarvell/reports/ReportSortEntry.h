#pragma once

#include <QString>
#include <QtGlobal>

// One report of a report list: its site or path identifier and the time of its latest
// measurement (milliseconds since the epoch, 0 when it has none).
struct ReportSortEntry
{
    QString name;
    qint64 latestTime = 0;
};

// Whether a comes before b in a report list: the most recently measured report first;
// reports measured at the same time alphabetically without regard to case.
inline bool CompareReportEntries(const ReportSortEntry& a, const ReportSortEntry& b)
{
    if (a.latestTime != b.latestTime)
        return a.latestTime > b.latestTime;
    return a.name.toLower() < b.name.toLower();
}
