#include "WifiHotspotModel.h"

void WifiHotspotModel::Shutdown()
{
}
