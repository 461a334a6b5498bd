#include "PathPreloaderModel.h"

void PathPreloaderModel::Shutdown()
{
}
