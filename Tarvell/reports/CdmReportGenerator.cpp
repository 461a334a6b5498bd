#include "CdmReportGenerator.h"

#include "AlignmentCalculator.h"
#include "AtomicFile.h"
#include "CdmFileNames.h"
#include "CdmTimestamp.h"
#include "CoordinateFormatSetting.h"
#include "IAlignmentTask.h"
#include "IAntennaAlignmentReportData.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IDatumFormatSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IGeoidFormatSetting.h"
#include "IHeight.h"
#include "IJob.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "INumericSetting.h"
#include "IPathAlignmentReportData.h"
#include "IPathInformation.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "ISiteInformation.h"
#include "IULongSetting.h"
#include "Job.h"
#include "MetadataOptions.h"
#include "QtJson.h"
#include "ReportFileCommit.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegExp>

#include <cmath>
#include <cstring>

namespace
{
const QString CdmVersion = QStringLiteral("2.1");
const QString SchemaVersion = QStringLiteral("1.1.1");
const QString Unknown = QStringLiteral("UNKOWN");
const QString NoImage = QStringLiteral("---");
const QLatin1String TestsKey("tests");

template <typename T>
const T* CurrentValue(const IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<const T*>(setting->GetCurrentValue()) : nullptr;
}

QString AsciiName(const IEnumeratedSetting* setting)
{
    const IEnumeratedSettingValue* value = setting ? setting->GetCurrentValue() : nullptr;
    return value ? value->AsciiMetadataName() : QString();
}

bool Flag(const IBooleanSetting* setting)
{
    return setting && setting->GetValue();
}

double Number(const INumericSetting* setting)
{
    return setting ? setting->GetValue() : 0.0;
}

// Reports always carry a latitude and a longitude: geocentric and Lambert coordinates
// give way to the first format of the list, decimal degrees.
const CoordinateFormatSetting* ReportCoordinateFormat(IPreferencesModel* preferences)
{
    const IEnumeratedSetting* formats = preferences ? preferences->GetCoordinateFormatSetting() : nullptr;
    const CoordinateFormatSetting* format = CurrentValue<CoordinateFormatSetting>(formats);
    if (formats && (!format || !format->isGeodetic()))
        format = dynamic_cast<const CoordinateFormatSetting*>(formats->GetAvailableValue(0));
    return format;
}

QJsonObject FirstTestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    const QJsonArray tests = QJsonDocument::fromJson(file.readAll()).object().value(TestsKey).toArray();
    return tests.isEmpty() ? QJsonObject() : tests.first().toObject();
}

bool RemoveIfPresent(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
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
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    const QJsonObject job = jobs ? jobs->GetJobCdm(workOrderId, &found) : QJsonObject();
    const QString name = SiteCdmFileName(workOrderId, measurement->SiteInformation());
    if (name.isEmpty()) {
        LogError(QStringLiteral("Unusable CDM file name"), __LINE__);
        return false;
    }
    const QString path = reportFolder.filePath(name);
    MetadataOptions options(path, workOrderId, Unknown, Unknown, nullptr);
    return WriteDocument(path, BuildSiteTest(BaseDocument(job, found), measurement, &options), &options);
}

bool CdmReportGenerator::WritePathCdm(IPathAlignmentReportData* measurement, const QDir& reportFolder,
                                      const QString& workOrderId)
{
    if (!measurement) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return false;
    }
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    const QJsonObject job = jobs ? jobs->GetJobCdm(workOrderId, &found) : QJsonObject();
    const QString name = PathCdmFileName(workOrderId, measurement->PathInformation());
    if (name.isEmpty()) {
        LogError(QStringLiteral("Unusable CDM file name"), __LINE__);
        return false;
    }
    const QString path = reportFolder.filePath(name);
    MetadataOptions options(path, workOrderId, Unknown, Unknown, nullptr);
    return WriteDocument(path, BuildPathTest(BaseDocument(job, found), measurement, &options), &options);
}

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
    // marked as fetched.
    QFile::remove(folder.filePath(QLatin1Char('.') + name + QStringLiteral(".sync")));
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
    AtomicFile target(path);
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    if (!ReportFileCommit::FillTemporary(target, text) ||
        !ReportFileCommit::Commit(target, metadata, ReportFileCommit::Kind::Cdm))
        return false;
    ReportFileCommit::WriteSideFile(metadata, options, ReportFileCommit::Kind::Cdm);
    return true;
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
    if (!reportFolder.exists())
        return true;
    const QStringList files = reportFolder.entryList(QStringList{QStringLiteral("*.json")}, QDir::Files);
    for (const QString& file : files) {
        if (!QFile::remove(reportFolder.filePath(file))) {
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

void CdmReportGenerator::RemoveWorkOrderFilesOf(const QDateTime& measurementTime, const QDir& reportFolder,
                                                const std::function<QString(const QString&)>& fileName)
{
    // The database keeps no work order per measurement: a work order's file holds the
    // deleted measurement when its test time is the measurement's.
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    if (!jobs)
        return;
    const QString testTime = CdmTimestamp::Format(measurementTime);
    QStringList workOrders;
    for (IJob* job : jobs->ReadJobs()) {
        if (!job->WorkOrderId().isEmpty() && !workOrders.contains(job->WorkOrderId()))
            workOrders << job->WorkOrderId();
        ReleaseJob(job);
    }
    for (const QString& workOrderId : workOrders) {
        const QString name = fileName(workOrderId);
        if (name.isEmpty())
            continue;
        const QString path = reportFolder.filePath(name);
        const QJsonObject test = FirstTestOf(path);
        if (test.value(QStringLiteral("results")).toObject().value(QStringLiteral("testTime")).toString() == testTime
            && !testTime.isEmpty())
            RemoveWithMetadata(path);
    }
}

bool CdmReportGenerator::RemoveSiteMeasurementCdm(QVector<IAntennaAlignmentReportData*>* measurements, int index,
                                                  const QDir& reportFolder)
{
    if (!measurements) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    if (index < 0 || index >= measurements->size()) {
        LogError(QStringLiteral("Index out of bounds"), __LINE__);
        return false;
    }
    IAntennaAlignmentReportData* target = measurements->at(index);
    if (!target || !target->SiteInformation()) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    QVector<IAntennaAlignmentReportData*> others = *measurements;
    others.remove(index);
    return ReplaceSiteMeasurementCdm(target->SiteInformation(), target->Time(), others, reportFolder);
}

bool CdmReportGenerator::ReplaceSiteMeasurementCdm(ISiteInformation* site, const QDateTime& deletedTime,
                                                   const QVector<IAntennaAlignmentReportData*>& remaining,
                                                   const QDir& reportFolder)
{
    if (!site) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    RemoveWorkOrderFilesOf(deletedTime, reportFolder,
                           [&](const QString& workOrderId) { return CdmFileNames::Site(workOrderId, site); });

    const qint64 targetTime = deletedTime.toSecsSinceEpoch();
    IAntennaAlignmentReportData* replacement = nullptr;
    for (IAntennaAlignmentReportData* other : remaining) {
        ISiteInformation* otherSite = other ? other->SiteInformation() : nullptr;
        if (!otherSite || otherSite->SiteIdentifier() != site->SiteIdentifier()
            || otherSite->SectorIdentifier() != site->SectorIdentifier()
            || otherSite->AntennaPosition() != site->AntennaPosition())
            continue;
        const qint64 time = other->Time().toSecsSinceEpoch();
        // A later sibling is the one in the file: it stays as it is.
        if (time > targetTime)
            return true;
        if (!replacement || time > replacement->Time().toSecsSinceEpoch())
            replacement = other;
    }
    const QString name = SiteCdmFileName(QString(), site);
    if (name.isEmpty())
        return false;
    // The replacement takes the old file's place in one step, so that the antenna never
    // goes without a result file; only the antenna's last measurement takes the file with it.
    if (replacement)
        return WriteSiteCdm(replacement, reportFolder, QString());
    if (!RemoveWithMetadata(reportFolder.filePath(name)))
        return false;
    SaveSteps::Passed(SaveStep::CdmRemoved);
    return true;
}

bool CdmReportGenerator::RemovePathMeasurementCdm(QVector<IPathAlignmentReportData*>* measurements, int index,
                                                  const QDir& reportFolder)
{
    if (!measurements) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    if (index < 0 || index >= measurements->size()) {
        LogError(QStringLiteral("Index out of bounds"), __LINE__);
        return false;
    }
    IPathAlignmentReportData* target = measurements->at(index);
    if (!target || !target->PathInformation()) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    QVector<IPathAlignmentReportData*> others = *measurements;
    others.remove(index);
    return ReplacePathMeasurementCdm(target->PathInformation(), target->Time(), others, reportFolder);
}

bool CdmReportGenerator::ReplacePathMeasurementCdm(IPathInformation* path, const QDateTime& deletedTime,
                                                   const QVector<IPathAlignmentReportData*>& remaining,
                                                   const QDir& reportFolder)
{
    if (!path) {
        LogError(QStringLiteral("NULL report data"), __LINE__);
        return false;
    }
    RemoveWorkOrderFilesOf(deletedTime, reportFolder,
                           [&](const QString& workOrderId) { return CdmFileNames::Path(workOrderId, path); });

    // The list holds one path only: every other measurement is a sibling.
    const qint64 targetTime = deletedTime.toSecsSinceEpoch();
    IPathAlignmentReportData* replacement = nullptr;
    for (IPathAlignmentReportData* other : remaining) {
        if (!other)
            continue;
        const qint64 time = other->Time().toSecsSinceEpoch();
        if (time > targetTime)
            return true;
        if (!replacement || time > replacement->Time().toSecsSinceEpoch())
            replacement = other;
    }
    const QString name = PathCdmFileName(QString(), path);
    if (name.isEmpty())
        return false;
    if (replacement)
        return WritePathCdm(replacement, reportFolder, QString());
    if (!RemoveWithMetadata(reportFolder.filePath(name)))
        return false;
    SaveSteps::Passed(SaveStep::CdmRemoved);
    return true;
}

// --- test descriptors ---

QJsonObject CdmReportGenerator::AntennaAlignTestDescriptor(ISiteInformation* site, IHeight* height,
                                                           bool tiltInverted, float azimuthOffsetDegrees)
{
    if (!site || !height) {
        LogError(QStringLiteral("Null argument provided"), __LINE__);
        return QJsonObject();
    }
    return QJsonObject{
        {QStringLiteral("configuration"), BuildSiteConfiguration(site, height, tiltInverted, azimuthOffsetDegrees)},
        {QStringLiteral("type"), QStringLiteral("AntennaAlign")},
        {QStringLiteral("label"), QStringLiteral("Antenna Alignment")},
        {QStringLiteral("schemaVersion"), SchemaVersion}};
}

QJsonObject CdmReportGenerator::MicrowaveAlignTestDescriptor(IPathInformation* path, IOrientation* target,
                                                             IHeight* height, bool tiltInverted,
                                                             float azimuthOffsetDegrees)
{
    if (!path || !target || !height) {
        LogError(QStringLiteral("Null argument provided"), __LINE__);
        return QJsonObject();
    }
    return QJsonObject{{QStringLiteral("configuration"),
                        BuildPathConfiguration(path, target, height, tiltInverted, azimuthOffsetDegrees)},
                       {QStringLiteral("type"), QStringLiteral("MicrowaveAlign")},
                       {QStringLiteral("label"), QStringLiteral("Microwave Alignment")},
                       {QStringLiteral("schemaVersion"), SchemaVersion}};
}

// --- documents ---

QJsonObject CdmReportGenerator::CurrentAssetInfo()
{
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    return metadata ? metadata->GetTechInfo() : QJsonObject();
}

QJsonObject CdmReportGenerator::BuildBaseDocument()
{
    return QJsonObject{{QStringLiteral("assetInfo"), CurrentAssetInfo()},
                       {QStringLiteral("cdmVersion"), CdmVersion},
                       {QStringLiteral("workflow"), QJsonObject()}};
}

QJsonArray CdmReportGenerator::BuildDeployableTo()
{
    return QJsonArray{QJsonObject{{QStringLiteral("assetType"), QStringLiteral("Tarvell")},
                                  {QStringLiteral("model"), QStringLiteral("KTX-2000")}}};
}

QJsonObject CdmReportGenerator::BuildCommonConfiguration()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return QJsonObject();
    QJsonObject configuration;
    configuration.insert(QStringLiteral("DATUM"), AsciiName(preferences->GetDatumFormatSetting()));
    configuration.insert(QStringLiteral("azimuthRequired"),
                         Flag(preferences->GetAzimuthIndicatorEnabledSetting()) ? QStringLiteral("yes")
                                                                                 : QStringLiteral("no"));
    configuration.insert(QStringLiteral("azimuthThreshold"), int(Number(preferences->GetAzimuthThresholdSetting())));
    configuration.insert(QStringLiteral("camera"),
                         Flag(preferences->GetCameraEnabledSetting()) ? QStringLiteral("on") : QStringLiteral("off"));
    configuration.insert(QStringLiteral("geoid"), AsciiName(preferences->GetGeoidFormatSetting()));
    const CoordinateFormatSetting* format = ReportCoordinateFormat(preferences);
    configuration.insert(QStringLiteral("position"), format ? format->AsciiMetadataName() : QString());
    configuration.insert(QStringLiteral("rollThreshold"), int(Number(preferences->GetRollThresholdSetting())));
    configuration.insert(QStringLiteral("tiltInverted"), Flag(preferences->GetTiltDisplayInvertedSetting()));
    configuration.insert(QStringLiteral("tiltThreshold"), Number(preferences->GetTiltThresholdSetting()));
    // "(GMT-05:00) Bogota, Lima, Quito, Miami" is "(GMT-05:00)" to the office.
    QRegExp offset(QStringLiteral("\\(GM.*[T0]\\)"));
    const QString zone = AsciiName(preferences->GetTimeZoneSetting());
    configuration.insert(QStringLiteral("timezone"), offset.indexIn(zone) >= 0 ? offset.cap(0) : QString());
    configuration.insert(QStringLiteral("units"), AsciiName(preferences->GetDistanceUnitsSetting()));
    return configuration;
}

QJsonObject CdmReportGenerator::BuildSiteConfiguration(ISiteInformation* site, IHeight* height, bool tiltInverted,
                                                       float azimuthOffset)
{
    if (!site || !height) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject configuration = BuildCommonConfiguration();
    configuration.insert(QStringLiteral("siteId"), site->SiteIdentifier());
    configuration.insert(QStringLiteral("sector"), site->SectorIdentifier());
    configuration.insert(QStringLiteral("antenna"), site->AntennaPosition());
    const IOrientation* target = site->TargetOrientation();
    QJsonObject targetObject;
    if (target) {
        const float tilt = tiltInverted ? -target->TiltInDegrees() : target->TiltInDegrees();
        targetObject.insert(QStringLiteral("azimuth"), double(target->AzimuthInDegrees()));
        targetObject.insert(QStringLiteral("roll"), double(target->RollInDegrees()));
        targetObject.insert(QStringLiteral("tilt"), double(tilt));
    }
    configuration.insert(QStringLiteral("target"), targetObject);
    configuration.insert(QStringLiteral("heightType"), height->ActiveHeightSourceName());
    configuration.insert(QStringLiteral("azimuthOffset"), double(azimuthOffset));
    return configuration;
}

QJsonObject CdmReportGenerator::BuildPathConfiguration(IPathInformation* path, IOrientation* target,
                                                       IHeight* height, bool tiltInverted, double azimuthOffset)
{
    if (!path || !target || !height) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject configuration = BuildCommonConfiguration();
    configuration.insert(QStringLiteral("pathId"), path->PathIdentifier());

    QJsonObject targetObject;
    targetObject.insert(QStringLiteral("azimuth"), AzimuthNumber(target->AzimuthInDegrees()));
    if (IGeolocation* farEnd = path->TargetLocation()) {
        Geolocation converted = ConvertToReportDatum(farEnd, HeightSource::Gps, farEnd->ElevationInMeters());
        targetObject.insert(QStringLiteral("geoLocation"), BuildGeoLocation(&converted));
        targetObject.insert(QStringLiteral("geoLocationFormatted"), BuildGeoLocationFormatted(&converted));
        targetObject.insert(QStringLiteral("height"), ReportHeight(converted.ElevationInMeters()));
    }
    const float tilt = tiltInverted ? -target->TiltInDegrees() : target->TiltInDegrees();
    targetObject.insert(QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble());
    configuration.insert(QStringLiteral("target"), targetObject);
    configuration.insert(QStringLiteral("azimuthOffset"), azimuthOffset);
    configuration.insert(QStringLiteral("heightType"), height->ActiveHeightSourceName());

    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const bool lengthChecked = preferences && Flag(preferences->GetPathLengthThresholdEnabledSetting());
    configuration.insert(QStringLiteral("pathLengthThresholdEnabled"), lengthChecked);
    if (lengthChecked) {
        const auto* units = CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
        const double metres = Number(preferences->GetPathLengthThresholdSetting());
        const double value = units ? units->ConvertToUnitSystem(metres) : metres;
        configuration.insert(QStringLiteral("pathLengthThreshold"), qint64(std::llround(value)));
    }
    return configuration;
}

QJsonObject CdmReportGenerator::BuildSiteTest(QJsonObject base, IAntennaAlignmentReportData* measurement,
                                              MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL ReportData data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject test;
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    if (jobs) {
        const QJsonObject stored = jobs->GetSiteTest(options->GetWorkOrderId(), measurement->SiteInformation(), &found);
        if (found)
            test = stored;
    }
    if (test.contains(QStringLiteral("workflowId"))) {
        bool present = false;
        options->SetWorkflowId(TestWorkflowId(test, &present));
    }
    test.insert(QStringLiteral("deployableTo"), BuildDeployableTo());
    test.insert(QStringLiteral("type"), QStringLiteral("AntennaAlign"));
    test.insert(QStringLiteral("label"), QStringLiteral("Antenna Alignment"));
    test.insert(QStringLiteral("schemaVersion"), SchemaVersion);
    test.insert(QStringLiteral("configuration"),
                BuildSiteConfiguration(measurement->SiteInformation(), measurement->SiteHeight(),
                                       measurement->TiltInversionEnabled(), measurement->AzimuthOffset()));
    test.insert(QStringLiteral("results"), BuildSiteResults(measurement, options));
    base.insert(TestsKey, QJsonArray{test});
    return base;
}

QJsonObject CdmReportGenerator::BuildPathTest(QJsonObject base, IPathAlignmentReportData* measurement,
                                              MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject test;
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    if (jobs) {
        const QJsonObject stored = jobs->GetPathTest(options->GetWorkOrderId(), measurement->PathInformation(), &found);
        if (found)
            test = stored;
    }
    if (test.contains(QStringLiteral("workflowId"))) {
        bool present = false;
        options->SetWorkflowId(TestWorkflowId(test, &present));
    }
    test.insert(QStringLiteral("deployableTo"), BuildDeployableTo());
    test.insert(QStringLiteral("type"), QStringLiteral("MicrowaveAlign"));
    test.insert(QStringLiteral("label"), QStringLiteral("Microwave Alignment"));
    test.insert(QStringLiteral("schemaVersion"), SchemaVersion);
    test.insert(QStringLiteral("configuration"),
                BuildPathConfiguration(measurement->PathInformation(), measurement->TargetOrientation(),
                                       measurement->SiteHeight(), measurement->TiltInversionEnabled(),
                                       measurement->AzimuthOffset()));
    test.insert(QStringLiteral("results"), BuildPathResults(measurement, options));
    base.insert(TestsKey, QJsonArray{test});
    return base;
}

QJsonObject CdmReportGenerator::BuildSiteResults(IAntennaAlignmentReportData* measurement, MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    ISiteInformation* site = measurement->SiteInformation();
    const QString status = ResultStatus(measurement->MeasuredOrientation(), site ? site->TargetOrientation() : nullptr,
                                        measurement->AzimuthOffset(), false);
    options->SetResultsString(status);
    const QString testTime = CdmTimestamp::Format(measurement->Time());
    options->SetTestTimeString(testTime);

    IHeight* height = measurement->SiteHeight();
    bool valid = false;
    Geolocation position = ConvertToReportDatum(measurement->SiteGeolocation(),
                                                height ? height->ActiveHeightSourceKey() : HeightSource::Unknown,
                                                height ? height->ActiveHeightSourceValue(&valid) : 0.0);
    options->SetGeolocation(&position);

    QJsonObject data;
    data.insert(QStringLiteral("measured"), BuildSiteMeasured(measurement->MeasuredOrientation(),
                                                              measurement->TiltInversionEnabled(),
                                                              measurement->AzimuthOffset()));
    data.insert(QStringLiteral("height"), ReportHeight(position.ElevationInMeters()));
    data.insert(QStringLiteral("imageName"), SiteImageName(measurement));
    data.insert(QStringLiteral("imageData"), SiteImageData(measurement));
    data.insert(QStringLiteral("geoLocationFormatted"), BuildGeoLocationFormatted(&position));

    return QJsonObject{{QStringLiteral("status"), status},
                       {QStringLiteral("testTime"), testTime},
                       {QStringLiteral("comment"), measurement->Note()},
                       {QStringLiteral("geoLocation"), BuildGeoLocation(&position)},
                       {QStringLiteral("data"), data}};
}

QJsonObject CdmReportGenerator::BuildPathResults(IPathAlignmentReportData* measurement, MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    const QString status = ResultStatus(measurement->MeasuredOrientation(), measurement->TargetOrientation(),
                                        measurement->AzimuthOffset(), true);
    options->SetResultsString(status);
    const QString testTime = CdmTimestamp::Format(measurement->Time());
    options->SetTestTimeString(testTime);

    IHeight* height = measurement->SiteHeight();
    bool valid = false;
    Geolocation position = ConvertToReportDatum(measurement->SiteGeolocation(),
                                                height ? height->ActiveHeightSourceKey() : HeightSource::Unknown,
                                                height ? height->ActiveHeightSourceValue(&valid) : 0.0);
    options->SetGeolocation(&position);

    // The distance to the far end from where the measurement was taken; 0 when it cannot
    // be computed.
    double pathLength = 0.0;
    IPathInformation* path = measurement->PathInformation();
    IGeolocation* farEnd = path ? path->TargetLocation() : nullptr;
    IGeolocation* measuredAt = measurement->SiteGeolocation();
    if (farEnd && measuredAt) {
        bool computed = false;
        const double metres = AlignmentCalculator::CalculatePointToPointDistance(farEnd, measuredAt, &computed);
        IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
        const auto* units = preferences ? CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting())
                                        : nullptr;
        if (computed)
            pathLength = units ? units->ConvertToUnitSystem(metres) : metres;
    }
    pathLength = QString::number(pathLength, 'f', 0).toDouble();

    QJsonObject data;
    data.insert(QStringLiteral("measured"),
                BuildPathMeasured(measurement->MeasuredOrientation(), measurement->TiltInversionEnabled(),
                                  ReportHeight(position.ElevationInMeters()), measurement->AzimuthOffset(),
                                  pathLength));
    data.insert(QStringLiteral("imageName"), PathImageName(measurement));
    data.insert(QStringLiteral("imageData"), PathImageData(measurement));
    data.insert(QStringLiteral("geoLocationFormatted"), BuildGeoLocationFormatted(&position));

    return QJsonObject{{QStringLiteral("status"), status},
                       {QStringLiteral("testTime"), testTime},
                       {QStringLiteral("comment"), measurement->Note()},
                       {QStringLiteral("geoLocation"), BuildGeoLocation(&position)},
                       {QStringLiteral("data"), data}};
}

double CdmReportGenerator::AzimuthNumber(float degrees)
{
    const double value = IOrientation::FormatAzimuthString(IOrientation::RangeLimitAzimuth(degrees)).toDouble();
    return value >= 360.0 ? value - 360.0 : value;
}

QJsonObject CdmReportGenerator::BuildSiteMeasured(IOrientation* measured, bool tiltInverted, float azimuthOffset)
{
    if (!measured) {
        LogError(QStringLiteral("NULL input orientation"), __LINE__);
        return QJsonObject();
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const int rollDecimals = preferences && preferences->GetRollPrecisionSetting()
                                 ? int(preferences->GetRollPrecisionSetting()->GetValue())
                                 : 1;
    const float tilt = tiltInverted ? -measured->TiltInDegrees() : measured->TiltInDegrees();
    return QJsonObject{
        {QStringLiteral("azimuth"), AzimuthNumber(measured->AzimuthInDegrees() + azimuthOffset)},
        {QStringLiteral("roll"), IOrientation::FormatRollString(measured->RollInDegrees(), rollDecimals).toDouble()},
        {QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble()}};
}

QJsonObject CdmReportGenerator::BuildPathMeasured(IOrientation* measured, bool tiltInverted, double height,
                                                  double azimuthOffset, double pathLength)
{
    if (!measured) {
        LogError(QStringLiteral("NULL input orientation"), __LINE__);
        return QJsonObject();
    }
    const float tilt = tiltInverted ? -measured->TiltInDegrees() : measured->TiltInDegrees();
    return QJsonObject{
        {QStringLiteral("azimuth"), AzimuthNumber(float(measured->AzimuthInDegrees() + azimuthOffset))},
        {QStringLiteral("height"), height},
        {QStringLiteral("pathLength"), pathLength},
        {QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble()}};
}

QJsonObject CdmReportGenerator::BuildGeoLocation(IGeolocation* position)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return QJsonObject();
    }
    return QJsonObject{{QStringLiteral("latitude"), position->LatitudeInDegreesNorth()},
                       {QStringLiteral("longitude"), position->LongitudeInDegreesEast()}};
}

QJsonObject CdmReportGenerator::BuildGeoLocationFormatted(IGeolocation* position)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return QJsonObject();
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const CoordinateFormatSetting* format = ReportCoordinateFormat(preferences);
    if (!format)
        return QJsonObject();
    return QJsonObject{{QStringLiteral("latitude"), format->FormatLatitude(position->LatitudeInDegreesNorth())},
                       {QStringLiteral("longitude"), format->FormatLongitude(position->LongitudeInDegreesEast())}};
}

Geolocation CdmReportGenerator::ConvertToReportDatum(IGeolocation* position, HeightSource heightSource,
                                                     double height)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return Geolocation(0, 0, 0, GpsDatum(0), QDateTime::currentDateTime(), true);
    }
    KLT_CoordinateSystem_t record;
    std::memset(&record, 0, sizeof record);
    record.geodetic.latitude = position->LatitudeInDegreesNorth();
    record.geodetic.longitude = position->LongitudeInDegreesEast();
    record.geodetic.height = float(height);
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const auto* datum = preferences ? CurrentValue<IDatumFormatSetting>(preferences->GetDatumFormatSetting()) : nullptr;
    const auto* geoid = preferences ? CurrentValue<IGeoidFormatSetting>(preferences->GetGeoidFormatSetting()) : nullptr;
    if (datum && geoid)
        record = datum->ConvertToCurrentDatum(&record, heightSource, geoid->SelectedGeoid());
    return Geolocation(record.geodetic.latitude, record.geodetic.longitude, record.geodetic.height, GpsDatum(0),
                       QDateTime::currentDateTime(), true);
}

double CdmReportGenerator::ReportHeight(double metres)
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const auto* units = preferences ? CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting())
                                    : nullptr;
    const double value = units ? units->ConvertToUnitSystem(metres) : metres;
    return QString::number(value, 'f', 1).toDouble();
}

QString CdmReportGenerator::ResultStatus(IOrientation* measured, IOrientation* target, double azimuthOffset,
                                         bool pathTest)
{
    if (!measured || !target) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return QStringLiteral("none");
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return QStringLiteral("none");
    const QString fail = QStringLiteral("fail");
    if (Flag(preferences->GetAzimuthIndicatorEnabledSetting())) {
        const float difference = IOrientation::AngleDifference(float(measured->AzimuthInDegrees() + azimuthOffset),
                                                               target->AzimuthInDegrees());
        if (std::fabs(difference) > float(Number(preferences->GetAzimuthThresholdSetting())))
            return fail;
    }
    if (Flag(preferences->GetTiltIndicatorEnabledSetting())) {
        const float difference = IOrientation::AngleDifference(measured->TiltInDegrees(), target->TiltInDegrees());
        if (std::fabs(difference) > float(Number(preferences->GetTiltThresholdSetting())))
            return fail;
    }
    if (!pathTest && Flag(preferences->GetRollIndicatorEnabledSetting())) {
        float measuredRoll = measured->RollInDegrees();
        float targetRoll = target->RollInDegrees();
        const IULongSetting* precision = preferences->GetRollPrecisionSetting();
        if (precision && precision->GetValue() == 0) {
            measuredRoll = std::round(measuredRoll);
            targetRoll = std::round(targetRoll);
        }
        if (std::fabs(IOrientation::AngleDifference(measuredRoll, targetRoll))
            > float(Number(preferences->GetRollThresholdSetting())))
            return fail;
    }
    return QStringLiteral("pass");
}

int CdmReportGenerator::TestWorkflowId(const QJsonObject& test, bool* present)
{
    if (!present) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return 0;
    }
    *present = test.contains(QStringLiteral("workflowId"));
    return test.value(QStringLiteral("workflowId")).toInt(0);
}

// --- screenshots ---

QString CdmReportGenerator::ImageFilePath(IAlignmentReportData* measurement, IAlignmentInformation* information)
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!measurement || !information || !paths || measurement->ScreenShotFilename().isEmpty())
        return QString();
    return paths->GetReportDirectory(information, true).filePath(measurement->ScreenShotFilename());
}

QString CdmReportGenerator::ImageName(IAlignmentReportData* measurement, IAlignmentInformation* information)
{
    const QString path = ImageFilePath(measurement, information);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return NoImage;
    return measurement->ScreenShotFilename().section(QLatin1Char('.'), 0, 0);
}

QString CdmReportGenerator::ImageData(IAlignmentReportData* measurement, IAlignmentInformation* information)
{
    const QString path = ImageFilePath(measurement, information);
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll().toBase64());
}

QString CdmReportGenerator::SiteImageName(IAntennaAlignmentReportData* measurement)
{
    return measurement ? ImageName(measurement, measurement->SiteInformation()) : NoImage;
}

QString CdmReportGenerator::PathImageName(IPathAlignmentReportData* measurement)
{
    return measurement ? ImageName(measurement, measurement->PathInformation()) : NoImage;
}

QString CdmReportGenerator::SiteImageData(IAntennaAlignmentReportData* measurement)
{
    return measurement ? ImageData(measurement, measurement->SiteInformation()) : QString();
}

QString CdmReportGenerator::PathImageData(IPathAlignmentReportData* measurement)
{
    return measurement ? ImageData(measurement, measurement->PathInformation()) : QString();
}

void CdmReportGenerator::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, "cdmreportgenerator", line);
}
