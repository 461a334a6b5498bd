/*
 * Stands in for the report browser. The test sets the choice on a real selector member.
 * LoadSelectedReport and LoadLatestMeasurementFor log that choice, or their argument, to loads,
 * and both return loadResult. Every other query answers empty, zero or false.
 */
#pragma once

#include "IAlignmentInformation.h"
#include "IReportMeasurementManager.h"
#include "ReportSelector.h"

#include <QStringList>

// A report browser for tests of what opens reports: a real report selector, and every
// load recorded as a line ("LoadSelectedReport site S1", "LoadSelectedReport path P7",
// "LoadLatestMeasurementFor S1"); the loads answer what the test sets.
class RecordingReportMeasurementManager : public IReportMeasurementManager
{
public:
    // Nothing is ever loaded: the Current queries below report no report, even after a load
    // returns true.
    bool LoadReport(ReportMode, QString&) override { return false; }
    QString CurrentReportName() override { return QString(); }
    ReportMode CurrentReportMode() override { return ReportMode::None; }
    bool CurrentScreenshotExists() override { return false; }
    int MeasurementCount() override { return 0; }
    int CurrentMeasurementIndex() override { return 0; }
    bool NextMeasurement() override { return false; }
    bool PreviousMeasurement() override { return false; }
    IAntennaAlignmentReportData* CurrentSiteMeasurement() override { return nullptr; }
    IPathAlignmentReportData* CurrentPathMeasurement() override { return nullptr; }
    IReportSelector* GetReportSelector() override { return &selector; }
    bool LoadSelectedReport() override
    {
        // Any mode other than Site, None included, is logged as a path with the selected path ID.
        const bool site = selector.SelectedReportMode() == ReportMode::Site;
        loads.append(QStringLiteral("LoadSelectedReport %1 %2")
                         .arg(site ? QStringLiteral("site") : QStringLiteral("path"),
                              site ? selector.SelectedSiteID() : selector.SelectedPathID()));
        return loadResult;
    }
    bool ReloadReport() override { return false; }
    QString MeasurementTitle() override { return QString(); }
    bool LoadLatestMeasurementFor(IAlignmentInformation* target) override
    {
        // A null target is logged as "-" and is still stored, replacing the previous latestTarget.
        loads.append(QStringLiteral("LoadLatestMeasurementFor %1").arg(target ? target->SiteOrPathName() : QStringLiteral("-")));
        latestTarget = target;
        return loadResult;
    }

    ReportSelector selector;
    QStringList loads;
    bool loadResult = true;
    IAlignmentInformation* latestTarget = nullptr;
};
