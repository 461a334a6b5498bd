/*
 * Builds the record of one path measurement. The base class keeps the shared measurement values,
 * and this class adds the path target, the target orientation and the report key. The getters hand
 * back the stored pointers and key unchanged.
 */
#include "PathAlignmentReportData.h"

#include "ExceptionCodes.h"

PathAlignmentReportData::PathAlignmentReportData(unsigned key, IPathInformation* pathInformation,
                                                 const IGeolocation* geolocation,
                                                 const IOrientation* measuredOrientation, const IHeight* height,
                                                 IOrientation* targetOrientation, const QDateTime& time,
                                                 const IMeasurementOptions* options)
    : IPathAlignmentReportData(geolocation, measuredOrientation, height, time, options)
    , m_pathInformation(pathInformation)
    , m_targetOrientation(targetOrientation)
    , m_key(key)
{
    // The check runs before the screenshot name is made, because making the name reads
    // pathInformation.
    if (!pathInformation || !targetOrientation)
        throw ExceptionCodeBadArgument;
    // The screenshot name comes from the key and the path's SiteOrPathName, and the suffix marks
    // it as a measurement report.
    DetermineScreenShotFilename(key, pathInformation->SiteOrPathName(), QStringLiteral("-M-Report"));
}

AlignmentInformationType PathAlignmentReportData::ReportDataType() const
{
    return AlignmentInformationType::Path;
}

IPathInformation* PathAlignmentReportData::PathInformation() const
{
    return m_pathInformation;
}

IOrientation* PathAlignmentReportData::TargetOrientation() const
{
    return m_targetOrientation;
}

unsigned PathAlignmentReportData::PathReportKey() const
{
    return m_key;
}
