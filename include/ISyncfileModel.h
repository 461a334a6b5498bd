#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

class IAlignmentInformation;

// Which report files (PDF, CSV, work-order JSON) a REST client has already fetched. A
// fetched file gets an empty hidden marker beside it ("." + name + ".sync"); rewriting a
// site's or path's reports removes the markers, so the files are pending again.
class ISyncfileModel
{
public:
    // The metadata documents of the report files without a marker.
    virtual QJsonArray PendingFiles() = 0;
    // The metadata documents of every report file.
    virtual QJsonArray AllFiles() = 0;
    // The whole content of a regular file of at most 64 MiB in the reports folder; *valid
    // tells whether it was read. The office's download reads a report in pieces instead.
    virtual QByteArray ReadSyncFile(QString path, bool* valid) = 0;
    // Creates the file's marker; false when it could not be made.
    virtual bool MarkFileSynced(QString path) = 0;
    // Removes the markers of the site's or path's PDF and CSV reports and of the named
    // work-order report; false when one of them stays (the reports must not be rewritten
    // then: a new report beside its marker would count as fetched).
    virtual bool ClearReportSyncMarkers(IAlignmentInformation* information, QString cdmFileName) = 0;

    virtual ~ISyncfileModel() = default;
};
