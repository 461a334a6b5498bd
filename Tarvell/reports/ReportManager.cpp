#include "ReportManager.h"

#include "CdmReportGenerator.h"
#include "CsvReportGenerator.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include <QDebug>

ReportManager::ReportManager()
    : m_csvReportGenerator(std::make_unique<CsvReportGenerator>())
    , m_cdmReportGenerator(std::make_unique<CdmReportGenerator>())
{
}

ReportManager::~ReportManager() = default;

void ReportManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_csvReportGenerator->Construct(applicationModel);
    m_cdmReportGenerator->Construct(applicationModel);
}

void ReportManager::Shutdown()
{
}

ICdmReportGenerator* ReportManager::GetCdmReportGenerator()
{
    return m_cdmReportGenerator.get();
}

void ReportManager::RemoveOrphanedReports()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    IAlignmentDatabaseManager* databases =
        m_applicationModel ? m_applicationModel->GetAlignmentDatabaseManager() : nullptr;
    if (!paths || !databases || !paths->IsStorageAvailable())
        return;
    IAlignmentDatabase* database = databases->GetDatabase();
    if (!database)
        return;

    paths->LockStorage();
    for (QString site : database->GetSiteIdentifiers()) {
        SiteInformation information(site, QString(), QString(), 0.0f, 0.0f, 0.0f);
        if (paths->GetReportDirectory(&information, false).exists())
            continue;
        qDebug().noquote() << QStringLiteral("Deleting site ") + site;
        QString allSectors;
        database->DeleteReportsBySiteAndSector(site, allSectors);
    }
    for (QString path : database->GetPathIdentifiers()) {
        PathInformation information(path, 0.0, 0.0, 0.0);
        if (paths->GetReportDirectory(&information, false).exists())
            continue;
        qDebug().noquote() << QStringLiteral("Deleting path ") + path;
        database->DeleteReportsByPath(path);
    }
    paths->UnlockStorage();
}
