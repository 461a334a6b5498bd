#pragma once

#include "IReportMeasurementManager.h"
#include "IApplicationSubModel.h"

// The sub-model of the report being browsed. So far it takes its place in the start-up
// and the shutdown of the application and holds nothing else.
class ReportMeasurementManager : public IReportMeasurementManager, public IApplicationSubModel
{
public:
    ReportMeasurementManager() = default;
    ReportMeasurementManager(const ReportMeasurementManager&) = delete;
    ReportMeasurementManager& operator=(const ReportMeasurementManager&) = delete;

    void Shutdown() override;
};
