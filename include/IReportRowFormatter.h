#pragma once

// The one source of the texts of report table cells.
class IReportRowFormatter
{
public:
    virtual ~IReportRowFormatter() = default;
};
