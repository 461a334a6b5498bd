#pragma once

#include "HeightSource.h"
#include "IApplicationSubModel.h"
#include "ICdmReportGenerator.h"

#include "Geolocation.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QVector>

#include <functional>

class IAlignmentInformation;
class IAlignmentReportData;
class IGeolocation;
class IJobParserModel;
class IPdfReportData;
class MetadataOptions;

// The work-order result files (CDM reports) of single antennas and paths, and of whole
// jobs. A file holds one measurement, the last one saved, as the single test of the
// work order's document, with the instrument's description and an MD5 checksum over
// the text that the office verifies. Files are replaced whole: a write that fails before
// the replacement leaves the previous file (and its metadata) as it was; the side file
// goes just before the replacement and is written again after it (ReportFileCommit).
//
// Values come from the stored measurement, the current preferences, the job store and
// the screenshot at the moment a document is built; nothing is kept between calls.
class CdmReportGenerator final : public ICdmReportGenerator, public IApplicationSubModel
{
public:
    CdmReportGenerator() = default;
    CdmReportGenerator(const CdmReportGenerator&) = delete;
    CdmReportGenerator& operator=(const CdmReportGenerator&) = delete;

    bool WriteSiteCdm(IAntennaAlignmentReportData* measurement, const QDir& reportFolder,
                      const QString& workOrderId) override;
    bool WritePathCdm(IPathAlignmentReportData* measurement, const QDir& reportFolder,
                      const QString& workOrderId) override;
    QString SiteCdmFileName(const QString& workOrderId, ISiteInformation* site) override;
    QString PathCdmFileName(const QString& workOrderId, IPathInformation* path) override;
    bool WriteJobCdm(IJob* job) override;
    QJsonObject AntennaAlignTestDescriptor(ISiteInformation* site, IHeight* height, bool tiltInverted,
                                           float azimuthOffsetDegrees) override;
    QJsonObject MicrowaveAlignTestDescriptor(IPathInformation* path, IOrientation* target, IHeight* height,
                                             bool tiltInverted, float azimuthOffsetDegrees) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Removes every result file ("*.json") of the folder, not of its subfolders; true for
    // a missing folder. Stops at the first file that cannot be removed.
    bool RemoveCdmFiles(IPdfReportData* report, const QDir& reportFolder);
    // One measurement of the list (all of its antenna's or path's, as read before the
    // deletion) is being deleted: when it is the one in the plain result file, the file is
    // written again, in one step over the old one, from the newest of the others; only
    // when none is left do the file and its side file go. A work order's file that holds
    // the deleted measurement is removed too.
    bool RemoveSiteMeasurementCdm(QVector<IAntennaAlignmentReportData*>* measurements, int index,
                                  const QDir& reportFolder);
    bool RemovePathMeasurementCdm(QVector<IPathAlignmentReportData*>* measurements, int index,
                                  const QDir& reportFolder);
    // The same, for a measurement of the antenna or path taken at `deletedTime` that is
    // already gone from the database: `remaining` holds the measurements that are left.
    // The next start finishes an interrupted deletion with it.
    bool ReplaceSiteMeasurementCdm(ISiteInformation* site, const QDateTime& deletedTime,
                                   const QVector<IAntennaAlignmentReportData*>& remaining, const QDir& reportFolder);
    bool ReplacePathMeasurementCdm(IPathInformation* path, const QDateTime& deletedTime,
                                   const QVector<IPathAlignmentReportData*>& remaining, const QDir& reportFolder);
    // Only the work orders' files of the antenna or path that hold its measurement taken
    // at `deletedTime` go, with their side files: what a deletion removes beside the
    // antenna's or path's own file, once a later save has rewritten that one. They are
    // found in the report folder, whatever work orders the jobs file names. True when none
    // of them is left.
    bool RemoveSiteWorkOrderCdms(ISiteInformation* site, const QDateTime& deletedTime, const QDir& reportFolder);
    bool RemovePathWorkOrderCdms(IPathInformation* path, const QDateTime& deletedTime, const QDir& reportFolder);

    // The time of the measurement a result file holds (its test's "testTime"); invalid
    // when the file is missing or holds no such time.
    static QDateTime HeldMeasurementTime(const QString& resultFile);

    // The building blocks of a document.
    QJsonObject CurrentAssetInfo();
    QJsonObject BuildBaseDocument();
    static QJsonArray BuildDeployableTo();
    QJsonObject BuildCommonConfiguration();
    QJsonObject BuildSiteConfiguration(ISiteInformation* site, IHeight* height, bool tiltInverted,
                                       float azimuthOffset);
    QJsonObject BuildPathConfiguration(IPathInformation* path, IOrientation* target, IHeight* height,
                                       bool tiltInverted, double azimuthOffset);
    QJsonObject BuildSiteTest(QJsonObject base, IAntennaAlignmentReportData* measurement, MetadataOptions* options);
    QJsonObject BuildPathTest(QJsonObject base, IPathAlignmentReportData* measurement, MetadataOptions* options);
    QJsonObject BuildSiteResults(IAntennaAlignmentReportData* measurement, MetadataOptions* options);
    QJsonObject BuildPathResults(IPathAlignmentReportData* measurement, MetadataOptions* options);
    QJsonObject BuildSiteMeasured(IOrientation* measured, bool tiltInverted, float azimuthOffset);
    QJsonObject BuildPathMeasured(IOrientation* measured, bool tiltInverted, double height, double azimuthOffset,
                                  double pathLength);
    QJsonObject BuildGeoLocation(IGeolocation* position);
    QJsonObject BuildGeoLocationFormatted(IGeolocation* position);
    Geolocation ConvertToReportDatum(IGeolocation* position, HeightSource heightSource, double height);
    double ReportHeight(double metres);
    QString ResultStatus(IOrientation* measured, IOrientation* target, double azimuthOffset, bool pathTest);
    int TestWorkflowId(const QJsonObject& test, bool* present);
    // Inserts the "checkSum" member, the MD5 of the text between the outer braces, as the
    // last member of the serialised document.
    static void BuildCdmChecksum(QByteArray* text);
    // An azimuth brought into [0, 360) in the number form of the documents: its displayed
    // text read back (so 359.99999 shows as 0, not as 360).
    static double AzimuthNumber(float degrees);

private:
    // Writes the result file of one measurement: the work order's document (or a new
    // one) with the measurement as its single test; `fileName` names the file,
    // `buildTest` sets the test into the document and fills the metadata.
    bool WriteMeasurementCdm(const QDir& reportFolder, const QString& workOrderId,
                             const std::function<QString()>& fileName,
                             const std::function<QJsonObject(const QJsonObject& base, MetadataOptions* options)>& buildTest);
    // The deleted measurement of the list, its antenna's or path's information and the
    // others, handed to `replace`; false, logged, for a bad list or index.
    template <class Measurement, class Information, class Replace>
    bool RemoveMeasurementCdm(QVector<Measurement*>* measurements, int index,
                              Information* (Measurement::*information)() const, Replace replace);
    // The plain result file after a deletion at `deletedTime`: kept when a later sibling
    // is in it, else written again from the newest earlier sibling, else removed.
    template <class Measurement>
    bool ReplaceMeasurementCdm(const QDateTime& deletedTime, const QVector<Measurement*>& remaining,
                               const QDir& reportFolder, const std::function<bool(Measurement*)>& isSibling,
                               const std::function<QString(const QString&)>& fileName,
                               const std::function<bool(const QJsonObject&)>& isOwnTest,
                               const std::function<bool(Measurement*)>& write);
    // The single test of a result file: the work order's own test where it has one (its
    // workflow id goes into the metadata), with the kind, configuration and results.
    QJsonObject BuildTest(QJsonObject base, MetadataOptions* options, const QString& type, const QString& label,
                          const std::function<QJsonObject(IJobParserModel*, bool*)>& storedTest,
                          const std::function<QJsonObject()>& configuration,
                          const std::function<QJsonObject()>& results);
    // A test's results: its status and time (into the metadata too), where it was measured
    // in the report's datum, the note, and the data, `data`'s with the formatted position.
    QJsonObject BuildResults(IAlignmentReportData* measurement, MetadataOptions* options, const QString& status,
                             const std::function<QJsonObject(Geolocation& position)>& data);
    // The job document of the work order refreshed for a new report, or a new base.
    QJsonObject BaseDocument(const QJsonObject& jobDocument, bool found);
    // Serialises, seals and replaces the file; then writes its metadata.
    bool WriteDocument(const QString& path, const QJsonObject& document, MetadataOptions* options);
    bool RemoveWithMetadata(const QString& path);
    // Removes the work orders' files of this antenna or path that hold the deleted
    // measurement, taken at that time; false when one of them stays. `fileName` names the
    // antenna's or path's file of a work order (none: its own file), `isOwnTest` tells a
    // test configured for this antenna or path.
    bool RemoveWorkOrderFilesOf(const QDateTime& measurementTime, const QDir& reportFolder,
                                const std::function<QString(const QString&)>& fileName,
                                const std::function<bool(const QJsonObject& configuration)>& isOwnTest);
    QString ImageFilePath(IAlignmentReportData* measurement, IAlignmentInformation* information);
    // The screenshot's members of a result ("imageName", "imageData"), from one reading
    // of the picture: *name its name up to the first ".", *data its Base64 text; "---" and
    // "" for a screenshot that is missing or refused.
    void Screenshot(IAlignmentReportData* measurement, IAlignmentInformation* information, QString* name,
                    QString* data);
    // Removes the entry inside a report folder of the data partition; true when none stands
    // there afterwards: a folder a USB host made there is cleared out of the way
    // (PartitionFiles::Clear).
    bool RemoveIfPresent(const QString& path) const;
    QString PartitionRoot() const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
};
