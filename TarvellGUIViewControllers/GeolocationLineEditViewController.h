#pragma once

#include "NumberLineEditViewController.h"

// Which coordinate a geolocation field holds.
enum class GeolocationType : int
{
    Latitude = 0,
    Longitude = 1
};

// A latitude or longitude in decimal degrees.
class GeolocationLineEditViewController : public NumberLineEditViewController
{
    Q_OBJECT

public:
    GeolocationLineEditViewController(QLineEdit* lineEdit, GeolocationType type, QObject* parent);

    // Within 90 degrees for a latitude, 180 for a longitude.
    bool ValidateText() override;
    // Nine significant digits, about a millimetre on the ground.
    void SetValue(double value) override;
    using NumberLineEditViewController::SetValue;

private:
    GeolocationType m_type;
};
