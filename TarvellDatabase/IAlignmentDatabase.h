#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class AntennaAlignmentPdfReportData;
class AntennaAlignmentReportData;
class IAlignerModel;
class IGeolocation;
class IHeight;
class IMeasurementOptions;
class IOrientation;
class IPathInformation;
class IPreferencesModel;
class ISiteInformation;
class PathAlignmentPdfReportData;
class PathAlignmentReportData;

// The alignment database as the rest of the instrument sees it: stored measurements, the
// site and path identifiers, the preferences and the last target entries. Every schema
// version implements it. Operations report failure by false or null and never throw.
// No destructor here: a database object is deleted through its own version class.
class IAlignmentDatabase
{
public:
    // The schema version the object implements.
    virtual unsigned Version() = 0;

    // Stores an antenna measurement; the new record belongs to the caller and refers to
    // the caller's site information. Null on failure.
    virtual AntennaAlignmentReportData* SaveAlignmentReportData(ISiteInformation* site, IGeolocation* position,
                                                                IOrientation* measured, IHeight* height,
                                                                QDateTime time, IMeasurementOptions* options) = 0;
    // Stores a path measurement; the target orientation comes before the measured one.
    virtual PathAlignmentReportData* SavePathReportData(IPathInformation* path, IGeolocation* position,
                                                        IOrientation* target, IOrientation* measured,
                                                        IHeight* height, QDateTime time,
                                                        IMeasurementOptions* options) = 0;

    // Every stored measurement of one site (sorted) or one path (in key order); the
    // caller owns the holder. Null on failure.
    virtual AntennaAlignmentPdfReportData* GetAlignmentReportDataForSite(QString& site) = 0;
    virtual PathAlignmentPdfReportData* GetPathAlignmentReportDataForSite(QString path) = 0;

    virtual bool SavePreferences(IPreferencesModel* model) = 0;
    virtual bool RestorePreferences(IPreferencesModel* model) = 0;

    virtual QVector<QString> GetSiteIdentifiers() = 0;
    virtual QVector<QString> GetPathIdentifiers() = 0;

    // Every measurement of the site, whatever its sector (the sector is not used).
    virtual bool DeleteReportsBySiteAndSector(QString& site, QString& sector) = 0;
    virtual bool DeleteReportsByPath(QString& path) = 0;
    // The measurement at that position of the report data as the reads above return it.
    virtual bool DeleteReportsBySiteAndIndex(QString& site, int index) = 0;
    virtual bool DeleteReportsByPathAndIndex(QString& path, int index) = 0;

    virtual bool StoreInputContents(IAlignerModel* aligner) = 0;
    virtual bool RestoreInputContents(IAlignerModel* aligner) = 0;
};
