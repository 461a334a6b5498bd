/*
 * Tests FileManagerModel on a partition folder of a JobsFixture, with ListingMetadata set as the
 * application's metadata manager. Each test builds a fresh Fixture, writes files under the root
 * with Put, and calls ReadFileChunk, GetFileTree or DeleteUserFile. It then checks the returned
 * bytes, the two out-flags, the JSON tree and what is left on disk. Most tests end by checking
 * that the fixture's paths object reports nothing held, or no locks, after the calls.
 */
#include "FileManagerModel.h"

#include "IMetadataManager.h"
#include "JobsFixture.h"
#include "TarvellTest.h"

#include <QJsonArray>

namespace
{
// A document naming the file for every file that exists, except those made unreadable.
class ListingMetadata final : public IMetadataManager
{
public:
    // Writing reports failure, deleting reports success and the tech info is empty; only
    // GetMetadata depends on the files.
    bool WriteMetadata(MetadataOptions*) override { return false; }
    // Found means the path is a regular file whose name is not listed in unreadable. The object
    // then carries only fileUri, the path itself, which Names later cuts down to the file name.
    QJsonObject GetMetadata(QString path, bool* found) override
    {
        *found = QFileInfo(path).isFile() && !unreadable.contains(QFileInfo(path).fileName());
        return *found ? QJsonObject{{QStringLiteral("fileUri"), path}} : QJsonObject();
    }
    bool DeleteMetadata(QString) override { return true; }
    QJsonObject GetTechInfo() override { return QJsonObject(); }

    // Bare file names, not paths, so "unreadable.txt" matches in any folder.
    QStringList unreadable;
};

struct Fixture
{
    Fixture()
    {
        // Members are built in declaration order, so jobs and metadata exist before model. The
        // metadata manager is set on the application before Construct receives it.
        jobs.application.metadataManager = &metadata;
        model.Construct(&jobs.application);
        jobs.paths->Reset();
    }

    // Directory 9 of the paths object is the partition every test file is put under; the tree test
    // expects its name to be "backed".
    QString Root() const { return jobs.paths->GetDirectory(9).absolutePath(); }
    QString File(const QString& relative) const { return Root() + QLatin1Char('/') + relative; }
    // The default content is a single "x", so files are non-empty unless the caller passes "".
    bool Put(const QString& relative, const QByteArray& bytes = "x") const { return JobsFixture::Put(File(relative), bytes); }

    // The node of a folder below the root, by its path of names.
    static QJsonObject Node(QJsonObject node, const QStringList& names)
    {
        // If no subDirs entry matches a name, next stays empty, so the result is an empty object
        // and later names find nothing. If two entries match, the last one wins.
        for (const QString& name : names) {
            QJsonObject next;
            for (const QJsonValue& sub : node.value(QStringLiteral("subDirs")).toArray())
                if (sub.toObject().value(QStringLiteral("name")).toString() == name)
                    next = sub.toObject();
            node = next;
        }
        return node;
    }
    static QStringList Names(const QJsonArray& entries, const char* key)
    {
        QStringList names;
        for (const QJsonValue& entry : entries) {
            const QString text = entry.toObject().value(QLatin1String(key)).toString();
            // For fileUri only the file name is kept, so ".../S1-A-Report/A.txt" compares as
            // "A.txt".
            names << (QLatin1String(key) == QLatin1String("fileUri") ? QFileInfo(text).fileName() : text);
        }
        return names;
    }

    JobsFixture jobs;
    ListingMetadata metadata;
    FileManagerModel model;
};
}

class TestFileManagerModel : public QObject
{
    Q_OBJECT

private slots:
    void readsAFileInPieces_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<bool>("atEnd");
        // The file holds the ten bytes "0123456789". "across the end" reads offset 8, length 4,
        // which gets only "89" and reaches the end. "up to the end" reads 6+4=10 and also ends.
        // "nothing asked" reads length 0 at offset 2, which returns nothing and stays short of the
        // end.
        QTest::newRow("the start") << qint64(0) << qint64(4) << QByteArray("0123") << false;
        QTest::newRow("across the end") << qint64(8) << qint64(4) << QByteArray("89") << true;
        QTest::newRow("up to the end") << qint64(6) << qint64(4) << QByteArray("6789") << true;
        QTest::newRow("at the end") << qint64(10) << qint64(4) << QByteArray() << true;
        // An offset past the size still counts as valid: empty bytes at the end.
        QTest::newRow("beyond the end") << qint64(11) << qint64(4) << QByteArray() << true;
        QTest::newRow("a download piece") << qint64(0) << qint64(5000000) << QByteArray("0123456789") << true;
        QTest::newRow("nothing asked") << qint64(2) << qint64(0) << QByteArray() << false;
    }

    void readsAFileInPieces()
    {
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(QByteArray, piece);
        QFETCH(bool, atEnd);
        Fixture f;
        QVERIFY(f.Put("reports/S1-A-Report/S1-A-Report.csv", "0123456789"));
        bool valid = false;
        // The flag starts opposite to the expected value, so the comparison proves ReadFileChunk
        // wrote it.
        bool end = !atEnd;
        QCOMPARE(f.model.ReadFileChunk(f.File("reports/S1-A-Report/S1-A-Report.csv"), &valid, offset, length, &end),
                 piece);
        QVERIFY(valid);
        QCOMPARE(end, atEnd);
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void anEmptyFileIsOnePieceAtItsEnd()
    {
        Fixture f;
        QVERIFY(f.Put("empty.txt", ""));
        bool valid = false;
        bool atEnd = false;
        // Offset 0 already equals the size 0, so the one read is both empty and at the end.
        QVERIFY(f.model.ReadFileChunk(f.File("empty.txt"), &valid, 0, 4, &atEnd).isEmpty());
        QVERIFY(valid);
        QVERIFY(atEnd);
    }

    void refusesWhatIsNoUserFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        // Paths are rewritten in the test body. "<root>" becomes the root itself, so "<root>X" is
        // a sibling folder whose name merely starts with the root's. "relative:" is stripped to a
        // bare relative path. Empty means the root. Anything else is relative to the root.
        QTest::newRow("missing") << "reports/none.csv" << qint64(0) << qint64(4);
        QTest::newRow("negative offset") << "a.txt" << qint64(-4) << qint64(4);
        QTest::newRow("negative length") << "a.txt" << qint64(0) << qint64(-1);
        QTest::newRow("a folder") << "reports" << qint64(0) << qint64(4);
        QTest::newRow("the root") << "" << qint64(0) << qint64(4);
        // Three ".." steps climb above the root's parent.
        QTest::newRow("up and out") << "reports/../../../outside.txt" << qint64(0) << qint64(4);
        QTest::newRow("a sibling that shares the prefix") << "<root>X/outside.txt" << qint64(0) << qint64(4);
        // "out" is a link inside the root to the root's parent, so this resolves to the outside
        // file.
        QTest::newRow("a link leading out") << "out/outside.txt" << qint64(0) << qint64(4);
        QTest::newRow("relative") << "relative:a.txt" << qint64(0) << qint64(4);
        QTest::newRow("a NUL in the name") << QString("a.txt") + QChar(0) << qint64(0) << qint64(4);
    }

    void refusesWhatIsNoUserFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        Fixture f;
        QVERIFY(f.Put("a.txt", "0123456789"));
        // A file beside the partition's folder, and a link from the partition to it.
        const QString outside = QFileInfo(f.Root()).absolutePath() + "/outside.txt";
        QVERIFY(JobsFixture::Put(outside, "secret"));
        QVERIFY(JobsFixture::Put(f.Root() + "X/outside.txt", "secret"));
        QVERIFY(QFile::link(QFileInfo(f.Root()).absolutePath(), f.File("out")));

        QString asked;
        if (path.startsWith("<root>"))
            asked = f.Root() + path.mid(6);
        else if (path.startsWith("relative:"))
            asked = path.mid(9);
        else
            asked = path.isEmpty() ? f.Root() : f.File(path);

        // Both flags start true, so a refusal has to clear each of them.
        bool valid = true;
        bool atEnd = true;
        QVERIFY(f.model.ReadFileChunk(asked, &valid, offset, length, &atEnd).isEmpty());
        QVERIFY(!valid);
        QVERIFY(!atEnd);
        // Only the paths themselves are refused for deletion; a.txt may go.
        if (offset >= 0 && length >= 0)
            QVERIFY(!f.model.DeleteUserFile(asked));
        // The outside files survive, so neither the read nor the delete reached them through the
        // link, the ".." steps or the shared prefix.
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(f.Root() + "X/outside.txt"));
        QVERIFY(QFileInfo::exists(f.File("a.txt")));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void aMissingFlagIsLogged()
    {
        Fixture f;
        QVERIFY(f.Put("a.txt"));
        bool flag = false;
        // A null pointer for either flag yields empty bytes and one logged error per call. The
        // message text is the same whichever flag was null.
        QVERIFY(f.model.ReadFileChunk(f.File("a.txt"), nullptr, 0, 1, &flag).isEmpty());
        QVERIFY(f.model.ReadFileChunk(f.File("a.txt"), &flag, 0, 1, nullptr).isEmpty());
        QCOMPARE(f.jobs.LoggedMessages(), QStringList({"Null valid flag", "Null valid flag"}));
        QCOMPARE(f.jobs.log.errors.first().sourceFile, QStringLiteral("filemanagermodel"));
        QCOMPARE(f.jobs.paths->locks, 0);
    }

    void listsTheTreeOfUserFiles()
    {
        Fixture f;
        QVERIFY(f.Put("reports/S1-A-Report/b.txt"));
        QVERIFY(f.Put("reports/S1-A-Report/A.txt"));
        QVERIFY(f.Put("reports/S1-A-Report/.A.txt.metadata", "{}"));
        QVERIFY(f.Put("reports/S1-A-Report/.A.txt.sync", ""));
        QVERIFY(f.Put("reports/S1-A-Report/unreadable.txt"));
        QVERIFY(f.Put("reports/.hidden/inside.txt"));
        QVERIFY(f.Put("Zeta/z.txt"));
        QVERIFY(f.Put("alpha/a.txt"));
        // ListingMetadata reports this name as not found, and the listing must then leave it out.
        f.metadata.unreadable << "unreadable.txt";
        // Neither a link to a parent folder (which would recurse forever) nor a link to a
        // file is walked.
        QVERIFY(QFile::link(f.Root(), f.File("reports/S1-A-Report/loop")));
        QVERIFY(QFile::link(f.File("alpha/a.txt"), f.File("reports/S1-A-Report/c.txt")));

        const QJsonObject tree = f.model.GetFileTree();
        // QJsonObject keeps its keys sorted, so this pins exactly these five.
        QCOMPARE(tree.keys(), QStringList({"fileUri", "files", "name", "subDirs", "type"}));
        QCOMPARE(tree.value("fileUri").toString(), f.Root());
        QCOMPARE(tree.value("name").toString(), QStringLiteral("backed"));
        QCOMPARE(tree.value("type").toString(), QStringLiteral("MISC.Directory"));
        // The program's own folders, by name ignoring case; the hidden logs are left out.
        QCOMPARE(Fixture::Names(tree.value("subDirs").toArray(), "name"),
                 QStringList({"alpha", "miscellaneous", "reports", "resources", "templates", "Zeta"}));

        const QJsonObject site = Fixture::Node(tree, {"reports", "S1-A-Report"});
        QCOMPARE(site.value("fileUri").toString(), f.File("reports/S1-A-Report"));
        // Only A.txt and b.txt remain: the dot files, the unreadable file, the file link c.txt and
        // the loop link are all absent. A before b again shows the order ignores case.
        QCOMPARE(Fixture::Names(site.value("files").toArray(), "fileUri"), QStringList({"A.txt", "b.txt"}));
        QVERIFY(site.value("subDirs").toArray().isEmpty());
        QCOMPARE(Fixture::Names(Fixture::Node(tree, {"reports"}).value("subDirs").toArray(), "name"),
                 QStringList{"S1-A-Report"});
        // An empty folder is listed with empty files and subDirs arrays rather than dropped.
        const QJsonObject empty = Fixture::Node(tree, {"resources"});
        QVERIFY(empty.value("files").toArray().isEmpty());
        QVERIFY(empty.value("subDirs").toArray().isEmpty());
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void deletesAFileAndKeepsItsSideFiles()
    {
        Fixture f;
        QVERIFY(f.Put("reports/S1-A-Report/S1-A-Report.pdf"));
        QVERIFY(f.Put("reports/S1-A-Report/.S1-A-Report.pdf.metadata", "{}"));
        QVERIFY(f.Put("reports/S1-A-Report/.S1-A-Report.pdf.sync", ""));
        QVERIFY(f.model.DeleteUserFile(f.File("reports/S1-A-Report/S1-A-Report.pdf")));
        QVERIFY(!QFileInfo::exists(f.File("reports/S1-A-Report/S1-A-Report.pdf")));
        QVERIFY(QFileInfo::exists(f.File("reports/S1-A-Report/.S1-A-Report.pdf.metadata")));
        QVERIFY(QFileInfo::exists(f.File("reports/S1-A-Report/.S1-A-Report.pdf.sync")));
        // A second delete of the same path fails because the file is already gone.
        QVERIFY(!f.model.DeleteUserFile(f.File("reports/S1-A-Report/S1-A-Report.pdf")));

        // A link is not deleted through to the file it names.
        QVERIFY(f.Put("alpha/a.txt"));
        QVERIFY(QFile::link(f.File("alpha/a.txt"), f.File("link.txt")));
        // The link is refused, and its target stays.
        QVERIFY(!f.model.DeleteUserFile(f.File("link.txt")));
        QVERIFY(QFileInfo::exists(f.File("alpha/a.txt")));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void doesNothingWhileTheStorageIsExported()
    {
        Fixture f;
        QVERIFY(f.Put("a.txt", "0123"));
        // While the storage is exported, all three operations refuse: an empty tree, an empty read
        // with both flags false, and no deletion.
        f.jobs.paths->exported = true;
        bool valid = true;
        bool atEnd = true;
        QVERIFY(f.model.GetFileTree().isEmpty());
        QVERIFY(f.model.ReadFileChunk(f.File("a.txt"), &valid, 0, 4, &atEnd).isEmpty());
        QVERIFY(!valid);
        QVERIFY(!atEnd);
        QVERIFY(!f.model.DeleteUserFile(f.File("a.txt")));
        QVERIFY(QFileInfo::exists(f.File("a.txt")));
        QCOMPARE(f.jobs.paths->locks, 0);
    }
};

TARVELL_TEST_MAIN(TestFileManagerModel)
#include "tst_filemanagermodel.moc"
