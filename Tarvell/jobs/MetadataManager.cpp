/*
 * Describes files on the user partition in JSON. BuildMetadata classifies a file by its name
 * (antenna or path report, image, other) and settles the site or path identifier from the
 * work-order id and the report folder. It then adds instrument details from the preferences, the
 * calibration and the matching work order in the jobs file. WriteMetadata stores that description
 * as a hidden side file beside the file, GetMetadata returns the stored one or builds one on the
 * fly, and DeleteMetadata clears it; all three take the storage lock and accept only paths inside
 * the user-file root. GetTechInfo describes the instrument itself. Every service comes through the
 * application model that Construct stores, so Construct must run first.
 */
#include "MetadataManager.h"

#include "AtomicFile.h"
#include "CdmTimestamp.h"
#include "DevicePath.h"
#include "IApplicationModel.h"
#include "IIntegerSetting.h"
#include "ILogManager.h"
#include "IManufacturerCalibrationModel.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IRevisionManager.h"
#include "ITextSetting.h"
#include "JobsFile.h"
#include "MetadataOptions.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "PathSafety.h"
#include "QtJson.h"
#include "StorageLockGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace
{
const int DefaultReportFolder = 0;
const int ReportsFolder = 2;
const int UserFileRoot = 9;
const int JobsFolder = 12;

const QString AssetType = QStringLiteral("Tarvell");
const QString Model = QStringLiteral("KTX-2000");
const QString UnknownMarker = QStringLiteral("UNKOWN");
const char* const BluetoothAddressFile = "/sys/class/bluetooth/hci0/address";

// Side files are a few hundred bytes; anything near this is not one of ours.
const qint64 MaximumSideFileBytes = 16 * 1024 * 1024;

// Whole-name matches: "." also takes "-", and no line end may hide after the name.
QRegularExpression WholeName(const QString& pattern)
{
    // The pattern is wrapped in (?:...) so that an alternation inside it stays within both
    // anchors. With DotMatchesEverythingOption a "." also takes a line feed, so a name holding one
    // is still judged as a whole.
    return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"),
                              QRegularExpression::DotMatchesEverythingOption);
}

QString Text(const QJsonObject& object, const char* key)
{
    // A missing or non-string member gives an empty string.
    return object.value(QLatin1String(key)).toString();
}

// The hardware version a client knows the board by.
int HardwareVersion(HardwareRevision_t revision)
{
    // Revisions other than these four give 0, which GetTechInfo reports as hardware version "0".
    switch (revision) {
    case HardwareRevisionDevelopmentHost: return 1;
    case HardwareRevision8: return 8;
    case HardwareRevision9: return 9;
    case HardwareRevision10: return 10;
    default: return 0;
    }
}

QString DateText(const QDate& date)
{
    // The date becomes a local-midnight timestamp before formatting.
    return CdmTimestamp::Format(QDateTime(date, QTime(0, 0), Qt::LocalTime));
}
}

void MetadataManager::Construct(IApplicationModel* applicationModel)
{
    // The model is stored before anything else because Paths() reads it. Without the lock, the
    // cleanup is skipped for this run.
    m_applicationModel = applicationModel;
    IPathManager* paths = Paths();
    StorageLockGuard lock(paths);
    if (!lock)
        return;
    // Writes cut short by a crash or a power cut leave hidden temporaries beside the
    // reports and their side files; each report folder is one level below the reports
    // directory. A folder that a USB host made at a temporary's name goes out of the way
    // as well.
    const QString root = PartitionFiles::Root(paths);
    AtomicFile::RemoveStaleTemporaries(paths->GetDirectory(DefaultReportFolder).absolutePath(), root);
    const QDir reports = paths->GetDirectory(ReportsFolder);
    AtomicFile::RemoveStaleTemporaries(reports.absolutePath(), root);
    // Only folders directly under the reports directory are swept. Symbolic links are not listed,
    // so none is followed.
    for (const QString& folder : reports.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        AtomicFile::RemoveStaleTemporaries(reports.filePath(folder), root);
}

void MetadataManager::Shutdown()
{
}

bool MetadataManager::IsUserFile(const QString& path, QString* resolvedPath)
{
    IPathManager* paths = Paths();
    // A null path manager (no model stored) rejects every path.
    if (!paths)
        return false;
    return PathSafety::IsInside(paths->GetDirectory(UserFileRoot).absolutePath(), path, resolvedPath);
}

QString MetadataManager::MetadataFilePath(const QString& path)
{
    const QFileInfo info(path);
    // Example: "/data/S1/S1-A-Report.pdf" gives "/data/S1/.S1-A-Report.pdf.metadata". The leading
    // dot hides the side file, and the added ending keeps its name apart from the file's.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".metadata");
}

MetadataManager::FileClassification MetadataManager::ClassifyFile(const QString& fileName)
{
    // Each identifier is capped at 256 characters. Extensions match case-sensitively, so
    // "S1-A-Report.PDF" is not test data and ends up as Other.
    static const QRegularExpression antennaReport = WholeName(QStringLiteral("(.{1,256})-A-Report\\.(pdf|csv|json)"));
    static const QRegularExpression pathReport = WholeName(QStringLiteral("(.{1,256})-M-Report\\.(pdf|csv|json)"));

    FileClassification classification;
    // The antenna pattern is tried first, and the path pattern only when it fails. match is
    // reused, so the code below reads whichever pattern matched. Example: "S1-A-Report.pdf" gives
    // Antenna, Pdf and identifier "S1".
    QRegularExpressionMatch match = antennaReport.match(fileName);
    if (match.hasMatch()) {
        classification.testKind = TestKind::Antenna;
    } else {
        match = pathReport.match(fileName);
        if (match.hasMatch())
            classification.testKind = TestKind::Path;
    }
    if (match.hasMatch()) {
        classification.hasTestKind = true;
        classification.testData = true;
        const QString extension = match.captured(2);
        if (extension == QLatin1String("pdf")) {
            classification.format = FileFormat::Pdf;
            classification.identifier = match.captured(1);
        } else if (extension == QLatin1String("csv")) {
            classification.format = FileFormat::Csv;
            classification.identifier = match.captured(1);
        } else {
            // Work-order reports carry sector, antenna and work order in the name too.
            classification.format = FileFormat::Json;
            // Example: the captured "S1-A1-WO7" becomes "S1".
            classification.identifier = ExtractLeadingIdentifier(match.captured(1));
        }
        return classification;
    }
    // Only the report names above carry test data. Other files are told apart by their lower-cased
    // suffix, so "A.PNG" is an Image while "A.jpeg" is Other.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    classification.format =
        suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ? FileFormat::Image : FileFormat::Other;
    return classification;
}

QString MetadataManager::ExtractLeadingIdentifier(const QString& baseName)
{
    // Tried from most parts to fewest; the first match wins. Each part takes 1 to 24 characters,
    // "-" included, so the first group stays greedy: "a-b-c-d-e" gives "a-b", and "S1-A1-WO7"
    // gives "S1". A name over 24 characters with no dash matches nothing and gives an empty
    // string.
    static const QRegularExpression patterns[] = {
        WholeName(QStringLiteral("(.{1,24})-(.{1,24})-(.{1,24})-(.{1,24})")),
        WholeName(QStringLiteral("(.{1,24})-(.{1,24})-(.{1,24})")),
        WholeName(QStringLiteral("(.{1,24})-(.{1,24})")),
        WholeName(QStringLiteral("(.{1,24})")),
    };
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(baseName);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

QString MetadataManager::MetadataTypeName(const FileClassification* classification)
{
    // A null classification is treated as an unknown file.
    if (!classification)
        return QStringLiteral("MISC.File");
    switch (classification->format) {
    case FileFormat::Pdf:
    case FileFormat::Csv:
    case FileFormat::Json:
        if (classification->hasTestKind)
            return classification->testKind == TestKind::Antenna ? QStringLiteral("TESTDATA.AntennaAlign")
                                                                 : QStringLiteral("TESTDATA.MicrowaveAlign");
        return QStringLiteral("MISC.File");
    case FileFormat::Image: return QStringLiteral("MISC.Image");
    default: return QStringLiteral("MISC.File");
    }
}

QString MetadataManager::MetadataMimeType(const FileClassification* classification)
{
    if (!classification)
        return QStringLiteral("application/octet-stream");
    switch (classification->format) {
    case FileFormat::Pdf: return QStringLiteral("application/pdf");
    case FileFormat::Csv: return QStringLiteral("text/csv");
    case FileFormat::Json: return QStringLiteral("application/json");
    // Images fall here too, so they are sent as generic bytes even though their type name is
    // MISC.Image.
    default: return QStringLiteral("application/octet-stream");
    }
}

QJsonObject MetadataManager::BuildMetadata(MetadataOptions* options, bool* ok)
{
    // ok is cleared before the null check, so a caller passing only a null options still sees
    // false. ok turns true as soon as the file exists, before any other step.
    if (ok)
        *ok = false;
    if (!options || !ok) {
        LogError(QStringLiteral("One or more null input pointers"), __LINE__);
        return QJsonObject();
    }
    const QFileInfo file(options->GetFullFilename());
    if (!file.exists())
        return QJsonObject();
    *ok = true;
    FileClassification classification = ClassifyFile(file.fileName());
    // A work-order report names the work order after its antenna or path. A work order
    // such as "WO-2611" holds a "-" of its own, which the name patterns would take for
    // part of the site or path: read the identifier from the name without the work order.
    const QString workOrderId = options->GetWorkOrderId();
    if (classification.format == FileFormat::Json && !workOrderId.isEmpty()) {
        const QString ending = QLatin1Char('-') + workOrderId +
                               (classification.testKind == TestKind::Antenna ? QStringLiteral("-A-Report.json")
                                                                             : QStringLiteral("-M-Report.json"));
        // Example: with work order "WO-26-11", the name patterns alone give "S1-A1" for
        // "S1-A1-WO-26-11-A-Report.json", because the four-part pattern lets its first part keep a
        // dash. Chopping "-WO-26-11-A-Report.json" leaves "S1-A1", whose leading part is "S1". The
        // size test guarantees at least one character is left to read.
        if (file.fileName().size() > ending.size() && file.fileName().endsWith(ending))
            classification.identifier = ExtractLeadingIdentifier(file.fileName().chopped(ending.size()));
    }
    // A report in its report folder belongs to the site or path the folder is named after:
    // an identifier may hold "-" ("S-1"), where the name patterns would cut it short. The
    // patterns serve the files elsewhere.
    if (classification.testData) {
        // The folder rule runs last, so it overrides both name-based identifiers. It returns empty
        // text, leaving them in place, when the folder does not qualify.
        const QString owner = ReportFolderIdentifier(file, classification.testKind);
        if (!owner.isEmpty())
            classification.identifier = owner;
    }
    // Either pointer may be null. Every field that needs one then falls back to empty text or 0.
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;

    // On Linux the toolkit's "creation" time of a file is its last status change; the
    // birth time is not what the office systems were given.
    const QString created = CdmTimestamp::Format(file.metadataChangeTime());
    QJsonObject top;
    top.insert(QStringLiteral("name"), file.fileName());
    top.insert(QStringLiteral("fileUri"), file.absoluteFilePath());
    top.insert(QStringLiteral("techId"),
               preferences && preferences->GetTechIdSetting() ? preferences->GetTechIdSetting()->GetValue() : QString());
    top.insert(QStringLiteral("type"), MetadataTypeName(&classification));
    top.insert(QStringLiteral("format"), MetadataMimeType(&classification));
    top.insert(QStringLiteral("fileSize"), file.size());
    top.insert(QStringLiteral("createdOn"), created);
    // Both dates take the same status-change time; no separate modification time is read.
    top.insert(QStringLiteral("modifiedOn"), created);
    // True only for JSON reports.
    top.insert(QStringLiteral("cdm"), classification.format == FileFormat::Json);
    // Files other than reports end here, with an empty "info" and none of the instrument or
    // work-order fields.
    if (!classification.testData) {
        top.insert(QStringLiteral("info"), QJsonObject());
        return top;
    }

    // Without preferences or the setting, the serial is "0". The same text fills both uniqueId and
    // serialNo.
    const QString serial = QString::number(
        preferences && preferences->GetSerialNumberSetting() ? preferences->GetSerialNumberSetting()->GetValue() : 0);
    const QString version = m_applicationModel ? m_applicationModel->GetVersionString() : QString();
    QJsonObject info;
    info.insert(QStringLiteral("assetType"), AssetType);
    info.insert(QStringLiteral("model"), Model);
    info.insert(QStringLiteral("swVersion"), version);
    info.insert(QStringLiteral("uniqueId"), serial);
    info.insert(QStringLiteral("serialNo"), serial);
    top.insert(QStringLiteral("swVersion"), version);

    if (IManufacturerCalibrationModel* calibration =
            m_applicationModel ? m_applicationModel->GetManufacturerCalibrationModel() : nullptr) {
        bool valid = false;
        // The date is added only when the model marks it valid; otherwise neither calibrationDate
        // key appears.
        const QDate date = calibration->GetCalibrationDate(&valid);
        if (valid) {
            info.insert(QStringLiteral("calibrationDate"), DateText(date));
            top.insert(QStringLiteral("calibrationDate"), DateText(date));
        }
    }

    // Path reports file the identifier under pathId and antenna reports under siteId. The same
    // text also becomes the location.
    const QString idKey = classification.testKind == TestKind::Antenna ? QStringLiteral("siteId") : QStringLiteral("pathId");
    info.insert(idKey, classification.identifier);
    top.insert(idKey, classification.identifier);
    top.insert(QStringLiteral("location"), classification.identifier);

    bool resultSet = false;
    const QString result = options->GetResultsString(&resultSet);
    // An unset result is written as "none" rather than left out. An unset test time or location is
    // left out instead.
    top.insert(QStringLiteral("result"), resultSet ? result : QStringLiteral("none"));
    bool testTimeSet = false;
    const QString testTime = options->GetTestTimeString(&testTimeSet);
    if (testTimeSet)
        info.insert(QStringLiteral("testTime"), testTime);
    bool located = false;
    // Both the flag and a non-null pointer are required before the position is read.
    if (IGeolocation* location = options->GetMeasurementLocation(&located); located && location) {
        top.insert(QStringLiteral("latitude"), location->LatitudeInDegreesNorth());
        top.insert(QStringLiteral("longitude"), location->LongitudeInDegreesEast());
    }

    bool jobFound = false;
    // An empty work-order id, a missing or unparsable jobs file, or no matching job all leave
    // jobFound false. In that case no work-order fields are added.
    const QJsonObject workflow = StoredWorkflow(options->GetWorkOrderId(), &jobFound);
    if (jobFound) {
        top.insert(QStringLiteral("workOrderId"), Text(workflow, "workOrderId"));
        // QJsonObject::insert replaces an existing key. A workflowId from the options therefore
        // overrides the stored one, and a stored techInfo replaces the techId taken from the
        // preferences.
        if (workflow.contains(QLatin1String("workflowId")))
            top.insert(QStringLiteral("workflowId"), workflow.value(QLatin1String("workflowId")).toInt());
        bool workflowIdSet = false;
        const int workflowId = options->GetWorkflowId(&workflowIdSet);
        if (workflowIdSet)
            top.insert(QStringLiteral("workflowId"), workflowId);
        if (workflow.contains(QLatin1String("techInfo")))
            top.insert(QStringLiteral("techId"), Text(workflow.value(QLatin1String("techInfo")).toObject(), "techId"));
        if (workflow.contains(QLatin1String("contractorId"))) {
            info.insert(QStringLiteral("contractorId"), Text(workflow, "contractorId"));
            top.insert(QStringLiteral("contractorId"), Text(workflow, "contractorId"));
        }
        if (workflow.contains(QLatin1String("customerInfo")))
            info.insert(QStringLiteral("customerInfo"), workflow.value(QLatin1String("customerInfo")).toObject());
    }
    top.insert(QStringLiteral("info"), info);
    return top;
}

bool MetadataManager::WriteMetadata(MetadataOptions* options)
{
    if (!options)
        return false;
    // Every step below runs under the storage lock. Without the lock, nothing is written and false
    // is returned.
    StorageLockGuard lock(Paths());
    if (!lock)
        return false;
    // Only files among the user files get a side file, and it is written beside the file
    // the path resolves to.
    QString resolved;
    if (!IsUserFile(options->GetFullFilename(), &resolved))
        return false;
    bool ok = false;
    // BuildMetadata fails when the file no longer exists, so no side file is written for a missing
    // file.
    const QJsonObject document = BuildMetadata(options, &ok);
    if (!ok)
        return false;
    // The side file goes beside the resolved path, not beside the name as given.
    return PartitionFiles::Write(PartitionFiles::Root(Paths()), MetadataFilePath(resolved),
                                 QtJson::Indented(document));
}

QJsonObject MetadataManager::GetMetadata(QString path, bool* found)
{
    // Without a flag nothing is read, since there would be no way to tell found from not found.
    if (!found)
        return QJsonObject();
    *found = false;
    StorageLockGuard lock(Paths());
    if (!lock)
        return QJsonObject();
    QString resolved;
    if (!IsUserFile(path, &resolved))
        return QJsonObject();

    // Only a regular side file of a side file's size is read: a link is not followed, a
    // FIFO not waited on. Whatever else stands at its name is a side file that says nothing.
    QJsonDocument stored;
    const PartitionFiles::ReadResult side =
        OutsideJson::Read(MetadataFilePath(resolved), MaximumSideFileBytes, &stored);
    // Any result other than Missing counts as a stored side file, and whatever stored holds is
    // returned as an object. found then depends only on whether the described file itself still
    // exists.
    if (side != PartitionFiles::ReadResult::Missing) {
        *found = QFileInfo::exists(resolved);
        return stored.object();
    }
    // With no side file, a description is built on the fly and not stored. Without a work order it
    // carries no work-order fields, and found is true exactly when the file exists.
    MetadataOptions options(resolved, QString(), UnknownMarker, UnknownMarker, nullptr);
    bool ok = false;
    const QJsonObject document = BuildMetadata(&options, &ok);
    *found = ok;
    return document;
}

bool MetadataManager::DeleteMetadata(QString path)
{
    StorageLockGuard lock(Paths());
    if (!lock)
        return false;
    if (!IsUserFile(path, nullptr))
        return false;
    // True once no side file stands there, so that no report is replaced beside a side
    // file that describes the one it replaces. The side file of the name given goes, a link
    // as a link, a folder out of the way, never one that a link in the report's place
    // leads to.
    return PartitionFiles::Clear(PartitionFiles::Root(Paths()), MetadataFilePath(path));
}

QJsonObject MetadataManager::GetTechInfo()
{
    // Each service may be missing; its fields then fall back to 0, empty text or hardware version
    // "0".
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const int serial =
        preferences && preferences->GetSerialNumberSetting() ? preferences->GetSerialNumberSetting()->GetValue() : 0;
    const QString gnssFirmware = preferences && preferences->GetGnssFirmwareVersionSetting()
                                     ? preferences->GetGnssFirmwareVersionSetting()->GetValue()
                                     : QString();
    IRevisionManager* revisions = m_applicationModel ? m_applicationModel->GetRevisionManager() : nullptr;
    const QString hardwareVersion =
        QString::number(HardwareVersion(revisions ? revisions->GetHardwareRevision() : HardwareRevisionUnrecognised));

    QJsonObject document;
    document.insert(QStringLiteral("assetType"), AssetType);
    document.insert(QStringLiteral("model"), Model);
    document.insert(QStringLiteral("uniqueId"), QString::number(serial));
    document.insert(QStringLiteral("swVersion"), m_applicationModel ? m_applicationModel->GetVersionString() : QString());
    document.insert(QStringLiteral("hwVersion"), hardwareVersion);
    document.insert(QStringLiteral("manufacturer"), QStringLiteral("CORVANE Solutions"));

    // A calibration date that cannot be read is sent as 0: a number is expected there.
    qint64 calibrationMs = 0;
    if (IManufacturerCalibrationModel* calibration =
            m_applicationModel ? m_applicationModel->GetManufacturerCalibrationModel() : nullptr) {
        bool valid = false;
        const QDate date = calibration->GetCalibrationDate(&valid);
        // Only a valid date-time replaces the 0: an invalid QDate makes midnight invalid.
        const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
        if (midnight.isValid())
            calibrationMs = midnight.toMSecsSinceEpoch();
    }
    // Stored as a JSON number through double. Millisecond counts of this size lie well within the
    // 2^53 that a double holds exactly.
    document.insert(QStringLiteral("calibrationDate"), double(calibrationMs));

    // A fixed instant, twelve hours after local midnight of its date, serves as both the
    // manufacture date and the factory-reset date.
    const qint64 manufactured =
        QDateTime(QDate(2017, 1, 1), QTime(0, 0), Qt::LocalTime).addSecs(43200).toMSecsSinceEpoch();
    document.insert(QStringLiteral("mfgDate"), double(manufactured));
    document.insert(QStringLiteral("factoryResetDate"), double(manufactured));

    QFile address(DevicePath::Map(QString::fromLatin1(BluetoothAddressFile)));
    // When the address file cannot be opened, the macAddress key is left out. At most 4096 bytes
    // are read, the text is cut at the first NUL, and line feeds are removed, which drops the
    // trailing line feed of a sysfs value.
    if (address.open(QIODevice::ReadOnly)) {
        QByteArray bytes = address.read(4096);
        address.close();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        document.insert(QStringLiteral("macAddress"), QString::fromUtf8(bytes).remove(QLatin1Char('\n')));
    }

    const QJsonObject hardware{{QStringLiteral("name"), AssetType},
                               {QStringLiteral("description"), QStringLiteral("Tarvell Antenna Aligner")},
                               {QStringLiteral("model"), Model},
                               {QStringLiteral("version"), hardwareVersion}};
    // hardwareInfo and modulesInfo are arrays holding one entry each.
    document.insert(QStringLiteral("hardwareInfo"), QJsonArray{hardware});

    // The GNSS model name depends only on whether the firmware text is exactly "N/A"; any other
    // text, empty included, selects the other name. Its uniqueId is the serial as a number, while
    // the top-level uniqueId is text.
    const QJsonObject gnss{
        {QStringLiteral("assetType"), QStringLiteral("gnss")},
        {QStringLiteral("uniqueId"), serial},
        {QStringLiteral("model"), gnssFirmware == QLatin1String("N/A") ? QStringLiteral("hemisphere") : QStringLiteral("mosaic")},
        {QStringLiteral("swVersion"), gnssFirmware}};
    document.insert(QStringLiteral("modulesInfo"), QJsonArray{gnss});
    return document;
}

// Returns the report folder's name without its suffix when three conditions hold: the folder is
// named "<id>-A-Report" (or "-M-Report" for path tests), the file name starts with "<id>-", and
// the folder sits directly in the reports directory. Example:
// ".../reports/S-1-A-Report/S-1-A1-A-Report.pdf" gives "S-1". Any failure gives empty text.
QString MetadataManager::ReportFolderIdentifier(const QFileInfo& file, TestKind kind) const
{
    IPathManager* paths = Paths();
    if (!paths)
        return QString();
    const QDir folder = file.absoluteDir();
    const QString suffix = kind == TestKind::Antenna ? QStringLiteral("-A-Report") : QStringLiteral("-M-Report");
    const QString folderName = folder.dirName();
    if (folderName.size() <= suffix.size() || !folderName.endsWith(suffix))
        return QString();
    const QString identifier = folderName.chopped(suffix.size());
    if (!file.fileName().startsWith(identifier + QLatin1Char('-')))
        return QString();
    // canonicalFilePath resolves links and is empty for a missing path. A missing reports
    // directory therefore never matches, and a folder reached through a link counts only if it
    // really lies there.
    const QString reports = QFileInfo(paths->GetDirectory(ReportsFolder).absolutePath()).canonicalFilePath();
    const QString parent = QFileInfo(folder.absolutePath() + QStringLiteral("/..")).canonicalFilePath();
    return !reports.isEmpty() && parent == reports ? identifier : QString();
}

IPathManager* MetadataManager::Paths() const
{
    // Null until Construct has stored a model.
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}

QJsonObject MetadataManager::StoredWorkflow(const QString& workOrderId, bool* found) const
{
    *found = false;
    IPathManager* paths = Paths();
    if (!paths || workOrderId.isEmpty())
        return QJsonObject();
    const JobsFile jobs(paths->GetDirectory(JobsFolder).filePath(QStringLiteral("tarvell-jobs.json")));
    bool read = false;
    const QJsonArray stored = jobs.ReadCdmArray(&read);
    if (!read)
        return QJsonObject();
    // A matching job without a workflow object yields an empty object, with found still true.
    return JobsFile::FindJob(stored, workOrderId, found).value(QLatin1String("workflow")).toObject();
}

void MetadataManager::LogError(const QString& message, int line) const
{
    // Without a model or a log manager, the message is dropped.
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "metadatamanager", line);
}
