#pragma once

#include "IPathAlignmentReportData.h"

// A stored path measurement. The path information and the target orientation are
// referenced, not copied: whoever made them keeps them alive at least as long as this
// record and deletes them afterwards.
class PathAlignmentReportData : public IPathAlignmentReportData
{
public:
    // A null pointer throws ExceptionCodeBadArgument; nothing is kept in that case.
    PathAlignmentReportData(unsigned key, IPathInformation* pathInformation, const IGeolocation* geolocation,
                            const IOrientation* measuredOrientation, const IHeight* height,
                            IOrientation* targetOrientation, const QDateTime& time,
                            const IMeasurementOptions* options);

    AlignmentInformationType ReportDataType() const override;
    IPathInformation* PathInformation() const override;
    IOrientation* TargetOrientation() const override;
    unsigned PathReportKey() const override;

private:
    IPathInformation* m_pathInformation;
    IOrientation* m_targetOrientation;
    unsigned m_key;
};
