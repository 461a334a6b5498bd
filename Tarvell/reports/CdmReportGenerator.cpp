#include "CdmReportGenerator.h"

#include "AtomicFile.h"
#include "CdmFileNames.h"
#include "CdmReportKeys.h"
#include "CdmTimestamp.h"
#include "IAlignmentTask.h"
#include "IAntennaAlignmentReportData.h"
#include "IApplicationModel.h"
#include "IJob.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IPathAlignmentReportData.h"
#include "IPathInformation.h"
#include "IPathManager.h"
#include "ISiteInformation.h"
#include "MetadataOptions.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "QtJson.h"
#include "ReportFileCommit.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstring>

// The result files: their names, writing a measurement's or a whole job's file, their
// removal with a measurement or a report, and the screenshot a file carries. The
// documents' contents have a source of their own.

using namespace CdmReportKeys;

namespace
{
QJsonObject FirstTestOf(const QString& path)
{
    // Only a regular file of a result file's size: a link is not followed, a FIFO not
    // waited on.
    QJsonDocument document;
    if (OutsideJson::Read(path, CdmFileNames::MaximumFileBytes, &document) != PartitionFiles::ReadResult::Read)
        return QJsonObject();
    const QJsonArray tests = document.object().value(TestsKey).toArray();
    return tests.isEmpty() ? QJsonObject() : tests.first().toObject();
}

// What a result file names for a measurement without its screenshot.
const QString NoImage = QStringLiteral("---");
// How long the end of every antenna's and path's result file name is: "-A-Report.json",
// "-M-Report.json".
const int ReportSuffixLength = QStringLiteral("-A-Report.json").size();

// Whether a result file's test configuration is that of the antenna, or of the path.
bool ConfiguredFor(const QJsonObject& configuration, ISiteInformation* site)
{
    return configuration.value(QStringLiteral("siteId")).toString() == site->SiteIdentifier() &&
           configuration.value(QStringLiteral("sector")).toString() == site->SectorIdentifier() &&
           configuration.value(QStringLiteral("antenna")).toString() == site->AntennaPosition();
}

bool ConfiguredFor(const QJsonObject& configuration, IPathInformation* path)
{
    return configuration.value(QStringLiteral("pathId")).toString() == path->PathIdentifier();
}
}


void CdmReportGenerator::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void CdmReportGenerator::Shutdown()
{
}

// --- file names ---

QString CdmReportGenerator::SiteCdmFileName(const QString& workOrderId, ISiteInformation* site)
{
    if (!site) {
        LogError(QStringLiteral("Null site info"), __LINE__);
        return QString();
    }
    return CdmFileNames::Site(workOrderId, site);
}

QString CdmReportGenerator::PathCdmFileName(const QString& workOrderId, IPathInformation* path)
{
    if (!path) {
        LogError(QStringLiteral("Null path info"), __LINE__);
        return QString();
    }
    return CdmFileNames::Path(workOrderId, path);
}

// --- writing ---

bool CdmReportGenerator::WriteSiteCdm(IAntennaAlignmentReportData* measurement, const QDir& reportFolder,
                                      const QString& workOrderId)
{
    if (!measurement) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return false;
    }
    return WriteMeasurementCdm(
        reportFolder, workOrderId, [&] { return SiteCdmFileName(workOrderId, measurement->SiteInformation()); },
        [&](const QJsonObject& base, MetadataOptions* options) { return BuildSiteTest(base, measurement, options); });
}

bool CdmReportGenerator::WritePathCdm(IPathAlignmentReportData* measurement, const QDir& reportFolder,
                                      const QString& workOrderId)
{
    if (!measurement) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return false;
    }
    return WriteMeasurementCdm(
        reportFolder, workOrderId, [&] { return PathCdmFileName(workOrderId, measurement->PathInformation()); },
        [&](const QJsonObject& base, MetadataOptions* options) { return BuildPathTest(base, measurement, options); });
}

bool CdmReportGenerator::WriteMeasurementCdm(const QDir& reportFolder, const QString& workOrderId,
                                             const std::function<QString()>& fileName,
                                             const std::function<QJsonObject(const QJsonObject& base,
                                                                             MetadataOptions* options)>& buildTest)
{
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    const QJsonObject job = jobs ? jobs->GetJobCdm(workOrderId, &found) : QJsonObject();
    const QString name = fileName();
    if (name.isEmpty()) {
        LogError(QStringLiteral("Unusable CDM file name"), __LINE__);
        return false;
    }
    const QString path = reportFolder.filePath(name);
    MetadataOptions options(path, workOrderId, Unknown, Unknown, nullptr);
    return WriteDocument(path, buildTest(BaseDocument(job, found), &options), &options);
}

// No screen, command or route of the program calls this today. It copies each task's
// test from its result file whole, screenshot and all, so the combined document grows with
// the tasks and with whatever stands in their result files' place: a caller would bound it
// first, by the total of those tests as MergeTestResults bounds a work order's document
// (JobParserModel::MaximumMergedTestBytes), and keep it within CdmFileNames::MaximumFileBytes.
bool CdmReportGenerator::WriteJobCdm(IJob* job)
{
    if (!job) {
        LogError(QStringLiteral("Null job provided"), __LINE__);
        return false;
    }
    const AlignmentInformationType type = job->AlignmentInfoType();
    if (type != AlignmentInformationType::Site && type != AlignmentInformationType::Path)
        return false;
    QVector<IAlignmentTask*>* tasks = job->AlignmentTasks();
    // Without a task there is no report folder to write into.
    if (!tasks || tasks->isEmpty() || !tasks->first()) {
        LogError(QStringLiteral("Job without tasks"), __LINE__);
        return false;
    }
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!paths)
        return false;
    const QDir folder = paths->GetReportDirectory(tasks->first()->Info(), true);

    QStringList sources;
    if (type == AlignmentInformationType::Site) {
        for (IAlignmentTask* task : *tasks) {
            bool isSite = false;
            ISiteInformation* site = task ? task->SiteInfo(&isSite) : nullptr;
            if (isSite && site)
                sources << SiteCdmFileName(QString(), site);
        }
    } else {
        bool isPath = false;
        IPathInformation* path = tasks->first()->PathInfo(&isPath);
        if (isPath && path)
            sources << PathCdmFileName(QString(), path);
    }

    IJobParserModel* jobs = m_applicationModel->GetJobParserModel();
    bool found = false;
    const QJsonObject stored =
        jobs ? jobs->GetJobCdmForSiteOrPath(job->SiteOrPathName(), type, &found) : QJsonObject();
    QJsonObject document = BaseDocument(stored, found);
    QJsonArray tests;
    for (const QString& source : sources) {
        if (source.isEmpty())
            continue;
        const QJsonObject test = FirstTestOf(folder.filePath(source));
        if (!test.isEmpty())
            tests.append(test);
    }
    document.insert(TestsKey, tests);

    const QString name = CdmFileNames::Job(type, job->SiteOrPathName(), job->WorkOrderId());
    if (name.isEmpty()) {
        LogError(QStringLiteral("Unusable CDM file name"), __LINE__);
        return false;
    }
    // The collected file is new to the office: it must be fetched again, and its marker
    // goes before the new file takes its name, so that a crash cannot leave the new file
    // marked as fetched. A marker that stays would mark the new file as fetched: nothing
    // is written then.
    const QString marker = folder.filePath(QLatin1Char('.') + name + QStringLiteral(".sync"));
    const bool marked = PartitionFiles::KindOf(marker) != PartitionFiles::Kind::Missing;
    if (!RemoveIfPresent(marker)) {
        LogError(QStringLiteral("The sync marker of the job's result file could not be removed"), __LINE__);
        return false;
    }
    if (marked)
        AtomicFile::SyncFolder(folder.absolutePath());
    MetadataOptions options(folder.filePath(name), QString(), Unknown, Unknown, nullptr);
    return WriteDocument(folder.filePath(name), document, &options);
}

QJsonObject CdmReportGenerator::BaseDocument(const QJsonObject& jobDocument, bool found)
{
    if (!found)
        return BuildBaseDocument();
    QJsonObject base = jobDocument;
    base.insert(QStringLiteral("assetInfo"), CurrentAssetInfo());
    base.insert(QStringLiteral("cdmVersion"), CdmVersion);
    base.remove(QStringLiteral("checkSum"));
    return base;
}

bool CdmReportGenerator::WriteDocument(const QString& path, const QJsonObject& document, MetadataOptions* options)
{
    QByteArray text = QtJson::Indented(document);
    BuildCdmChecksum(&text);
    AtomicFile target(path, PartitionRoot());
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    if (!ReportFileCommit::FillTemporary(target, text) ||
        !ReportFileCommit::Commit(target, metadata, ReportFileCommit::Kind::Cdm))
        return false;
    // Without its side file the office would file the result without its work order and
    // with its result unknown: the write fails until both are there.
    return ReportFileCommit::WriteSideFile(metadata, options, ReportFileCommit::Kind::Cdm);
}

void CdmReportGenerator::BuildCdmChecksum(QByteArray* text)
{
    if (!text || text->size() <= 2)
        return;
    int close = text->size() - 2;
    while (close > 0 && std::strchr(" \t\n\v\f\r", text->at(close)) && text->at(close) != '\0')
        --close;
    if (close < 2)
        return;
    const QByteArray inner = text->mid(1, close - 1);
    const QByteArray digest = QCryptographicHash::hash(inner, QCryptographicHash::Md5).toHex();
    text->insert(close - 1, QByteArray(",\n    \"checkSum\": \"") + digest + '"');
}

// --- removal ---

bool CdmReportGenerator::RemoveCdmFiles(IPdfReportData* /*report*/, const QDir& reportFolder)
{
    // Nothing is listed through a link in the report folder's place, nor outside the
    // partition.
    if (!PartitionFiles::IsConfinedFolder(PartitionRoot(), reportFolder.absolutePath()) || !reportFolder.exists())
        return true;
    const QStringList files = reportFolder.entryList(QStringList{QStringLiteral("*.json")}, QDir::Files);
    for (const QString& file : files) {
        if (!PartitionFiles::Remove(PartitionRoot(), reportFolder.absolutePath(), file)) {
            LogError(QStringLiteral("Failed to remove CDM file"), __LINE__);
            return false;
        }
    }
    return true;
}

bool CdmReportGenerator::RemoveWithMetadata(const QString& path)
{
    if (!RemoveIfPresent(path))
        return false;
    if (IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr)
        metadata->DeleteMetadata(path);
    return true;
}

bool CdmReportGenerator::RemoveWorkOrderFilesOf(const QDateTime& measurementTime, const QDir& reportFolder,
                                                const std::function<QString(const QString&)>& fileName,
                                                const std::function<bool(const QJsonObject&)>& isOwnTest)
{
    // The database keeps no work order per measurement, and the jobs file need not name
    // every work order whose file is in the folder (the job was deleted, the file cannot be
    // read): the files are found by what they are. One is this antenna's (or path's) file
    // of a work order when its name is the antenna's name for that work order and its test
    // is configured for this antenna: names alone can meet ("S1-A-2-7-A-Report.json" is
    // also antenna 2-7's own file). It holds the deleted measurement when its test time is
    // the measurement's; a file of another measurement stays.
    if (!measurementTime.isValid() || !reportFolder.exists() ||
        !PartitionFiles::IsConfinedFolder(PartitionRoot(), reportFolder.absolutePath()))
        return true;
    const QString own = fileName(QString());
    if (own.size() <= ReportSuffixLength)
        return true;
    // "S1-A-2" + "-" + work order + "-A-Report.json".
    const QString stem = own.left(own.size() - ReportSuffixLength) + QLatin1Char('-');
    const QString suffix = own.right(ReportSuffixLength);
    bool removed = true;
    for (const QString& name : reportFolder.entryList(QStringList{QStringLiteral("*.json")}, QDir::Files)) {
        if (name.size() <= stem.size() + suffix.size() || !name.startsWith(stem, Qt::CaseSensitive) ||
            !name.endsWith(suffix, Qt::CaseSensitive))
            continue;
        const QString workOrderId = name.mid(stem.size(), name.size() - stem.size() - suffix.size());
        if (fileName(workOrderId) != name)
            continue;
        const QString path = reportFolder.filePath(name);
        const QJsonObject test = FirstTestOf(path);
        if (!isOwnTest(test.value(QStringLiteral("configuration")).toObject()))
            continue;
        const QDateTime held = HeldMeasurementTime(path);
        if (!held.isValid() || held.toSecsSinceEpoch() != measurementTime.toSecsSinceEpoch())
            continue;
        if (!RemoveWithMetadata(path))
            removed = false;
    }
    return removed;
}

QDateTime CdmReportGenerator::HeldMeasurementTime(const QString& resultFile)
{
    const QJsonObject results = FirstTestOf(resultFile).value(QStringLiteral("results")).toObject();
    return CdmTimestamp::Parse(results.value(QStringLiteral("testTime")).toString());
}

template <class Measurement, class Information, class Replace>
bool CdmReportGenerator::RemoveMeasurementCdm(QVector<Measurement*>* measurements, int index,
                                              Information* (Measurement::*information)() const, Replace replace)
{
    if (!measurements) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    if (index < 0 || index >= measurements->size()) {
        LogError(QStringLiteral("Index out of bounds"), __LINE__);
        return false;
    }
    Measurement* target = measurements->at(index);
    if (!target || !(target->*information)()) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    QVector<Measurement*> others = *measurements;
    others.remove(index);
    return replace((target->*information)(), target->Time(), others);
}

template <class Measurement>
bool CdmReportGenerator::ReplaceMeasurementCdm(const QDateTime& deletedTime, const QVector<Measurement*>& remaining,
                                               const QDir& reportFolder,
                                               const std::function<bool(Measurement*)>& isSibling,
                                               const std::function<QString(const QString&)>& fileName,
                                               const std::function<bool(const QJsonObject&)>& isOwnTest,
                                               const std::function<bool(Measurement*)>& write)
{
    // A work order's file that still holds the deleted measurement leaves the deletion
    // unfinished: the office would go on fetching a result the technician deleted.
    const bool workOrderFilesGone = RemoveWorkOrderFilesOf(deletedTime, reportFolder, fileName, isOwnTest);

    const qint64 targetTime = deletedTime.toSecsSinceEpoch();
    Measurement* replacement = nullptr;
    for (Measurement* other : remaining) {
        if (!other || !isSibling(other))
            continue;
        const qint64 time = other->Time().toSecsSinceEpoch();
        // A later sibling is the one in the file: it stays as it is.
        if (time > targetTime)
            return workOrderFilesGone;
        if (!replacement || time > replacement->Time().toSecsSinceEpoch())
            replacement = other;
    }
    const QString name = fileName(QString());
    if (name.isEmpty())
        return false;
    // The replacement takes the old file's place in one step, so that the antenna or path
    // never goes without a result file; only its last measurement takes the file with it.
    if (replacement)
        return write(replacement) && workOrderFilesGone;
    if (!RemoveWithMetadata(reportFolder.filePath(name)))
        return false;
    SaveSteps::Passed(SaveStep::CdmRemoved);
    return workOrderFilesGone;
}

bool CdmReportGenerator::RemoveSiteMeasurementCdm(QVector<IAntennaAlignmentReportData*>* measurements, int index,
                                                  const QDir& reportFolder)
{
    return RemoveMeasurementCdm(measurements, index, &IAntennaAlignmentReportData::SiteInformation,
                                [&](ISiteInformation* site, const QDateTime& time,
                                    const QVector<IAntennaAlignmentReportData*>& others) {
                                    return ReplaceSiteMeasurementCdm(site, time, others, reportFolder);
                                });
}

bool CdmReportGenerator::ReplaceSiteMeasurementCdm(ISiteInformation* site, const QDateTime& deletedTime,
                                                   const QVector<IAntennaAlignmentReportData*>& remaining,
                                                   const QDir& reportFolder)
{
    if (!site) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    return ReplaceMeasurementCdm<IAntennaAlignmentReportData>(
        deletedTime, remaining, reportFolder,
        [site](IAntennaAlignmentReportData* other) {
            ISiteInformation* otherSite = other->SiteInformation();
            return otherSite && otherSite->SiteIdentifier() == site->SiteIdentifier()
                   && otherSite->SectorIdentifier() == site->SectorIdentifier()
                   && otherSite->AntennaPosition() == site->AntennaPosition();
        },
        [site](const QString& workOrderId) { return CdmFileNames::Site(workOrderId, site); },
        [site](const QJsonObject& configuration) { return ConfiguredFor(configuration, site); },
        [&](IAntennaAlignmentReportData* replacement) { return WriteSiteCdm(replacement, reportFolder, QString()); });
}

bool CdmReportGenerator::RemovePathMeasurementCdm(QVector<IPathAlignmentReportData*>* measurements, int index,
                                                  const QDir& reportFolder)
{
    return RemoveMeasurementCdm(measurements, index, &IPathAlignmentReportData::PathInformation,
                                [&](IPathInformation* path, const QDateTime& time,
                                    const QVector<IPathAlignmentReportData*>& others) {
                                    return ReplacePathMeasurementCdm(path, time, others, reportFolder);
                                });
}

bool CdmReportGenerator::ReplacePathMeasurementCdm(IPathInformation* path, const QDateTime& deletedTime,
                                                   const QVector<IPathAlignmentReportData*>& remaining,
                                                   const QDir& reportFolder)
{
    if (!path) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    // The list holds one path only: every other measurement is a sibling.
    return ReplaceMeasurementCdm<IPathAlignmentReportData>(
        deletedTime, remaining, reportFolder, [](IPathAlignmentReportData*) { return true; },
        [path](const QString& workOrderId) { return CdmFileNames::Path(workOrderId, path); },
        [path](const QJsonObject& configuration) { return ConfiguredFor(configuration, path); },
        [&](IPathAlignmentReportData* replacement) { return WritePathCdm(replacement, reportFolder, QString()); });
}

bool CdmReportGenerator::RemoveSiteWorkOrderCdms(ISiteInformation* site, const QDateTime& deletedTime,
                                                 const QDir& reportFolder)
{
    if (!site)
        return false;
    return RemoveWorkOrderFilesOf(
        deletedTime, reportFolder, [site](const QString& workOrderId) { return CdmFileNames::Site(workOrderId, site); },
        [site](const QJsonObject& configuration) { return ConfiguredFor(configuration, site); });
}

bool CdmReportGenerator::RemovePathWorkOrderCdms(IPathInformation* path, const QDateTime& deletedTime,
                                                 const QDir& reportFolder)
{
    if (!path)
        return false;
    return RemoveWorkOrderFilesOf(
        deletedTime, reportFolder, [path](const QString& workOrderId) { return CdmFileNames::Path(workOrderId, path); },
        [path](const QJsonObject& configuration) { return ConfiguredFor(configuration, path); });
}

// --- screenshots ---

QString CdmReportGenerator::ImageFilePath(IAlignmentReportData* measurement, IAlignmentInformation* information)
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!measurement || !information || !paths || measurement->ScreenShotFilename().isEmpty())
        return QString();
    return paths->GetReportDirectory(information, true).filePath(measurement->ScreenShotFilename());
}

void CdmReportGenerator::Screenshot(IAlignmentReportData* measurement, IAlignmentInformation* information,
                                    QString* name, QString* data)
{
    // The screenshot goes into a file that the office fetches and decodes: only the
    // regular file that the save wrote, by the PDF's rule for a picture (within the
    // partition's bounds in bytes and declared pixels, a JPEG or PNG as its name says),
    // never what a link in its place points to. Named only when its data goes along: one
    // that is refused is carried as a missing one, logged (a link at its name counts as
    // absent, as it always did). Read once for both members.
    *name = NoImage;
    data->clear();
    const QString path = ImageFilePath(measurement, information);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    const PartitionFiles::PictureResult read = PartitionFiles::LoadPicture(path, &bytes);
    if (read == PartitionFiles::PictureResult::Read) {
        *name = measurement->ScreenShotFilename().section(QLatin1Char('.'), 0, 0);
        *data = QString::fromLatin1(bytes.toBase64());
    } else if (read != PartitionFiles::PictureResult::Missing && read != PartitionFiles::PictureResult::NotRegular) {
        LogError(QStringLiteral("Screenshot %1 %2; the result file carries none").arg(path, PartitionFiles::Describe(read)),
                 __LINE__);
    }
}

bool CdmReportGenerator::RemoveIfPresent(const QString& path) const
{
    return PartitionFiles::Clear(PartitionRoot(), path);
}

QString CdmReportGenerator::PartitionRoot() const
{
    return PartitionFiles::Root(m_applicationModel ? m_applicationModel->GetPathManager() : nullptr);
}

void CdmReportGenerator::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "cdmreportgenerator", line);
}
