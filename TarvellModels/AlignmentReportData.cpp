/*
 * Builds a measurement's shared report data by taking owned copies of the position, the measured
 * orientation, the active height and the options. Its getters serve them from those copies. The
 * screenshot name starts as a placeholder until DetermineScreenShotFilename picks it. That method
 * prefers the current "KTX" name and falls back to the older "TVA" name only when that file alone
 * exists in the site's or path's report folder.
 */
#include "AlignmentReportData.h"

#include "DevicePath.h"
#include "ExceptionCodes.h"
#include "ScreenshotFiles.h"


namespace
{
// Joined with the folder name and passed through DevicePath::Map in the lambda handed to
// ScreenshotFiles::Folder.
const QString kReportsDirectory = QStringLiteral("/opt/tarvell/backed/reports/");
}

AlignmentReportData::AlignmentReportData(const IGeolocation* geolocation, const IOrientation* measuredOrientation,
                                         const IHeight* height, const QDateTime& time,
                                         const IMeasurementOptions* options)
    : m_time(time)
    , m_screenShotFilename(QStringLiteral("MISSING"))
{
    // Checked before any copy is made, so a throw leaves nothing half built.
    if (!geolocation || !measuredOrientation || !height || !options)
        throw ExceptionCodeBadArgument;

    m_measuredOrientation = std::make_unique<Orientation>(measuredOrientation);
    m_geolocation = std::make_unique<Geolocation>(geolocation);
    // The stored height is whatever the active source held, even if that was not valid.
    bool activeValid = false;
    // The validity flag is read and then ignored.
    const double activeHeight = height->ActiveHeightSourceValue(&activeValid);
    m_height = std::make_unique<Height>(activeHeight, height->ActiveHeightSourceKey());
    // Options are copied value by value, so later changes to the source options do not reach this
    // report.
    m_options = std::make_unique<MeasurementOptions>(
        options->AzimuthOffsetDegrees(), options->TiltInversionEnabled(), options->AzimuthThreshold(),
        options->TiltThreshold(), options->RollThreshold(), options->PathLengthThreshold(), options->Note(),
        options->RollPrecision());
}

AlignmentReportData::~AlignmentReportData() = default;

void AlignmentReportData::DetermineScreenShotFilename(unsigned key, const QString& siteOrPathName,
                                                      const QString& folderSuffix)
{
    // The key is padded with zeros to at least three digits: 7 gives "007" and 1234 stays "1234".
    const QString digits = QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
    const QString currentName = QStringLiteral("KTX") + digits + QStringLiteral(".JPG");
    m_screenShotFilename = currentName;

    // The name comes from stored or received data; one that could step out of the reports
    // folder is not looked up, and the measurement keeps the current name.
    if (siteOrPathName.contains(QLatin1Char('/')) || siteOrPathName.contains(QChar(QChar::Null)))
        return;

    const QString folderName = siteOrPathName + folderSuffix;
    const QString folder = ScreenshotFiles::Folder(QStringLiteral("reports/") + folderName, [&folderName] {
        return DevicePath::Map(kReportsDirectory + folderName);
    });
    // If the current file exists, or if neither file exists, the current name is kept.
    if (ScreenshotFiles::Exists(folder, currentName))
        return;
    const QString olderName = QStringLiteral("TVA") + digits + QStringLiteral(".PNG");
    if (ScreenshotFiles::Exists(folder, olderName))
        m_screenShotFilename = olderName;
}

// Each of these getters forwards to the options copy, which the constructor always creates.
float AlignmentReportData::AzimuthThreshold() const
{
    return m_options->AzimuthThreshold();
}

float AlignmentReportData::TiltThreshold() const
{
    return m_options->TiltThreshold();
}

float AlignmentReportData::RollThreshold() const
{
    return m_options->RollThreshold();
}

float AlignmentReportData::PathLengthThreshold() const
{
    return m_options->PathLengthThreshold();
}

float AlignmentReportData::AzimuthOffset() const
{
    return m_options->AzimuthOffsetDegrees();
}

bool AlignmentReportData::TiltInversionEnabled() const
{
    return m_options->TiltInversionEnabled();
}

QString AlignmentReportData::Note() const
{
    return m_options->Note();
}

unsigned long AlignmentReportData::RollPrecision() const
{
    return m_options->RollPrecision();
}

// These pointers are not owned by the caller and stay valid only while this object lives.
IOrientation* AlignmentReportData::MeasuredOrientation() const
{
    return m_measuredOrientation.get();
}

IGeolocation* AlignmentReportData::SiteGeolocation() const
{
    return m_geolocation.get();
}

IHeight* AlignmentReportData::SiteHeight() const
{
    return m_height.get();
}

const QDateTime& AlignmentReportData::Time() const
{
    return m_time;
}

const QString& AlignmentReportData::ScreenShotFilename() const
{
    return m_screenShotFilename;
}
