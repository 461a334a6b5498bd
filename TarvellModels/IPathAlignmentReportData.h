#pragma once

#include "AlignmentReportData.h"
#include "IPathInformation.h"

// One stored measurement of a microwave path, with the path and the target orientation
// computed for it when the measurement was taken.
class IPathAlignmentReportData : public AlignmentReportData
{
public:
    virtual IPathInformation* PathInformation() const = 0;
    virtual IOrientation* TargetOrientation() const = 0;
    // The database key of the measurement.
    virtual unsigned PathReportKey() const = 0;

protected:
    using AlignmentReportData::AlignmentReportData;
};
