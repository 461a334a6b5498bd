#pragma once

#include "Geolocation.h"
#include "Height.h"
#include "IAlignmentReportData.h"
#include "IMeasurementOptions.h"
#include "MeasurementOptions.h"
#include "Orientation.h"

#include <memory>

// The part shared by antenna and path measurements: its own copies of the measured
// orientation, the position, the height (only the active source's value, marked valid),
// the time and the options.
class AlignmentReportData : public IAlignmentReportData
{
public:
    ~AlignmentReportData() override;
    AlignmentReportData(const AlignmentReportData&) = delete;
    AlignmentReportData& operator=(const AlignmentReportData&) = delete;

    virtual float AzimuthThreshold() const;
    virtual float TiltThreshold() const;
    virtual float RollThreshold() const;
    virtual float PathLengthThreshold() const;

    float AzimuthOffset() const override;
    bool TiltInversionEnabled() const override;
    QString Note() const override;
    unsigned long RollPrecision() const override;
    IOrientation* MeasuredOrientation() const override;
    IGeolocation* SiteGeolocation() const override;
    IHeight* SiteHeight() const override;
    const QDateTime& Time() const override;
    const QString& ScreenShotFilename() const override;

protected:
    // Any null pointer throws ExceptionCodeBadArgument; nothing is kept of the arguments.
    AlignmentReportData(const IGeolocation* geolocation, const IOrientation* measuredOrientation,
                        const IHeight* height, const QDateTime& time, const IMeasurementOptions* options);

    // Fixes the screenshot name of measurement `key` in the report folder of the site or
    // path (folderSuffix "-A-Report" or "-M-Report"): "KTX<key>.JPG", or the older
    // "TVA<key>.PNG" when only that file is there.
    void DetermineScreenShotFilename(unsigned key, const QString& siteOrPathName, const QString& folderSuffix);

private:
    std::unique_ptr<Orientation> m_measuredOrientation;
    std::unique_ptr<Geolocation> m_geolocation;
    std::unique_ptr<Height> m_height;
    QDateTime m_time;
    std::unique_ptr<MeasurementOptions> m_options;
    QString m_screenShotFilename;
};
