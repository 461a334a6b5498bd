#pragma once

#include "AlignmentDatabaseVersion7.h"

#include <QDebug>

// Schema version 6: a main file without a second file, so no thresholds are stored with
// a measurement and none are read back; a path measurement carries no note. The Preferences
// row ends at the geoid format.
//
// The classes of the older versions derive from this one, each from the version after it,
// and replace only what their layout changes.
class AlignmentDatabaseVersion6 : public AlignmentDatabaseVersion7
{
public:
    AlignmentDatabaseVersion6(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion6* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion6* Create(QString mainFilePath, QString secondFilePath);

    // Creates this version's tables in the main file and writes the version row; a file in
    // which a table could not be created is removed. The second file is never touched.
    bool CreateTables();

    unsigned Version() override;
    bool SavePreferences(IPreferencesModel* model) override;
    bool RestorePreferences(IPreferencesModel* model) override;

protected:
    // Every change is one transaction of the main file alone.
    bool ChangeMeasurementFiles(const std::function<bool(sqlite3*)>& work, bool logEnd = false) override;
    const char* PathReportQuery() override;
    // No thresholds: none read, none stored, none to delete.
    void ReadSiteThresholds(qint64 siteKey, StoredThresholds* thresholds) override;
    void ReadPathThresholds(qint64 pathKey, StoredThresholds* thresholds) override;
    bool SaveAntennaAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey,
                                        qint64 siteKey, double azimuth, double tilt, double roll) override;
    bool SavePathAlignmentThresholds(sqlite3* connection, qint64 alignmentKey, qint64* thresholdKey, qint64 pathKey,
                                     float azimuth, float tilt, float pathLength) override;
    bool DeleteSiteThresholds(sqlite3* connection, qint64 siteKey) override;
    bool DeletePathThresholds(sqlite3* connection, qint64 pathKey) override;
    bool DeleteSiteMeasurementThresholds(sqlite3* connection, qint64 siteKey, qint64 measurementKey) override;
    bool DeletePathMeasurementThresholds(sqlite3* connection, qint64 pathKey, qint64 measurementKey) override;
    // The path row without a note.
    bool SavePathAlignment(sqlite3* connection, qint64 pathKey, float azimuthOffset, qint64 farEndLocationKey,
                           qint64 targetOrientationKey, qint64 measuredOrientationKey, qint64 positionKey,
                           qint64 heightKey, const QDateTime& time, qint64* alignmentKey, bool tiltInversion,
                           const QString& note) override;

    // Creates the object of a version class and its tables, as Create does.
    template <class VersionClass>
    static VersionClass* CreateWithTables(QString mainFilePath, QString secondFilePath)
    {
        auto* database = new VersionClass(std::move(mainFilePath), std::move(secondFilePath));
        if (!database->CreateTables())
            qDebug() << "Unable to create database tables";
        return database;
    }
};
