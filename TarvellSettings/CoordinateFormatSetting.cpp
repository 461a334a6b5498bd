/*
 * Describes the five position notations and turns positions into them. Each value carries its
 * library format code, which doubles as its key. Latitude and longitude text comes from the
 * coordinate library's printers through one fixed buffer. ConvertCoordinateSystem chooses by
 * format code: the latitude/longitude notations copy the geodetic fields, while Cartesian and
 * Lambert build a conversion service on the caller's datum code and run one conversion. It catches
 * the service's exception, so callers get a zero record with valid false rather than a throw.
 */
#include "CoordinateFormatSetting.h"

#include "CoordinateConversionService.h"

#include <QDebug>

#include <cstring>

// Paired with the extern template declaration in the header, so only this file instantiates the
// enumerated-setting template for coordinate formats.
template class EnumeratedSetting<CoordinateFormatSetting>;

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
// The Lambert projection's single standard parallel, which is also its origin: 45°N.
constexpr double kLambertOriginLatitude = 0.7853981633974483;

// The printers fill at most this much of a 28-byte buffer, leaving room to spare.
constexpr size_t kPrintBufferSize = 28;
constexpr size_t kPrintSize = 25;

// Lets callers pass null when they do not need the validity flag.
void SetValid(bool* valid, bool value)
{
    if (valid)
        *valid = value;
}
}

CoordinateFormatSetting::CoordinateFormatSetting(const QString& displayName,
                                                 const QString& asciiName,
                                                 const QString& abreviation,
                                                 KLT_Coordinate_Format_t format, unsigned int key)
    : m_displayName(displayName)
    , m_key(key)
    , m_format(format)
    , m_asciiName(asciiName)
    , m_abreviation(abreviation)
{
}

const QVector<CoordinateFormatSetting*>& CoordinateFormatSetting::AllValues()
{
    // Shared by every coordinate-format setting for the life of the process; held
    // through a pointer that is never released so that the values stay reachable to the
    // end.
    static const QVector<CoordinateFormatSetting*>* const values = [] {
        struct Entry
        {
            const char* name;
            const char* abreviation;
            KLT_Coordinate_Format_t format;
        };
        static const Entry entries[] = {
            {"N-S Decimal Degrees (D.dddd)", "(D.dddd)", KLT_COORDINATE_FORMAT_DECIMAL_DEGREES},
            {"N-S Degrees Decimal Minutes (DM.mm)", "(DM.mm)",
             KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES},
            {"Degrees Minutes Seconds (DMS.ss)", "(DMS.ss)",
             KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS},
            {"Cartesian Coordinates (XX YY ZZ)", "(XX YY ZZ)", KLT_COORDINATE_FORMAT_CARTESIAN},
            {"Lambert Projection (EE.ee NN.nn)", "(EE.ee NN.nn)", KLT_COORDINATE_FORMAT_LAMBERT},
        };
        auto* list = new QVector<CoordinateFormatSetting*>;
        // The key is the format code itself, not the table index, so a key stays tied to its
        // notation even if the table is reordered.
        for (const Entry& entry : entries) {
            const QString name = QString::fromLatin1(entry.name);
            list->append(new CoordinateFormatSetting(name, name,
                                                     QString::fromLatin1(entry.abreviation),
                                                     entry.format,
                                                     static_cast<unsigned int>(entry.format)));
        }
        return list;
    }();
    return *values;
}

CoordinateFormatSetting* CoordinateFormatSetting::DefaultValue()
{
    // Picked by position in the table, so moving entries would change the default.
    return AllValues().at(0);
}

const QString& CoordinateFormatSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int CoordinateFormatSetting::KeyValue() const
{
    return m_key;
}

const QString& CoordinateFormatSetting::AsciiMetadataName() const
{
    return m_asciiName;
}

QString CoordinateFormatSetting::FormatLatitude(double latitude) const
{
    // Latitude goes to the library's north printer and longitude, below, to its east printer. Both
    // share Print's buffer handling and return empty text on failure.
    return Print(&KLT_Coordinate_PrintLatitudeNorth, latitude);
}

QString CoordinateFormatSetting::FormatLongitude(double longitude) const
{
    return Print(&KLT_Coordinate_PrintLongitudeEast, longitude);
}

QString CoordinateFormatSetting::Print(int (*printer)(KLT_Coordinate_Format_t, char*, size_t,
                                                      int*, double),
                                       double degrees) const
{
    char buffer[kPrintBufferSize] = {};
    int length = 0;
    // A nonzero return from the printer means failure and yields an empty QString, so callers have
    // to handle empty text.
    if (printer(m_format, buffer, kPrintSize, &length, degrees) != 0)
        return QString();
    // The printer terminates the text within the size it was given; the spare bytes
    // stay zero, so the read ends inside the buffer even if it did not.
    return QString::fromUtf8(buffer);
}

const QString& CoordinateFormatSetting::Abreviation() const
{
    return m_abreviation;
}

const KLT_Coordinate_Format_t& CoordinateFormatSetting::Format() const
{
    return m_format;
}

bool CoordinateFormatSetting::isGeodetic() const
{
    // True for any code numerically below the Cartesian code; with the table in format-code order,
    // those are the three latitude/longitude notations.
    return m_format < KLT_COORDINATE_FORMAT_CARTESIAN;
}

bool CoordinateFormatSetting::isCartesian() const
{
    return m_format == KLT_COORDINATE_FORMAT_CARTESIAN;
}

bool CoordinateFormatSetting::isLambert() const
{
    return m_format == KLT_COORDINATE_FORMAT_LAMBERT;
}

KLT_CoordinateSystem_t CoordinateFormatSetting::ConvertCoordinateSystem(
    KLT_CoordinateSystem_t* position, QString datumCode, bool* valid) const
{
    KLT_CoordinateSystem_t result;
    // Starting from an all-zero record with valid false means every early return below, and any
    // conversion that throws, reports failure.
    std::memset(&result, 0, sizeof result);
    SetValid(valid, false);
    if (!position)
        return result;

    try {
        // The three latitude/longitude notations differ only in how they are shown, so the
        // geodetic fields are copied as they are.
        switch (m_format) {
        case KLT_COORDINATE_FORMAT_DECIMAL_DEGREES:
        case KLT_COORDINATE_FORMAT_DEGREES_DECIMAL_MINUTES:
        case KLT_COORDINATE_FORMAT_DEGREES_MINUTES_SECONDS:
            result.geodetic.latitude = position->geodetic.latitude;
            result.geodetic.longitude = position->geodetic.longitude;
            result.geodetic.height = position->geodetic.height;
            break;
        case KLT_COORDINATE_FORMAT_CARTESIAN: {
            // Shown on the position's own datum: no datum shift.
            const QByteArray code = datumCode.toLatin1();
            ConvertToCartesian(position, code.constData(), code.constData(), &result);
            break;
        }
        case KLT_COORDINATE_FORMAT_LAMBERT: {
            // The byte array is held in a named local so the pointer from constData stays valid
            // through the call. As with Cartesian, the same code is passed as both source and
            // target datum.
            const QByteArray code = datumCode.toLatin1();
            ConvertToLambert_1P(position, code.constData(), code.constData(), &result);
            break;
        }
        // An unknown code returns the zero record with valid still false.
        default:
            qDebug() << "Invalid Coordinate Format";
            return result;
        }
    } catch (const MSP::CCS::CoordinateConversionException& exception) {
        // Only the conversion service's own exception is caught here: its message is logged and
        // the zero record returned. Any other exception still reaches the caller.
        qDebug() << "Datum conversion service encountered exception";
        qDebug().noquote() << QStringLiteral("Error message: ")
                                  + QString::fromUtf8(exception.getMessage());
        return result;
    }
    // Reached only after one of the cases above has filled the record.
    SetValid(valid, true);
    return result;
}

void CoordinateFormatSetting::ConvertToCartesian(KLT_CoordinateSystem_t* position,
                                                 const char* sourceDatum, const char* targetDatum,
                                                 KLT_CoordinateSystem_t* result)
{
    using namespace MSP::CCS;
    // Degrees from the position are turned into radians for the service, so 45° becomes about
    // 0.7854, and the height is passed on unchanged.
    const double latitude = position->geodetic.latitude * kDegreesToRadians;
    const double longitude = position->geodetic.longitude * kDegreesToRadians;
    const double height = position->geodetic.height;

    // The instrument's heights are above mean sea level.
    const GeodeticParameters sourceParameters(CoordinateType::geodetic,
                                              HeightType::EGM96FifteenMinBilinear);
    const LocalCartesianParameters targetParameters(CoordinateType::geocentric);
    const CoordinateConversionService service(sourceDatum, &sourceParameters, targetDatum,
                                              &targetParameters);

    // The service takes longitude before latitude; passing them the other way round would swap the
    // axes.
    const GeodeticCoordinates source(CoordinateType::geodetic, longitude, latitude, height);
    CartesianCoordinates target(CoordinateType::geocentric);
    const Accuracy sourceAccuracy;
    Accuracy targetAccuracy;
    // Fills target from source. If the service throws, nothing below runs.
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);

    // Written only after the conversion returns, so a throw leaves result as the caller passed it.
    result->cartesian.x = target.x();
    result->cartesian.y = target.y();
    result->cartesian.z = target.z();
}

void CoordinateFormatSetting::ConvertToLambert_1P(KLT_CoordinateSystem_t* position,
                                                  const char* sourceDatum,
                                                  const char* targetDatum,
                                                  KLT_CoordinateSystem_t* result)
{
    using namespace MSP::CCS;
    // Input is handled as in ConvertToCartesian: the angles are turned into radians and the
    // height, read as above mean sea level, is passed as given.
    const double latitude = position->geodetic.latitude * kDegreesToRadians;
    const double longitude = position->geodetic.longitude * kDegreesToRadians;
    const double height = position->geodetic.height;

    const GeodeticParameters sourceParameters(CoordinateType::geodetic,
                                              HeightType::EGM96FifteenMinBilinear);
    // The origin latitude is passed in radians via kLambertOriginLatitude; the zero arguments put
    // the central meridian at 0° and the false origin at zero.
    const MapProjection5Parameters targetParameters(CoordinateType::lambertConformalConic1Parallel,
                                                    0.0, kLambertOriginLatitude, 1.0, 0.0, 0.0);
    const CoordinateConversionService service(sourceDatum, &sourceParameters, targetDatum,
                                              &targetParameters);

    const GeodeticCoordinates source(CoordinateType::geodetic, longitude, latitude, height);
    MapProjectionCoordinates target(CoordinateType::lambertConformalConic1Parallel);
    const Accuracy sourceAccuracy;
    Accuracy targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);

    // Northing and easting are copied only after the conversion returns, so a throw leaves result
    // untouched.
    result->lambert.northing = target.northing();
    result->lambert.easting = target.easting();
}
