// Saving, reading and deleting antenna measurements of a site that already holds 10, 100
// and 1000 of them, on real files in a temporary folder. Each figure is set beside a bare
// SQLite baseline that does the same file work without the database layer:
//   save:   the rows of one measurement inserted in one transaction over both files;
//   read:   the report query stepped through every row, no records built;
//   delete: the measurement at the middle position of the report: the report query
//           stepped through every row (a deletion by position counts in the report's
//           order, so it reads the report first), then its rows deleted in one
//           transaction over both files.
// Each save and delete is its own durable transaction, so the sizes take turns, one
// operation each, to share whatever the disk is doing. Targets: a save at 1000 stored
// measurements within 1.5 times a save at 10, since saving must not grow with the number
// of measurements stored; the read of every measurement at 1000 stored within 1.2 times
// its bare statements, and the deletion by position within 2 times.
// The process's local time zone is settled as the program's start-up does it
// (LocalTimeZone::ReadOnce), since the read turns every stored time into local time.

#include "AlignmentDatabaseVersion7.h"
#include "BenchmarkRun.h"
#include "AntennaAlignmentPdfReportData.h"
#include "AntennaAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "LocalTimeZone.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "SiteInformation.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kSizes[] = {10, 100, 1000};
constexpr double kAllowedSaveGrowth = 1.5;
constexpr double kAllowedReadRatio = 1.2;
constexpr double kAllowedBareRatio = 2.0;

const char kSite[] = "Bench Site";

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double Milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A raw connection on the main file with the second file attached, as the baseline uses.
sqlite3* OpenBare(const QString& mainPath, const QString& secondPath)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(mainPath).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
    {
        sqlite3_close(connection);
        return nullptr;
    }
    sqlite3_exec(connection, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(secondPath) + "' AS pathlength";
    if (sqlite3_exec(connection, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_close(connection);
        return nullptr;
    }
    return connection;
}

bool Exec(sqlite3* connection, const char* sql)
{
    char* error = nullptr;
    const int rval = sqlite3_exec(connection, sql, nullptr, nullptr, &error);
    if (rval != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : sqlite3_errstr(rval));
    sqlite3_free(error);
    return rval == SQLITE_OK;
}

// Inserts the rows of one antenna measurement (two orientations, a position, a height, the
// measurement and its thresholds) with plain statements.
bool InsertMeasurementRows(sqlite3* connection, int sequence)
{
    const QString sql =
        QStringLiteral(
            "INSERT INTO Orientation (AzimuthDegrees,TiltDegrees,RollDegrees) VALUES (%1.5,-2.0,0.5);"
            "INSERT INTO Orientation (AzimuthDegrees,TiltDegrees,RollDegrees) VALUES (%1.25,-2.5,0.25);"
            "INSERT INTO Geolocation (LatitudeDegreesNorth,LongitudeDegreesEast,ElevationMeters) "
            "VALUES (45.1,-75.2,120.5);"
            "INSERT INTO Height (HeightInMeters,HeightType) VALUES (30.5,2);"
            "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
            "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey, "
            "TiltInversionEnabled,Note,RollPrecision) VALUES ((SELECT SiteKey FROM Sites WHERE SiteIdentifier='%4'), "
            "'Sector %2', '%3', 1.5, (SELECT MAX(OrientationKey)-1 FROM Orientation), "
            "(SELECT MAX(GeolocationKey) FROM Geolocation), 1500000000, (SELECT MAX(OrientationKey) FROM "
            "Orientation), (SELECT MAX(HeightKey) FROM Height), 0, 'bench', 2);"
            "INSERT INTO AntennaAlignmentThresholds (AntennaAlignmentKey, SiteIdentifier, AzimuthThreshold, "
            "TiltThreshold, RollThreshold) VALUES (last_insert_rowid(), (SELECT SiteKey FROM Sites WHERE "
            "SiteIdentifier='%4'), 1.0, 0.5, 0.25);")
            .arg(sequence % 360)
            .arg(sequence % 3)
            .arg(sequence % 4)
            .arg(QLatin1String(kSite));
    return Exec(connection, sql.toUtf8().constData());
}

// A pair of files whose site holds `count` measurements, filled in one transaction.
struct Database
{
    explicit Database(int count)
        : mainPath(dir.filePath(QStringLiteral("tarvell.sqlite")))
        , secondPath(dir.filePath(QStringLiteral("tarvell_pathlength.sqlite")))
        , database(AlignmentDatabaseVersion7::Create(mainPath, secondPath))
    {
        sqlite3* connection = OpenBare(mainPath, secondPath);
        ok = connection && Exec(connection, "BEGIN;") &&
             Exec(connection, (QByteArray("INSERT INTO Sites (SiteIdentifier) VALUES ('") + kSite + "');").constData());
        for (int i = 0; ok && i < count; ++i)
            ok = InsertMeasurementRows(connection, i);
        ok = ok && Exec(connection, "COMMIT;");
        sqlite3_close(connection);
    }
    QTemporaryDir dir;
    QString mainPath;
    QString secondPath;
    std::unique_ptr<AlignmentDatabaseVersion7> database;
    bool ok = false;
};

// One save through the database layer.
bool Save(AlignmentDatabaseVersion7* database, int sequence)
{
    SiteInformation site(QString::fromLatin1(kSite), QStringLiteral("Sector %1").arg(sequence % 3),
                         QString::number(sequence % 4), 120.0f, -2.0f, 0.5f);
    Geolocation position(45.1, -75.2, 120.5, GpsDatum::Default, QDateTime::currentDateTime(), true);
    Orientation measured(121.25f, -2.5f, 0.25f);
    Height height(30.5, HeightSource::Manual);
    MeasurementOptions options(1.5f, false, 1.0f, 0.5f, 0.25f, -1.0f, QStringLiteral("bench"), 2);
    std::unique_ptr<AntennaAlignmentReportData> record(database->SaveAlignmentReportData(
        &site, &position, &measured, &height, QDateTime::currentDateTime(), &options));
    return bool(record);
}

bool BareSave(const Database& files, int sequence)
{
    sqlite3* connection = OpenBare(files.mainPath, files.secondPath);
    const bool ok = connection && Exec(connection, "BEGIN;") && InsertMeasurementRows(connection, sequence) &&
                    Exec(connection, "COMMIT;");
    sqlite3_close(connection);
    return ok;
}

// The report query stepped through; gives the number of rows.
int BareRead(const Database& files)
{
    sqlite3* connection = OpenBare(files.mainPath, files.secondPath);
    sqlite3_stmt* statement = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(
            connection,
            "SELECT a.AntennaAlignmentKey, s.SiteIdentifier, a.SectorName, a.AntennaPosition, a.AzimuthOffsetDegrees, "
            "t.AzimuthDegrees, t.TiltDegrees, t.RollDegrees, g.LatitudeDegreesNorth, g.LongitudeDegreesEast, "
            "g.ElevationMeters, a.LinuxTimeUTC, m.AzimuthDegrees,m.TiltDegrees,m.RollDegrees,h.HeightInMeters,"
            "h.HeightType, a.TiltInversionEnabled,a.Note, a.RollPrecision, th.AzimuthThreshold FROM AntennaAlignment a "
            "INNER JOIN Sites s ON s.SiteKey=a.SiteKey AND s.SiteIdentifier=? LEFT JOIN Orientation t ON "
            "t.OrientationKey=a.TargetOrientationKey LEFT JOIN Geolocation g ON g.GeolocationKey=a.LocationKey LEFT "
            "JOIN Orientation m ON m.OrientationKey=a.MeasuredOrientationKey LEFT JOIN Height h ON "
            "h.HeightKey=a.SiteHeightKey LEFT JOIN AntennaAlignmentThresholds th ON "
            "th.AntennaAlignmentKey=a.AntennaAlignmentKey",
            -1, &statement, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_text(statement, 1, kSite, -1, SQLITE_STATIC);
        double sum = 0.0;
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                sum += sqlite3_column_double(statement, column) + sqlite3_column_bytes(statement, column);
            ++rows;
        }
        if (sum < 0)
            rows = -1;
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return rows;
}

// The rows of the measurement with the median key deleted in one transaction.
bool BareDelete(const Database& files)
{
    sqlite3* connection = OpenBare(files.mainPath, files.secondPath);
    bool ok = connection && Exec(connection, "BEGIN;");
    qint64 keys[5] = {};
    sqlite3_stmt* statement = nullptr;
    if (ok && sqlite3_prepare_v2(connection,
                                 "SELECT AntennaAlignmentKey, TargetOrientationKey, MeasuredOrientationKey, LocationKey, "
                                 "SiteHeightKey FROM AntennaAlignment ORDER BY AntennaAlignmentKey LIMIT 1 OFFSET "
                                 "(SELECT COUNT(*)/2 FROM AntennaAlignment)",
                                 -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        for (int i = 0; i < 5; ++i)
            keys[i] = sqlite3_column_int64(statement, i);
    }
    else
    {
        ok = false;
    }
    sqlite3_finalize(statement);
    const QByteArray sql = QStringLiteral("DELETE FROM AntennaAlignment WHERE AntennaAlignmentKey=%1;"
                                          "DELETE FROM Orientation WHERE OrientationKey IN (%2,%3);"
                                          "DELETE FROM Geolocation WHERE GeolocationKey=%4;"
                                          "DELETE FROM Height WHERE HeightKey=%5;"
                                          "DELETE FROM AntennaAlignmentThresholds WHERE AntennaAlignmentKey=%1;")
                               .arg(keys[0])
                               .arg(keys[1])
                               .arg(keys[2])
                               .arg(keys[3])
                               .arg(keys[4])
                               .toUtf8();
    ok = ok && Exec(connection, sql.constData()) && Exec(connection, "COMMIT;");
    sqlite3_close(connection);
    return ok;
}

struct Figures
{
    std::vector<double> save, bareSave, read, bareRead, remove, bareRemove;
};
} // namespace

int main(int argc, char** argv)
{
    LocalTimeZone::ReadOnce();
    QCoreApplication app(argc, argv);
    const BenchmarkRun run(QStringLiteral("Saving, reading and deleting measurements beside bare SQLite."));
    const int saveRounds = run.Count(15, 2);
    const int readRounds = run.Count(11, 1);
    const int deleteRounds = run.Count(7, 1);
    // The layer's own debug lines are not part of what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    std::vector<std::unique_ptr<Database>> databases;
    for (int size : kSizes)
    {
        QElapsedTimer fill;
        fill.start();
        databases.push_back(std::make_unique<Database>(size));
        if (!databases.back()->ok)
        {
            std::fprintf(stderr, "could not fill a database with %d measurements\n", size);
            return 2;
        }
        std::printf("filled %4d measurements in one transaction: %8.2f ms\n", size, Milliseconds(fill));
    }

    std::vector<Figures> figures(databases.size());
    QElapsedTimer timer;
    int sequence = 0;
    for (int round = 0; round < saveRounds; ++round)
    {
        for (size_t i = 0; i < databases.size(); ++i)
        {
            timer.start();
            if (!Save(databases[i]->database.get(), ++sequence))
            {
                std::fprintf(stderr, "save failed\n");
                return 2;
            }
            figures[i].save.push_back(Milliseconds(timer));
            timer.start();
            if (!BareSave(*databases[i], ++sequence))
                return 2;
            figures[i].bareSave.push_back(Milliseconds(timer));
        }
    }
    QString site = QString::fromLatin1(kSite);
    for (int round = 0; round < readRounds; ++round)
    {
        for (size_t i = 0; i < databases.size(); ++i)
        {
            timer.start();
            std::unique_ptr<AntennaAlignmentPdfReportData> data(databases[i]->database->GetAlignmentReportDataForSite(site));
            figures[i].read.push_back(Milliseconds(timer));
            if (!data || data->AlignmentData()->size() < kSizes[i])
                return 2;
            timer.start();
            if (BareRead(*databases[i]) < kSizes[i])
                return 2;
            figures[i].bareRead.push_back(Milliseconds(timer));
        }
    }
    for (int round = 0; round < deleteRounds; ++round)
    {
        for (size_t i = 0; i < databases.size(); ++i)
        {
            timer.start();
            if (!databases[i]->database->DeleteReportsBySiteAndIndex(site, kSizes[i] / 2))
            {
                std::fprintf(stderr, "delete failed\n");
                return 2;
            }
            figures[i].remove.push_back(Milliseconds(timer));
            timer.start();
            if (BareRead(*databases[i]) < kSizes[i] / 2 || !BareDelete(*databases[i]))
                return 2;
            figures[i].bareRemove.push_back(Milliseconds(timer));
        }
    }

    std::printf("\nmedian ms per operation (ratio = database layer / bare SQLite)\n");
    std::printf("%6s | %9s %9s %6s | %9s %9s %6s | %9s %9s %6s\n", "stored", "save", "bare", "ratio", "read all",
                "bare", "ratio", "delete", "bare", "ratio");
    for (size_t i = 0; i < databases.size(); ++i)
    {
        const Figures& f = figures[i];
        const double save = Median(f.save), bareSave = Median(f.bareSave);
        const double read = Median(f.read), bareRead = Median(f.bareRead);
        const double remove = Median(f.remove), bareRemove = Median(f.bareRemove);
        std::printf("%6d | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f\n", kSizes[i], save, bareSave,
                    save / bareSave, read, bareRead, read / bareRead, remove, bareRemove, remove / bareRemove);
    }
    const double growth = Median(figures.back().save) / Median(figures.front().save);
    std::printf("\nsave at %d stored / save at %d stored: %.2f\n", kSizes[2], kSizes[0], growth);
    BenchmarkRun::Target(QStringLiteral("save at %1 stored within %2 times a save at %3")
                             .arg(kSizes[2])
                             .arg(kAllowedSaveGrowth)
                             .arg(kSizes[0]),
                         QStringLiteral("%1 times").arg(growth, 0, 'f', 2), growth <= kAllowedSaveGrowth);
    const Figures& largest = figures.back();
    const double readRatio = Median(largest.read) / Median(largest.bareRead);
    const double removeRatio = Median(largest.remove) / Median(largest.bareRemove);
    BenchmarkRun::Target(QStringLiteral("read of every measurement at %1 stored within %2 times the bare statements")
                             .arg(kSizes[2])
                             .arg(kAllowedReadRatio),
                         QStringLiteral("%1 times").arg(readRatio, 0, 'f', 2), readRatio <= kAllowedReadRatio);
    BenchmarkRun::Target(QStringLiteral("deletion by position at %1 stored within %2 times the bare statements")
                             .arg(kSizes[2])
                             .arg(kAllowedBareRatio),
                         QStringLiteral("%1 times").arg(removeRatio, 0, 'f', 2), removeRatio <= kAllowedBareRatio);
    return 0;
}
