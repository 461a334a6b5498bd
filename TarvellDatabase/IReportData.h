#pragma once

#include <QString>

// The stored measurements of one site or one path, as the report generators see them.
class IReportData
{
public:
    // The site or path identifier.
    virtual QString& Name() = 0;
    // 0 for antenna measurements, 1 for path measurements.
    virtual int GetReportType() = 0;
};
