#pragma once

#include "AlignmentReportData.h"
#include "ISiteInformation.h"

// One stored measurement of an antenna, with the site target it belongs to.
class IAntennaAlignmentReportData : public AlignmentReportData
{
public:
    virtual ISiteInformation* SiteInformation() const = 0;
    // The database key of the measurement.
    virtual unsigned AntennaReportKey() const = 0;

protected:
    using AlignmentReportData::AlignmentReportData;
};
