/*
 * Builds the JSON parts of a CDM result document for antenna (site) and microwave (path) alignment
 * tests. BuildSiteTest and BuildPathTest each pass BuildTest three callbacks. One fetches a stored
 * test from the job parser model, one builds the configuration and one builds the results.
 * BuildTest starts from the stored test when there is one, overwrites its descriptor fields and
 * sets it as the only entry under the tests key of the base document. Configurations share
 * BuildCommonConfiguration, and results go through BuildResults, which converts the position to
 * the preferred datum and writes the status, time and position into the MetadataOptions.
 */
#include "CdmReportGenerator.h"

#include "AlignmentCalculator.h"
#include "CdmReportKeys.h"
#include "CdmTimestamp.h"
#include "CoordinateFormatSetting.h"
#include "IAntennaAlignmentReportData.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IDatumFormatSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IGeoidFormatSetting.h"
#include "IHeight.h"
#include "IJobParserModel.h"
#include "IMetadataManager.h"
#include "INumericSetting.h"
#include "IPathAlignmentReportData.h"
#include "IPathInformation.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "ISiteInformation.h"
#include "IULongSetting.h"
#include "MetadataOptions.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

// The contents of a result file: the test descriptors a job takes, the base document,
// the configuration, results and measured values of a test, and positions in the report's
// datum.

using namespace CdmReportKeys;

namespace
{
// Written as schemaVersion into both standalone descriptors and into every test that BuildTest
// produces.
const QString SchemaVersion = QStringLiteral("1.1.1");

// Returns null when the setting is null, when it has no current value, or when that value is not a
// T, because dynamic_cast of a null pointer or of a wrong type yields null; callers then fall back
// to metres, unconverted coordinates or a default format.
template <typename T>
const T* CurrentValue(const IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<const T*>(setting->GetCurrentValue()) : nullptr;
}

// An absent setting or an absent current value gives an empty string, so a missing preference
// shows up as an empty field in the configuration rather than as a missing key.
QString AsciiName(const IEnumeratedSetting* setting)
{
    const IEnumeratedSettingValue* value = setting ? setting->GetCurrentValue() : nullptr;
    return value ? value->AsciiMetadataName() : QString();
}

// A missing setting reads as false, which switches off the matching check or flag.
bool Flag(const IBooleanSetting* setting)
{
    return setting && setting->GetValue();
}

// A missing setting reads as 0.0, so a missing threshold is written as 0.
double Number(const INumericSetting* setting)
{
    return setting ? setting->GetValue() : 0.0;
}

// Reports always carry a latitude and a longitude: geocentric and Lambert coordinates
// give way to the first format of the list, decimal degrees.
const CoordinateFormatSetting* ReportCoordinateFormat(IPreferencesModel* preferences)
{
    const IEnumeratedSetting* formats = preferences ? preferences->GetCoordinateFormatSetting() : nullptr;
    const CoordinateFormatSetting* format = CurrentValue<CoordinateFormatSetting>(formats);
    // The fallback runs when there is no current value, when that value is not a
    // CoordinateFormatSetting, or when it is not geodetic. When the setting itself is missing the
    // result stays null, and callers write an empty position name and an empty formatted location.
    if (formats && (!format || !format->isGeodetic()))
        format = dynamic_cast<const CoordinateFormatSetting*>(formats->GetAvailableValue(0));
    return format;
}
}

// --- test descriptors ---

QJsonObject CdmReportGenerator::AntennaAlignTestDescriptor(ISiteInformation* site, IHeight* height,
                                                           bool tiltInverted, float azimuthOffsetDegrees)
{
    // A null argument makes the whole descriptor an empty object, not a descriptor holding an
    // empty configuration.
    if (!site || !height) {
        LogError(QStringLiteral("Null argument provided"), __LINE__);
        return QJsonObject();
    }
    // The type and label here are the same as the ones BuildSiteTest passes to BuildTest, so a
    // descriptor and a finished test of the same kind agree.
    return QJsonObject{
        {QStringLiteral("configuration"), BuildSiteConfiguration(site, height, tiltInverted, azimuthOffsetDegrees)},
        {QStringLiteral("type"), QStringLiteral("AntennaAlign")},
        {QStringLiteral("label"), QStringLiteral("Antenna Alignment")},
        {QStringLiteral("schemaVersion"), SchemaVersion}};
}

// Path counterpart of AntennaAlignTestDescriptor. target is the orientation the path should reach,
// and BuildPathConfiguration reads its azimuth and tilt.
QJsonObject CdmReportGenerator::MicrowaveAlignTestDescriptor(IPathInformation* path, IOrientation* target,
                                                             IHeight* height, bool tiltInverted,
                                                             float azimuthOffsetDegrees)
{
    if (!path || !target || !height) {
        LogError(QStringLiteral("Null argument provided"), __LINE__);
        return QJsonObject();
    }
    return QJsonObject{{QStringLiteral("configuration"),
                        BuildPathConfiguration(path, target, height, tiltInverted, azimuthOffsetDegrees)},
                       {QStringLiteral("type"), QStringLiteral("MicrowaveAlign")},
                       {QStringLiteral("label"), QStringLiteral("Microwave Alignment")},
                       {QStringLiteral("schemaVersion"), SchemaVersion}};
}

// --- documents ---

QJsonObject CdmReportGenerator::CurrentAssetInfo()
{
    // Gives an empty object when there is no application model or metadata manager, so assetInfo
    // is always present in the base document.
    IMetadataManager* metadata = m_applicationModel ? m_applicationModel->GetMetadataManager() : nullptr;
    return metadata ? metadata->GetTechInfo() : QJsonObject();
}

QJsonObject CdmReportGenerator::BuildBaseDocument()
{
    // workflow starts as an empty object, and the tests key is added later by BuildTest on a copy
    // of this document.
    return QJsonObject{{QStringLiteral("assetInfo"), CurrentAssetInfo()},
                       {QStringLiteral("cdmVersion"), CdmVersion},
                       {QStringLiteral("workflow"), QJsonObject()}};
}

QJsonArray CdmReportGenerator::BuildDeployableTo()
{
    // One fixed entry. BuildTest writes it as deployableTo in every test it builds, replacing any
    // value that the stored test held.
    return QJsonArray{QJsonObject{{QStringLiteral("assetType"), QStringLiteral("Tarvell")},
                                  {QStringLiteral("model"), QStringLiteral("KTX-2000")}}};
}

QJsonObject CdmReportGenerator::BuildCommonConfiguration()
{
    // Without preferences the configuration is an empty object, and the site or path callers still
    // add their own fields onto it.
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return QJsonObject();
    QJsonObject configuration;
    // Enumerated preferences are written by their ASCII metadata name.
    configuration.insert(QStringLiteral("DATUM"), AsciiName(preferences->GetDatumFormatSetting()));
    // Written as the strings yes/no and on/off, while tiltInverted below stays a JSON boolean.
    configuration.insert(QStringLiteral("azimuthRequired"),
                         Flag(preferences->GetAzimuthIndicatorEnabledSetting()) ? QStringLiteral("yes")
                                                                                 : QStringLiteral("no"));
    // The azimuth and roll thresholds are truncated to int, so 2.7 is written as 2, while the tilt
    // threshold keeps its fraction.
    configuration.insert(QStringLiteral("azimuthThreshold"), int(Number(preferences->GetAzimuthThresholdSetting())));
    configuration.insert(QStringLiteral("camera"),
                         Flag(preferences->GetCameraEnabledSetting()) ? QStringLiteral("on") : QStringLiteral("off"));
    configuration.insert(QStringLiteral("geoid"), AsciiName(preferences->GetGeoidFormatSetting()));
    const CoordinateFormatSetting* format = ReportCoordinateFormat(preferences);
    // Uses the same fallback format as BuildGeoLocationFormatted, so the position name matches the
    // formatted coordinates in the results.
    configuration.insert(QStringLiteral("position"), format ? format->AsciiMetadataName() : QString());
    configuration.insert(QStringLiteral("rollThreshold"), int(Number(preferences->GetRollThresholdSetting())));
    configuration.insert(QStringLiteral("tiltInverted"), Flag(preferences->GetTiltDisplayInvertedSetting()));
    configuration.insert(QStringLiteral("tiltThreshold"), Number(preferences->GetTiltThresholdSetting()));
    // "(GMT-05:00) Bogota, Lima, Quito, Miami" is "(GMT-05:00)" to the office.
    QRegExp offset(QStringLiteral("\\(GM.*[T0]\\)"));
    // When the pattern finds no match in the zone name, timezone is written as an empty string.
    const QString zone = AsciiName(preferences->GetTimeZoneSetting());
    configuration.insert(QStringLiteral("timezone"), offset.indexIn(zone) >= 0 ? offset.cap(0) : QString());
    configuration.insert(QStringLiteral("units"), AsciiName(preferences->GetDistanceUnitsSetting()));
    return configuration;
}

// Adds the site's identifiers and target orientation to the common configuration. azimuthOffset is
// recorded as its own field and is not added to the target azimuth here.
QJsonObject CdmReportGenerator::BuildSiteConfiguration(ISiteInformation* site, IHeight* height, bool tiltInverted,
                                                       float azimuthOffset)
{
    if (!site || !height) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject configuration = BuildCommonConfiguration();
    configuration.insert(QStringLiteral("siteId"), site->SiteIdentifier());
    configuration.insert(QStringLiteral("sector"), site->SectorIdentifier());
    configuration.insert(QStringLiteral("antenna"), site->AntennaPosition());
    const IOrientation* target = site->TargetOrientation();
    QJsonObject targetObject;
    // Without a target orientation, target is still written, as an empty object.
    if (target) {
        // Inversion flips the sign, so a target tilt of 3.5 is written as -3.5. Here azimuth, roll
        // and tilt are written unrounded, unlike in the path configuration.
        const float tilt = tiltInverted ? -target->TiltInDegrees() : target->TiltInDegrees();
        targetObject.insert(QStringLiteral("azimuth"), double(target->AzimuthInDegrees()));
        targetObject.insert(QStringLiteral("roll"), double(target->RollInDegrees()));
        targetObject.insert(QStringLiteral("tilt"), double(tilt));
    }
    configuration.insert(QStringLiteral("target"), targetObject);
    configuration.insert(QStringLiteral("heightType"), height->ActiveHeightSourceName());
    configuration.insert(QStringLiteral("azimuthOffset"), double(azimuthOffset));
    return configuration;
}

QJsonObject CdmReportGenerator::BuildPathConfiguration(IPathInformation* path, IOrientation* target,
                                                       IHeight* height, bool tiltInverted, double azimuthOffset)
{
    // All three are needed because target's azimuth and tilt are read below without further
    // checks.
    if (!path || !target || !height) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    QJsonObject configuration = BuildCommonConfiguration();
    configuration.insert(QStringLiteral("pathId"), path->PathIdentifier());

    QJsonObject targetObject;
    // Goes through AzimuthNumber, so the target azimuth is range-limited and rounded the same way
    // as the measured one.
    targetObject.insert(QStringLiteral("azimuth"), AzimuthNumber(target->AzimuthInDegrees()));
    // geoLocation, geoLocationFormatted and height for the far end are written only when the path
    // has a target location.
    if (IGeolocation* farEnd = path->TargetLocation()) {
        // The far end's stored elevation is converted together with its coordinates into the
        // preferred datum and geoid, tagged with the GPS height source.
        Geolocation converted = ConvertToReportDatum(farEnd, HeightSource::Gps, farEnd->ElevationInMeters());
        targetObject.insert(QStringLiteral("geoLocation"), BuildGeoLocation(&converted));
        targetObject.insert(QStringLiteral("geoLocationFormatted"), BuildGeoLocationFormatted(&converted));
        // Written in the user's distance unit with one decimal.
        targetObject.insert(QStringLiteral("height"), ReportHeight(converted.ElevationInMeters()));
    }
    const float tilt = tiltInverted ? -target->TiltInDegrees() : target->TiltInDegrees();
    // Formatting and then parsing back gives the JSON number the same precision as the displayed
    // tilt, after the inversion sign has been applied.
    targetObject.insert(QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble());
    configuration.insert(QStringLiteral("target"), targetObject);
    configuration.insert(QStringLiteral("azimuthOffset"), azimuthOffset);
    configuration.insert(QStringLiteral("heightType"), height->ActiveHeightSourceName());

    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    // The threshold counts as enabled only when preferences exist and the flag is set.
    // pathLengthThresholdEnabled is always written, and pathLengthThreshold only when it is true.
    const bool lengthChecked = preferences && Flag(preferences->GetPathLengthThresholdEnabledSetting());
    configuration.insert(QStringLiteral("pathLengthThresholdEnabled"), lengthChecked);
    if (lengthChecked) {
        const auto* units = CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
        // The stored threshold is in metres. It is converted to the display unit when one is set,
        // then rounded with llround, so a converted 1500.6 is written as 1501 and halves round
        // away from zero.
        const double metres = Number(preferences->GetPathLengthThresholdSetting());
        const double value = units ? units->ConvertToUnitSystem(metres) : metres;
        configuration.insert(QStringLiteral("pathLengthThreshold"), qint64(std::llround(value)));
    }
    return configuration;
}

QJsonObject CdmReportGenerator::BuildSiteTest(QJsonObject base, IAntennaAlignmentReportData* measurement,
                                              MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL ReportData data argument"), __LINE__);
        return QJsonObject();
    }
    // The lambdas capture by reference and are called only inside BuildTest, before this function
    // returns.
    return BuildTest(
        std::move(base), options, QStringLiteral("AntennaAlign"), QStringLiteral("Antenna Alignment"),
        [&](IJobParserModel* jobs, bool* found) {
            // Looks up the test stored for this work order and site. found tells BuildTest whether
            // the returned object should be used.
            return jobs->GetSiteTest(options->GetWorkOrderId(), measurement->SiteInformation(), found);
        },
        [&] {
            return BuildSiteConfiguration(measurement->SiteInformation(), measurement->SiteHeight(),
                                          measurement->TiltInversionEnabled(), measurement->AzimuthOffset());
        },
        [&] { return BuildSiteResults(measurement, options); });
}

QJsonObject CdmReportGenerator::BuildPathTest(QJsonObject base, IPathAlignmentReportData* measurement,
                                              MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    return BuildTest(
        std::move(base), options, QStringLiteral("MicrowaveAlign"), QStringLiteral("Microwave Alignment"),
        [&](IJobParserModel* jobs, bool* found) {
            return jobs->GetPathTest(options->GetWorkOrderId(), measurement->PathInformation(), found);
        },
        [&] {
            return BuildPathConfiguration(measurement->PathInformation(), measurement->TargetOrientation(),
                                          measurement->SiteHeight(), measurement->TiltInversionEnabled(),
                                          measurement->AzimuthOffset());
        },
        [&] { return BuildPathResults(measurement, options); });
}

// Starts from the stored test when the job parser model has one, so fields that are not set below
// keep their stored values. deployableTo, type, label, schemaVersion, configuration and results
// are always overwritten. The stored workflowId is copied into options before results() runs.
QJsonObject CdmReportGenerator::BuildTest(QJsonObject base, MetadataOptions* options, const QString& type,
                                          const QString& label,
                                          const std::function<QJsonObject(IJobParserModel*, bool*)>& storedTest,
                                          const std::function<QJsonObject()>& configuration,
                                          const std::function<QJsonObject()>& results)
{
    QJsonObject test;
    IJobParserModel* jobs = m_applicationModel ? m_applicationModel->GetJobParserModel() : nullptr;
    bool found = false;
    if (jobs) {
        // Runs only when there is a job model, and its result is used only when found is set;
        // otherwise test starts empty.
        const QJsonObject stored = storedTest(jobs, &found);
        if (found)
            test = stored;
    }
    // Without a stored workflowId, options keep whatever workflow id they already held.
    if (test.contains(QStringLiteral("workflowId"))) {
        bool present = false;
        options->SetWorkflowId(TestWorkflowId(test, &present));
    }
    test.insert(QStringLiteral("deployableTo"), BuildDeployableTo());
    test.insert(QStringLiteral("type"), type);
    test.insert(QStringLiteral("label"), label);
    test.insert(QStringLiteral("schemaVersion"), SchemaVersion);
    // Configuration is built before results, and results() in turn writes the status, test time
    // and position into options.
    test.insert(QStringLiteral("configuration"), configuration());
    test.insert(QStringLiteral("results"), results());
    // insert replaces any tests already in base, so the document holds exactly this one test.
    base.insert(TestsKey, QJsonArray{test});
    return base;
}

QJsonObject CdmReportGenerator::BuildSiteResults(IAntennaAlignmentReportData* measurement, MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    ISiteInformation* site = measurement->SiteInformation();
    // Compared against the site's target orientation. With no site, target is null and the status
    // is none. pathTest is false, so roll is checked as well.
    const QString status = ResultStatus(measurement->MeasuredOrientation(), site ? site->TargetOrientation() : nullptr,
                                        measurement->AzimuthOffset(), false);
    // The callback receives the position already converted to the report datum, so the height
    // written is the converted one, in display units with one decimal.
    return BuildResults(measurement, options, status, [&](Geolocation& position) {
        QJsonObject data;
        data.insert(QStringLiteral("measured"), BuildSiteMeasured(measurement->MeasuredOrientation(),
                                                                  measurement->TiltInversionEnabled(),
                                                                  measurement->AzimuthOffset()));
        data.insert(QStringLiteral("height"), ReportHeight(position.ElevationInMeters()));
        QString imageName;
        QString imageData;
        // If Screenshot leaves the name and data unset, both are written as empty strings.
        Screenshot(measurement, measurement->SiteInformation(), &imageName, &imageData);
        data.insert(QStringLiteral("imageName"), imageName);
        data.insert(QStringLiteral("imageData"), imageData);
        return data;
    });
}

QJsonObject CdmReportGenerator::BuildPathResults(IPathAlignmentReportData* measurement, MetadataOptions* options)
{
    if (!measurement || !options) {
        LogError(QStringLiteral("NULL CDM data argument"), __LINE__);
        return QJsonObject();
    }
    // pathTest is true, so ResultStatus skips the roll check for path tests.
    const QString status = ResultStatus(measurement->MeasuredOrientation(), measurement->TargetOrientation(),
                                        measurement->AzimuthOffset(), true);
    return BuildResults(measurement, options, status, [&](Geolocation& position) {
        // The distance to the far end from where the measurement was taken; 0 when it
        // cannot be computed.
        double pathLength = 0.0;
        IPathInformation* path = measurement->PathInformation();
        IGeolocation* farEnd = path ? path->TargetLocation() : nullptr;
        IGeolocation* measuredAt = measurement->SiteGeolocation();
        // The distance needs both the far end and the measuring position. It is converted to
        // display units only when the calculator reports success, and otherwise stays 0.
        if (farEnd && measuredAt) {
            bool computed = false;
            const double metres = AlignmentCalculator::CalculatePointToPointDistance(farEnd, measuredAt, &computed);
            IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
            const auto* units =
                preferences ? CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting()) : nullptr;
            if (computed)
                pathLength = units ? units->ConvertToUnitSystem(metres) : metres;
        }
        // Rounded to a whole number through text formatting, so 1234.56 becomes 1235.
        pathLength = QString::number(pathLength, 'f', 0).toDouble();

        QJsonObject data;
        data.insert(QStringLiteral("measured"),
                    BuildPathMeasured(measurement->MeasuredOrientation(), measurement->TiltInversionEnabled(),
                                      ReportHeight(position.ElevationInMeters()), measurement->AzimuthOffset(),
                                      pathLength));
        QString imageName;
        QString imageData;
        Screenshot(measurement, measurement->PathInformation(), &imageName, &imageData);
        data.insert(QStringLiteral("imageName"), imageName);
        data.insert(QStringLiteral("imageData"), imageData);
        return data;
    });
}

// Sets the status, test time and converted position on options before it builds the results
// object, so once it returns, options describe this measurement. The callback supplies the
// test-specific data, and this function then adds the formatted position to it.
QJsonObject CdmReportGenerator::BuildResults(IAlignmentReportData* measurement, MetadataOptions* options,
                                             const QString& status,
                                             const std::function<QJsonObject(Geolocation& position)>& data)
{
    options->SetResultsString(status);
    // The measurement's instant in UTC, whichever road its time came by: the receiver's
    // own UTC time at the save, the device's local time when read back from the database.
    const QString testTime = CdmTimestamp::FormatUtc(measurement->Time());
    options->SetTestTimeString(testTime);

    IHeight* height = measurement->SiteHeight();
    bool valid = false;
    // Without a height object, the conversion uses the Unknown height source and a height of 0.
    Geolocation position = ConvertToReportDatum(measurement->SiteGeolocation(),
                                                height ? height->ActiveHeightSourceKey() : HeightSource::Unknown,
                                                height ? height->ActiveHeightSourceValue(&valid) : 0.0);
    // options receive the converted position, not the measurement's raw one.
    options->SetGeolocation(&position);

    // geoLocationFormatted is inserted after the callback runs, so a key of the same name from the
    // callback would be replaced.
    QJsonObject measured = data(position);
    measured.insert(QStringLiteral("geoLocationFormatted"), BuildGeoLocationFormatted(&position));
    return QJsonObject{{QStringLiteral("status"), status},
                       {QStringLiteral("testTime"), testTime},
                       {QStringLiteral("comment"), measurement->Note()},
                       {QStringLiteral("geoLocation"), BuildGeoLocation(&position)},
                       {QStringLiteral("data"), measured}};
}

// Range-limits the azimuth, formats it and parses it back. Formatting can round up to 360, for
// example when 359.97 becomes 360.0, so a value of 360 or more is brought back by subtracting 360
// and the result is 0.0.
double CdmReportGenerator::AzimuthNumber(float degrees)
{
    const double value = IOrientation::FormatAzimuthString(IOrientation::RangeLimitAzimuth(degrees)).toDouble();
    return value >= 360.0 ? value - 360.0 : value;
}

QJsonObject CdmReportGenerator::BuildSiteMeasured(IOrientation* measured, bool tiltInverted, float azimuthOffset)
{
    if (!measured) {
        LogError(QStringLiteral("NULL input orientation"), __LINE__);
        return QJsonObject();
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    // The number of roll decimals comes from the roll precision preference, and is 1 when there
    // are no preferences or no such setting.
    const int rollDecimals = preferences && preferences->GetRollPrecisionSetting()
                                 ? int(preferences->GetRollPrecisionSetting()->GetValue())
                                 : 1;
    const float tilt = tiltInverted ? -measured->TiltInDegrees() : measured->TiltInDegrees();
    return QJsonObject{
        {QStringLiteral("azimuth"), AzimuthNumber(measured->AzimuthInDegrees() + azimuthOffset)},
        {QStringLiteral("roll"), IOrientation::FormatRollString(measured->RollInDegrees(), rollDecimals).toDouble()},
        {QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble()}};
}

// height arrives already converted and rounded by ReportHeight, and pathLength already rounded, so
// only azimuth and tilt are formatted here. Path results carry no roll.
QJsonObject CdmReportGenerator::BuildPathMeasured(IOrientation* measured, bool tiltInverted, double height,
                                                  double azimuthOffset, double pathLength)
{
    if (!measured) {
        LogError(QStringLiteral("NULL input orientation"), __LINE__);
        return QJsonObject();
    }
    const float tilt = tiltInverted ? -measured->TiltInDegrees() : measured->TiltInDegrees();
    return QJsonObject{
        {QStringLiteral("azimuth"), AzimuthNumber(float(measured->AzimuthInDegrees() + azimuthOffset))},
        {QStringLiteral("height"), height},
        {QStringLiteral("pathLength"), pathLength},
        {QStringLiteral("tilt"), IOrientation::FormatTiltString(tilt).toDouble()}};
}

QJsonObject CdmReportGenerator::BuildGeoLocation(IGeolocation* position)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return QJsonObject();
    }
    // Raw degrees written as numbers, while the display strings go into geoLocationFormatted.
    return QJsonObject{{QStringLiteral("latitude"), position->LatitudeInDegreesNorth()},
                       {QStringLiteral("longitude"), position->LongitudeInDegreesEast()}};
}

QJsonObject CdmReportGenerator::BuildGeoLocationFormatted(IGeolocation* position)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        return QJsonObject();
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const CoordinateFormatSetting* format = ReportCoordinateFormat(preferences);
    // With no report format the whole object is empty, not one with empty latitude and longitude
    // strings.
    if (!format)
        return QJsonObject();
    return QJsonObject{{QStringLiteral("latitude"), format->FormatLatitude(position->LatitudeInDegreesNorth())},
                       {QStringLiteral("longitude"), format->FormatLongitude(position->LongitudeInDegreesEast())}};
}

// Fills a zeroed coordinate record with the position's latitude and longitude and the given
// height. The height argument replaces the position's own elevation. The record is then converted
// to the preferred datum and geoid, and the result is a new Geolocation stamped with the current
// time.
Geolocation CdmReportGenerator::ConvertToReportDatum(IGeolocation* position, HeightSource heightSource,
                                                     double height)
{
    if (!position) {
        LogError(QStringLiteral("NULL input geolocation"), __LINE__);
        // A null position gives a location with zero coordinates instead of failing, so callers
        // always get an object to format.
        return Geolocation(0, 0, 0, GpsDatum(0), QDateTime::currentDateTime(), true);
    }
    KLT_CoordinateSystem_t record;
    // Zeroing means every field other than the geodetic triple is 0 when the record reaches the
    // conversion.
    std::memset(&record, 0, sizeof record);
    record.geodetic.latitude = position->LatitudeInDegreesNorth();
    record.geodetic.longitude = position->LongitudeInDegreesEast();
    // The height is stored as a float, so the returned elevation has float precision.
    record.geodetic.height = float(height);
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const auto* datum = preferences ? CurrentValue<IDatumFormatSetting>(preferences->GetDatumFormatSetting()) : nullptr;
    const auto* geoid = preferences ? CurrentValue<IGeoidFormatSetting>(preferences->GetGeoidFormatSetting()) : nullptr;
    // Conversion needs both a datum and a geoid. If either is missing, the coordinates and height
    // pass through as given.
    if (datum && geoid)
        record = datum->ConvertToCurrentDatum(&record, heightSource, geoid->SelectedGeoid());
    return Geolocation(record.geodetic.latitude, record.geodetic.longitude, record.geodetic.height, GpsDatum(0),
                       QDateTime::currentDateTime(), true);
}

// Converts metres to the preferred distance unit, or keeps metres when there is none, then rounds
// to one decimal through text, so 12.36 becomes 12.4.
double CdmReportGenerator::ReportHeight(double metres)
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    const auto* units = preferences ? CurrentValue<IDistanceUnitsSetting>(preferences->GetDistanceUnitsSetting())
                                    : nullptr;
    const double value = units ? units->ConvertToUnitSystem(metres) : metres;
    return QString::number(value, 'f', 1).toDouble();
}

// Gives none when an orientation or the preferences are missing, and fail at the first enabled
// check whose difference is over its threshold; otherwise pass. Azimuth, tilt and, for site tests
// only, roll are checked in that order, each only when its indicator preference is on. A
// difference equal to the threshold passes.
QString CdmReportGenerator::ResultStatus(IOrientation* measured, IOrientation* target, double azimuthOffset,
                                         bool pathTest)
{
    if (!measured || !target) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return QStringLiteral("none");
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return QStringLiteral("none");
    const QString fail = QStringLiteral("fail");
    if (Flag(preferences->GetAzimuthIndicatorEnabledSetting())) {
        // The offset is applied to the measured azimuth only, so a measured 88 with an offset of 2
        // is compared as 90 with a target of 91.
        const float difference = IOrientation::AngleDifference(float(measured->AzimuthInDegrees() + azimuthOffset),
                                                               target->AzimuthInDegrees());
        if (std::fabs(difference) > float(Number(preferences->GetAzimuthThresholdSetting())))
            return fail;
    }
    if (Flag(preferences->GetTiltIndicatorEnabledSetting())) {
        const float difference = IOrientation::AngleDifference(measured->TiltInDegrees(), target->TiltInDegrees());
        if (std::fabs(difference) > float(Number(preferences->GetTiltThresholdSetting())))
            return fail;
    }
    if (!pathTest && Flag(preferences->GetRollIndicatorEnabledSetting())) {
        float measuredRoll = measured->RollInDegrees();
        float targetRoll = target->RollInDegrees();
        const IULongSetting* precision = preferences->GetRollPrecisionSetting();
        // With zero roll decimals, both rolls are rounded to whole degrees first, so 0.4 against
        // 0.6 is compared as 0 against 1.
        if (precision && precision->GetValue() == 0) {
            measuredRoll = std::round(measuredRoll);
            targetRoll = std::round(targetRoll);
        }
        if (std::fabs(IOrientation::AngleDifference(measuredRoll, targetRoll))
            > float(Number(preferences->GetRollThresholdSetting())))
            return fail;
    }
    return QStringLiteral("pass");
}

// present reports whether the key exists, because 0 is returned both for a missing key and for a
// value that is not a number. A null present also gives 0.
int CdmReportGenerator::TestWorkflowId(const QJsonObject& test, bool* present)
{
    if (!present) {
        LogError(QStringLiteral("NULL valid flag"), __LINE__);
        return 0;
    }
    *present = test.contains(QStringLiteral("workflowId"));
    return test.value(QStringLiteral("workflowId")).toInt(0);
}
