#pragma once

#include <QDir>
#include <QJsonObject>
#include <QString>

class IAntennaAlignmentReportData;
class IHeight;
class IJob;
class IOrientation;
class IPathAlignmentReportData;
class IPathInformation;
class ISiteInformation;

// The writer of the work-order result files (CDM reports): one JSON document per
// antenna or path, and per work order when the measurement was taken for a job, each
// holding the measurement last saved as the single test of the work order's document,
// sealed with an MD5 checksum the office verifies. It also hands the job store the
// skeletons of new job tests.
class ICdmReportGenerator
{
public:
    virtual ~ICdmReportGenerator() = default;

    // Replace the antenna's or path's result file in the report folder with the
    // measurement just stored; workOrderId is empty outside job mode. False when the
    // file could not be written (no metadata side file is written then).
    virtual bool WriteSiteCdm(IAntennaAlignmentReportData* measurement, const QDir& reportFolder,
                              const QString& workOrderId) = 0;
    virtual bool WritePathCdm(IPathAlignmentReportData* measurement, const QDir& reportFolder,
                              const QString& workOrderId) = 0;
    // The result file names; "" when the information is missing or a name part could
    // leave the report folder.
    virtual QString SiteCdmFileName(const QString& workOrderId, ISiteInformation* site) = 0;
    virtual QString PathCdmFileName(const QString& workOrderId, IPathInformation* path) = 0;
    // Collects the plain result files of the job's tasks into the job's "-all-" file; false
    // when the file is not written with its side file, or when its sync marker stays (then
    // nothing is written).
    virtual bool WriteJobCdm(IJob* job) = 0;
    // The skeleton of a new test of a job: configuration, type, label and schema version.
    virtual QJsonObject AntennaAlignTestDescriptor(ISiteInformation* site, IHeight* height, bool tiltInverted,
                                                   float azimuthOffsetDegrees) = 0;
    virtual QJsonObject MicrowaveAlignTestDescriptor(IPathInformation* path, IOrientation* target, IHeight* height,
                                                     bool tiltInverted, float azimuthOffsetDegrees) = 0;
};
