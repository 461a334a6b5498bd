#include "RestServerModel.h"

void RestServerModel::Shutdown()
{
}
