#pragma once

#include "IApplicationSubModel.h"
#include "IReportManager.h"

#include <memory>

class CdmReportGenerator;
class CsvReportGenerator;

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

    // Deletes from the database the measurements of every site and path whose report
    // folder no longer exists (the technician deleted it over USB, say). Nothing while
    // the data partition is exported; under the storage lock otherwise.
    void RemoveOrphanedReports();

private:
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<CsvReportGenerator> m_csvReportGenerator;
    // The CDM report generator, created and constructed beside the CSV one.
    std::unique_ptr<CdmReportGenerator> m_cdmReportGenerator;
};
