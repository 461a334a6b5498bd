#pragma once

#include "AlignmentDatabase.h"

#include <QVector>

// Schema version 7, the current layout of the two database files: the main file with
// sites, paths, their measurements and the rows these own (orientations, positions,
// heights), the preferences and the last target entries; the second file with the
// thresholds of each measurement and the path-length preference.
//
// The operations are spread over files named after their concern: Save, Read, Delete,
// Preferences and InputContents. The steps they are built from are protected so that
// the classes of the older schema versions can derive from this one and replace only
// what their layout changes.
class AlignmentDatabaseVersion7 : public AlignmentDatabase
{
public:
    AlignmentDatabaseVersion7(QString mainFilePath, QString secondFilePath);

    // A database object for existing files; touches no file. The caller owns it.
    static AlignmentDatabaseVersion7* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion7* Create(QString mainFilePath, QString secondFilePath);

    // Creates the tables of both files (existing tables and rows stay as they are). A file
    // in which a table could not be created is removed.
    bool CreateTables();

    unsigned Version() override;
    AntennaAlignmentReportData* SaveAlignmentReportData(ISiteInformation* site, IGeolocation* position,
                                                        IOrientation* measured, IHeight* height, QDateTime time,
                                                        IMeasurementOptions* options) override;
    PathAlignmentReportData* SavePathReportData(IPathInformation* path, IGeolocation* position,
                                                IOrientation* target, IOrientation* measured, IHeight* height,
                                                QDateTime time, IMeasurementOptions* options) override;
    AntennaAlignmentPdfReportData* GetAlignmentReportDataForSite(QString& site) override;
    PathAlignmentPdfReportData* GetPathAlignmentReportDataForSite(QString path) override;
    bool SavePreferences(IPreferencesModel* model) override;
    bool RestorePreferences(IPreferencesModel* model) override;
    QVector<QString> GetSiteIdentifiers() override;
    QVector<QString> GetPathIdentifiers() override;
    bool DeleteReportsBySiteAndSector(QString& site, QString& sector) override;
    bool DeleteReportsByPath(QString& path) override;
    bool DeleteReportsBySiteAndIndex(QString& site, int index) override;
    bool DeleteReportsByPathAndIndex(QString& path, int index) override;
    bool StoreInputContents(IAlignerModel* aligner) override;
    bool RestoreInputContents(IAlignerModel* aligner) override;
    void Close() override;
    virtual ~AlignmentDatabaseVersion7();

protected:
    // Table creation, each file on its own connection.
    bool CreateMainTables(sqlite3* connection);
    bool CreateSecondTables(sqlite3* connection);

    // Identifier rows. The lookups set the key to 0 when the identifier is not stored.
    bool GetIDForSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    bool GetIDForPathIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    bool SaveSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    bool SavePathIdentifier(sqlite3* connection, const QString& identifier, qint64* key);

    // The value rows each measurement owns.
    bool SaveOrientation(sqlite3* connection, const IOrientation* orientation, qint64* key);
    bool SaveGeolocation(sqlite3* connection, const IGeolocation* geolocation, qint64* key);
    bool SaveHeight(sqlite3* connection, const IHeight* height, qint64* key);

    // The measurement rows.
    bool SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                              const QString& antennaPosition, float azimuthOffset, qint64 targetOrientationKey,
                              qint64 measuredOrientationKey, qint64 positionKey, qint64 heightKey,
                              const QDateTime& time, qint64* alignmentKey, bool tiltInversion, const QString& note,
                              int rollPrecision);
    bool SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset, qint64 farEndLocationKey,
                           qint64 targetOrientationKey, qint64 measuredOrientationKey, qint64 positionKey,
                           qint64 heightKey, const QDateTime& time, qint64* alignmentKey, bool tiltInversion,
                           const QString& note);
    // Threshold rows in the second file (attached, or the file itself).
    bool SaveAntennaAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey,
                                        qint64 siteKey, double azimuth, double tilt, double roll);
    bool SavePathAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey,
                                     qint64 pathKey, float azimuth, float tilt, float pathLength);

    // Every step of one measurement's save, on a connection inside a transaction.
    bool SaveAntennaMeasurement(sqlite3* connection, ISiteInformation* site, IGeolocation* position,
                                IOrientation* measured, IHeight* height, const QDateTime& time,
                                IMeasurementOptions* options, qint64* alignmentKey);
    bool SavePathMeasurement(sqlite3* connection, IPathInformation* path, IGeolocation* position,
                             IOrientation* target, IOrientation* measured, IHeight* height, const QDateTime& time,
                             IMeasurementOptions* options, qint64* alignmentKey);

    // Key lookups for the deletions. Keys travel as 32-bit integers.
    bool GetAllRelatedSiteKeys(sqlite3* connection, qint64 siteKey, QVector<int>* orientationKeys,
                               QVector<int>* geolocationKeys, QVector<int>* heightKeys);
    bool GetAllRelatedPathKeys(sqlite3* connection, qint64 pathKey, QVector<int>* orientationKeys,
                               QVector<int>* geolocationKeys, QVector<int>* heightKeys);
    bool GetSingleSiteMeasurementKeys(sqlite3* connection, qint64 alignmentKey, int* targetOrientationKey,
                                      int* measuredOrientationKey, int* locationKey, int* heightKey);
    bool GetSinglePathMeasurementKeys(sqlite3* connection, qint64 alignmentKey, int* targetOrientationKey,
                                      int* measuredOrientationKey, int* farEndLocationKey, int* locationKey,
                                      int* heightKey);
    bool DeleteSiteByKey(sqlite3* connection, qint64* key);
    bool DeletePathByKey(sqlite3* connection, qint64* key);
    bool GenericBatchKeyDelete(sqlite3* connection, QVector<int>* keys, const char* table, const char* column);
    bool DeleteAssociatedRecordsByKeys(sqlite3* connection, QVector<int>* orientationKeys,
                                       QVector<int>* geolocationKeys, QVector<int>* heightKeys);

    // The main-file and threshold steps of each deletion, on a connection inside the one
    // transaction that spans both files.
    bool DeleteSiteMeasurements(sqlite3* connection, const QString& site);
    bool DeletePathMeasurements(sqlite3* connection, const QString& path);
    bool DeleteSingleSiteMeasurement(sqlite3* connection, const QString& site, qint64 measurementKey);
    bool DeleteSinglePathMeasurement(sqlite3* connection, const QString& path, qint64 measurementKey);

    // The identifier list of one table.
    QVector<QString> GetIdentifiers(const char* sql);

    // Preferences rows of both files.
    bool SavePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model);
    bool RestorePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model);

    // The target-entry screen rows, on an open main-file connection.
    bool SaveCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner);
    bool SaveCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner);
    bool RestoreCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner);
    bool RestoreCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner);
};
