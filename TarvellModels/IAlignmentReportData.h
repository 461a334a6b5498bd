#pragma once

#include "AlignmentInformationType.h"
#include "IGeolocation.h"
#include "IHeight.h"
#include "IOrientation.h"

#include <QDateTime>
#include <QString>

// One stored measurement of an antenna or a path, as read back from the alignment
// database and consumed by the report generators.
class IAlignmentReportData
{
public:
    virtual AlignmentInformationType ReportDataType() const = 0;
    virtual float AzimuthOffset() const = 0;
    virtual bool TiltInversionEnabled() const = 0;
    virtual QString Note() const = 0;
    virtual unsigned long RollPrecision() const = 0;
    virtual IOrientation* MeasuredOrientation() const = 0;
    // Where the measurement was taken.
    virtual IGeolocation* SiteGeolocation() const = 0;
    // The measurement height as its active source.
    virtual IHeight* SiteHeight() const = 0;
    virtual const QDateTime& Time() const = 0;
    // The bare file name of the measurement's screenshot in its report folder.
    virtual const QString& ScreenShotFilename() const = 0;
    // Last, after the operations, so that an owner may delete a record through this view.
    virtual ~IAlignmentReportData() = default;
};
