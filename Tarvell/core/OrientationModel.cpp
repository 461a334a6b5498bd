/*
 * Returns its orientation by pointer, so UpdateOrientation's writes reach every holder of that
 * pointer.
 */
#include "OrientationModel.h"

MutableOrientation* OrientationModel::GetOrientation()
{
    return &m_orientation;
}

void OrientationModel::UpdateOrientation(float azimuth, float tilt, float roll)
{
    m_orientation.UpdateOrientation(azimuth, tilt, roll);
}

void OrientationModel::Shutdown()
{
}
