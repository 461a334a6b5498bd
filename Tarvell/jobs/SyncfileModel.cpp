#include "SyncfileModel.h"

void SyncfileModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void SyncfileModel::Shutdown()
{
}

QJsonArray SyncfileModel::PendingFiles()
{
    return QJsonArray();
}

QJsonArray SyncfileModel::AllFiles()
{
    return QJsonArray();
}

QByteArray SyncfileModel::ReadSyncFile(QString, bool* valid)
{
    if (valid)
        *valid = false;
    return QByteArray();
}

bool SyncfileModel::MarkFileSynced(QString)
{
    return false;
}

bool SyncfileModel::ClearReportSyncMarkers(IAlignmentInformation*, QString)
{
    return false;
}
