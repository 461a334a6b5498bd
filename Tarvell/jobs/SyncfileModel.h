#pragma once

#include "IApplicationSubModel.h"
#include "ISyncfileModel.h"

// Which report files a REST client has fetched, kept as empty hidden markers beside the
// reports of the reports folder. Only the PDF, CSV and work-order JSON reports take part;
// screenshots and other user files are offered by the user-file tree instead.
class SyncfileModel : public ISyncfileModel, public IApplicationSubModel
{
public:
    SyncfileModel() = default;
    SyncfileModel(const SyncfileModel&) = delete;
    SyncfileModel& operator=(const SyncfileModel&) = delete;

    QJsonArray PendingFiles() override;
    QJsonArray AllFiles() override;
    QByteArray ReadSyncFile(QString path, bool* valid) override;
    bool MarkFileSynced(QString path) override;
    bool ClearReportSyncMarkers(IAlignmentInformation* information, QString cdmFileName) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    IApplicationModel* m_applicationModel = nullptr;
};
