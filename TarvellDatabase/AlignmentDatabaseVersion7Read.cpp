// Reading stored measurements into report-data holders, and the identifier lists.
#include "AlignmentDatabaseVersion7.h"

#include "AntennaAlignmentPdfReportData.h"
#include "AntennaAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentPdfReportData.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "ReportDataLessThan.h"
#include "ScreenshotFiles.h"
#include "SiteInformation.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Reads the threshold rows of one site or path from the second file into the maps.
void ReadThresholds(AlignmentDatabase* database, const char* sql, const char* description, qint64 ownerKey,
                    bool logPrepareFailure, QHash<qint64, float>* azimuth, QHash<qint64, float>* tilt,
                    QHash<qint64, float>* third)
{
    // Opening, preparing or binding failures all return quietly with the maps left as they were,
    // so every measurement then takes the callers' defaults. The columns are the key (0), the
    // owner (1), then the three thresholds (2 to 4).
    AlignmentDatabase::Connection connection(database->OpenSecondDatabase(false));
    if (!connection)
        return;
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection.get(), sql, description));
    if (!statement)
    {
        // The site caller passes false and the path caller passes true, so only the path read logs
        // a prepare failure.
        if (logPrepareFailure)
            qDebug() << "SQL Statement failed";
        return;
    }
    if (!AlignmentDatabase::Bound(sqlite3_bind_int64(statement.get(), 1, ownerKey), connection.get(),
                                  "SQL bind failed with "))
        return;
    // The loop ends at the first step that is not a row; rows already read stay in the maps and
    // the step's result code is not logged.
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
    {
        const qint64 key = sqlite3_column_int64(statement.get(), 0);
        // QHash::insert replaces an existing entry, so if two rows share a key, the later row's
        // thresholds are the ones kept.
        azimuth->insert(key, float(sqlite3_column_double(statement.get(), 2)));
        tilt->insert(key, float(sqlite3_column_double(statement.get(), 3)));
        third->insert(key, float(sqlite3_column_double(statement.get(), 4)));
    }
}

// Whether the report query has the column: an older layout ends before the columns it
// lacks.
bool HasColumn(sqlite3_stmt* statement, int column)
{
    // SiteReportQuery yields 20 columns (0 to 19) and PathReportQuery 22 (0 to 21); a column index
    // at or past the count reads as absent.
    return column < sqlite3_column_count(statement);
}

float ColumnFloat(sqlite3_stmt* statement, int column)
{
    // sqlite3_column_double turns NULL into 0.0, so a LEFT JOIN that finds no row gives zeros here
    // rather than failing.
    return float(sqlite3_column_double(statement, column));
}

// The position of a stored measurement: datum 0, stamped with the time of the read.
Geolocation ColumnGeolocation(sqlite3_stmt* statement, int firstColumn, const QDateTime& readTime)
{
    // Reads three consecutive columns as latitude, longitude and elevation; a firstColumn of 8
    // reads columns 8, 9 and 10.
    return Geolocation(sqlite3_column_double(statement, firstColumn), sqlite3_column_double(statement, firstColumn + 1),
                       sqlite3_column_double(statement, firstColumn + 2), GpsDatum::Default, readTime, true);
}

Orientation ColumnOrientation(sqlite3_stmt* statement, int firstColumn)
{
    // Reads three consecutive columns in the queries' order of azimuth, tilt and roll; a
    // firstColumn of 12 reads columns 12, 13 and 14.
    return Orientation(ColumnFloat(statement, firstColumn), ColumnFloat(statement, firstColumn + 1),
                       ColumnFloat(statement, firstColumn + 2));
}
} // namespace

const char* AlignmentDatabaseVersion7::SiteReportQuery()
{
    // There is no ORDER BY, so SQLite guarantees no row order. SiteMeasurementKeyAt therefore
    // ranks the rows itself instead of counting them as they arrive.
    return "SELECT a.AntennaAlignmentKey, s.SiteIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffsetDegrees, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees,h.HeightInMeters,"
           "h.HeightType, a.TiltInversionEnabled,a.Note, a.RollPrecision FROM AntennaAlignment a INNER JOIN Sites s "
           "ON s.SiteKey=a.SiteKey AND s.SiteIdentifier=? LEFT JOIN Orientation t ON "
           "t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON g.GeolocationKey=a.LocationKey LEFT "
           "JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey LEFT JOIN Height h ON "
           "h.HeightKey=a.SiteHeightKey ";
}

const char* AlignmentDatabaseVersion7::PathReportQuery()
{
    // In the order the measurements were stored: a deletion by position counts the same way.
    return "SELECT a.PathAlignmentKey, p.PathIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffset, "
           "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
           "g.ElevationMeters, c.LatitudeDegreesNorth, c.LongitudeDegreesEast, c.ElevationMeters, a.LinuxTimeUTC, "
           "m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees, h.HeightInMeters,h.HeightType, "
           "a.TiltInversionEnabled,a.Note FROM PathAlignment a INNER JOIN Paths p ON p.PathKey=a.PathKey AND "
           "p.PathIdentifier=? LEFT JOIN Orientation t ON t.OrientationKey=a.TargetOrientationKey LEFT JOIN "
           "Geolocation g ON g.GeolocationKey=a.LocationKey LEFT JOIN Orientation m ON "
           "m.OrientationKey=a.MeasuredOrientationKey LEFT JOIN Geolocation c ON "
           "c.GeolocationKey=a.PathLocationKey LEFT JOIN Height h ON h.HeightKey=a.SiteHeightKey "
           "ORDER BY a.PathAlignmentKey";
}

void AlignmentDatabaseVersion7::ReadSiteThresholds(qint64 siteKey, StoredThresholds* thresholds)
{
    // The owner key is matched against the SiteIdentifier column, and the RollThreshold column
    // fills the third map.
    ReadThresholds(this,
                   "SELECT AntennaAlignmentKey, SiteIdentifier, AzimuthThreshold, TiltThreshold, RollThreshold FROM "
                   "AntennaAlignmentThresholds WHERE (SiteIdentifier = ?)",
                   "Fetch Threshold Report Data for Site", siteKey, false, &thresholds->azimuth, &thresholds->tilt,
                   &thresholds->third);
}

void AlignmentDatabaseVersion7::ReadPathThresholds(qint64 pathKey, StoredThresholds* thresholds)
{
    // The PathLengthThreshold column fills the third map, which the path report reads with a
    // default of -1.
    ReadThresholds(this,
                   "SELECT PathAlignmentKey, PathKey, AzimuthThreshold, TiltThreshold, PathLengthThreshold  FROM "
                   "PathAlignmentThresholds WHERE (PathKey = ?)",
                   "Fetch Threshold Report Data for Path", pathKey, true, &thresholds->azimuth, &thresholds->tilt,
                   &thresholds->third);
}

AntennaAlignmentPdfReportData* AlignmentDatabaseVersion7::GetAlignmentReportDataForSite(QString& site)
{
    // Every failure returns nullptr. Otherwise the new report object is handed back, and nothing
    // here keeps a pointer to it.
    Connection connection(OpenDatabase(false));
    if (!connection)
        return nullptr;
    qint64 siteKey = 0;
    // An unknown site stops here, before the second file is opened.
    if (!GetIDForSiteIdentifier(connection.get(), site, &siteKey))
        return nullptr;

    StoredThresholds thresholds;
    // This opens its own connection to the second file while the main connection stays open.
    ReadSiteThresholds(siteKey, &thresholds);

    Statement statement(PrepareStatement(connection.get(), SiteReportQuery(), "Fetch Report Data for Site"));
    if (!statement)
        return nullptr;
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, site), connection.get(), "SQL bind failed with "))
        return nullptr;

    // On a failed read these records are freed by DeleteRecords; on success they are passed to the
    // returned report.
    auto* records = new QVector<IAntennaAlignmentReportData*>();
    // Each record looks for its screenshot: the report folder is listed once for all.
    ScreenshotFiles::Scope screenshots;
    // All positions in one report carry the same time stamp, taken once before the loop.
    const QDateTime readTime = QDateTime::currentDateTime();
    int rval;
    while ((rval = sqlite3_step(s)) == SQLITE_ROW)
    {
        const qint64 key = sqlite3_column_int64(s, 0);
        // Takes the identifiers from columns 1 to 3 and the target from columns 5, 6 and 7 in
        // azimuth, tilt, roll order, the same argument order used to restore the site screen.
        auto siteInformation = std::make_unique<SiteInformation>(
            ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3), ColumnFloat(s, 5), ColumnFloat(s, 6),
            ColumnFloat(s, 7));
        const Geolocation position = ColumnGeolocation(s, 8, readTime);
        // The stored time is read as an int and cast to unsigned before conversion.
        const QDateTime time = UnixUtcToQDate(unsigned(sqlite3_column_int(s, 11)));
        const Orientation measured = ColumnOrientation(s, 12);
        // The stored HeightType integer is cast straight to HeightSource without checking its
        // range.
        const Height height(sqlite3_column_double(s, 15), static_cast<HeightSource>(sqlite3_column_int(s, 16)));
        const bool tiltInversion = HasColumn(s, 17) && sqlite3_column_int(s, 17) > 0;
        const QString note = HasColumn(s, 18) ? ColumnText(s, 18) : QString();
        const unsigned long rollPrecision =
            HasColumn(s, 19) ? static_cast<unsigned long>(sqlite3_column_int(s, 19)) : 0ul;
        // A key with no threshold row gets 0 for each threshold; for example, key 7 absent from
        // all three maps gives 0, 0, 0. The path-length slot is fixed at -1.
        const MeasurementOptions options(ColumnFloat(s, 4), tiltInversion, thresholds.azimuth.value(key, 0.0f),
                                         thresholds.tilt.value(key, 0.0f), thresholds.third.value(key, 0.0f), -1.0f,
                                         note, rollPrecision);
        records->append(new AntennaAlignmentReportData(unsigned(key), siteInformation.get(), &position, &measured,
                                                       &height, time, &options));
        // The release comes after the record is built. If anything before it throws, the
        // unique_ptr still frees the site information.
        siteInformation.release();
    }
    if (rval != SQLITE_DONE)
    {
        // A read that breaks off in the middle gives no report rather than a partial one.
        qDebug() << "SQL step Fetch Report Data for Site failed with " << rval << ":"
                 << sqlite3_errmsg(connection.get());
        // Records built before the error are deleted along with the vector.
        AntennaAlignmentPdfReportData::DeleteRecords(records);
        return nullptr;
    }
    // For example, site "N12" gives the report name "N12-A-Report".
    QString fileName = site + QStringLiteral("-A-Report");
    if (LogsReadProgress())
        qDebug() << "Output Report: " << fileName;
    return new AntennaAlignmentPdfReportData(site, fileName, records);
}

PathAlignmentPdfReportData* AlignmentDatabaseVersion7::GetPathAlignmentReportDataForSite(QString path)
{
    Connection connection(OpenDatabase(false));
    if (!connection)
        return nullptr;
    qint64 pathKey = 0;
    if (!GetIDForPathIdentifier(connection.get(), path, &pathKey))
        return nullptr;

    StoredThresholds thresholds;
    // Same as the site read, but with prepare failures logged by ReadPathThresholds.
    ReadPathThresholds(pathKey, &thresholds);

    Statement statement(PrepareStatement(connection.get(), PathReportQuery(), "Fetch Report Data for Path"));
    if (!statement)
    {
        qDebug() << "SQL Statement failed";
        return nullptr;
    }
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, path), connection.get(), "SQL bind failed with "))
        return nullptr;

    auto* records = new QVector<IPathAlignmentReportData*>();
    ScreenshotFiles::Scope screenshots;
    const QDateTime readTime = QDateTime::currentDateTime();
    int rval;
    while ((rval = sqlite3_step(s)) == SQLITE_ROW)
    {
        if (LogsReadProgress())
            qDebug() << "SQLite row";
        const qint64 key = sqlite3_column_int64(s, 0);
        // The path information is built from the far-end columns 11 to 13, not from the measured
        // position.
        auto pathInformation = std::make_unique<PathInformation>(
            ColumnText(s, 1), sqlite3_column_double(s, 11), sqlite3_column_double(s, 12), sqlite3_column_double(s, 13));
        // The target orientation comes from columns 5 to 7 and is handed over in the same way as
        // the path information.
        auto target = std::make_unique<Orientation>(ColumnOrientation(s, 5));
        const Geolocation position = ColumnGeolocation(s, 8, readTime);
        const QDateTime time = UnixUtcToQDate(unsigned(sqlite3_column_int(s, 14)));
        const Orientation measured = ColumnOrientation(s, 15);
        const Height height(sqlite3_column_double(s, 18), static_cast<HeightSource>(sqlite3_column_int(s, 19)));
        const bool tiltInversion = HasColumn(s, 20) && sqlite3_column_int(s, 20) > 0;
        const QString note = HasColumn(s, 21) ? ColumnText(s, 21) : QString();
        // A path has no roll: no roll threshold and no roll precision.
        const MeasurementOptions options(ColumnFloat(s, 4), tiltInversion, thresholds.azimuth.value(key, 0.0f),
                                         thresholds.tilt.value(key, 0.0f), 0.0f, thresholds.third.value(key, -1.0f),
                                         note, 0);
        records->append(new PathAlignmentReportData(unsigned(key), pathInformation.get(), &position, &measured,
                                                    &height, target.get(), time, &options));
        pathInformation.release();
        target.release();
    }
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL step Fetch Report Data for Path failed with " << rval << ":"
                 << sqlite3_errmsg(connection.get());
        PathAlignmentPdfReportData::DeleteRecords(records);
        return nullptr;
    }
    // For example, path "L4" gives the report name "L4-M-Report".
    QString fileName = path + QStringLiteral("-M-Report");
    if (LogsReadProgress())
    {
        qDebug() << "SQLite done";
        qDebug() << "Output Report: " << fileName;
    }
    return new PathAlignmentPdfReportData(path, fileName, records);
}

bool AlignmentDatabaseVersion7::SiteMeasurementKeyAt(const QString& site, int index, qint64* key)
{
    // The report's rows as GetAlignmentReportDataForSite reads them, with only what their
    // order needs: the key, the sector and the antenna position.
    Connection connection(OpenDatabase(false));
    // The connection is opened before the negative index is rejected.
    if (!connection || index < 0)
        return false;
    qint64 siteKey = 0;
    if (!GetIDForSiteIdentifier(connection.get(), site, &siteKey))
        return false;
    Statement statement(PrepareStatement(connection.get(), SiteReportQuery(), "Fetch Report Data for Site"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, site), connection.get(), "SQL bind failed with "))
        return false;
    std::vector<ReportDataSortKey> keys;
    int rval;
    while ((rval = sqlite3_step(s)) == SQLITE_ROW)
        keys.emplace_back(ColumnText(s, 2), ColumnText(s, 3), unsigned(sqlite3_column_int64(s, 0)));
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL step Fetch Report Data for Site failed with " << rval << ":"
                 << sqlite3_errmsg(connection.get());
        return false;
    }
    // An index equal to the row count is past the end, so it fails.
    if (index >= int(keys.size()))
        return false;
    const auto at = keys.begin() + index;
    // nth_element places, at index, the element that a full sort by ReportDataSortKey's ordering
    // would put there, without sorting the rest. For example, with three rows and index 1, it
    // picks the row that ranks second.
    std::nth_element(keys.begin(), at, keys.end());
    *key = at->key;
    return true;
}

bool AlignmentDatabaseVersion7::PathMeasurementKeyAt(const QString& path, int index, qint64* key)
{
    // The rows as GetPathAlignmentReportDataForSite reads them, in the order it keeps.
    Connection connection(OpenDatabase(false));
    if (!connection || index < 0)
        return false;
    qint64 pathKey = 0;
    if (!GetIDForPathIdentifier(connection.get(), path, &pathKey))
        return false;
    Statement statement(PrepareStatement(connection.get(), PathReportQuery(), "Fetch Report Data for Path"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, path), connection.get(), "SQL bind failed with "))
        return false;
    // Every row is stepped: a read that fails after the position fails the whole read.
    int row = 0;
    int rval;
    while ((rval = sqlite3_step(s)) == SQLITE_ROW)
    {
        // The key is written only for the matching position; otherwise *key is left as the caller
        // passed it.
        if (row++ == index)
            *key = unsigned(sqlite3_column_int64(s, 0));
    }
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL step Fetch Report Data for Path failed with " << rval << ":"
                 << sqlite3_errmsg(connection.get());
        return false;
    }
    // For example, with three rows, index 2 gives the last key and index 3 returns false even
    // though the read succeeded.
    return index < row;
}

QVector<QString> AlignmentDatabaseVersion7::GetIdentifiers(const char* sql)
{
    // Returns an empty list if the file cannot be opened or the statement cannot be prepared. A
    // step error ends the loop and returns whatever was read up to then.
    QVector<QString> identifiers;
    Connection connection(OpenDatabase(false));
    if (!connection)
        return identifiers;
    Statement statement(PrepareStatement(connection.get(), sql, "Fetch Report Data for Site"));
    if (!statement)
        return identifiers;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        identifiers.append(ColumnText(statement.get(), 0));
    return identifiers;
}

QVector<QString> AlignmentDatabaseVersion7::GetSiteIdentifiers()
{
    // There is no ORDER BY, so the list comes back in whatever order SQLite returns the rows.
    return GetIdentifiers("SELECT SiteIdentifier FROM Sites");
}

QVector<QString> AlignmentDatabaseVersion7::GetPathIdentifiers()
{
    return GetIdentifiers("SELECT PathIdentifier FROM Paths");
}
