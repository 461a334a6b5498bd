#pragma once

#include "IReportData.h"

// Report data that also knows the base name of its report files.
class IPdfReportData : public IReportData
{
public:
    // The base name of the report files with the suffix appended ("S1-A-Report" + ".pdf").
    virtual QString FileName(QString suffix) = 0;
    virtual ~IPdfReportData() = default;
};
