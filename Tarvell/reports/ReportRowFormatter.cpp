#include "ReportRowFormatter.h"

void ReportRowFormatter::Shutdown()
{
}
