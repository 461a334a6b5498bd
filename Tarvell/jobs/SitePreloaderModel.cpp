#include "SitePreloaderModel.h"

void SitePreloaderModel::Shutdown()
{
}
