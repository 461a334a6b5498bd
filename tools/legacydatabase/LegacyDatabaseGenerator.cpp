/*
 * Writes a generated test database for a schema given as a script. The file is recreated, the
 * script is run with foreign keys on, and then sites, paths, orientations, locations, heights,
 * antenna alignments and path alignments are inserted inside one transaction, followed by a single
 * Preferences row and the commit. Writer wraps the raw connection, runs and prepares statements,
 * and records the last error message. The caller sets how many antenna and path measurements are
 * written and which share of them also adds rows that nothing references.
 */
#include "LegacyDatabaseGenerator.h"

#include <sqlite3.h>

#include <QFile>

#include <memory>

namespace
{
struct Closer
{
    // This is the unique_ptr deleter that closes the connection.
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct Finalizer
{
    // This deleter finalizes a prepared statement when its Statement handle goes out of scope.
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

class Writer
{
public:
    // The connection is borrowed: the caller's Connection closes it.
    explicit Writer(sqlite3* connection) : m_connection(connection) {}

    bool Execute(const char* sql)
    {
        char* message = nullptr;
        // sqlite3_exec runs every statement in the text, so the whole schema script goes through
        // one call.
        if (sqlite3_exec(m_connection, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        // The message from sqlite3_exec is preferred, with the connection's last error as the
        // fallback.
        m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_connection));
        sqlite3_free(message);
        return false;
    }

    Statement Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_connection, sql, -1, &statement, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
        // On failure the Statement is null and the caller checks for that. The error text is kept
        // in m_error.
        return Statement(statement);
    }

    // Binds the doubles in order and inserts; the new row's key, or 0.
    qint64 Insert(sqlite3_stmt* statement, std::initializer_list<double> values)
    {
        // The reset makes the same prepared statement reusable for every call, and each value
        // binding overwrites the previous one. Parameters are numbered from 1.
        sqlite3_reset(statement);
        int index = 1;
        for (double value : values)
            sqlite3_bind_double(statement, index++, value);
        if (sqlite3_step(statement) != SQLITE_DONE)
        {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
            return 0;
        }
        // The row key of the insert is returned. Callers treat 0 as failure.
        return sqlite3_last_insert_rowid(m_connection);
    }

    qint64 InsertText(sqlite3_stmt* statement, const QByteArray& text)
    {
        sqlite3_reset(statement);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the QByteArray does not need to outlive
        // the step.
        sqlite3_bind_text(statement, 1, text.constData(), text.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE)
        {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
            return 0;
        }
        return sqlite3_last_insert_rowid(m_connection);
    }

    const QString& Error() const { return m_error; }

private:
    sqlite3* m_connection;
    QString m_error;
};
} // namespace

bool LegacyDatabaseGenerator::WriteVersion1(const QString& path, const QString& schemaScript, int antennaMeasurements,
                                            int pathMeasurements, double unusedShare, QString* error)
{
    QString ignored;
    // Failure paths write to reason unconditionally, and it goes to a local string when the caller
    // passed no error pointer.
    QString& reason = error ? *error : ignored;
    QFile script(schemaScript);
    if (!script.open(QIODevice::ReadOnly))
    {
        reason = QStringLiteral("cannot read %1").arg(schemaScript);
        return false;
    }
    const QByteArray schema = script.readAll();
    // Removing the old file makes sqlite3_open create a fresh, empty database.
    QFile::remove(path);
    sqlite3* opened = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &opened) != SQLITE_OK)
    {
        // sqlite3_open can hand back a handle even when it fails, so it is closed here.
        sqlite3_close(opened);
        reason = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    // From here on, every early return closes the connection. The transaction is then left
    // uncommitted, so SQLite rolls it back.
    Connection connection(opened);
    Writer writer(opened);
    // With foreign keys on, every key bound below must name an existing row, and BEGIN makes all
    // of the inserts a single transaction.
    if (!writer.Execute("PRAGMA foreign_keys = ON") || !writer.Execute(schema.constData()) ||
        !writer.Execute("BEGIN"))
    {
        reason = writer.Error();
        return false;
    }
    {
        // The statements are declared after the Connection, so they are finalized at the end of
        // this block, before COMMIT and before the connection closes.
        Statement site = writer.Prepare("INSERT INTO Sites (SiteIdentifier) VALUES (?)");
        Statement pathRow = writer.Prepare("INSERT INTO Paths (PathIdentifier) VALUES (?)");
        Statement orientation =
            writer.Prepare("INSERT INTO Orientation (AzimuthDegrees, TiltDegrees, RollDegrees) VALUES (?,?,?)");
        Statement geolocation = writer.Prepare(
            "INSERT INTO Geolocation (LatitudeDegreesNorth, LongitudeDegreesEast, ElevationMeters) VALUES (?,?,?)");
        Statement height = writer.Prepare("INSERT INTO Height (HeightInMeters, HeightType) VALUES (?,?)");
        Statement antenna = writer.Prepare(
            "INSERT INTO AntennaAlignment (SiteKey, SectorName, AntennaPosition, AzimuthOffsetDegrees, "
            "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey) VALUES "
            "(?,?,?,?,?,?,?,?,?)");
        Statement pathAlignment = writer.Prepare(
            "INSERT INTO PathAlignment (PathKey, SectorName, AntennaPosition, AzimuthOffset, PathLocationKey, "
            "TargetOrientationKey, LocationKey, LinuxTimeUTC, MeasuredOrientationKey, SiteHeightKey) VALUES "
            "(?,'ZZZ','ZZZ',?,?,?,?,?,?,?)");
        if (!site || !pathRow || !orientation || !geolocation || !height || !antenna || !pathAlignment)
        {
            reason = writer.Error();
            return false;
        }
        // For example, a share of 0.25 gives every 4th measurement and 0.3 gives int(3.33) = 3.
        // Any share of 1 or more gives 1, and a share of 0 or less turns the unused rows off.
        const int unusedEvery = unusedShare > 0.0 ? qMax(1, int(1.0 / unusedShare)) : 0;
        qint64 siteKey = 0;
        static const char* const sectors[] = {"A", "b", "C", "d"};
        for (int i = 0; i < antennaMeasurements; ++i)
        {
            // A new site is started every 20 measurements, so i = 0 to 19 belong to "Site 0" and i
            // = 20 to 39 to "Site 1".
            if (i % 20 == 0)
            {
                siteKey = writer.InsertText(site.get(), "Site " + QByteArray::number(i / 20));
                // With unusedEvery = 4, sites 0, 4 and 8 each also get a "Planned site" row that
                // no alignment references.
                if (unusedEvery && (i / 20) % unusedEvery == 0)
                    writer.InsertText(site.get(), "Planned site " + QByteArray::number(i / 20));
            }
            // The target azimuth cycles from 0 to 359. The measured orientation is offset from it
            // by 0.25 degrees of azimuth and tilt.
            const double a = i % 360;
            const qint64 target = writer.Insert(orientation.get(), {a, 1.0, 0.5});
            const qint64 measured = writer.Insert(orientation.get(), {a + 0.25, 1.25, 0.25});
            // The location drifts by 1e-5 degrees per measurement, so no two locations are equal.
            const qint64 location = writer.Insert(geolocation.get(), {45.0 + i * 1e-5, -75.0 - i * 1e-5, 100.0});
            // The height runs from 30 to 39 m, and its type cycles through 0, 1 and 2.
            const qint64 heightKey = writer.Insert(height.get(), {30.0 + i % 10, double(i % 3)});
            // These orientation, location and height rows are never bound to an alignment.
            if (unusedEvery && i % unusedEvery == 0)
            {
                writer.Insert(orientation.get(), {0.0, 0.0, 0.0});
                writer.Insert(geolocation.get(), {0.0, 0.0, 0.0});
                writer.Insert(height.get(), {0.0, 0.0});
            }
            sqlite3_stmt* s = antenna.get();
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, siteKey);
            // The sectors cycle through A, b, C and d in mixed case. SQLITE_STATIC is enough
            // because they are string literals.
            sqlite3_bind_text(s, 2, sectors[i % 4], -1, SQLITE_STATIC);
            const QByteArray position = QByteArray::number(i % 6 + 1);
            sqlite3_bind_text(s, 3, position.constData(), position.size(), SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 4, 0.5);
            sqlite3_bind_int64(s, 5, target);
            sqlite3_bind_int64(s, 6, location);
            // Timestamps start at 1500000000 and rise by one second per measurement.
            sqlite3_bind_int64(s, 7, 1500000000 + i);
            sqlite3_bind_int64(s, 8, measured);
            sqlite3_bind_int64(s, 9, heightKey);
            // A key of 0 means one of the inserts above failed, and its recorded error is
            // preferred over the error from the step.
            if (target == 0 || measured == 0 || location == 0 || heightKey == 0 || sqlite3_step(s) != SQLITE_DONE)
            {
                reason = writer.Error().isEmpty() ? QString::fromUtf8(sqlite3_errmsg(opened)) : writer.Error();
                return false;
            }
        }
        qint64 pathKey = 0;
        for (int i = 0; i < pathMeasurements; ++i)
        {
            // A new path is started every 10 measurements.
            if (i % 10 == 0)
                pathKey = writer.InsertText(pathRow.get(), "Path " + QByteArray::number(i / 10));
            // The far end is declared against Orientation in this schema: its key must also
            // name an orientation row, which the orientations (two a measurement) always do.
            const qint64 farEnd = writer.Insert(geolocation.get(), {46.0, -74.0, 200.0});
            const qint64 target = writer.Insert(orientation.get(), {90.0, 0.5, 0.0});
            const qint64 measured = writer.Insert(orientation.get(), {90.5, 0.75, 0.0});
            const qint64 location = writer.Insert(geolocation.get(), {45.5, -75.5, 120.0});
            const qint64 heightKey = writer.Insert(height.get(), {20.0, 1.0});
            sqlite3_stmt* s = pathAlignment.get();
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, pathKey);
            // Every path row gets the same azimuth offset of -0.5. Only the keys and the timestamp
            // vary.
            sqlite3_bind_double(s, 2, -0.5);
            sqlite3_bind_int64(s, 3, farEnd);
            sqlite3_bind_int64(s, 4, target);
            sqlite3_bind_int64(s, 5, location);
            sqlite3_bind_int64(s, 6, 1600000000 + i);
            sqlite3_bind_int64(s, 7, measured);
            sqlite3_bind_int64(s, 8, heightKey);
            if (sqlite3_step(s) != SQLITE_DONE)
            {
                reason = QString::fromUtf8(sqlite3_errmsg(opened));
                return false;
            }
        }
    }
    // This is a positional insert, so the values must match the column count and order of
    // Preferences in the schema script.
    if (!writer.Execute("INSERT INTO Preferences VALUES (1, 0, 1, 2, 1, 2, 2, 1, 1, 0, 1, 1.5, 0.75, 0.25, 0.001, "
                        "0.0, '03/04/2019', 4711, 5, 1, 1.0, 0, 0.0, 1.0)") ||
        !writer.Execute("COMMIT"))
    {
        reason = writer.Error();
        return false;
    }
    return true;
}
