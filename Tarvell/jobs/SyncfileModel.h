#pragma once

#include "IApplicationSubModel.h"
#include "ISyncfileModel.h"

class IPathManager;

// Which report files a REST client has fetched, kept as empty hidden markers beside the
// reports of the reports folder ("." + name + ".sync"). Only the PDF, CSV and work-order
// JSON reports take part; screenshots and other user files are offered by the user-file
// tree instead. The markers are the whole state, so it survives restarts.
class SyncfileModel : public ISyncfileModel, public IApplicationSubModel
{
public:
    SyncfileModel() = default;
    SyncfileModel(const SyncfileModel&) = delete;
    SyncfileModel& operator=(const SyncfileModel&) = delete;

    QJsonArray PendingFiles() override;
    QJsonArray AllFiles() override;
    // Reads only regular files inside the reports folder once ".." and links are
    // resolved; anything else gives nothing with *valid false.
    QByteArray ReadSyncFile(QString path, bool* valid) override;
    // Makes the marker of a file inside the reports folder (the file itself need not
    // exist); true when the marker exists afterwards.
    bool MarkFileSynced(QString path) override;
    // The removals are on the disk when it returns: the report manager calls it before it
    // rewrites the reports.
    bool ClearReportSyncMarkers(IAlignmentInformation* information, QString cdmFileName) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Whether the path lies in the reports folder; *resolvedPath receives it with ".."
    // and links resolved.
    bool IsInReportsDirectory(const QString& path, QString* resolvedPath = nullptr);
    static QString SyncMarkerName(const QString& fileName);
    static bool IsFileSynced(const QString& path);

private:
    QJsonArray ReportFiles(bool pendingOnly);
    IPathManager* Paths() const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
};
