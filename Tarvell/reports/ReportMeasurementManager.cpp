#include "ReportMeasurementManager.h"

void ReportMeasurementManager::Shutdown()
{
}
