// Upgrading a main database file of schema version 1 to 6 to the current version: the
// file each start version becomes, the values the upgrade rewrites, and the upgrades that
// fail and must leave the file as it was.
#include "AntennaAlignmentPdfReportData.h"
#include "FakePreferencesModel.h"
#include "OlderSchemaFixture.h"
#include "TarvellTest.h"

#include "FileSizeLimit.h"

#include <QProcess>

using namespace DatabaseTest;
using namespace OlderSchema;

namespace
{
struct Folder
{
    QTemporaryDir dir;
    QString main = dir.filePath(QStringLiteral("tarvell.sqlite"));
    QString second = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
};

// What the sqlite3 tool itself answers, for checks that do not go through our code.
QString Sqlite3(const QString& path, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path, sql});
    if (!tool.waitForFinished(30000))
        return QStringLiteral("sqlite3 did not finish");
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QList<qlonglong> Keys(const QString& path, const QString& sql)
{
    QList<qlonglong> keys;
    for (const QVariantList& row : Rows(path, sql))
        keys << row.first().toLongLong();
    return keys;
}

// The upgrade from version 6 whose rename over the main file fails.
class RenameFailing : public AlignmentDatabaseConverter6to7
{
protected:
    bool RenameFile(const QString&, const QString&) override { return false; }
};
} // namespace

class TestDatabaseConversion : public QObject
{
    Q_OBJECT

private slots:
    void convertedFileHasTheCurrentTables_data();
    void convertedFileHasTheCurrentTables();
    void version1FileReachesVersion7WithItsMeasurements();
    void calibrationFlagAndShutOffOfTheFirstUpgrade_data();
    void calibrationFlagAndShutOffOfTheFirstUpgrade();
    void failedUpgradeLeavesTheFileAsItWas_data();
    void failedUpgradeLeavesTheFileAsItWas();
    void leftoverTemporaryFilesAreReplaced();
};

void TestDatabaseConversion::convertedFileHasTheCurrentTables_data()
{
    QTest::addColumn<unsigned>("version");
    for (unsigned version = 1; version <= 6; ++version)
        QTest::addRow("from version %u", version) << version;
}

void TestDatabaseConversion::convertedFileHasTheCurrentTables()
{
    QFETCH(unsigned, version);
    Folder folder;
    QVERIFY(Build(folder.main, version));
    QCOMPARE(Upgrade(folder.main, version), 7u);
    QVERIFY(!QFile::exists(TemporaryFile(folder.main)));
    QCOMPARE(Sqlite3(folder.main, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(Sqlite3(folder.main, QStringLiteral("PRAGMA foreign_key_check")), QString());

    // The same tables and columns as a file made by the current schema, but for what the
    // upgrade has always declared differently on the path measurements: the height
    // reference without its on-delete rule, the tilt inversion without its default.
    const QString created = folder.dir.filePath(QStringLiteral("created.sqlite"));
    std::unique_ptr<AlignmentDatabaseVersion7> current(AlignmentDatabaseVersion7::Create(created, folder.second));
    QMap<QString, QString> expected = Layout(created);
    QString& path = expected[QStringLiteral("PathAlignment")];
    QVERIFY(path.contains(QStringLiteral("FK SiteHeightKey->Height(HeightKey) on delete CASCADE")));
    path.replace(QStringLiteral("FK SiteHeightKey->Height(HeightKey) on delete CASCADE"),
                 QStringLiteral("FK SiteHeightKey->Height(HeightKey) on delete NO ACTION"));
    path.replace(QStringLiteral("TiltInversionEnabled INTEGER nn=1 dflt=0"),
                 QStringLiteral("TiltInversionEnabled INTEGER nn=1 dflt=none"));
    QCOMPARE(Layout(folder.main), expected);

    // Heights stored as GNSS heights before version 6 are legacy heights now.
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT HeightType FROM Height ORDER BY HeightKey")),
             (QList<qlonglong>{0, version <= 5 ? 3 : 1, 2, 4, version <= 5 ? 3 : 1}));
    // The current schema saves and restores its preferences in the converted file.
    std::unique_ptr<AlignmentDatabaseVersion7> database(AlignmentDatabaseVersion7::Open(folder.main, folder.second));
    FakePreferencesModel saved;
    saved.serialNumberValid.SetValue(true);
    saved.techId.SetValue(QStringLiteral("tech-42"));
    QVERIFY(database->SavePreferences(&saved));
    FakePreferencesModel restored;
    QVERIFY(database->RestorePreferences(&restored));
    QCOMPARE(restored.techId.GetValue(), QStringLiteral("tech-42"));
    QVERIFY(restored.serialNumberValid.GetValue());
}

void TestDatabaseConversion::version1FileReachesVersion7WithItsMeasurements()
{
    Folder folder;
    QVERIFY(Build(folder.main, 1));
    const QList<QVariantList> sequenceBefore =
        Rows(folder.main, QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name"));
    QCOMPARE(Upgrade(folder.main, 1), 7u);

    QCOMPARE(Sqlite3(folder.main, QStringLiteral("SELECT VersionNumber FROM Version")), QStringLiteral("7"));
    QCOMPARE(Sqlite3(folder.main, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(Sqlite3(folder.main, QStringLiteral("PRAGMA foreign_key_check")), QString());
    QVERIFY(!QFile::exists(TemporaryFile(folder.main)));

    const QList<QVariantList> preferences = Rows(
        folder.main,
        QStringLiteral("SELECT AutoShutoffDelay, AccelerometerCalibrated, TiltIndicatorEnabled, RollIndicatorEnabled, "
                       "GNSSFileCRC, BluetoothDisplayName, UserTechId, SerialNumberValid, TiltInversionEnabled, "
                       "Language, RollPrecision, GeoidFormat, DistanceUnits, AzimuthOffset, CalibrationDate, "
                       "SerialNumber, TimeZone, AccelerometerXOffset, AzimuthThreshold FROM Preferences"));
    QCOMPARE(preferences.size(), 1);
    QCOMPARE(preferences.first(),
             (QVariantList{1, 1, 1, 1, 0, QStringLiteral("Tarvell"), QStringLiteral("tvl001"), 0, 0, 0, 0, 0, 1, 3,
                           QStringLiteral("03/04/2019"), 4711, 5, 0.00002, 1.5}));

    // Every measurement keeps its key; the notes are empty.
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT AntennaAlignmentKey FROM AntennaAlignment ORDER BY 1")),
             (QList<qlonglong>{1, 2, 3, 4}));
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT PathAlignmentKey FROM PathAlignment")), QList<qlonglong>{1});
    QCOMPARE(Count(folder.main, QStringLiteral("AntennaAlignment WHERE Note <> ''")), 0);
    QCOMPARE(Count(folder.main, QStringLiteral("PathAlignment WHERE Note <> ''")), 0);
    // Rows no measurement uses are gone; the others keep their keys.
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT OrientationKey FROM Orientation ORDER BY 1")),
             (QList<qlonglong>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT GeolocationKey FROM Geolocation ORDER BY 1")),
             (QList<qlonglong>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT HeightKey FROM Height ORDER BY 1")),
             (QList<qlonglong>{1, 2, 3, 4, 5}));
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT SiteKey FROM Sites ORDER BY 1")), (QList<qlonglong>{1, 3}));
    QCOMPARE(Keys(folder.main, QStringLiteral("SELECT PathKey FROM Paths")), QList<qlonglong>{1});
    // The Latin-1 site name reads as what the technician typed.
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT SiteIdentifier FROM Sites WHERE SiteKey = 3")).toString(),
             QStringLiteral("Montréal"));
    // No key is given twice: the counters stand where the old file left them, or beyond.
    for (const QVariantList& row : sequenceBefore)
    {
        const qlonglong after = Value(folder.main, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'")
                                                       .arg(row[0].toString()))
                                    .toLongLong();
        QVERIFY2(after >= row[1].toLongLong(), qPrintable(row[0].toString()));
    }
    std::unique_ptr<AlignmentDatabaseVersion7> database(AlignmentDatabaseVersion7::Create(folder.main, folder.second));
    AntennaSample sample(QStringLiteral("Montréal"));
    QCOMPARE(sample.SaveTo(database.get()), 6u);
    QString site = QStringLiteral("Montréal");
    std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(site));
    QCOMPARE(report->AlignmentData()->size(), 2);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT min(OrientationKey) FROM Orientation WHERE OrientationKey > 10"))
                 .toInt(),
             13);

    // A second pass finds nothing to do.
    const QByteArray upgraded = Sha256(folder.main);
    QCOMPARE(Upgrade(folder.main, 7), 7u);
    QCOMPARE(Sha256(folder.main), upgraded);
}

void TestDatabaseConversion::calibrationFlagAndShutOffOfTheFirstUpgrade_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QVariant>("calibrated");
    QTest::addColumn<bool>("invalidLine");
    // Columns: X offset, Y offset, X gain, Z offset, Z gain, auto shut-off.
    QTest::newRow("factory values") << "0.0, 0.0, 1.0, 0.0, 1.0, 0" << QVariant(0) << true;
    QTest::newRow("X offset 0.00002") << "0.00002, 0.0, 1.0, 0.0, 1.0, 0" << QVariant(1) << false;
    QTest::newRow("Z gain 0.5") << "0.0, 0.0, 1.0, 0.0, 0.5, 0" << QVariant(1) << false;
    QTest::newRow("Y offset exactly 0.00001") << "0.0, 0.00001, 1.0, 0.0, 1.0, 0" << QVariant(1) << false;
    QTest::newRow("within the tolerance") << "0.000009, -0.000009, 1.000009, 0.0, 0.99999100, 0" << QVariant(0)
                                          << true;
    QTest::newRow("shut-off after 60 minutes") << "0.0, 0.0, 1.0, 0.5, 1.0, 2" << QVariant(1) << false;
    QTest::newRow("no preferences row: factory values taken") << QString() << QVariant() << true;
}

void TestDatabaseConversion::calibrationFlagAndShutOffOfTheFirstUpgrade()
{
    QFETCH(QString, row);
    QFETCH(QVariant, calibrated);
    QFETCH(bool, invalidLine);
    Folder folder;
    QVERIFY(Build(folder.main, 1, false));
    if (!row.isEmpty())
    {
        const QStringList v = row.split(QStringLiteral(", "));
        QVERIFY(Execute(folder.main, QStringLiteral("INSERT INTO Preferences VALUES (1, 0, 1, 2, 1, 2, %6, 1, 1, 0, "
                                                    "1, 1.5, 0.75, 0.25, %1, %2, 'd', 4711, 5, 1, %3, 0, %4, %5)")
                                         .arg(v[0], v[1], v[2], v[3], v[4], v[5]))
                    .isEmpty());
    }
    LogCapture log;
    AlignmentDatabaseConverter1to2 converter;
    QVERIFY(converter.Convert(folder.main));
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT VersionNumber FROM Version")).toInt(), 2);
    QCOMPARE(log.Contains(QStringLiteral("Calibration constants found to have invalid values")), invalidLine);
    if (row.isEmpty())
    {
        QCOMPARE(Count(folder.main, QStringLiteral("Preferences")), 0);
        return;
    }
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT AccelerometerCalibrated FROM Preferences")), calibrated);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT AutoShutoffDelay FROM Preferences")).toInt(), 1);
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT GNSSFileCRC || TiltIndicatorEnabled || RollIndicatorEnabled "
                                               "FROM Preferences"))
                 .toString(),
             QStringLiteral("011"));
}

void TestDatabaseConversion::failedUpgradeLeavesTheFileAsItWas_data()
{
    QTest::addColumn<unsigned>("version");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("renameFails");
    QTest::addColumn<bool>("diskFull");
    // A measurement whose measured orientation is missing breaks the new table's reference.
    for (unsigned version = 1; version <= 6; ++version)
        QTest::addRow("version %u, missing orientation", version)
            << version << "DELETE FROM Orientation WHERE OrientationKey = 2;" << false << false << false;
    // The far end of a path names no position: the reference that version 3 declares fails.
    QTest::newRow("version 2, far end without position")
        << 2u << "UPDATE PathAlignment SET PathLocationKey = 11;" << false << false << false;
    QTest::newRow("version 3, column already there")
        << 3u << "ALTER TABLE Preferences ADD Language INTEGER NOT NULL DEFAULT 0;" << false << false << false;
    QTest::newRow("version 4, damaged file") << 4u << QString() << true << false << false;
    QTest::newRow("version 6, rename fails") << 6u << QString() << false << true << false;
    // The partition fills while the new file is written.
    QTest::newRow("version 1, disk full") << 1u << QString() << false << false << true;
    QTest::newRow("version 6, disk full") << 6u << QString() << false << false << true;
}

void TestDatabaseConversion::failedUpgradeLeavesTheFileAsItWas()
{
    QFETCH(unsigned, version);
    QFETCH(QString, change);
    QFETCH(bool, damaged);
    QFETCH(bool, renameFails);
    QFETCH(bool, diskFull);
    Folder folder;
    QVERIFY(Build(folder.main, version, true, change));
    if (damaged)
    {
        // A page of the table data overwritten: the file opens, its rows cannot be read.
        QFile file(folder.main);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() - 4096));
        QVERIFY(file.write(QByteArray(4096, '\xA5')) == 4096);
    }
    const QByteArray before = Sha256(folder.main);

    std::unique_ptr<IAlignmentDatabaseConverter> converter(renameFails ? new RenameFailing()
                                                                       : NewConverter(version));
    LogCapture log;
    {
        // Room for the first pages of the new file only.
        std::unique_ptr<FileSizeLimit> full(diskFull ? new FileSizeLimit(8192) : nullptr);
        QVERIFY(!full || full->Active());
        QVERIFY(!converter->Convert(folder.main));
    }
    if (version >= 5 && change.startsWith(QLatin1String("DELETE FROM Orientation")))
    {
        // The step that failed is named, and the temporary file's removal announced.
        QVERIFY(log.Contains(QStringLiteral("Aborting conversion, UpdateAntennaAlignmentTabble failed")));
        QVERIFY(log.Contains(QStringLiteral("Success false, deleting temp database")));
    }
    QCOMPARE(Sha256(folder.main), before);
    QVERIFY(!QFile::exists(TemporaryFile(folder.main)));
    QVERIFY(!QFile::exists(TemporaryFile(folder.main) + QStringLiteral("-journal")));
    if (damaged)
        return;

    // The version's own class goes on serving the file.
    std::unique_ptr<AlignmentDatabaseVersion7> database = Open(version, folder.main, folder.second);
    QVERIFY(database->GetSiteIdentifiers().contains(QStringLiteral("North Ridge")));
    AntennaSample sample(QStringLiteral("North Ridge"));
    QVERIFY(sample.SaveTo(database.get()) != 0);
}

void TestDatabaseConversion::leftoverTemporaryFilesAreReplaced()
{
    Folder folder;
    QVERIFY(Build(folder.main, 6));
    // What an interrupted upgrade left: a half-written temporary file and its journal,
    // which SQLite would otherwise play back into the new temporary file.
    const QString temporary = TemporaryFile(folder.main);
    QVERIFY(Build(temporary, 6));
    QVERIFY(Execute(temporary, QStringLiteral("INSERT INTO Sites (SiteIdentifier) VALUES ('stale')")).isEmpty());
    QFile journal(temporary + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(2048, 'j'));
    journal.close();

    AlignmentDatabaseConverter6to7 converter;
    QVERIFY(converter.Convert(folder.main));
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(!QFile::exists(temporary + QStringLiteral("-journal")));
    QCOMPARE(Value(folder.main, QStringLiteral("SELECT VersionNumber FROM Version")).toInt(), 7);
    QCOMPARE(Count(folder.main, QStringLiteral("Sites WHERE SiteIdentifier = 'stale'")), 0);
    QCOMPARE(Sqlite3(folder.main, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

TARVELL_TEST_MAIN(TestDatabaseConversion)
#include "tst_databaseconversion.moc"
