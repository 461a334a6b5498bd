#pragma once

#include "ObservableModel.h"

#include <QString>
#include <QVector>

class ICdmReportGenerator;
class IJob;

// The reports of every site and path: saving a measurement with its screenshot and
// keeping the PDF, CSV and work-order reports current, the report lists and the deletion
// of reports and measurements. Observers hear of every report saved or deleted.
class IReportManager : public ObservableModel
{
public:
    // Stores the captured measurement with its screenshot for the current site or path
    // and rewrites that site's or path's reports. False, with a reason in error where
    // there is one, when a check or a write fails.
    virtual bool SaveMeasurement(QString& error) = 0;
    // The state of the save under way, for whoever reports it: 3 while the save command
    // runs, then 0 success, 1 failure, 2 no space. The manager only keeps the value.
    virtual void SetSaveStatus(int status) = 0;
    virtual int SaveStatus() = 0;
    // Deletes the report that the browser's report selector names, with its files and
    // folder. Always false: its caller takes no decision on it.
    virtual bool DeleteSelectedReport() = 0;
    // Takes a screenshot of the screen for the next save; false when none came back.
    virtual bool CaptureScreenshot() = 0;
    // Copies the measured orientation, the position and the height of the active source
    // for the next save; false when one of them is missing.
    virtual bool CaptureMeasurementValues() = 0;
    // Deletes the measurement the report browser shows and rewrites or removes the
    // report's files. Always false, like DeleteSelectedReport.
    virtual bool DeleteMeasurement() = 0;
    // The site and path identifiers that hold the report-list filter, the most recently
    // measured first.
    virtual QVector<QString> GetSiteReportNames() = 0;
    virtual QVector<QString> GetPathReportNames() = 0;
    // Collects the result files of the job's tasks into the job's own result file; false
    // when it is not written with its side file, or its sync marker cannot be removed.
    virtual bool WriteJobCdm(IJob* job) = 0;
    // The writer of the work-order result files, owned by the report manager.
    virtual ICdmReportGenerator* GetCdmReportGenerator() = 0;

    virtual ~IReportManager() = default;
};
