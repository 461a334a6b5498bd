#pragma once

// Shared by the tests of the older schemas and their upgrade: files of schema versions 1
// to 6 built from the fixture scripts (the tables as each version defined them, and rows
// with the cases the reads, deletions and upgrades must handle), the layout of a file's
// tables as SQLite reports it, and the upgrade chain.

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
#include "DatabaseTestFixture.h"
#include "TestPaths.h"

#include <QCryptographicHash>

namespace OlderSchema
{
inline QString FixturePath(const QString& name)
{
    return TestPaths::DatabaseFixtures() + QLatin1Char('/') + name;
}

inline QString Script(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A file of the version: its tables, and with rows the fixture's rows. Extra statements
// run after them with the foreign keys off, for rows that break the schema's references.
inline bool Build(const QString& path, unsigned version, bool withRows = true, const QString& extra = QString())
{
    QString sql = Script(QStringLiteral("schema_v%1.sql").arg(version));
    if (sql.isEmpty())
        return false;
    if (withRows)
        sql += Script(QStringLiteral("rows_v%1.sql").arg(version));
    if (!DatabaseTest::Execute(path, sql).isEmpty())
        return false;
    return extra.isEmpty() || DatabaseTest::Execute(path, QStringLiteral("PRAGMA foreign_keys = OFF;") + extra).isEmpty();
}

// Every table's columns (name, type, not-null, default, key) and foreign keys (referred
// table, from, to, on-delete rule), by table name, Version included.
inline QMap<QString, QString> Layout(const QString& path)
{
    QMap<QString, QString> layout;
    const QList<QVariantList> tables = DatabaseTest::Rows(
        path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
    for (const QVariantList& table : tables)
    {
        const QString name = table.first().toString();
        QStringList parts;
        for (const QVariantList& column : DatabaseTest::Rows(path, QStringLiteral("PRAGMA table_info(%1)").arg(name)))
            parts << QStringLiteral("%1 %2 nn=%3 dflt=%4 pk=%5")
                         .arg(column[1].toString(), column[2].toString(), column[3].toString(),
                              column[4].isNull() ? QStringLiteral("none") : column[4].toString(), column[5].toString());
        QStringList keys;
        for (const QVariantList& key :
             DatabaseTest::Rows(path, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(name)))
            keys << QStringLiteral("FK %1->%2(%3) on delete %4")
                        .arg(key[3].toString(), key[2].toString(), key[4].toString(), key[6].toString());
        keys.sort();
        layout.insert(name, (parts + keys).join(QLatin1Char('\n')));
    }
    return layout;
}

// The object of a version's class for the files (created: with its tables).
inline std::unique_ptr<AlignmentDatabaseVersion7> Open(unsigned version, const QString& main, const QString& second,
                                                      bool create = false)
{
    switch (version)
    {
    case 1:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion1::Create(main, second)
                                                                 : AlignmentDatabaseVersion1::Open(main, second));
    case 2:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion2::Create(main, second)
                                                                 : AlignmentDatabaseVersion2::Open(main, second));
    case 3:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion3::Create(main, second)
                                                                 : AlignmentDatabaseVersion3::Open(main, second));
    case 4:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion4::Create(main, second)
                                                                 : AlignmentDatabaseVersion4::Open(main, second));
    case 5:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion5::Create(main, second)
                                                                 : AlignmentDatabaseVersion5::Open(main, second));
    case 6:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion6::Create(main, second)
                                                                 : AlignmentDatabaseVersion6::Open(main, second));
    default:
        return std::unique_ptr<AlignmentDatabaseVersion7>(create ? AlignmentDatabaseVersion7::Create(main, second)
                                                                 : AlignmentDatabaseVersion7::Open(main, second));
    }
}

inline QByteArray Sha256(const QString& path)
{
    return QCryptographicHash::hash(DatabaseTest::FileBytes(path), QCryptographicHash::Sha256).toHex();
}

inline IAlignmentDatabaseConverter* NewConverter(unsigned fromVersion)
{
    switch (fromVersion)
    {
    case 1:
        return new AlignmentDatabaseConverter1to2();
    case 2:
        return new AlignmentDatabaseConverter2to3();
    case 3:
        return new AlignmentDatabaseConverter3to4();
    case 4:
        return new AlignmentDatabaseConverter4to5();
    case 5:
        return new AlignmentDatabaseConverter5to6();
    case 6:
        return new AlignmentDatabaseConverter6to7();
    }
    return nullptr;
}

// Runs the upgrades from the version on; the version the file holds when they end.
inline unsigned Upgrade(QString path, unsigned fromVersion)
{
    unsigned version = fromVersion;
    while (version < 7)
    {
        std::unique_ptr<IAlignmentDatabaseConverter> converter(NewConverter(version));
        if (!converter->Convert(path))
            break;
        ++version;
    }
    return version;
}

inline QString TemporaryFile(const QString& mainPath)
{
    return QFileInfo(mainPath).dir().filePath(QStringLiteral("TemporaryDB.sqlite"));
}
} // namespace OlderSchema
