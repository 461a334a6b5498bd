#pragma once

#include "IApplicationSubModel.h"
#include "IReportManager.h"

#include "Height.h"
#include "MutableGeolocation.h"
#include "MutableOrientation.h"

#include <QImage>
#include <memory>

class CdmReportGenerator;
class CsvReportGenerator;
class IAlignmentInformation;
class IAlignmentReportData;

// The reports of every site and path. So far it takes its place in the start-up and the
// shutdown, owns the CSV report generator, and clears the database of measurements whose
// report folder is gone.
class ReportManager : public IReportManager, public IApplicationSubModel
{
public:
    // Creates the CSV report generator.
    ReportManager();
    ~ReportManager() override;
    ReportManager(const ReportManager&) = delete;
    ReportManager& operator=(const ReportManager&) = delete;

    // Keeps the application model and hands it on to the CSV report generator.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    ICdmReportGenerator* GetCdmReportGenerator() override;
    bool WriteJobCdm(IJob* job) override;
    bool DeleteSelectedReport() override;
    bool DeleteMeasurement() override;
    QVector<QString> GetSiteReportNames() override;
    QVector<QString> GetPathReportNames() override;

    // Deletes from the database the measurements of every site and path whose report
    // folder no longer exists (the technician deleted it over USB, say). Nothing while
    // the data partition is exported; under the storage lock otherwise.
    void RemoveOrphanedReports();

    // The save of a measurement. Until the report files are generated here, a save stores
    // the captured measurement in the database and its screenshot in the report folder.
    void SetSaveStatus(int status) override;
    bool CaptureScreenshot() override;
    bool CaptureMeasurementValues() override;
    bool SaveMeasurement(QString& error) override;
    // The status last set (0 before any save).
    int SaveStatus() override;

private:
    // Writes the kept screenshot beside the reports of the information, as the stored
    // measurement names it. False when there is nothing to write or no room for it.
    bool SaveScreenshotImage(IAlignmentReportData* stored, IAlignmentInformation* information);

    int m_saveStatus = 0;
    // What the next save stores: zero position and angles, and a height of no source,
    // until the first capture.
    MutableGeolocation m_capturedGeolocation;
    MutableOrientation m_capturedOrientation;
    Height m_capturedHeight{0.0, HeightSource::Unknown};
    std::unique_ptr<QImage> m_screenshot;

private:
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<CsvReportGenerator> m_csvReportGenerator;
    // The CDM report generator, created and constructed beside the CSV one.
    std::unique_ptr<CdmReportGenerator> m_cdmReportGenerator;
};
