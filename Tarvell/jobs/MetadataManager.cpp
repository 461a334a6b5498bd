#include "MetadataManager.h"

void MetadataManager::Shutdown()
{
}
