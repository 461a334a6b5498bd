#pragma once

#include "ObservableModel.h"
#include "ReportMode.h"

#include <QString>

class IAlignmentInformation;
class IAntennaAlignmentReportData;
class IPathAlignmentReportData;
class IReportSelector;

// The report being browsed and its current measurement. Observers hear when a report
// is loaded or reloaded and when the current measurement changes.
class IReportMeasurementManager : public ObservableModel
{
public:
    // Loads the stored measurements of a site (mode Site) or a path (mode Path) and
    // shows the first; false when there is none to show.
    virtual bool LoadReport(ReportMode mode, QString& name) = 0;
    virtual QString CurrentReportName() = 0;
    virtual ReportMode CurrentReportMode() = 0;
    // Whether the current measurement's screenshot is in its report folder.
    virtual bool CurrentScreenshotExists() = 0;
    virtual int MeasurementCount() = 0;
    virtual int CurrentMeasurementIndex() = 0;
    virtual bool NextMeasurement() = 0;
    virtual bool PreviousMeasurement() = 0;
    // Valid while it is the current measurement of its kind; null when there is none.
    virtual IAntennaAlignmentReportData* CurrentSiteMeasurement() = 0;
    virtual IPathAlignmentReportData* CurrentPathMeasurement() = 0;
    // Where the report lists write the technician's choice; owned by the browser.
    virtual IReportSelector* GetReportSelector() = 0;
    // Loads the report that the selector names.
    virtual bool LoadSelectedReport() = 0;
    // Reads the current report again (after a deletion) and shows its first measurement.
    virtual bool ReloadReport() = 0;
    // "S1, 2, A (2 of 5)" or "P7 (3 of 4)"; empty when nothing is shown.
    virtual QString MeasurementTitle() = 0;
    // Opens the report that holds a job task's target and shows the newest measurement
    // of that target.
    virtual bool LoadLatestMeasurementFor(IAlignmentInformation* target) = 0;
    virtual ~IReportMeasurementManager() = default;
};
