#include "SyncfileModel.h"

void SyncfileModel::Shutdown()
{
}
