/*
 * Opens the instrument's alignment database at start-up, bringing an older file up to the newest
 * schema through a chain of one-step converters and replacing a file it cannot read. The
 * constructor fills a table of open functions by schema version and a table of converters by the
 * version they start from; the newest version is the size of the open table. Construct decides
 * what to do with the main file from its stored version, then opens or creates the path-length
 * file beside it. GetDatabase returns null whenever no main database could be used.
 * SetOpenFunction and SetConverter swap table entries and affect only a later Construct.
 */
#include "AlignmentDatabaseManager.h"

#include "AlignmentDatabase.h"
#include "AlignmentDatabaseConverter1to2.h"
#include "AlignmentDatabaseConverter2to3.h"
#include "AlignmentDatabaseConverter3to4.h"
#include "AlignmentDatabaseConverter4to5.h"
#include "AlignmentDatabaseConverter5to6.h"
#include "AlignmentDatabaseConverter6to7.h"
#include "AlignmentDatabaseVersion1.h"
#include "AlignmentDatabaseVersion2.h"
#include "AlignmentDatabaseVersion3.h"
#include "AlignmentDatabaseVersion4.h"
#include "AlignmentDatabaseVersion5.h"
#include "AlignmentDatabaseVersion6.h"
#include "AlignmentDatabaseVersion7.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "Latin1TextRepair.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// Adapts each schema class's static Open to the table's function type, wrapping the result with
// Own.
template <class VersionClass>
AlignmentDatabaseManager::DatabaseHandle OpenVersion(const QString& mainFilePath, const QString& secondFilePath)
{
    return AlignmentDatabaseManager::Own(VersionClass::Open(mainFilePath, secondFilePath));
}

template <class Converter>
bool Convert(QString& mainFilePath)
{
    const std::unique_ptr<IAlignmentDatabaseConverter> converter(new Converter());
    return converter->Convert(mainFilePath);
}

const int DatabaseFolder = 1;
const char* const MainFileName = "tarvell.sqlite";
const char* const PathLengthFileName = "tarvell_pathlength.sqlite";
}

AlignmentDatabaseManager::AlignmentDatabaseManager()
{
    // Every schema the instrument has written, by version, and the step that converts a
    // file of each older version to the next.
    m_versionTable.insert(1, OpenVersion<AlignmentDatabaseVersion1>);
    m_versionTable.insert(2, OpenVersion<AlignmentDatabaseVersion2>);
    m_versionTable.insert(3, OpenVersion<AlignmentDatabaseVersion3>);
    m_versionTable.insert(4, OpenVersion<AlignmentDatabaseVersion4>);
    m_versionTable.insert(5, OpenVersion<AlignmentDatabaseVersion5>);
    m_versionTable.insert(6, OpenVersion<AlignmentDatabaseVersion6>);
    m_converters.insert(1, Convert<AlignmentDatabaseConverter1to2>);
    m_converters.insert(2, Convert<AlignmentDatabaseConverter2to3>);
    m_converters.insert(3, Convert<AlignmentDatabaseConverter3to4>);
    m_converters.insert(4, Convert<AlignmentDatabaseConverter4to5>);
    m_converters.insert(5, Convert<AlignmentDatabaseConverter5to6>);
    m_converters.insert(6, Convert<AlignmentDatabaseConverter6to7>);
    // Version 7 is also the schema that m_create builds new files with, so a created file can
    // later be opened through this entry.
    m_versionTable.insert(7, [](const QString& mainFilePath, const QString& secondFilePath) {
        return Own(AlignmentDatabaseVersion7::Open(mainFilePath, secondFilePath));
    });
    m_create = [](const QString& mainFilePath, const QString& secondFilePath) {
        return Own(AlignmentDatabaseVersion7::Create(mainFilePath, secondFilePath));
    };
    // Counting entries works because the versions run from 1 to 7 without gaps, which gives 7
    // here. A new schema needs both its open entry and a converter from the previous version.
    m_newestVersion = unsigned(m_versionTable.size());
}

AlignmentDatabaseManager::~AlignmentDatabaseManager()
{
    // Shutdown runs only while a main database is open; it closes that database and forgets the
    // paths and the application model.
    if (m_database)
        Shutdown();
}

IAlignmentDatabase* AlignmentDatabaseManager::GetDatabase()
{
    return m_database.get();
}

void AlignmentDatabaseManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Both handles are dropped first, so a Construct that stops early leaves no database from an
    // earlier call.
    m_database.reset();
    m_pathLengthDatabase.reset();

    IPathManager* paths = applicationModel ? applicationModel->GetPathManager() : nullptr;
    if (!paths) {
        qDebug() << "No database folder known: running without a database";
        return;
    }
    const QDir folder = paths->GetDirectory(DatabaseFolder);
    m_mainFilePath = folder.filePath(QString::fromLatin1(MainFileName));
    m_pathLengthFilePath = folder.filePath(QString::fromLatin1(PathLengthFileName));

    unsigned version = 0;
    // There are four cases. A missing file is created with the newest schema. A file whose version
    // cannot be read, or whose version has no open entry, is moved aside and replaced. Any other
    // file is opened, after an upgrade when it is older than the newest.
    if (!QFile::exists(m_mainFilePath)) {
        m_database = m_create(m_mainFilePath, m_pathLengthFilePath);
    } else if (!AlignmentDatabase::GetDatabaseFileVersion(m_mainFilePath, &version)) {
        // Keeping version at 0 makes the path-length file below open with the newest schema,
        // matching the replaced main file.
        version = 0;
        m_database = ReplaceUnusableMainFile(QStringLiteral("No database found, creating with newest version"), __LINE__);
    } else if (!m_versionTable.contains(version)) {
        m_database =
            ReplaceUnusableMainFile(QStringLiteral("Rebuilding database due to inability to read version"), __LINE__);
    } else {
        qDebug().noquote() << QStringLiteral("Read database version: %1").arg(version);
        // Since the table holds only versions 1 to 7, this is the newest version; only such a file
        // gets the Latin-1 repair before it is opened.
        if (version >= m_newestVersion) {
            RepairLatin1Texts();
            m_database = OpenWithVersion(version, m_mainFilePath, m_pathLengthFilePath);
        } else {
            LogError(QStringLiteral("Upgrading database version"), __LINE__);
            // Example: a version 3 file runs converters 3, 4, 5 and 6 and is then opened as
            // version 7.
            if (UpgradeDatabase(version)) {
                m_database = OpenWithVersion(m_newestVersion, m_mainFilePath, m_pathLengthFilePath);
            } else {
                qDebug() << "Database cannot be opened, using older version";
                m_database = OpenAfterFailedUpgrade();
            }
        }
    }

    // The path-length file goes with a main database that is in use; beside a file this
    // firmware cannot read it is left as it is, for the schema that will read both.
    if (!m_database)
        return;
    if (QFile::exists(m_pathLengthFilePath)) {
        // Opened as the schema the main file had before any upgrade; a main file that was
        // missing or replaced was started with the newest schema, and so is this one.
        OpenFunction open = m_versionTable.value(version);
        // A version with no entry, including 0 and an unknown version, falls back to the newest
        // schema.
        if (!open)
            open = m_versionTable.value(m_newestVersion);
        // The path-length file is passed as both the main and the second file.
        m_pathLengthDatabase = open(m_pathLengthFilePath, m_pathLengthFilePath);
    } else {
        m_pathLengthDatabase = m_create(m_pathLengthFilePath, m_pathLengthFilePath);
    }
}

void AlignmentDatabaseManager::RepairLatin1Texts()
{
    // A file that earlier firmware upgraded, or wrote, in its Latin-1 locale may hold texts
    // that are not UTF-8. They are rewritten once, all in one change; a file without such
    // texts is only read.
    sqlite3* connection = nullptr;
    if (!AlignmentDatabase::OpenExistingDatabase(m_mainFilePath, &connection, false))
        return;
    const AlignmentDatabase::Connection owned(connection);
    if (!AlignmentDatabase::BeginTransaction(connection))
        return;
    int rewritten = 0;
    // A failed rewrite, or one that changed nothing, falls through to the rollback. Changes are
    // kept only by a commit after at least one text was rewritten, and a failed commit is logged
    // and rolled back as well.
    if (Latin1TextRepair::Rewrite(connection, "main", &rewritten) && rewritten > 0) {
        if (AlignmentDatabase::EndTransaction(connection))
            return;
        LogError(QStringLiteral("Unable to store the texts rewritten as UTF-8"), __LINE__);
    }
    AlignmentDatabase::RollBack(connection);
}

void AlignmentDatabaseManager::Shutdown()
{
    if (m_database) {
        m_database->Close();
        m_database.reset();
    }
    m_mainFilePath.clear();
    m_pathLengthFilePath.clear();
    m_applicationModel = nullptr;
}

void AlignmentDatabaseManager::SetOpenFunction(unsigned version, OpenFunction open)
{
    // Only versions already in the table are replaced, so the table never grows and the newest
    // version counted by the constructor stays right. An empty function leaves that version with
    // no usable schema.
    if (m_versionTable.contains(version))
        m_versionTable[version] = std::move(open);
}

void AlignmentDatabaseManager::SetConverter(unsigned fromVersion, ConvertFunction convert)
{
    // As with open functions, unknown starting versions are ignored; an empty converter stops
    // every upgrade chain that passes through it.
    if (m_converters.contains(fromVersion))
        m_converters[fromVersion] = std::move(convert);
}

bool AlignmentDatabaseManager::UpgradeDatabase(unsigned version)
{
    // Only versions from 1 up to one below the newest can be upgraded.
    if (version < 1 || version >= m_newestVersion)
        return false;
    if (version == 1)
        LogError(QStringLiteral("Converting database version 1 to version 3"), __LINE__);

    // A chain with a missing step is not started: the file would be left at a version that
    // nothing can open.
    for (unsigned step = version; step < m_newestVersion; ++step) {
        if (!m_converters.value(step)) {
            LogError(QStringLiteral("Database conversion %1 to %2 is not available").arg(step).arg(step + 1),
                     __LINE__);
            return false;
        }
    }
    // Steps run in order and stop at the first failure. Earlier steps are not undone here, so
    // OpenAfterFailedUpgrade reads the file's version afresh.
    for (unsigned step = version; step < m_newestVersion; ++step) {
        if (!m_converters.value(step)(m_mainFilePath)) {
            LogError(QStringLiteral("Database conversion %1 to %2 failed").arg(step).arg(step + 1), __LINE__);
            return false;
        }
    }
    return true;
}

AlignmentDatabaseManager::DatabaseHandle AlignmentDatabaseManager::OpenWithVersion(unsigned version,
                                                                                   const QString& mainFilePath,
                                                                                   const QString& secondFilePath)
{
    const OpenFunction open = m_versionTable.value(version);
    // An empty entry, or a version not in the table, yields a null handle, and the file on disk is
    // not touched.
    if (!open) {
        qDebug().noquote()
            << QStringLiteral("No schema for database version %1: the file is left as it is and no database is used")
                   .arg(version);
        return DatabaseHandle();
    }
    return open(mainFilePath, secondFilePath);
}

AlignmentDatabaseManager::DatabaseHandle AlignmentDatabaseManager::OpenAfterFailedUpgrade()
{
    // A file a converter removed is created anew. One still present is opened at the version it
    // now records, or replaced when that version is unreadable or unknown.
    if (!QFile::exists(m_mainFilePath)) {
        qDebug() << "Database file gone after a failed conversion, creating with newest version";
        return m_create(m_mainFilePath, m_pathLengthFilePath);
    }
    unsigned version = 0;
    if (!AlignmentDatabase::GetDatabaseFileVersion(m_mainFilePath, &version))
        return ReplaceUnusableMainFile(QStringLiteral("No database found, creating with newest version"), __LINE__);
    if (!m_versionTable.contains(version))
        return ReplaceUnusableMainFile(QStringLiteral("Rebuilding database due to inability to read version"),
                                       __LINE__);
    qDebug().noquote() << QStringLiteral("Database file is at version %1").arg(version);
    return OpenWithVersion(version, m_mainFilePath, m_pathLengthFilePath);
}

AlignmentDatabaseManager::DatabaseHandle AlignmentDatabaseManager::ReplaceUnusableMainFile(const QString& reason,
                                                                                           int line)
{
    LogError(reason, line);
    const QString movedTo = MoveAside(m_mainFilePath);
    // An empty path means the rename failed: the old file stays and no database is used, so
    // Construct also skips the path-length file.
    if (movedTo.isEmpty()) {
        LogError(QStringLiteral("Unable to move the database file aside, running without a database"), __LINE__);
        return DatabaseHandle();
    }
    LogError(QStringLiteral("Database file moved aside to %1").arg(QFileInfo(movedTo).fileName()), __LINE__);
    return m_create(m_mainFilePath, m_pathLengthFilePath);
}

QString AlignmentDatabaseManager::MoveAside(const QString& filePath)
{
    const QString stem = filePath + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // A file set aside earlier in the same second keeps its name.
    QString target = stem;
    // Example: if the stamped name exists, "-1" is tried, then "-2", until a free name is found.
    for (int number = 1; QFileInfo::exists(target); ++number)
        target = stem + QLatin1Char('-') + QString::number(number);
    if (!QFile::rename(filePath, target))
        return QString();
    return target;
}

void AlignmentDatabaseManager::LogError(const QString& message, int line)
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, __FILE__, line);
    else
        qDebug().noquote() << message;
}
