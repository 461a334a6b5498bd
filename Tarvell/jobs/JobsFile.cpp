/*
 * Keeps the work orders in one JSON file with a single "cdm" array. Reads take the whole file,
 * bounded by MaximumBytes before parsing. A write first uses ReadsBack to measure the indented
 * form, for the file and for each result file a work order would grow into, and only then replaces
 * the file through AtomicFile. FindJob searches an array already read, so one read can serve
 * several look-ups.
 */
#include "JobsFile.h"

#include "AtomicFile.h"
#include "CdmFileNames.h"
#include "OutsideJson.h"
#include "QtJson.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
const QString CdmKey = QStringLiteral("cdm");
}

JobsFile::JobsFile(const QString& path)
    : m_path(path)
{
}

bool JobsFile::Exists() const
{
    return QFileInfo::exists(m_path);
}

QJsonArray JobsFile::ReadCdmArray(bool* read) const
{
    if (!read)
        return QJsonArray();
    *read = false;
    QFile file(m_path);
    if (!file.exists() || file.size() > MaximumBytes || !file.open(QIODevice::ReadOnly))
        return QJsonArray();
    // The size was checked first: reading a bounded length would reserve that length.
    const QByteArray bytes = file.readAll();
    file.close();
    // readAll reads to the end, so a file that grew after the size check is caught here.
    if (bytes.size() > MaximumBytes)
        return QJsonArray();
    QJsonParseError error;
    const QJsonDocument document = OutsideJson::Parse(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonArray();
    *read = true;
    // A top level that is not an object, or that has no array under "cdm", still counts as read
    // and yields an empty array.
    return document.object().value(CdmKey).toArray();
}

bool JobsFile::ReadsBack(const QJsonArray& jobs, QString* why)
{
    // Fills *why only when a place for it was given, and returns false so each check can return it
    // directly.
    const auto refuse = [why](const QString& what, qint64 has, qint64 bound) {
        if (why)
            *why = QStringLiteral("%1 would hold %2, more than the %3 that the program reads").arg(what).arg(has).arg(bound);
        return false;
    };
    // Each work order measured once, for its result files and as an element of the file.
    QtJson::ContainerExtent list;
    for (const QJsonValue& job : jobs) {
        const QtJson::Extent order = QtJson::IndentedExtent(job);
        // A work order of N indented bytes passes only while N + ResultRoomBytes stays at most
        // CdmFileNames::MaximumFileBytes.
        if (order.DocumentBytes() + ResultRoomBytes > CdmFileNames::MaximumFileBytes)
            return refuse(QStringLiteral("A result file's bytes"), order.DocumentBytes() + ResultRoomBytes,
                          CdmFileNames::MaximumFileBytes);
        if (order.values + ResultRoomValues > OutsideJson::MaximumValues)
            return refuse(QStringLiteral("A result file's values"), order.values + ResultRoomValues,
                          OutsideJson::MaximumValues);
        list.AddElement(order);
    }
    // The file's extent is assembled from the element extents already measured, so the array is
    // not serialised a second time.
    QtJson::ContainerExtent top;
    top.AddMember(CdmKey, list.Result());
    const QtJson::Extent file = top.Result();
    if (file.DocumentBytes() > MaximumBytes)
        return refuse(QStringLiteral("The jobs file's bytes"), file.DocumentBytes(), MaximumBytes);
    if (file.values > OutsideJson::MaximumValues)
        return refuse(QStringLiteral("The jobs file's values"), file.values, OutsideJson::MaximumValues);
    return true;
}

bool JobsFile::Write(const QJsonArray& jobs, bool* opened, QString* refused)
{
    // Cleared first, so a refusal by ReadsBack reports the file as not opened.
    if (opened)
        *opened = false;
    if (!ReadsBack(jobs, refused))
        return false;
    // Only the job array is kept; whatever else stood at the top level goes.
    return AtomicFile::Write(m_path, QtJson::Indented(QJsonObject{{CdmKey, jobs}}), opened);
}

// found is written without a null check. The match is exact and case-sensitive. A job with a
// missing workflow reads as the empty id, which never matches because empty ids are turned away
// first.
QJsonObject JobsFile::FindJob(const QJsonArray& jobs, const QString& workOrderId, bool* found)
{
    *found = false;
    if (workOrderId.isEmpty())
        return QJsonObject();
    for (const QJsonValue& entry : jobs) {
        const QJsonObject job = entry.toObject();
        if (job.value(QLatin1String("workflow")).toObject().value(QLatin1String("workOrderId")).toString() == workOrderId) {
            *found = true;
            return job;
        }
    }
    return QJsonObject();
}
