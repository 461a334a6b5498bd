#pragma once

#include "ObservableModel.h"

// The report being browsed and its current measurement. Observers hear when a report
// is loaded or reloaded and when the current measurement changes.
class IReportMeasurementManager : public ObservableModel
{
public:
    virtual ~IReportMeasurementManager() = default;
};
