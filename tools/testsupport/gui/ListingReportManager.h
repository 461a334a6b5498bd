#pragma once

#include "FakeReportMeasurementManager.h"
#include "IFilterManager.h"
#include "RecordingReportManager.h"

// A report manager for tests of the report lists and deletions: it lists the names the
// test gives, in that order, keeping those that hold the filter's text as the real one
// does; a report deletion removes the name that the selector of the given browser holds
// for its mode; a measurement deletion removes the browser's current measurement. Both
// are logged ("DeleteSelectedReport site <name>", "DeleteMeasurement") and announced to
// the observers.
class ListingReportManager : public RecordingReportManager
{
public:
    QVector<QString> GetSiteReportNames() override
    {
        ++siteQueries;
        return Filtered(siteNames);
    }
    QVector<QString> GetPathReportNames() override
    {
        ++pathQueries;
        return Filtered(pathNames);
    }
    bool DeleteSelectedReport() override
    {
        IReportSelector* selector = measurements ? measurements->GetReportSelector() : nullptr;
        if (!selector)
            return false;
        const bool site = selector->SelectedReportMode() == ReportMode::Site;
        const QString name = site ? selector->SelectedSiteID() : selector->SelectedPathID();
        log->append(QStringLiteral("DeleteSelectedReport %1 %2").arg(site ? "site" : "path", name));
        (site ? siteNames : pathNames).removeAll(name);
        NotifyObserversOfChange();
        return false;
    }
    bool DeleteMeasurement() override
    {
        log->append(QStringLiteral("DeleteMeasurement"));
        if (measurements && deleteResult)
            measurements->RemoveCurrent();
        NotifyObserversOfChange();
        return deleteResult;
    }

    QVector<QString> siteNames;
    QVector<QString> pathNames;
    FakeReportMeasurementManager* measurements = nullptr;
    IFilterManager* filter = nullptr;
    bool deleteResult = true;
    int siteQueries = 0;
    int pathQueries = 0;

private:
    QVector<QString> Filtered(const QVector<QString>& names) const
    {
        const QString text = filter ? filter->GetFilter() : QString();
        QVector<QString> kept;
        for (const QString& name : names)
            if (name.contains(text))
                kept.append(name);
        return kept;
    }
};
