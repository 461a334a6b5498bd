#pragma once

#include "IReportManager.h"

#include <QList>
#include <QStringList>
#include <QVector>

// A report manager for tests of the save: every call goes into a log as
// "SetSaveStatus <n>", "CaptureMeasurementValues", "CaptureScreenshot" or
// "SaveMeasurement" (the log may be shared with other recorders to see the order of
// everything), and the test chooses what the save returns. The report screens' calls go
// into the same log ("DeleteSelectedReport", "DeleteMeasurement", "WriteJobCdm"); the
// report lists are whatever the test puts in siteReportNames and pathReportNames.
class RecordingReportManager : public IReportManager
{
public:
    explicit RecordingReportManager(QStringList* sharedLog = nullptr)
        : log(sharedLog ? sharedLog : &ownLog)
    {
    }

    ICdmReportGenerator* GetCdmReportGenerator() override { return nullptr; }

    void SetSaveStatus(int status) override
    {
        statuses.append(status);
        log->append(QStringLiteral("SetSaveStatus %1").arg(status));
    }
    bool CaptureScreenshot() override
    {
        log->append(QStringLiteral("CaptureScreenshot"));
        return true;
    }
    bool CaptureMeasurementValues() override
    {
        log->append(QStringLiteral("CaptureMeasurementValues"));
        return true;
    }
    bool SaveMeasurement(QString& error) override
    {
        log->append(QStringLiteral("SaveMeasurement"));
        error = saveResult ? QString() : errorText;
        return saveResult;
    }

    int SaveStatus() override { return statuses.isEmpty() ? 0 : statuses.last(); }
    bool DeleteSelectedReport() override
    {
        log->append(QStringLiteral("DeleteSelectedReport"));
        return false;
    }
    bool DeleteMeasurement() override
    {
        log->append(QStringLiteral("DeleteMeasurement"));
        return false;
    }
    QVector<QString> GetSiteReportNames() override { return siteReportNames; }
    QVector<QString> GetPathReportNames() override { return pathReportNames; }
    bool WriteJobCdm(IJob*) override
    {
        log->append(QStringLiteral("WriteJobCdm"));
        return writeJobCdmResult;
    }

    bool saveResult = true;
    bool writeJobCdmResult = true;
    QVector<QString> siteReportNames;
    QVector<QString> pathReportNames;
    QString errorText = QStringLiteral("Site information must be specified.");
    QList<int> statuses;
    QStringList ownLog;
    QStringList* log;
};
