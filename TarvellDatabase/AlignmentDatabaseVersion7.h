#pragma once

#include "AlignmentDatabase.h"

#include <QHash>
#include <QVector>

#include <functional>

// Schema version 7, the current layout of the two database files: the main file with
// sites, paths, their measurements and the rows these own (orientations, positions,
// heights), the preferences and the last target entries; the second file with the
// thresholds of each measurement and the path-length preference.
//
// The operations are spread over files named after their concern: Save, Read, Delete,
// Preferences and InputContents. The steps they are built from are protected and virtual,
// so that the classes of the older schema versions derive from this one and replace only
// what their layout changes: the files a change spans, the report queries, the threshold
// steps (older files have no thresholds) and any row of a different shape.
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
    // The creation statement of one main-file table of this schema, for a table in the
    // given schema ("TemporaryDB." while an older file is upgraded; "" for the file itself).
    static QByteArray MainTableStatement(const char* table, const char* schema);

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
    // The thresholds stored with each measurement in the second file, by measurement key:
    // azimuth, tilt and the third one (roll for an antenna, path length for a path).
    struct StoredThresholds
    {
        QHash<qint64, float> azimuth;
        QHash<qint64, float> tilt;
        QHash<qint64, float> third;
    };

    // Where the layout of the files shows in the operations above. Every step is virtual:
    // a class of an older schema derives from this one, overrides the steps its layout
    // changes and runs the operations above unchanged on its own files.
    //
    // The files one change of measurements spans, committed once: the main file with the
    // second file attached. A schema without threshold tables changes the main file alone
    // (ChangeMainFile).
    virtual bool ChangeMeasurementFiles(const std::function<bool(sqlite3*)>& work, bool logEnd = false);
    // The report queries, their one parameter the site or path identifier. After the height
    // type the site query gives tilt inversion, note and roll precision, the path query tilt
    // inversion and note; a query that ends earlier reads those as false, empty and 0.
    virtual const char* SiteReportQuery();
    virtual const char* PathReportQuery();
    // The key of the measurement at a position of the site's or path's report data, counted
    // as GetAlignmentReportDataForSite and GetPathAlignmentReportDataForSite order it,
    // without building the records. False when the read fails or the position is outside.
    bool SiteMeasurementKeyAt(const QString& site, int index, qint64* key);
    bool PathMeasurementKeyAt(const QString& path, int index, qint64* key);
    // The first schema's firmware traced its report reads row by row in the debug log.
    virtual bool LogsReadProgress() { return false; }
    // The thresholds of one site's or path's measurements from the second file. A second
    // file that cannot be opened or read leaves the maps empty: the measurements then read
    // without their thresholds.
    virtual void ReadSiteThresholds(qint64 siteKey, StoredThresholds* thresholds);
    virtual void ReadPathThresholds(qint64 pathKey, StoredThresholds* thresholds);
    // Threshold rows in the second file (attached, or the file itself), saved with a
    // measurement and deleted with it, inside the change that saves or deletes it.
    virtual bool SaveAntennaAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey,
                                                qint64 siteKey, double azimuth, double tilt, double roll);
    virtual bool SavePathAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey,
                                             qint64 pathKey, float azimuth, float tilt, float pathLength);
    virtual bool DeleteSiteThresholds(sqlite3* connection, qint64 siteKey);
    virtual bool DeletePathThresholds(sqlite3* connection, qint64 pathKey);
    virtual bool DeleteSiteMeasurementThresholds(sqlite3* connection, qint64 siteKey, qint64 measurementKey);
    virtual bool DeletePathMeasurementThresholds(sqlite3* connection, qint64 pathKey, qint64 measurementKey);

    // Table creation, each file on its own connection.
    bool CreateMainTables(sqlite3* connection);
    bool CreateSecondTables(sqlite3* connection);

    // Identifier rows. The lookups set the key to 0 when the identifier is not stored.
    virtual bool GetIDForSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    virtual bool GetIDForPathIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    virtual bool SaveSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key);
    virtual bool SavePathIdentifier(sqlite3* connection, const QString& identifier, qint64* key);

    // The value rows each measurement owns.
    virtual bool SaveOrientation(sqlite3* connection, const IOrientation* orientation, qint64* key);
    virtual bool SaveGeolocation(sqlite3* connection, const IGeolocation* geolocation, qint64* key);
    virtual bool SaveHeight(sqlite3* connection, const IHeight* height, qint64* key);

    // The measurement rows.
    virtual bool SaveAntennaAlignment(sqlite3* connection, qint64 siteKey, const QString& sector,
                                      const QString& antennaPosition, float azimuthOffset,
                                      qint64 targetOrientationKey, qint64 measuredOrientationKey, qint64 positionKey,
                                      qint64 heightKey, const QDateTime& time, qint64* alignmentKey,
                                      bool tiltInversion, const QString& note, int rollPrecision);
    virtual bool SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset,
                                   qint64 farEndLocationKey, qint64 targetOrientationKey,
                                   qint64 measuredOrientationKey, qint64 positionKey, qint64 heightKey,
                                   const QDateTime& time, qint64* alignmentKey, bool tiltInversion,
                                   const QString& note);

    // Every step of one measurement's save, on a connection inside a transaction.
    virtual bool SaveAntennaMeasurement(sqlite3* connection, ISiteInformation* site, IGeolocation* position,
                                        IOrientation* measured, IHeight* height, const QDateTime& time,
                                        IMeasurementOptions* options, qint64* alignmentKey);
    virtual bool SavePathMeasurement(sqlite3* connection, IPathInformation* path, IGeolocation* position,
                                     IOrientation* target, IOrientation* measured, IHeight* height,
                                     const QDateTime& time, IMeasurementOptions* options, qint64* alignmentKey);

    // Key lookups for the deletions. Keys travel as 32-bit integers.
    virtual bool GetAllRelatedSiteKeys(sqlite3* connection, qint64 siteKey, QVector<int>* orientationKeys,
                                       QVector<int>* geolocationKeys, QVector<int>* heightKeys);
    virtual bool GetAllRelatedPathKeys(sqlite3* connection, qint64 pathKey, QVector<int>* orientationKeys,
                                       QVector<int>* geolocationKeys, QVector<int>* heightKeys);
    virtual bool GetSingleSiteMeasurementKeys(sqlite3* connection, qint64 alignmentKey, int* targetOrientationKey,
                                              int* measuredOrientationKey, int* locationKey, int* heightKey);
    virtual bool GetSinglePathMeasurementKeys(sqlite3* connection, qint64 alignmentKey, int* targetOrientationKey,
                                              int* measuredOrientationKey, int* farEndLocationKey,
                                              int* locationKey, int* heightKey);
    virtual bool DeleteSiteByKey(sqlite3* connection, qint64* key);
    virtual bool DeletePathByKey(sqlite3* connection, qint64* key);
    virtual bool GenericBatchKeyDelete(sqlite3* connection, QVector<int>* keys, const char* table,
                                       const char* column);
    virtual bool DeleteAssociatedRecordsByKeys(sqlite3* connection, QVector<int>* orientationKeys,
                                               QVector<int>* geolocationKeys, QVector<int>* heightKeys);

    // The steps of each deletion, on a connection inside the one change that deletes.
    virtual bool DeleteSiteMeasurements(sqlite3* connection, const QString& site);
    virtual bool DeletePathMeasurements(sqlite3* connection, const QString& path);
    virtual bool DeleteSingleSiteMeasurement(sqlite3* connection, const QString& site, qint64 measurementKey);
    virtual bool DeleteSinglePathMeasurement(sqlite3* connection, const QString& path, qint64 measurementKey);

    // The identifier list of one table.
    QVector<QString> GetIdentifiers(const char* sql);

    // The path-length preference row of the second file.
    virtual bool SavePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model);
    virtual bool RestorePreferencesPathLength(sqlite3* secondConnection, IPreferencesModel* model);

    // The target-entry screen rows, on an open main-file connection.
    virtual bool SaveCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner);
    virtual bool SaveCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner);
    virtual bool RestoreCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner);
    virtual bool RestoreCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner);
};
