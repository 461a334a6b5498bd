/*
 * Every member here is an empty body that returns at once and does nothing.
 */
#include "WifiHotspotModel.h"

void WifiHotspotModel::Shutdown()
{
}

void WifiHotspotModel::StartHotspot()
{
}

void WifiHotspotModel::StopHotspot()
{
}
