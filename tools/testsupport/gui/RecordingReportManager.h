#pragma once

#include "IReportManager.h"

#include <QList>
#include <QStringList>

// A report manager for tests of the save: every call goes into a log as
// "SetSaveStatus <n>", "CaptureMeasurementValues", "CaptureScreenshot" or
// "SaveMeasurement" (the log may be shared with other recorders to see the order of
// everything), and the test chooses what the save returns.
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

    bool saveResult = true;
    QString errorText = QStringLiteral("Site information must be specified.");
    QList<int> statuses;
    QStringList ownLog;
    QStringList* log;
};
