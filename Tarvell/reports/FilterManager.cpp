#include "FilterManager.h"

void FilterManager::Shutdown()
{
}
