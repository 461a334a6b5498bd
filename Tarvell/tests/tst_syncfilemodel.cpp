/*
 * Tests SyncfileModel. The model lists report files under the reports folder, reads them whole,
 * and creates and removes the hidden "." + name + ".sync" markers that set a file apart from those
 * still pending. Each test builds a Fixture made of a JobsFixture that supplies the application,
 * paths and log, a ListingMetadata standing in for the metadata manager, and a model constructed
 * on that application. GetDirectory(2) is the reports folder and GetDirectory(9) a folder outside
 * it. Most tests end by checking that Held is 0, which shows that every storage lock taken was
 * released.
 */
#include "SyncfileModel.h"

#include "IMetadataManager.h"
#include "JobsFixture.h"
#include "PathInformation.h"
#include "SiteInformation.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

namespace
{
// Hands out a document naming the file for every file that exists, except those the test
// makes unreadable; counts the files asked about.
class ListingMetadata final : public IMetadataManager
{
public:
    bool WriteMetadata(MetadataOptions*) override { return false; }
    // Records each path asked about. A file counts as found only if it is a regular file whose
    // name is not listed in unreadable. The document it returns holds the path as "fileUri", which
    // is what Names reads back.
    QJsonObject GetMetadata(QString path, bool* found) override
    {
        asked << path;
        *found = QFileInfo(path).isFile() && !unreadable.contains(QFileInfo(path).fileName());
        return *found ? QJsonObject{{QStringLiteral("fileUri"), path}} : QJsonObject();
    }
    bool DeleteMetadata(QString) override { return true; }
    QJsonObject GetTechInfo() override { return QJsonObject(); }

    QStringList asked;
    // Bare file names, not paths, for which GetMetadata reports nothing found.
    QStringList unreadable;
};

struct Fixture
{
    Fixture()
    {
        // The metadata manager is attached before Construct, so the model is built with it in
        // place.
        jobs.application.metadataManager = &metadata;
        model.Construct(&jobs.application);
        jobs.paths->Reset();
    }

    QString Reports() const { return jobs.paths->GetDirectory(2).absolutePath(); }
    QString Report(const QString& relative) const { return Reports() + QLatin1Char('/') + relative; }
    // The default content "x" gives a non-empty report file; markers are written with "" so they
    // are empty.
    bool Put(const QString& relative, const QByteArray& bytes = "x") const { return JobsFixture::Put(Report(relative), bytes); }

    // The file names of a listing, sorted (the walk yields them in the file system's order).
    static QStringList Names(const QJsonArray& documents)
    {
        QStringList names;
        for (const QJsonValue& document : documents)
            names << QFileInfo(document.toObject().value(QStringLiteral("fileUri")).toString()).fileName();
        names.sort();
        return names;
    }

    JobsFixture jobs;
    ListingMetadata metadata;
    SyncfileModel model;
};
}

class TestSyncfileModel : public QObject
{
    Q_OBJECT

private slots:
    // Only the report-named .pdf, .csv and .json files are expected in the listing. The hidden
    // files, the .trash folder, the JPG, old.PDF, notes.txt and both links are left out. The
    // .metadata file is not a marker either.
    void listsTheReportFilesAndThoseStillPending()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        QVERIFY(f.Put("S1-A-Report/.S1-A-Report.pdf.sync", ""));
        QVERIFY(f.Put("S1-A-Report/.S1-A-Report.pdf.metadata", "{}"));
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.csv"));
        QVERIFY(f.Put("S1-A-Report/S1-A-2-A-Report.json"));
        QVERIFY(f.Put("S1-A-Report/KTX001.JPG"));
        QVERIFY(f.Put("S1-A-Report/old.PDF"));
        QVERIFY(f.Put("S1-A-Report/.hidden.pdf"));
        QVERIFY(f.Put(".trash/P1-M-Report.pdf"));
        QVERIFY(f.Put("P1-M-Report/P1-M-Report.csv"));
        QVERIFY(f.Put("P1-M-Report/notes.txt"));
        // Links are not followed: one to the reports folder itself would walk forever, one
        // to a file elsewhere on the partition would offer a file that is no report.
        QVERIFY(QFile::link(f.Reports(), f.Report("P1-M-Report/loop")));
        // private.pdf lives in directory 9, outside the reports folder, and link.pdf points at it.
        QVERIFY(JobsFixture::Put(f.jobs.paths->GetDirectory(9).filePath("private.pdf"), "secret"));
        QVERIFY(QFile::link(f.jobs.paths->GetDirectory(9).filePath("private.pdf"), f.Report("P1-M-Report/link.pdf")));

        QCOMPARE(Fixture::Names(f.model.AllFiles()),
                 QStringList({"P1-M-Report.csv", "S1-A-2-A-Report.json", "S1-A-Report.csv", "S1-A-Report.pdf"}));
        // S1-A-Report.pdf drops out of the pending list because its ".S1-A-Report.pdf.sync" marker
        // exists; the other three have no marker.
        QCOMPARE(Fixture::Names(f.model.PendingFiles()),
                 QStringList({"P1-M-Report.csv", "S1-A-2-A-Report.json", "S1-A-Report.csv"}));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void leavesOutAFileWithoutMetadata()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.csv"));
        // Once its metadata cannot be found, the csv is left out even though it is on disk.
        f.metadata.unreadable << "S1-A-Report.csv";
        QCOMPARE(Fixture::Names(f.model.AllFiles()), QStringList{"S1-A-Report.pdf"});
    }

    void anEmptyReportsFolderListsNothing()
    {
        Fixture f;
        QVERIFY(f.model.AllFiles().isEmpty());
        QVERIFY(f.model.PendingFiles().isEmpty());
    }

    void markingMakesTheFileFetched()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        const QString marker = f.Report("S1-A-Report/.S1-A-Report.pdf.sync");
        // The marker goes beside the file, with a dot added in front of the file name and ".sync"
        // after it, and it is created empty.
        QVERIFY(f.model.MarkFileSynced(f.Report("S1-A-Report/S1-A-Report.pdf")));
        QVERIFY(QFileInfo(marker).isFile());
        QCOMPARE(QFileInfo(marker).size(), 0);
        QVERIFY(f.model.PendingFiles().isEmpty());
        QCOMPARE(f.model.AllFiles().size(), 1);

        // Marking again keeps the marker as it is.
        QVERIFY(JobsFixture::Put(marker, "kept"));
        // The marker already exists, so it is left alone: its content "kept" survives the second
        // call.
        QVERIFY(f.model.MarkFileSynced(f.Report("S1-A-Report/S1-A-Report.pdf")));
        QCOMPARE(JobsFixture::Read(marker), QByteArray("kept"));
        // The file itself need not exist.
        QVERIFY(f.model.MarkFileSynced(f.Report("S1-A-Report/S1-A-Report.csv")));
        QVERIFY(QFileInfo::exists(f.Report("S1-A-Report/.S1-A-Report.csv.sync")));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    // A link at a marker's name is removed itself and the marker made in its place:
    // nothing is made or written where it pointed.
    void aLinkAtAMarkersNameIsNotWrittenThrough()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        QTemporaryDir outside;
        const QString marker = f.Report("S1-A-Report/.S1-A-Report.pdf.sync");
        // The link points at a file that does not exist, so any write through the link would
        // create "made-outside".
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("made-outside")), marker));
        QVERIFY(f.model.MarkFileSynced(f.Report("S1-A-Report/S1-A-Report.pdf")));
        QVERIFY(!QFileInfo(marker).isSymLink() && QFileInfo(marker).isFile());
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("made-outside"))));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void aMarkerThatCannotBeMadeIsAFailure()
    {
        Fixture f;
        // Its folder does not exist, so no marker can be created there.
        QVERIFY(!f.model.MarkFileSynced(f.Report("Gone-A-Report/Gone-A-Report.pdf")));
        // The failed call must not create the missing folder either.
        QVERIFY(!QFileInfo::exists(f.Report("Gone-A-Report")));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void readsAReportWhole()
    {
        Fixture f;
        // 18 bytes: the 17 characters written plus the literal's terminating NUL. The content
        // holds a zero byte and 0xff, so the read has to be byte-exact and must not stop at a NUL.
        const QByteArray bytes("%PDF-1.4\n\0binary\xff", 18);
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf", bytes));
        bool valid = false;
        QCOMPARE(f.model.ReadSyncFile(f.Report("S1-A-Report/S1-A-Report.pdf"), &valid), bytes);
        QVERIFY(valid);
        // "." and ".." that stay inside are fine.
        valid = false;
        QCOMPARE(f.model.ReadSyncFile(f.Report("S1-A-Report/../S1-A-Report/./S1-A-Report.pdf"), &valid), bytes);
        QVERIFY(valid);

        // valid starts out true so that the test shows a failed read setting it to false. The
        // missing file is not logged as an error.
        valid = true;
        QVERIFY(f.model.ReadSyncFile(f.Report("S1-A-Report/missing.pdf"), &valid).isEmpty());
        QVERIFY(!valid);
        QVERIFY(f.jobs.log.errors.isEmpty());
        QCOMPARE(f.jobs.paths->Held(), 0);

        // With a null flag the read returns nothing and logs exactly one error, attributed to
        // "syncfilemodel".
        QVERIFY(f.model.ReadSyncFile(f.Report("S1-A-Report/S1-A-Report.pdf"), nullptr).isEmpty());
        QCOMPARE(f.jobs.LoggedMessages(), QStringList{"Null valid flag"});
        QCOMPARE(f.jobs.log.errors.first().sourceFile, QStringLiteral("syncfilemodel"));
    }

    void refusesPathsOutsideTheReports_data()
    {
        // The prefixes are decoded in the test itself: "<reports>" is joined to the reports path
        // with no slash in between, "relative:" is passed as given, "/" goes under the user files,
        // and anything else goes under the reports folder.
        QTest::addColumn<QString>("path");
        // Relative to the reports folder unless absolute ("/" first) or marked.
        QTest::newRow("up and out") << "S1-A-Report/../../private.pdf";
        // Gives "<reports path>X/S1-A-Report.pdf", a real file in a folder whose path begins with
        // the same characters as the reports folder but lies outside it.
        QTest::newRow("a sibling that shares the prefix") << "<reports>X/S1-A-Report.pdf";
        QTest::newRow("relative") << "relative:S1-A-Report/S1-A-Report.pdf";
        QTest::newRow("a link leading out") << "S1-A-Report/out/private.pdf";
        QTest::newRow("a NUL in the name") << QString("S1-A-Report/S1-A-Report.pdf") + QChar(0) + ".x";
        QTest::newRow("a folder") << "S1-A-Report";
        QTest::newRow("the user files beside the reports") << "/private.pdf";
        // Decodes to an empty path.
        QTest::newRow("empty") << "relative:";
    }

    void refusesPathsOutsideTheReports()
    {
        QFETCH(QString, path);
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        const QDir userFiles = f.jobs.paths->GetDirectory(9);
        QVERIFY(JobsFixture::Put(userFiles.filePath("private.pdf"), "secret"));
        QVERIFY(JobsFixture::Put(f.Reports() + "X/S1-A-Report.pdf", "sibling"));
        QVERIFY(QFile::link(userFiles.absolutePath(), f.Report("S1-A-Report/out")));

        // Both prefixes are 9 characters long, so mid(9) strips either one. For example,
        // "relative:" followed by "S1-A-Report/S1-A-Report.pdf" becomes the bare relative path.
        QString asked;
        if (path.startsWith("<reports>"))
            asked = f.Reports() + path.mid(9);
        else if (path.startsWith("relative:"))
            asked = path.mid(9);
        else if (path.startsWith('/'))
            asked = userFiles.absolutePath() + path;
        else
            asked = f.Report(path);

        bool valid = true;
        // Every row has to be refused by both reading and marking. valid starts out true so the
        // refusal must clear it.
        QVERIFY(f.model.ReadSyncFile(asked, &valid).isEmpty());
        QVERIFY(!valid);
        QVERIFY(!f.model.MarkFileSynced(asked));
        // No marker appeared anywhere outside the reports folder.
        QVERIFY(!QFileInfo::exists(userFiles.filePath(".private.pdf.sync")));
        QVERIFY(!QFileInfo::exists(f.Reports() + "X/.S1-A-Report.pdf.sync"));
        // The marker that the "a folder" row would create beside the reports' S1-A-Report folder.
        QVERIFY(!QFileInfo::exists(f.Report(".S1-A-Report.sync")));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void clearsTheMarkersOfOneSitesReports()
    {
        Fixture f;
        // Expected to be removed: the site's own pdf and csv markers and the marker of the named
        // work order. Expected to stay: another work order's marker, a .metadata file and a JPG
        // marker. The S2 folder has to be left untouched as well.
        const QStringList cleared = {".S1-A-Report.pdf.sync", ".S1-A-Report.csv.sync", ".S1-2-3-A-Report.json.sync"};
        const QStringList kept = {".S1-4-5-A-Report.json.sync", ".S1-A-Report.pdf.metadata", ".KTX001.JPG.sync"};
        for (const QString& name : cleared + kept)
            QVERIFY(f.Put("S1-A-Report/" + name, ""));
        QVERIFY(f.Put("S2-A-Report/.S2-A-Report.pdf.sync", ""));

        SiteInformation site("S1", "2", "3", 0.0f, 0.0f, 0.0f);
        QVERIFY(f.model.ClearReportSyncMarkers(&site, "S1-2-3-A-Report.json"));
        for (const QString& name : cleared)
            QVERIFY2(!QFileInfo::exists(f.Report("S1-A-Report/" + name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(f.Report("S1-A-Report/" + name)), qPrintable(name));
        QVERIFY(QFileInfo::exists(f.Report("S2-A-Report/.S2-A-Report.pdf.sync")));

        // A path's reports; its folder is made when missing. A work-order name that would
        // reach outside the folder touches nothing.
        QVERIFY(f.Put(".P1-M-Report.pdf.sync", ""));
        PathInformation path("P1", 45.0, 7.0, 30.0);
        // For path P1 the folder is P1-M-Report. The "../" name would point at
        // ".P1-M-Report.pdf.sync" in the reports folder itself, which must survive.
        QVERIFY(f.model.ClearReportSyncMarkers(&path, "../P1-M-Report.pdf"));
        QVERIFY(QFileInfo(f.Report("P1-M-Report")).isDir());
        QVERIFY(QFileInfo::exists(f.Report(".P1-M-Report.pdf.sync")));

        // With no site or path the call fails.
        QVERIFY(!f.model.ClearReportSyncMarkers(nullptr, "S1-2-3-A-Report.json"));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    // A marker that cannot be removed (the card fails at it) is a failure: a report
    // written beside it would count as fetched. The others still go; the failure is
    // logged.
    void aMarkerThatCannotBeRemovedIsAFailure()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/.S1-A-Report.pdf.sync", ""));
        QVERIFY(f.Put("S1-A-Report/.S1-A-Report.csv.sync", ""));
        QVERIFY(f.Put("S1-A-Report/.S1-2-3-A-Report.json.sync", ""));
        SiteInformation site("S1", "2", "3", 0.0f, 0.0f, 0.0f);
        // While this object is in scope, removing the csv marker fails.
        StorageCalls::FailingRemovals failing(QStringLiteral("/.S1-A-Report.csv.sync"));
        QVERIFY(!f.model.ClearReportSyncMarkers(&site, "S1-2-3-A-Report.json"));
        QVERIFY(!QFileInfo::exists(f.Report("S1-A-Report/.S1-A-Report.pdf.sync")));
        QVERIFY(QFileInfo::exists(f.Report("S1-A-Report/.S1-A-Report.csv.sync")));
        QVERIFY(!QFileInfo::exists(f.Report("S1-A-Report/.S1-2-3-A-Report.json.sync")));
        // Exactly one message is logged, naming the full path of the marker that could not be
        // removed.
        QCOMPARE(f.jobs.LoggedMessages(),
                 QStringList{"Could not remove the sync marker " + f.Report("S1-A-Report/.S1-A-Report.csv.sync")});
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void doesNothingWhileTheStorageIsExported()
    {
        Fixture f;
        QVERIFY(f.Put("S1-A-Report/S1-A-Report.pdf"));
        QVERIFY(f.Put("S1-A-Report/.S1-A-Report.csv.sync", ""));
        // With the storage marked exported, every call returns empty or false without taking a
        // lock: locks stays 0. No marker is removed or created.
        f.jobs.paths->exported = true;
        bool valid = true;
        SiteInformation site("S1", "2", "3", 0.0f, 0.0f, 0.0f);
        QVERIFY(f.model.AllFiles().isEmpty());
        QVERIFY(f.model.PendingFiles().isEmpty());
        QVERIFY(f.model.ReadSyncFile(f.Report("S1-A-Report/S1-A-Report.pdf"), &valid).isEmpty());
        QVERIFY(!valid);
        QVERIFY(!f.model.MarkFileSynced(f.Report("S1-A-Report/S1-A-Report.pdf")));
        QVERIFY(!f.model.ClearReportSyncMarkers(&site, "S1-2-3-A-Report.json"));
        QCOMPARE(f.jobs.paths->locks, 0);
        QVERIFY(QFileInfo::exists(f.Report("S1-A-Report/.S1-A-Report.csv.sync")));
        QVERIFY(!QFileInfo::exists(f.Report("S1-A-Report/.S1-A-Report.pdf.sync")));
    }
};

TARVELL_TEST_MAIN(TestSyncfileModel)
#include "tst_syncfilemodel.moc"
