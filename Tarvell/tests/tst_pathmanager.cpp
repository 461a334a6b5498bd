/*
 * Tests PathManager in a fresh temporary root per case, with instrument paths mapped into that
 * root and launched processes captured by a recording launcher. The cases pin the folder table by
 * id, the counted storage lock and the export lock file. They also pin how report folders are
 * named from alignment information, selectors, jobs and report data, and the default folder that
 * refused names fall back to. Further cases cover links, files and FIFOs standing where folders
 * belong, before and after MakePartitionFolders runs with a log set. The last cases pin free space
 * against a 280000000-byte budget and the full-at-start flag that Construct records.
 */
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "FakeLogManager.h"
#include "IAlignmentInformation.h"
#include "IPdfReportData.h"
#include "Job.h"
#include "PartitionFiles.h"
#include "PathManager.h"
#include "ProcessLauncher.h"
#include "ReportSelector.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <sys/stat.h>

namespace
{
// Holds one type and one name; the same name serves as both AlignmentInfoName and SiteOrPathName,
// so folder naming sees one name whichever accessor it reads.
class FakeAlignmentInformation : public IAlignmentInformation
{
public:
    FakeAlignmentInformation(AlignmentInformationType type, const QString& name) : m_type(type), m_name(name) {}
    AlignmentInformationType AlignmentInfoType() const override { return m_type; }
    QString AlignmentInfoName() const override { return m_name; }
    const QString& SiteOrPathName() const override { return m_name; }

private:
    AlignmentInformationType m_type;
    QString m_name;
};

// Report data with a raw type number; the cases show 0 naming an A folder, 1 an M folder, and any
// other number falling to the default folder.
class FakeReportData : public IPdfReportData
{
public:
    FakeReportData(int type, const QString& name) : m_type(type), m_name(name) {}
    QString& Name() override { return m_name; }
    int GetReportType() override { return m_type; }
    QString FileName(QString suffix) override { return m_name + suffix; }

private:
    int m_type;
    QString m_name;
};

// Where an instrument path lies in the test's root, cleaned as the toolkit cleans it.
QString Host(const QString& instrumentPath)
{
    // Cleaning makes the result comparable with QDir::absolutePath, which never keeps redundant
    // separators or dot segments.
    return QDir::cleanPath(DevicePath::Map(instrumentPath));
}

// Makes the parent folders, then the file at the given size. It returns false if opening or
// resizing fails, so cases wrap it in QVERIFY.
bool Touch(const QString& instrumentPath, qint64 size = 0)
{
    const QString path = DevicePath::Map(instrumentPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A sparse file: the size counts, the disk is spared.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Every refused or unassigned name resolves to this folder; it lies outside Reports, so a listing
// of Reports never holds it.
const QString DefaultFolder = QStringLiteral("/opt/tarvell/backed/miscellaneous");
// Ends in a slash so a folder name can be appended directly; chopped(1) gives the reports folder
// itself where a file or link must take its place.
const QString Reports = QStringLiteral("/opt/tarvell/backed/reports/");
}

class TestPathManager : public QObject
{
    Q_OBJECT

private:
    // A fresh root per case, so folders, files and links made by one case never reach the next.
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<RecordingProcessLauncher> m_launcher;
    // Holds m_launcher in DeviceEffects::Processes() while it exists; cleanup destroys it before
    // m_launcher so it never refers to a deleted launcher.
    std::unique_ptr<ScopedEffect<IProcessLauncher>> m_effect;

private slots:
    void init()
    {
        // Every case gets an instrument of its own, with "/var/run" as the board has it.
        m_root = std::make_unique<TestRoot>();
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        m_launcher = std::make_unique<RecordingProcessLauncher>();
        // The launcher is in place before any PathManager is built, so the hide command issued
        // during construction is captured.
        m_effect = std::make_unique<ScopedEffect<IProcessLauncher>>(DeviceEffects::Processes(), m_launcher.get());
    }

    void cleanup()
    {
        // Reverse of init's order: the effect goes before the launcher it refers to, and the root
        // goes last.
        m_effect.reset();
        m_launcher.reset();
        m_root.reset();
    }

    void constructionCreatesEveryFolderAndHidesTheLogs()
    {
        // Ids 0 to 12 each name a folder that construction makes. The only command launched hides
        // the logs folder, which is id 7.
        PathManager paths;
        for (int id = 0; id <= 12; ++id)
            QVERIFY2(QFileInfo(paths.GetDirectory(id).absolutePath()).isDir(), qPrintable(QString::number(id)));
        QCOMPARE(m_launcher->Commands(),
                 QByteArrayList{"mattrib +h " + QFile::encodeName(Host(QStringLiteral("/opt/tarvell/backed/.logs")))});
    }

    void directoryTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("0") << 0 << QStringLiteral("/opt/tarvell/backed/miscellaneous");
        QTest::newRow("1") << 1 << QStringLiteral("/opt/tarvell/database");
        QTest::newRow("2") << 2 << QStringLiteral("/opt/tarvell/backed/reports");
        QTest::newRow("3") << 3 << QStringLiteral("/opt/tarvell/backed/resources");
        QTest::newRow("4") << 4 << QStringLiteral("/root/binaries");
        QTest::newRow("5") << 5 << QStringLiteral("/var/logs");
        QTest::newRow("6 doubled slash") << 6 << QStringLiteral("/var/logs/tarvell_logs");
        QTest::newRow("7") << 7 << QStringLiteral("/opt/tarvell/backed/.logs");
        QTest::newRow("8") << 8 << QStringLiteral("/opt/tarvell/backed/.logs/tarvell_logs");
        QTest::newRow("9") << 9 << QStringLiteral("/opt/tarvell/backed");
        QTest::newRow("10") << 10 << QStringLiteral("/etc/templates");
        QTest::newRow("11") << 11 << QStringLiteral("/opt/tarvell/backed/templates");
        QTest::newRow("12") << 12 << QStringLiteral("/opt/tarvell/database/jobs");
        // Any id outside 0 to 12, above or below, resolves to the program's top folder.
        QTest::newRow("13") << 13 << QStringLiteral("/opt/tarvell");
        QTest::newRow("-1") << -1 << QStringLiteral("/opt/tarvell");
    }

    void directoryTable()
    {
        QFETCH(int, id);
        QFETCH(QString, path);
        PathManager paths;
        // The expected path is prefixed with the root because every instrument path is mapped into
        // it.
        QCOMPARE(paths.GetDirectory(id).absolutePath(), m_root->Path() + path);
    }

    void storageLockIsCounted()
    {
        PathManager paths;
        const QString lockFile = m_root->HostPath(QStringLiteral("/var/run/tarvell-msd-lock"));
        QVERIFY(!paths.IsStorageLocked());
        QVERIFY(!QFileInfo::exists(lockFile));

        // Two locks need two unlocks: after one unlock the count is 1, so the lock file stays and
        // the storage still reads as locked.
        paths.LockStorage();
        QVERIFY(QFileInfo::exists(lockFile));
        paths.LockStorage();
        paths.UnlockStorage();
        QVERIFY(QFileInfo::exists(lockFile));
        QVERIFY(paths.IsStorageLocked());

        paths.UnlockStorage();
        QVERIFY(!QFileInfo::exists(lockFile));
        QVERIFY(!paths.IsStorageLocked());

        // An unlock too many keeps the count at 0: one lock and one unlock still pair up.
        paths.UnlockStorage();
        QVERIFY(!paths.IsStorageLocked());
        paths.LockStorage();
        QVERIFY(QFileInfo::exists(lockFile));
        paths.UnlockStorage();
        QVERIFY(!QFileInfo::exists(lockFile));
        QVERIFY(!paths.IsStorageLocked());
    }

    void storageIsUnavailableWhileExported()
    {
        PathManager paths;
        QVERIFY(paths.IsStorageAvailable());
        paths.LockStorage();
        // The export lock file alone makes the storage unavailable, whatever the program's own
        // lock count. While it stands, even a zero-byte request is refused.
        QVERIFY(Touch(QStringLiteral("/var/run/inotify-msd-lock")));
        QVERIFY(!paths.IsStorageAvailable());
        QVERIFY(!paths.HasFreeSpace());
        QVERIFY(!paths.HasSpaceFor(0));
        // Removing the file restores availability with no call on the manager, so the file is
        // looked at on each query.
        QVERIFY(QFile::remove(m_root->HostPath(QStringLiteral("/var/run/inotify-msd-lock"))));
        QVERIFY(paths.IsStorageAvailable());
        QVERIFY(paths.HasFreeSpace());
        paths.UnlockStorage();
    }

    void siteAndPathFoldersForAlignmentInformation()
    {
        PathManager paths;
        FakeAlignmentInformation north(AlignmentInformationType::Site, QStringLiteral("North"));
        // With the make flag false, the path is computed but nothing is created. The call with
        // true returns the same path and creates it.
        const QDir notMade = paths.GetReportDirectory(&north, false);
        QCOMPARE(notMade.absolutePath(), Host(Reports + QStringLiteral("North-A-Report")));
        QVERIFY(!notMade.exists());
        QCOMPARE(paths.GetReportDirectory(&north, true).absolutePath(), notMade.absolutePath());
        QVERIFY(notMade.exists());

        FakeAlignmentInformation link(AlignmentInformationType::Path, QStringLiteral("Link7"));
        QCOMPARE(paths.GetReportDirectory(&link, true).absolutePath(), Host(Reports + QStringLiteral("Link7-M-Report")));
        QVERIFY(QFileInfo(Host(Reports + QStringLiteral("Link7-M-Report"))).isDir());

        // Unassigned falls to the default folder even though the name itself would be accepted for
        // a site.
        FakeAlignmentInformation neither(AlignmentInformationType::Unassigned, QStringLiteral("North"));
        QCOMPARE(paths.GetReportDirectory(&neither, true).absolutePath(), Host(DefaultFolder));
        // ignoreMessage has to come before the call that prints the line, or Qt Test counts it as
        // an unexpected message.
        QTest::ignoreMessage(QtDebugMsg, "null info passed to path manager, returning default folder");
        QCOMPARE(paths.GetReportDirectory(static_cast<IAlignmentInformation*>(nullptr), true).absolutePath(),
                 Host(DefaultFolder));
    }

    void selectorJobAndReportDataFoldersAreMade()
    {
        PathManager paths;
        ReportSelector selector;
        selector.UpdateSelectedSiteID(QStringLiteral("S1"));
        selector.UpdatedSelectedPathID(QStringLiteral("P1"));
        selector.UpdateSelectedReportMode(ReportMode::Site);
        // In Site mode the site id names the folder, in Path mode the path id; both ids are set,
        // so the mode alone picks which one.
        QCOMPARE(paths.GetReportDirectory(&selector).absolutePath(), Host(Reports + QStringLiteral("S1-A-Report")));
        selector.UpdateSelectedReportMode(ReportMode::Path);
        QCOMPARE(paths.GetReportDirectory(&selector).absolutePath(), Host(Reports + QStringLiteral("P1-M-Report")));
        selector.UpdateSelectedReportMode(ReportMode::None);
        QCOMPARE(paths.GetReportDirectory(&selector).absolutePath(), Host(DefaultFolder));

        Job siteJob(AlignmentInformationType::Site, QStringLiteral("J1"), QStringLiteral("WO-1"), QStringLiteral("T"),
                    QDateTime(), QDateTime());
        Job pathJob(AlignmentInformationType::Path, QStringLiteral("J2"), QStringLiteral("WO-2"), QStringLiteral("T"),
                    QDateTime(), QDateTime());
        // A job built from a work order alone carries no type or identifier, and it gets the
        // default folder.
        Job invalidJob(QStringLiteral("WO-3"));
        QCOMPARE(paths.GetReportDirectory(&siteJob).absolutePath(), Host(Reports + QStringLiteral("J1-A-Report")));
        QCOMPARE(paths.GetReportDirectory(&pathJob).absolutePath(), Host(Reports + QStringLiteral("J2-M-Report")));
        QCOMPARE(paths.GetReportDirectory(&invalidJob).absolutePath(), Host(DefaultFolder));

        FakeReportData siteData(0, QStringLiteral("D1"));
        FakeReportData pathData(1, QStringLiteral("D2"));
        FakeReportData otherData(5, QStringLiteral("D3"));
        QCOMPARE(paths.GetReportDirectory(&siteData).absolutePath(), Host(Reports + QStringLiteral("D1-A-Report")));
        QCOMPARE(paths.GetReportDirectory(&pathData).absolutePath(), Host(Reports + QStringLiteral("D2-M-Report")));
        QCOMPARE(paths.GetReportDirectory(&otherData).absolutePath(), Host(DefaultFolder));
        QTest::ignoreMessage(QtDebugMsg, "Null data passed to report manger, returning default folder");
        QCOMPARE(paths.GetReportDirectory(static_cast<IJob*>(nullptr)).absolutePath(), Host(DefaultFolder));

        // These overloads take no make flag, yet all six folders exist, so each call creates its
        // folder. The default folder lies outside Reports and is absent from the list, which is
        // sorted by name.
        const QStringList made = QDir(Host(Reports)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(made, QStringList({"D1-A-Report", "D2-M-Report", "J1-A-Report", "J2-M-Report", "P1-M-Report",
                                    "S1-A-Report"}));
    }

    void aFolderMadeForANonAsciiNameIsTheFolderReturned()
    {
        PathManager paths;
        // Non-ASCII names must survive the trip into a file name, so the folder found on disk
        // carries exactly the name asked for.
        for (const QString& name : {QStringLiteral("Zürich"), QStringLiteral("Łódź")}) {
            FakeAlignmentInformation site(AlignmentInformationType::Site, name);
            const QDir folder = paths.GetReportDirectory(&site, true);
            QCOMPARE(folder.dirName(), name + QStringLiteral("-A-Report"));
            QVERIFY2(folder.exists(), qPrintable(name));
        }
    }

    void removingAReportFolderTakesItsContents()
    {
        PathManager paths;
        FakeAlignmentInformation north(AlignmentInformationType::Site, QStringLiteral("North"));
        // The nested file shows that removal takes the whole tree, not only an empty folder.
        QVERIFY(Touch(Reports + QStringLiteral("North-A-Report/shots/1.png")));
        QVERIFY(paths.RemoveReportDirectory(&north));
        QVERIFY(!QFileInfo::exists(Host(Reports + QStringLiteral("North-A-Report"))));

        ReportSelector selector;
        selector.UpdatedSelectedPathID(QStringLiteral("P1"));
        selector.UpdateSelectedReportMode(ReportMode::Path);
        QVERIFY(Touch(Reports + QStringLiteral("P1-M-Report/P1-M-Report.pdf")));
        QVERIFY(paths.RemoveReportDirectory(&selector));
        QVERIFY(!QFileInfo::exists(Host(Reports + QStringLiteral("P1-M-Report"))));

        FakeReportData data(0, QStringLiteral("D1"));
        QVERIFY(Touch(Reports + QStringLiteral("D1-A-Report/D1-A-Report.csv")));
        QVERIFY(paths.RemoveReportDirectory(&data));
        QVERIFY(!QFileInfo::exists(Host(Reports + QStringLiteral("D1-A-Report"))));

        // Each null overload returns false and removes nothing.
        QVERIFY(!paths.RemoveReportDirectory(static_cast<IAlignmentInformation*>(nullptr)));
        QVERIFY(!paths.RemoveReportDirectory(static_cast<IReportSelector*>(nullptr)));
        QVERIFY(!paths.RemoveReportDirectory(static_cast<IPdfReportData*>(nullptr)));
    }

    // A link that a USB host left in the place of a report folder, or of the reports
    // folder above it: removing the report removes the link itself, never what it points
    // to; asking for the folder to be made replaces the link with a folder; a new start,
    // once its log is up, makes each of the partition's folders a real folder again.
    void aLinkInAFolderPlaceIsNeverFollowed()
    {
        QTemporaryDir outside;
        // A real file in the database folder, checked after a link to that folder is replaced,
        // shows the replacement did not reach through the link.
        QVERIFY(Touch(QStringLiteral("/opt/tarvell/database/tarvell.sqlite")));
        // The canary lives outside the root; its survival shows that no removal followed a link.
        QFile canary(outside.filePath(QStringLiteral("canary.db")));
        QVERIFY(canary.open(QIODevice::WriteOnly) && canary.write("keep") == 4);
        canary.close();
        {
            PathManager paths;
            FakeAlignmentInformation north(AlignmentInformationType::Site, QStringLiteral("North"));
            QVERIFY(QFile::link(outside.path(), Host(Reports + QStringLiteral("North-A-Report"))));
            QVERIFY(paths.RemoveReportDirectory(&north));
            QVERIFY(!QFileInfo(Host(Reports + QStringLiteral("North-A-Report"))).isSymLink());
            QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("canary.db"))));

            // A link to the database folder, made again as a folder when one is needed.
            QVERIFY(QFile::link(Host(QStringLiteral("/opt/tarvell/database")),
                                Host(Reports + QStringLiteral("North-A-Report"))));
            const QDir made = paths.GetReportDirectory(&north, true);
            QVERIFY(QFileInfo(made.absolutePath()).isDir() && !QFileInfo(made.absolutePath()).isSymLink());
            QVERIFY(made.entryList(QDir::Files).isEmpty());
            QVERIFY(QFileInfo::exists(Host(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"))));

            // A report folder reached through a link to the outside, in the reports folder's place.
            QVERIFY(QDir(Host(Reports)).removeRecursively());
            // Reports is now a link to outside, which holds a North-A-Report. Removal returns
            // false and leaves that outside folder in place.
            QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("North-A-Report")));
            QVERIFY(QFile::link(outside.path(), Host(Reports.chopped(1))));
            QVERIFY(!paths.RemoveReportDirectory(&north));
            QVERIFY(QFileInfo(outside.filePath(QStringLiteral("North-A-Report"))).isDir());
            QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("canary.db"))));
        }
        // The constructor, before the log exists, leaves the link; once the log is up it
        // goes, and nothing it pointed to.
        PathManager again;
        QVERIFY(QFileInfo(Host(Reports.chopped(1))).isSymLink());
        again.MakePartitionFolders();
        QVERIFY(QFileInfo(Host(Reports)).isDir() && !QFileInfo(Host(Reports)).isSymLink());
        QVERIFY(QFileInfo(outside.filePath(QStringLiteral("North-A-Report"))).isDir());
    }

    // A file (or a FIFO) that a USB host or an office upload left at the name of one of the
    // partition's folders stays where it is while the path manager is built, before the log
    // exists; once the log is up the file is moved whole to a hidden name beside it, the
    // FIFO removed, and the folder made. A report folder's place is cleared the same way when a save asks for the
    // folder. While the partition is exported none of this touches it: no folder made, no
    // file moved, the logs' folder not hidden.
    void aFileInAFolderPlaceGoesOnceTheLogIsUp_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("the partition is the program's") << false;
        QTest::newRow("exported over USB") << true;
    }

    void aFileInAFolderPlaceGoesOnceTheLogIsUp()
    {
        QFETCH(bool, exported);
        const QString templates = QStringLiteral("/opt/tarvell/backed/templates");
        const QString logs = QStringLiteral("/opt/tarvell/backed/.logs");
        QVERIFY(QDir().mkpath(Host(QStringLiteral("/opt/tarvell/backed"))));
        // Worked set-up: the reports folder's place holds a 5-byte file, the logs folder's place a
        // 7-byte file, and the templates folder's place a FIFO. The distinct sizes let the moved
        // copies be told apart.
        QVERIFY(Touch(Reports.chopped(1), 5));
        QVERIFY(Touch(logs, 7));
        QCOMPARE(::mkfifo(QFile::encodeName(Host(templates)).constData(), 0600), 0);
        if (exported)
            QVERIFY(Touch(QStringLiteral("/var/run/inotify-msd-lock")));
        FakeLogManager log;
        // The log is handed to PartitionFiles before PathManager is built, yet construction must
        // write nothing to it.
        PartitionFiles::SetLog(&log);
        PathManager paths;
        QVERIFY(QFileInfo(Host(Reports)).isFile());
        QCOMPARE(PartitionFiles::KindOf(Host(templates)), PartitionFiles::Kind::Other);
        // Construction still makes folders whose places are clear, such as the default folder,
        // unless the partition is exported.
        QCOMPARE(QFileInfo::exists(Host(DefaultFolder)), !exported);
        // The log folder is hidden once it stands: not yet, where a file stands.
        QCOMPARE(m_launcher->Commands(), QByteArrayList());
        QVERIFY(log.errors.isEmpty());

        paths.MakePartitionFolders();
        // log is local to this case, so PartitionFiles drops its pointer to it before the later
        // calls.
        PartitionFiles::SetLog(nullptr);
        // The hidden name is a dot, the folder's own name and ".moved". So reports gives
        // .reports.moved, and .logs gives ..logs.moved.
        const QString reportsAside = QStringLiteral("/opt/tarvell/backed/.reports.moved");
        QCOMPARE(QFileInfo(Host(Reports)).isDir(), !exported);
        QCOMPARE(PartitionFiles::KindOf(Host(templates)),
                 exported ? PartitionFiles::Kind::Other : PartitionFiles::Kind::Folder);
        // When exported nothing is moved, and QFileInfo gives size 0 for the missing path;
        // otherwise the 5-byte file is found whole.
        QCOMPARE(QFileInfo(Host(reportsAside)).size(), exported ? 0 : 5);
        QCOMPARE(QFileInfo(Host(logs)).isDir(), !exported);
        QStringList lines;
        for (const FakeLogManager::ErrorEntry& entry : log.errors)
            lines << entry.message;
        if (exported) {
            QCOMPARE(lines, QStringList());
            QCOMPARE(m_launcher->Commands(), QByteArrayList());
            return;
        }
        // Each clearing is a line of the log, and the log folder made anew is hidden.
        const QString kept = QStringLiteral("a folder the program makes");
        // One line per cleared place, in the order reports, logs, templates, each naming the host
        // path and the reason the place was needed.
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("A file stood at %1, %2; it was moved, whole, to %3")
                                .arg(Host(Reports.chopped(1)), kept, Host(reportsAside)),
                            QStringLiteral("A file stood at %1, %2; it was moved, whole, to %3")
                                .arg(Host(logs), kept, Host(QStringLiteral("/opt/tarvell/backed/..logs.moved"))),
                            QStringLiteral("A FIFO, device or socket stood at %1, %2; it was removed itself")
                                .arg(Host(templates), kept)}));
        QCOMPARE(m_launcher->Commands(), QByteArrayList{"mattrib +h " + QFile::encodeName(Host(logs))});

        FakeAlignmentInformation north(AlignmentInformationType::Site, QStringLiteral("North"));
        // A 3-byte file in a report folder's place: asking with make set moves it to
        // .North-A-Report.moved inside Reports, size kept, and makes the folder.
        QVERIFY(Touch(Reports + QStringLiteral("North-A-Report"), 3));
        const QDir made = paths.GetReportDirectory(&north, true);
        QVERIFY(QFileInfo(made.absolutePath()).isDir());
        QCOMPARE(QFileInfo(Host(Reports + QStringLiteral(".North-A-Report.moved"))).size(), 3);
    }

    void theDefaultFolderIsNeverRemoved()
    {
        PathManager paths;
        QVERIFY(Touch(DefaultFolder + QStringLiteral("/kept.txt")));
        // Each of these three resolves to the default folder, so each removal must refuse and
        // leave kept.txt in place.
        FakeAlignmentInformation neither(AlignmentInformationType::Unassigned, QStringLiteral("North"));
        ReportSelector none;
        none.UpdateSelectedReportMode(ReportMode::None);
        FakeReportData other(2, QStringLiteral("North"));
        QVERIFY(!paths.RemoveReportDirectory(&neither));
        QVERIFY(!paths.RemoveReportDirectory(&none));
        QVERIFY(!paths.RemoveReportDirectory(&other));
        QVERIFY(QFileInfo::exists(Host(DefaultFolder + QStringLiteral("/kept.txt"))));
    }

    void unsafeNamesResolveToTheDefaultFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("climbs to a sibling") << QStringLiteral("../North");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("separator") << QStringLiteral("a/North");
        QTest::newRow("absolute") << QStringLiteral("/opt/tarvell/backed/North");
        // A NUL inside the name.
        QTest::newRow("NUL") << QStringLiteral("North") + QChar(0) + QStringLiteral("x");
        QTest::newRow("hidden") << QStringLiteral(".North");
        // 25 characters exceeds the length the manager accepts.
        QTest::newRow("too long") << QString(25, QLatin1Char('n'));
        QTest::newRow("forbidden character") << QStringLiteral("North:1");
    }

    void unsafeNamesResolveToTheDefaultFolder()
    {
        QFETCH(QString, name);
        PathManager paths;
        // Folders an unsafe name could reach: a sibling of the reports folder and one at
        // the top of the partition, each with a file that must survive.
        QVERIFY(Touch(QStringLiteral("/opt/tarvell/backed/North-A-Report/keep.txt")));
        QVERIFY(Touch(QStringLiteral("/opt/tarvell/backed/North-M-Report/keep.txt")));
        QVERIFY(Touch(DefaultFolder + QStringLiteral("/kept.txt")));
        // Reports is listed here and again at the end, so not even a call with the make flag set
        // may create anything in it.
        const QStringList before = QDir(Host(Reports)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        FakeAlignmentInformation site(AlignmentInformationType::Site, name);
        FakeAlignmentInformation path(AlignmentInformationType::Path, name);
        Job job(AlignmentInformationType::Site, name, QStringLiteral("WO"), QStringLiteral("T"), QDateTime(), QDateTime());
        FakeReportData data(1, name);
        ReportSelector selector;
        selector.UpdateSelectedSiteID(name);
        selector.UpdateSelectedReportMode(ReportMode::Site);

        QCOMPARE(paths.GetReportDirectory(&site, true).absolutePath(), Host(DefaultFolder));
        QCOMPARE(paths.GetReportDirectory(&path, false).absolutePath(), Host(DefaultFolder));
        QCOMPARE(paths.GetReportDirectory(&job).absolutePath(), Host(DefaultFolder));
        QCOMPARE(paths.GetReportDirectory(&data).absolutePath(), Host(DefaultFolder));
        QCOMPARE(paths.GetReportDirectory(&selector).absolutePath(), Host(DefaultFolder));

        QVERIFY(!paths.RemoveReportDirectory(&site));
        QVERIFY(!paths.RemoveReportDirectory(&path));
        QVERIFY(!paths.RemoveReportDirectory(&data));
        QVERIFY(!paths.RemoveReportDirectory(&selector));

        QCOMPARE(QDir(Host(Reports)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(QFileInfo::exists(Host(QStringLiteral("/opt/tarvell/backed/North-A-Report/keep.txt"))));
        QVERIFY(QFileInfo::exists(Host(QStringLiteral("/opt/tarvell/backed/North-M-Report/keep.txt"))));
        QVERIFY(QFileInfo::exists(Host(DefaultFolder + QStringLiteral("/kept.txt"))));
    }

    void siteFoldersFollowTheSiteRuleAndPathFoldersThePathRule()
    {
        // A site typed on the device may hold "#"; a path identifier may not.
        PathManager paths;
        FakeAlignmentInformation site(AlignmentInformationType::Site, QStringLiteral("a#b"));
        FakeAlignmentInformation path(AlignmentInformationType::Path, QStringLiteral("a#b"));
        QCOMPARE(paths.GetReportDirectory(&site, true).absolutePath(), Host(Reports + QStringLiteral("a#b-A-Report")));
        QVERIFY(QFileInfo(Host(Reports + QStringLiteral("a#b-A-Report"))).isDir());
        QCOMPARE(paths.GetReportDirectory(&path, true).absolutePath(), Host(DefaultFolder));
    }

    void freeSpaceIsMeasuredInBytesAgainstTheBudget_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<bool>("hasFreeSpace");
        QTest::addColumn<bool>("spaceForNothing");
        QTest::addColumn<bool>("spaceForOneByte");
        QTest::addColumn<bool>("spaceForTwoBytes");
        // The budget is 280000000 bytes. HasFreeSpace holds while used is below it, and
        // HasSpaceFor(n) holds while used plus n is at most the budget. So 279999999 plus 1 fits
        // but plus 2 does not, at the limit only 0 fits, and 1 TiB refuses even 0.
        QTest::newRow("nothing stored") << qint64(0) << true << true << true << true;
        QTest::newRow("below a kibibyte") << qint64(700) << true << true << true << true;
        QTest::newRow("one byte below the limit") << qint64(279999999) << true << true << true << false;
        QTest::newRow("at the limit") << qint64(280000000) << false << true << false << false;
        QTest::newRow("over the limit") << qint64(1099511627776) << false << false << false << false;
    }

    void freeSpaceIsMeasuredInBytesAgainstTheBudget()
    {
        QFETCH(qint64, used);
        QFETCH(bool, hasFreeSpace);
        QFETCH(bool, spaceForNothing);
        QFETCH(bool, spaceForOneByte);
        QFETCH(bool, spaceForTwoBytes);
        PathManager paths;
        // Spread over a report and the hidden log copies, which count as much.
        const qint64 hidden = qMin<qint64>(used, 100);
        QVERIFY(Touch(Reports + QStringLiteral("North-A-Report/North-A-Report.pdf"), used - hidden));
        QVERIFY(Touch(QStringLiteral("/opt/tarvell/backed/.logs/tarvell_logs/tvllog.0"), hidden));

        QCOMPARE(paths.HasFreeSpace(), hasFreeSpace);
        QCOMPARE(paths.HasSpaceFor(0), spaceForNothing);
        QCOMPARE(paths.HasSpaceFor(1), spaceForOneByte);
        QCOMPARE(paths.HasSpaceFor(2), spaceForTwoBytes);
        // A request of the largest qint64 is refused in every row, including when nothing is
        // stored.
        QVERIFY(!paths.HasSpaceFor(std::numeric_limits<qint64>::max()));
    }

    void freeSpaceIsFalseWhenThePartitionCannotBeRead()
    {
        PathManager paths;
        // With the partition folder gone nothing can be measured, and both queries answer false
        // rather than reporting room.
        QVERIFY(QDir(Host(QStringLiteral("/opt/tarvell/backed"))).removeRecursively());
        QVERIFY(!paths.HasFreeSpace());
        QVERIFY(!paths.HasSpaceFor(0));
    }

    void constructRemembersWhetherTheStorageWasFull_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<bool>("full");
        QTest::newRow("room left") << qint64(1000) << false;
        QTest::newRow("full") << qint64(280000000) << true;
    }

    void constructRemembersWhetherTheStorageWasFull()
    {
        QFETCH(qint64, used);
        QFETCH(bool, full);
        QVERIFY(Touch(QStringLiteral("/opt/tarvell/backed/user.bin"), used));
        // Construction alone measures nothing: both flags stay false until Construct runs.
        PathManager paths;
        QVERIFY(!paths.WasStorageFullAtStart());
        QVERIFY(!paths.IsFreeSpaceWarningDismissed());

        // Construct prints whether storage was full as a debug line; 280000000 bytes counts as
        // full, matching HasFreeSpace at the limit.
        QTest::ignoreMessage(QtDebugMsg, full ? "Read Write Full on Boot: true" : "Read Write Full on Boot: false");
        paths.Construct(nullptr);
        QCOMPARE(paths.WasStorageFullAtStart(), full);
        // When there was room, the warning counts as dismissed already. When full, it waits for
        // DismissFreeSpaceWarning, which leaves the full flag as it was.
        QCOMPARE(paths.IsFreeSpaceWarningDismissed(), !full);
        paths.DismissFreeSpaceWarning();
        QVERIFY(paths.IsFreeSpaceWarningDismissed());
        QCOMPARE(paths.WasStorageFullAtStart(), full);
    }
};

TARVELL_TEST_MAIN(TestPathManager)
#include "tst_pathmanager.moc"
