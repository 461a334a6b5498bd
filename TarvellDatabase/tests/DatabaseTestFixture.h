#pragma once

// Shared by the alignment database tests: a fresh pair of version-7 files in a temporary
// folder, raw SQLite access that does not go through the code under test, sample
// measurements, a capture of the debug output and a check for leaked connections.

#include "AlignmentDatabaseVersion7.h"
#include "AntennaAlignmentReportData.h"
#include "PathAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace DatabaseTest
{
// Rows of a query run on its own connection, each column as integer, real, text or null.
inline QList<QVariantList> Rows(const QString& path, const QString& sql)
{
    QList<QVariantList> rows;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(connection);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            QVariantList row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
            {
                switch (sqlite3_column_type(statement, column))
                {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(statement, column)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(statement, column));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                                      sqlite3_column_bytes(statement, column)));
                }
            }
            rows << row;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return rows;
}

inline QVariant Value(const QString& path, const QString& sql)
{
    const QList<QVariantList> rows = Rows(path, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

inline int Count(const QString& path, const QString& table)
{
    const QVariant count = Value(path, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return count.isValid() ? count.toInt() : -1;
}

// Runs statements on their own connection; gives SQLite's error text, empty on success.
inline QString Execute(const QString& path, const QString& sql)
{
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    sqlite3_exec(connection, "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
    const int rval = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error);
    QString text = rval == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : sqlite3_errstr(rval));
    sqlite3_free(error);
    sqlite3_close(connection);
    return text;
}

// A connection the test opens itself, closed past the code under test.
struct Closer
{
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using OwnConnection = std::unique_ptr<sqlite3, Closer>;

// A file's bytes; none for a missing file.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a database file unusable in one of the ways a file on the instrument can be:
// "missing" (removed), "text" (written over with the given text), "truncated" (cut to
// 1000 bytes), "locked" (another writer in the middle of its change; the locker keeps
// the lock until it is closed) or "readonly" (permissions that allow reading only; they
// bind the superuser too only under PermissionsBind). Gives whether the file was damaged so.
inline bool Damage(const QString& path, const QString& kind, const QByteArray& text, OwnConnection* locker)
{
    if (kind == QLatin1String("missing"))
        return QFile::remove(path);
    if (kind == QLatin1String("readonly"))
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    if (kind == QLatin1String("text"))
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }
    if (kind == QLatin1String("truncated"))
        return QFile::resize(path, 1000);
    if (kind == QLatin1String("locked"))
    {
        sqlite3* opened = nullptr;
        const int rval = sqlite3_open(QFile::encodeName(path).constData(), &opened);
        locker->reset(opened);
        return rval == SQLITE_OK && sqlite3_exec(opened, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    return false;
}

// The number of descriptors this process holds open on a file (or its journals): an
// unclosed connection keeps one.
inline int OpenDescriptors(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    {
        const QString linked = QFile::symLinkTarget(fds.filePath(entry));
        if (linked.startsWith(target))
            ++count;
    }
    return count;
}

// While it lives, file permissions bind this thread even for the superuser, who otherwise
// writes any file: a read-only file is then read-only for the test wherever it runs.
class PermissionsBind
{
public:
    PermissionsBind()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct bound[2] = {m_saved[0], m_saved[1]};
        bound[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, bound) == 0;
    }
    ~PermissionsBind()
    {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// Collects the debug output while it lives.
class LogCapture
{
public:
    LogCapture() { Current() = this, m_previous = qInstallMessageHandler(&LogCapture::Handle); }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    const QStringList& Lines() const { return m_lines; }
    bool Contains(const QString& text) const
    {
        for (const QString& line : m_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static LogCapture*& Current()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (Current())
            Current()->m_lines << message;
    }
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Both files of a fresh version-7 database in a folder of their own.
struct Files
{
    Files()
        : mainPath(dir.filePath(QStringLiteral("tarvell.sqlite")))
        , secondPath(dir.filePath(QStringLiteral("tarvell_pathlength.sqlite")))
        , database(AlignmentDatabaseVersion7::Create(mainPath, secondPath))
    {
    }
    QTemporaryDir dir;
    QString mainPath;
    QString secondPath;
    std::unique_ptr<AlignmentDatabaseVersion7> database;
};

// A measurement's inputs with values that differ from every default.
struct AntennaSample
{
    explicit AntennaSample(const QString& site = QStringLiteral("S1"), const QString& sector = QStringLiteral("A"),
                           const QString& antenna = QStringLiteral("1"), const QString& note = QStringLiteral("note"))
        : information(site, sector, antenna, 123.5f, -3.25f, 0.5f)
        , position(45.123456789, -75.987654321, 123.75, GpsDatum::Default, QDateTime::currentDateTime(), true)
        , measured(124.25f, -2.75f, 0.125f)
        , height(31.5, HeightSource::Manual)
        , time(QDateTime::fromSecsSinceEpoch(1500000000, Qt::UTC))
        , options(2.5f, true, 1.5f, 0.75f, 0.25f, 250.0f, note, 3)
    {
    }
    SiteInformation information;
    Geolocation position;
    Orientation measured;
    Height height;
    QDateTime time;
    MeasurementOptions options;

    // The key of the stored measurement, 0 when the save failed.
    unsigned SaveTo(AlignmentDatabaseVersion7* database)
    {
        std::unique_ptr<AntennaAlignmentReportData> record(
            database->SaveAlignmentReportData(&information, &position, &measured, &height, time, &options));
        return record ? record->AntennaReportKey() : 0;
    }
};

struct PathSample
{
    explicit PathSample(const QString& path = QStringLiteral("P1"), const QString& note = QStringLiteral("path note"))
        : information(path, 45.5, -75.25, 310.5)
        , position(45.25, -75.75, 98.5, GpsDatum::Default, QDateTime::currentDateTime(), true)
        , target(271.5f, 1.25f, 0.0f)
        , measured(270.75f, 1.5f, -0.25f)
        , height(12.25, HeightSource::Rangefinder)
        , time(QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC))
        , options(-1.5f, false, 2.5f, 1.25f, 0.5f, 1500.0f, note, 2)
    {
    }
    PathInformation information;
    Geolocation position;
    Orientation target;
    Orientation measured;
    Height height;
    QDateTime time;
    MeasurementOptions options;

    unsigned SaveTo(AlignmentDatabaseVersion7* database)
    {
        std::unique_ptr<PathAlignmentReportData> record(database->SavePathReportData(
            &information, &position, &target, &measured, &height, time, &options));
        return record ? record->PathReportKey() : 0;
    }
};

// The tables that hold a measurement's rows, with their row counts.
inline QString Census(const Files& files)
{
    QStringList parts;
    for (const char* table : {"Sites", "Paths", "Orientation", "Geolocation", "Height", "AntennaAlignment", "PathAlignment"})
        parts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(files.mainPath, QLatin1String(table)));
    for (const char* table : {"AntennaAlignmentThresholds", "PathAlignmentThresholds"})
        parts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(Count(files.secondPath, QLatin1String(table)));
    return parts.join(QLatin1Char(' '));
}
} // namespace DatabaseTest
