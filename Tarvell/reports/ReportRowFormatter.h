#pragma once

#include "IReportRowFormatter.h"
#include "IApplicationSubModel.h"

// The sub-model of the texts of report table cells. So far it takes its place in the
// start-up and the shutdown of the application and holds nothing else.
class ReportRowFormatter : public IReportRowFormatter, public IApplicationSubModel
{
public:
    ReportRowFormatter() = default;
    ReportRowFormatter(const ReportRowFormatter&) = delete;
    ReportRowFormatter& operator=(const ReportRowFormatter&) = delete;

    void Shutdown() override;
};
