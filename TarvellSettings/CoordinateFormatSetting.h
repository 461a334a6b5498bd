#pragma once

#include "EnumeratedSetting.h"
#include "ICoordinateFormatSetting.h"
#include "KLT_Coordinate.h"

#include <QVector>

// The notations the technician can choose for positions: decimal degrees, degrees and
// decimal minutes, degrees minutes seconds, geocentric Cartesian X Y Z, and Lambert
// conformal conic easting and northing. The key of each value is its format code.
class CoordinateFormatSetting : public ICoordinateFormatSetting
{
public:
    CoordinateFormatSetting(const QString& displayName, const QString& asciiName,
                            const QString& abreviation, KLT_Coordinate_Format_t format,
                            unsigned int key);
    CoordinateFormatSetting(const CoordinateFormatSetting&) = delete;
    CoordinateFormatSetting& operator=(const CoordinateFormatSetting&) = delete;

    // In format-code order. Built on first use and kept until the process ends.
    static const QVector<CoordinateFormatSetting*>& AllValues();
    // Decimal degrees.
    static CoordinateFormatSetting* DefaultValue();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    // The display name; job files name the format by it.
    const QString& AsciiMetadataName() const override;
    QString FormatLatitude(double latitude) const override;
    QString FormatLongitude(double longitude) const override;
    const QString& Abreviation() const override;

    const KLT_Coordinate_Format_t& Format() const;
    bool isGeodetic() const;
    bool isCartesian() const;
    bool isLambert() const;

    // The geodetic position (on the datum named by datumCode, a conversion service
    // code) in this value's shape: unchanged for the three latitude/longitude
    // notations, geocentric X Y Z on that datum's ellipsoid, or Lambert northing and
    // easting. A null position, an unknown format code or a position the service
    // cannot convert gives the zero record; valid (when not null) tells a real result
    // from that zero record, which would otherwise read as 0°, 0°.
    KLT_CoordinateSystem_t ConvertCoordinateSystem(KLT_CoordinateSystem_t* position,
                                                   QString datumCode,
                                                   bool* valid = nullptr) const;

    // Geocentric X Y Z of a geodetic position whose height is above mean sea level
    // (EGM96). The service's exceptions reach the caller; result is written only on
    // success.
    static void ConvertToCartesian(KLT_CoordinateSystem_t* position, const char* sourceDatum,
                                   const char* targetDatum, KLT_CoordinateSystem_t* result);
    // Lambert conformal conic with one standard parallel at 45°N, central meridian 0°,
    // no false origin. Exceptions as for ConvertToCartesian.
    static void ConvertToLambert_1P(KLT_CoordinateSystem_t* position, const char* sourceDatum,
                                    const char* targetDatum, KLT_CoordinateSystem_t* result);

private:
    QString Print(int (*printer)(KLT_Coordinate_Format_t, char*, size_t, int*, double),
                  double degrees) const;

    const QString m_displayName;
    const unsigned int m_key;
    const KLT_Coordinate_Format_t m_format;
    const QString m_asciiName;
    const QString m_abreviation;
};

extern template class EnumeratedSetting<CoordinateFormatSetting>;
