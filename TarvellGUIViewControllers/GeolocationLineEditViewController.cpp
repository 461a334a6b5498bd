/*
 * Checks and writes a latitude or longitude field, on top of the number field's own parsing and
 * conversion.
 */
#include "GeolocationLineEditViewController.h"

#include <QLineEdit>
#include <cmath>

GeolocationLineEditViewController::GeolocationLineEditViewController(QLineEdit* lineEdit,
                                                                     GeolocationType type,
                                                                     QObject* parent)
    : NumberLineEditViewController(lineEdit, parent)
    , m_type(type)
{
}

bool GeolocationLineEditViewController::ValidateText()
{
    double value = 0.0;
    // Text that does not parse fails first. After that, -90 passes as a latitude and 90.5 fails,
    // while 179.9 passes as a longitude.
    if (!ConvertText(&value))
        return false;
    switch (m_type) {
    case GeolocationType::Latitude:
        return std::fabs(value) <= 90.0;
    case GeolocationType::Longitude:
        return std::fabs(value) <= 180.0;
    }
    return true;
}

void GeolocationLineEditViewController::SetValue(double value)
{
    if (LineEdit())
        LineEdit()->setText(QString::number(value, 'g', 9));
}
