/*
 * Gives each selectable datum a fixed setting object and converts geodetic positions between that
 * datum and WGS84 through the coordinate conversion service. AllValues builds the seven values
 * once and numbers their keys in table order; DefaultValue takes the first. ConvertToWGS84 and
 * ConvertToCurrentDatum differ only in which side is this datum and which is WGS84. Both start
 * from a zero record marked invalid, call ConvertDatum with the matching height references, and
 * mark the result valid only when the service throws nothing. ConvertDatum takes and returns
 * degrees, while the service itself works in radians.
 */
#include "DatumFormatSetting.h"

#include "CoordinateConversionService.h"

#include <QDebug>

#include <cstring>

// Instantiates the enumerated setting for datums in this file; the header's extern declaration
// keeps other files from instantiating it again.
template class EnumeratedSetting<DatumFormatSetting>;

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr char kWgs84Code[] = "WGE";

// The height reference on this datum's side: the geoid for GNSS heights above mean sea
// level, the ellipsoid for rangefinder, manual and above-ground heights.
MSP::CCS::HeightType::Enum DatumSideHeightType(HeightSource heightSource,
                                               MSP::CCS::HeightType::Enum geoid)
{
    // Only the GNSS source gets the geoid. Every other source maps to the ellipsoid, so both sides
    // of a conversion share one height reference and ConvertDatum copies the height unchanged.
    return heightSource == HeightSource::Gps ? geoid : MSP::CCS::HeightType::ellipsoidHeight;
}

KLT_CoordinateSystem_t ZeroRecord()
{
    KLT_CoordinateSystem_t record;
    // Zero-filled so that every failure path returns the same all-zero record.
    std::memset(&record, 0, sizeof record);
    return record;
}

void SetValid(bool* valid, bool value)
{
    // valid may be null, because callers are allowed to leave the flag out.
    if (valid)
        *valid = value;
}
}

DatumFormatSetting::DatumFormatSetting(const QString& displayName, const QString& libraryCode,
                                       unsigned int key)
    : m_displayName(displayName)
    , m_libraryCode(libraryCode)
    , m_key(key)
{
}

const QVector<DatumFormatSetting*>& DatumFormatSetting::AllValues()
{
    // Shared by every datum setting for the life of the process; held through a pointer
    // that is never released so that the values stay reachable to the end.
    static const QVector<DatumFormatSetting*>* const values = [] {
        struct Entry
        {
            const char* name;
            const char* code;
        };
        static const Entry entries[] = {
            {"WGS84", "WGE"},  {"WGS72", "WGC"}, {"OSGB36", "OGB-7"}, {"ED50", "EUR-7"},
            {"ED79", "EUS"},   {"SAD69", "SAN-M"}, {"NAD83", "NAR-C"},
        };
        auto* list = new QVector<DatumFormatSetting*>;
        // Keys follow the table order, from WGS84 as 0 to NAD83 as 6. Inserting or reordering
        // entries changes the keys that stored settings are restored by.
        unsigned int key = 0;
        for (const Entry& entry : entries) {
            list->append(new DatumFormatSetting(QString::fromLatin1(entry.name),
                                                QString::fromLatin1(entry.code), key++));
        }
        return list;
    }();
    return *values;
}

DatumFormatSetting* DatumFormatSetting::DefaultValue()
{
    return AllValues().at(0);
}

const QString& DatumFormatSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int DatumFormatSetting::KeyValue() const
{
    return m_key;
}

const QString& DatumFormatSetting::AsciiMetadataName() const
{
    return m_displayName;
}

const QString& DatumFormatSetting::LibraryCode() const
{
    return m_libraryCode;
}

KLT_CoordinateSystem_t DatumFormatSetting::ConvertToWGS84(KLT_CoordinateSystem_t* position,
                                                          HeightSource heightSource,
                                                          MSP::CCS::HeightType::Enum geoid,
                                                          bool* valid) const
{
    KLT_CoordinateSystem_t result = ZeroRecord();
    // Set to invalid before anything else, so a null position and a thrown conversion both leave
    // valid false.
    SetValid(valid, false);
    if (!position)
        return result;

    // The byte array is held in a local so the pointer from constData stays alive for the whole
    // conversion call.
    const QByteArray code = m_libraryCode.toLatin1();
    try {
        // Uses this datum's side as the source and the WGS84 ellipsoid as the target. For example,
        // a GNSS height with EGM96 goes from geoid to ellipsoid and the service changes it, while
        // a rangefinder height goes from ellipsoid to ellipsoid and is copied.
        ConvertDatum(position, code.constData(), DatumSideHeightType(heightSource, geoid),
                     kWgs84Code, MSP::CCS::HeightType::ellipsoidHeight, &result);
    } catch (const MSP::CCS::CoordinateConversionException&) {
        qDebug() << "Datum conversion service encountered exception";
        return result;
    }
    SetValid(valid, true);
    return result;
}

KLT_CoordinateSystem_t DatumFormatSetting::ConvertToCurrentDatum(KLT_CoordinateSystem_t* position,
                                                                 HeightSource heightSource,
                                                                 MSP::CCS::HeightType::Enum geoid,
                                                                 bool* valid) const
{
    KLT_CoordinateSystem_t result = ZeroRecord();
    SetValid(valid, false);
    if (!position)
        return result;

    const QByteArray code = m_libraryCode.toLatin1();
    try {
        // Reverses ConvertToWGS84: the WGS84 ellipsoid is the source and this datum's height
        // reference is the target.
        ConvertDatum(position, kWgs84Code, MSP::CCS::HeightType::ellipsoidHeight,
                     code.constData(), DatumSideHeightType(heightSource, geoid), &result);
    } catch (const MSP::CCS::CoordinateConversionException& exception) {
        qDebug() << "Datum conversion service encountered exception";
        qDebug().noquote() << QStringLiteral("Error message: ")
                                  + QString::fromUtf8(exception.getMessage());
        return result;
    }
    SetValid(valid, true);
    return result;
}

void DatumFormatSetting::ConvertDatum(KLT_CoordinateSystem_t* position, const char* sourceCode,
                                      MSP::CCS::HeightType::Enum sourceHeightType,
                                      const char* targetCode,
                                      MSP::CCS::HeightType::Enum targetHeightType,
                                      KLT_CoordinateSystem_t* result)
{
    using namespace MSP::CCS;
    // Records hold degrees and the service takes radians, so the angles are scaled here and scaled
    // back after the conversion.
    const double latitude = position->geodetic.latitude * kDegreesToRadians;
    const double longitude = position->geodetic.longitude * kDegreesToRadians;
    const double height = position->geodetic.height;

    const GeodeticParameters sourceParameters(CoordinateType::geodetic, sourceHeightType);
    const GeodeticParameters targetParameters(CoordinateType::geodetic, targetHeightType);
    const CoordinateConversionService service(sourceCode, &sourceParameters, targetCode,
                                              &targetParameters);

    // The service's geodetic coordinates take longitude before latitude.
    const GeodeticCoordinates source(CoordinateType::geodetic, longitude, latitude, height);
    GeodeticCoordinates target;
    const Accuracy sourceAccuracy;
    Accuracy targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);

    result->geodetic.latitude = target.latitude() * kRadiansToDegrees;
    result->geodetic.longitude = target.longitude() * kRadiansToDegrees;
    // A height on the same reference on both sides (rangefinder, manual, above ground)
    // is not the service's to change: it is kept to the bit.
    if (sourceHeightType == targetHeightType)
        result->geodetic.height = position->geodetic.height;
    else
        result->geodetic.height = static_cast<float>(target.height());
}
