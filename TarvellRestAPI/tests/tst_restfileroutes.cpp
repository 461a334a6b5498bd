/*
 * Tests the server's file routes end to end against a real server the fixture starts once for the
 * whole run, wired to the metadata, sync-file and file-manager models before it starts. Each test
 * first gets a fresh work folder and an "acc" folder holding keep.txt with known contents, and the
 * default limits; cleanup removes what the test left and checks that storage is not left locked.
 * Requests go out through curl in a child process, through the fixture's raw client, or straight
 * to a request processor. Most checks compare exact reply bodies, look for leftover temporary or
 * ".sync" files, and confirm that keep.txt still holds its old contents.
 */
#include "AlignmentDatabaseManager.h"
#include "AtomicFile.h"
#include "CdmFileNames.h"
#include "DataChunk.h"
#include "IAlignmentDatabase.h"
#include "DevicePath.h"
#include "FileManagerModel.h"
#include "FileSizeLimit.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "MetadataManager.h"
#include "PreferencesModel.h"
#include "RestServerFileProcessor.h"
#include "RestServerFixture.h"
#include "StorageCalls.h"
#include "RestServerRequestObject.h"
#include "RestServerResponseObject.h"
#include "SyncfileModel.h"
#include "TarvellTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
// Exact Content-Type values the server sends; tests compare header values against them byte for
// byte.
const QByteArray Json = "application/json; charset=utf-8";
const QByteArray OctetStream = "application/octet-stream; charset=utf-8";
// The body of a reply that succeeded with nothing to return; tests use it as the sign that a
// request was accepted.
const QByteArray EmptyReplyBody = "{\n}\n";

// Builds the exact pretty-printed error document the server writes, e.g. ErrorBody("Upload
// failed") gives "{\n    \"errorMessage\": \"Upload failed\"\n}\n". The message is not escaped, so
// only plain text may be passed.
QByteArray ErrorBody(const char* message)
{
    return QByteArray("{\n    \"errorMessage\": \"") + message + "\"\n}\n";
}

// Deterministic bytes: the same size and seed always give the same content, so a test can rebuild
// what it wrote, and different seeds give files that differ.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed is spread over the 32-bit state first, so neighbouring seeds do not start from
    // neighbouring states.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        // Each step is a multiply-add that wraps modulo 2^32; only the top byte of the state is
        // kept.
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// Creates any missing parent folders first, and reports failure both when the file cannot be
// opened and when fewer bytes than given were written.
bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable or absent file reads as "<missing>" rather than as empty, so a comparison against
// empty expected contents still fails when the file is gone.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The SHA-256 of a file, as an independent tool computes it.
QByteArray Sha256Sum(const QString& path)
{
    // Hashes with the external sha256sum tool, so a check does not rest on this program's own
    // reading of the file; the digest is the first space-separated word of its output, and a run
    // longer than 60 seconds gives an empty result.
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    if (!sum.waitForFinished(60000))
        return QByteArray();
    return sum.readAllStandardOutput().split(' ').value(0);
}

// What curl saw of one exchange: its exit code, the reply's header block and its body
// (written to a file, so that a large download never sits in the test's memory).
struct CurlResult
{
    // Stays -1 when curl timed out and was killed or did not exit normally; otherwise curl's own
    // exit code, where 0 means the transfer finished.
    int exitCode = -1;
    // The raw header block curl wrote with -D, including the status line and, when a "100
    // Continue" came first, that reply's block too.
    QByteArray headers;
    QString bodyPath;

    // Returns the value of the first header line whose name matches without regard to case,
    // trimmed of spaces and the trailing carriage return; empty when no line matches. Lines
    // without a colon, such as the status line, never match.
    QByteArray Header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
    QByteArray Body() const { return Read(bodyPath); }
};

// Every entry below the folder whose name ends as given, hidden ones included.
QStringList FindEnding(const QString& folder, const QString& ending)
{
    // QDir::Hidden and QDir::System make dot-files, FIFOs and dangling links visible, so hidden
    // ".sync" markers and temporary files are not missed.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(ending))
            found << path;
    }
    return found;
}
}

// The file routes over a real server on a loopback port, driven by curl and a raw HTTP
// client: uploads and downloads of any size, the synchronisation of report files, the
// user-file tree, and the technician's identifier. No request reaches outside the user
// files, and a failed upload leaves the file that was there.
class tst_RestFileRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void bigFileUploadsAndDownloadsWhole_data();
    void bigFileUploadsAndDownloadsWhole();
    void bodyOfExactlyOnePiece();
    void downloads_data();
    void downloads();
    void httpOneZeroClientStoresTheFileWhole();
    void refusedUploadsReplyUploadFailed_data();
    void refusedUploadsReplyUploadFailed();
    void clientVanishingMidUploadLeavesTheOldFile();
    void clientVanishingMidDownloadFreesTheServer();
    void bodyCutShortStoresAndMarksNothing_data();
    void bodyCutShortStoresAndMarksNothing();
    void traversalNeverLeavesTheRoot_data();
    void traversalNeverLeavesTheRoot();
    void deleteRemovesOnlyUserFiles();
    void syncFilesAreReadAndMarked();
    void syncFilesInPiecesGoOutAsBefore_data();
    void syncFilesInPiecesGoOutAsBefore();
    void syncFileRefusals_data();
    void syncFileRefusals();
    void treeAndMetadata();
    void exportedStorage();
    void wrongMethods_data();
    void wrongMethods();
    void techId_data();
    void techId();
    void acceptedTechIdIsSavedWithThePreferences();
    void slowTransfersComplete();
    void fullDiskLeavesTheOldFile();

private:
    // The folder the user-file routes serve; tests build every user-file path and route URI from
    // it, so no path is fixed in the tests.
    QString Root() const { return m_fixture->paths->GetDirectory(9).absolutePath(); }
    // The folder holding the report folders that the sync-file routes read and mark.
    QString Reports() const { return m_fixture->paths->GetDirectory(2).absolutePath(); }
    // Targets the loopback address on the port the fixture's server listens on.
    QByteArray Url(const QByteArray& path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_fixture->port) + path;
    }
    // Runs curl while the GUI thread serves; the body goes to a file of its own.
    CurlResult Curl(QStringList arguments, int timeoutMs = 60000)
    {
        CurlResult result;
        // The counter gives each run a distinct "reply-N" file inside the per-test work folder, so
        // an earlier run's body is never read by mistake; the header dump sits beside it with
        // ".headers" added.
        result.bodyPath = m_work->filePath(QStringLiteral("reply-%1").arg(++m_curlRuns));
        const QString headerPath = result.bodyPath + QStringLiteral(".headers");
        // -sS silences progress but keeps errors; -D and -o go before the caller's arguments,
        // which can therefore add headers, rates or "-0" but never change where the reply lands.
        arguments = QStringList{QStringLiteral("-sS"), QStringLiteral("-D"), headerPath, QStringLiteral("-o"),
                                result.bodyPath} +
                    arguments;
        // The outer wait gets five more seconds than curl itself, so the inner kill path finishes
        // and returns -1 before the outer limit ends.
        result.exitCode = WhileServing<int>(
            [arguments, timeoutMs] {
                QProcess curl;
                curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                curl.start(QStringLiteral("curl"), arguments);
                // On a timeout curl is killed and reaped before returning, so no child process
                // outlives the test.
                if (!curl.waitForFinished(timeoutMs)) {
                    curl.kill();
                    curl.waitForFinished();
                    return -1;
                }
                return curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
            },
            timeoutMs + 5000);
        result.headers = Read(headerPath);
        return result;
    }
    // The upload that the office client makes: the descriptor part, then the file.
    CurlResult CurlUpload(const QByteArray& route, const QByteArray& descriptor, const QString& file,
                          const QStringList& extra = {})
    {
        // Extra arguments come first, then the two form parts in the order the server expects:
        // "d", the JSON descriptor typed as application/json, then "f", the file read from disk by
        // curl's "@" syntax.
        return Curl(extra + QStringList{QStringLiteral("-F"),
                                        QString::fromUtf8("d=" + descriptor + ";type=application/json"),
                                        QStringLiteral("-F"), QStringLiteral("f=@") + file,
                                        QString::fromLatin1(Url(route))});
    }
    // JSON numbers are doubles, which hold every size the tests use exactly, up to the
    // 1,000,000,000,000,000 of the "too large" row.
    QByteArray Descriptor(const QString& fileUri, qint64 size) const
    {
        return QJsonDocument(QJsonObject{{"fileUri", fileUri}, {"fileSize", double(size)}})
            .toJson(QJsonDocument::Compact);
    }
    // Sends one request built by HttpTestClient::Request through the fixture and returns the
    // parsed reply.
    HttpReply Send(const QByteArray& method, const QByteArray& path, const QByteArray& body = QByteArray())
    {
        return m_fixture->Send(HttpTestClient::Request(method, path, body));
    }

    // Holds the server and the application object whose model pointers are set to the three models
    // below.
    std::unique_ptr<RestServerFixture> m_fixture;
    std::unique_ptr<MetadataManager> m_metadata;
    std::unique_ptr<SyncfileModel> m_syncFiles;
    std::unique_ptr<FileManagerModel> m_files;
    // Replaced in each init, so every test's curl output lands in a folder of its own that is
    // deleted with it.
    std::unique_ptr<QTemporaryDir> m_work;
    // Never reset, so reply file names stay unique across the whole run.
    int m_curlRuns = 0;
};

void tst_RestFileRoutes::initTestCase()
{
    // The mapped run folder must exist before exportedStorage writes its lock file there and
    // before cleanup removes it.
    QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
    m_fixture = std::make_unique<RestServerFixture>();
    m_metadata = std::make_unique<MetadataManager>();
    m_syncFiles = std::make_unique<SyncfileModel>();
    m_files = std::make_unique<FileManagerModel>();
    GuiTestApplicationModel& app = m_fixture->app;
    // The model pointers are set on the application before any Construct call and before the
    // server starts, so the routes find the models when the first request arrives.
    app.metadataManager = m_metadata.get();
    app.syncfileModel = m_syncFiles.get();
    app.fileManagerModel = m_files.get();
    m_metadata->Construct(&app);
    m_syncFiles->Construct(&app);
    m_files->Construct(&app);
    QVERIFY(m_fixture->Start());
}

void tst_RestFileRoutes::cleanupTestCase()
{
    // Reset before the members are destroyed: left to member order, the models, declared after the
    // fixture, would be destroyed while the server still held pointers to them.
    m_fixture.reset();
}

void tst_RestFileRoutes::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Every test starts from the same known keep.txt, which most tests check afterwards as proof
    // that a refused request changed nothing.
    QVERIFY(QDir().mkpath(Root() + "/acc"));
    QVERIFY(Write(Root() + "/acc/keep.txt", "the good file\n"));
    // Default-constructed limits undo the shorter ones that some tests set.
    m_fixture->server->SetLimits(RestServerLimits());
}

void tst_RestFileRoutes::cleanup()
{
    // exportedStorage leaves this lock file; removing it before the lock check below lets the next
    // test start with storage free.
    QFile::remove(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")));
    QDir(Root() + "/acc").removeRecursively();
    // Clearing the reports and recreating the empty folder also removes the FIFOs, links and
    // ".sync" markers, so data rows that create them again do not hit existing names.
    QDir(Reports()).removeRecursively();
    QDir().mkpath(Reports());
    // Every test must end with storage unlocked, whatever it did.
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::bigFileUploadsAndDownloadsWhole_data()
{
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QString>("expect");

    // curl waits for "100 Continue" before a large body unless told not to.
    QTest::newRow("file manager") << QByteArray("/api/filemgr/v2/userfiles") << QString();
    // An empty "Expect:" header makes curl leave the header out, so the body follows the headers
    // at once.
    QTest::newRow("file manager, no Expect") << QByteArray("/api/filemgr/v2/userfiles") << QString("Expect:");
    QTest::newRow("sync files") << QByteArray("/api/syncfiles/v1/userfiles") << QString();
    QTest::newRow("sync files, no Expect") << QByteArray("/api/syncfiles/v1/userfiles") << QString("Expect:");
}

void tst_RestFileRoutes::bigFileUploadsAndDownloadsWhole()
{
    QFETCH(QByteArray, route);
    QFETCH(QString, expect);
    const QString source = m_work->filePath("big.bin");
    // 12,000,000 bytes, as the download tables describe it, spans three pieces, so both directions
    // cross piece boundaries more than once.
    QVERIFY(Write(source, Pattern(12000000, 11)));
    const QByteArray sum = Sha256Sum(source);
    const QString target = Root() + "/acc/big.bin";

    const QStringList extra = expect.isEmpty() ? QStringList() : QStringList{"-H", expect};
    const CurlResult upload = CurlUpload(route, Descriptor(target, 12000000), source, extra);
    QCOMPARE(upload.exitCode, 0);
    QCOMPARE(upload.Body(), EmptyReplyBody);
    QCOMPARE(Sha256Sum(target), sum);
    // The upload is written through a temporary file; none may remain after success.
    QCOMPARE(FindEnding(Root(), AtomicFile::TemporarySuffix()), QStringList());

    const CurlResult download = Curl({QString::fromLatin1(Url("/api/filemgr/v2/userfiles" + target.toUtf8()))});
    QCOMPARE(download.exitCode, 0);
    // A file larger than one piece goes to an HTTP/1.1 client in chunks.
    QCOMPARE(download.Header("Transfer-Encoding"), QByteArray("chunked"));
    QCOMPARE(download.Header("Content-Type"), OctetStream);
    QCOMPARE(Sha256Sum(download.bodyPath), sum);
}

void tst_RestFileRoutes::bodyOfExactlyOnePiece()
{
    // A body of exactly one piece arrives as a full piece followed by an empty last one.
    const QString target = Root() + "/acc/piece.bin";
    // The boundary in the header is the delimiter minus its first two dashes, as multipart framing
    // prefixes the boundary with "--".
    const QByteArray delimiter = "--------------------------piece";
    const QByteArray head = delimiter + "\r\nContent-Type: application/json\r\n\r\n" +
                            QJsonDocument(QJsonObject{{"fileUri", target}}).toJson(QJsonDocument::Compact) +
                            "\r\n" + delimiter + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = "\r\n" + delimiter + "--\r\n";
    // The content is sized so the whole body, framing included, is exactly 5,000,000 bytes, the
    // size the download table treats as one whole piece; the check below confirms the arithmetic.
    const QByteArray content = Pattern(5000000 - head.size() - tail.size(), 5);
    const QString bodyFile = m_work->filePath("body");
    QVERIFY(Write(bodyFile, head + content + tail));
    QCOMPARE(QFileInfo(bodyFile).size(), qint64(5000000));

    // Posting the prepared file as a raw body keeps curl from building its own framing, so the
    // body size stays exact.
    const CurlResult upload =
        Curl({"--data-binary", "@" + bodyFile, "-H", "Content-Type: multipart/form-data; boundary=" +
                                                         QString::fromLatin1(delimiter.mid(2)),
              QString::fromLatin1(Url("/api/filemgr/v2/userfiles"))});
    QCOMPARE(upload.exitCode, 0);
    QCOMPARE(upload.Body(), EmptyReplyBody);
    QCOMPARE(Read(target), content);
}

void tst_RestFileRoutes::downloads_data()
{
    QTest::addColumn<QString>("name");
    // A seed equal to the size is used, so rows of different sizes hold different bytes.
    QTest::addColumn<int>("size"); // -1: no such file
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QByteArray>("version");

    // 5,000,000 bytes goes out with a length and 5,000,001 bytes in chunks, so these rows sit on
    // either side of the piece boundary.
    QTest::newRow("one whole piece") << "a.bin" << 5000000 << OctetStream << false << QByteArray("1.1");
    QTest::newRow("one byte more") << "b.bin" << 5000001 << OctetStream << true << QByteArray("1.1");
    QTest::newRow("JSON file") << "c.json" << 0 << Json << false << QByteArray("1.1");
    QTest::newRow("empty file") << "d.csv" << 0 << OctetStream << false << QByteArray("1.1");
    // A missing file still gets status 200, with the error in a JSON body.
    QTest::newRow("missing") << "e.pdf" << -1 << Json << false << QByteArray("1.1");
    // An HTTP/1.0 client cannot take chunks: the file in pieces goes out with its length.
    QTest::newRow("one whole piece, HTTP/1.0") << "a.bin" << 5000000 << OctetStream << false << QByteArray("1.0");
    QTest::newRow("one byte more, HTTP/1.0") << "b.bin" << 5000001 << OctetStream << false << QByteArray("1.0");
    QTest::newRow("three pieces, HTTP/1.0") << "f.bin" << 12000000 << OctetStream << false << QByteArray("1.0");
}

void tst_RestFileRoutes::downloads()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, chunked);
    QFETCH(QByteArray, version);
    const QString path = Root() + "/acc/" + name;
    // qMax keeps a size of -1 from reaching Pattern; for the missing row nothing is written.
    QByteArray content = Pattern(qMax(size, 0), size);
    if (name.endsWith(".json"))
        content = "{\"tests\": [1, 2]}";
    if (size >= 0)
        QVERIFY(Write(path, content));

    // Written by hand so the request line can carry either HTTP version.
    const HttpReply reply = m_fixture->Send("GET /api/filemgr/v2/userfiles" + path.toUtf8() + " HTTP/" + version +
                                            "\r\nHost: 127.0.0.1\r\n\r\n");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.chunked, chunked);
    if (size < 0) {
        QCOMPARE(reply.body, ErrorBody("File read failure"));
        QCOMPARE(reply.Header("Content-Type"), Json);
        return;
    }
    // An empty file's type is not checked; only non-empty files have their type compared.
    if (!content.isEmpty())
        QCOMPARE(reply.Header("Content-Type"), contentType);
    // A chunked reply has no length to compare, so the client's record that the last chunk arrived
    // stands in for it.
    if (chunked)
        QVERIFY(reply.complete);
    else
        QCOMPARE(reply.Header("Content-Length"), QByteArray::number(content.size()));
    QVERIFY(reply.body == content);
}

void tst_RestFileRoutes::httpOneZeroClientStoresTheFileWhole()
{
    // curl in HTTP/1.0 stores the body as it comes: the file, not its chunks' framing.
    const QString path = Root() + "/acc/six.bin";
    const QByteArray content = Pattern(6000000, 3);
    QVERIFY(Write(path, content));
    // "-0" makes curl speak HTTP/1.0, so it can only take a reply with a length; 6,000,000 bytes
    // is more than one piece.
    const CurlResult download = Curl({"-0", QString::fromLatin1(Url("/api/filemgr/v2/userfiles" + path.toUtf8()))});
    QCOMPARE(download.exitCode, 0);
    QCOMPARE(download.Header("Content-Length"), QByteArray("6000000"));
    // cmp exits with 0 only when the two files are byte for byte the same.
    QCOMPARE(QProcess::execute(QStringLiteral("cmp"), {path, download.bodyPath}), 0);
}

void tst_RestFileRoutes::refusedUploadsReplyUploadFailed_data()
{
    QTest::addColumn<QString>("fileUri");
    QTest::addColumn<qint64>("size");

    // Each row names a target that must be refused: a path outside the root, one climbing out
    // through "..", a sibling whose name only begins with the root's, a declared size no disk
    // could take, and a declared size of 10 for a 14-byte file.
    QTest::newRow("outside") << "/tmp/x" << qint64(14);
    QTest::newRow("parent") << "ROOT/../x" << qint64(14);
    QTest::newRow("sibling") << "ROOT-evil/x" << qint64(14);
    QTest::newRow("too large") << "ROOT/acc/keep.txt" << qint64(1000000000000000);
    QTest::newRow("more than declared") << "ROOT/acc/keep.txt" << qint64(10);
}

void tst_RestFileRoutes::refusedUploadsReplyUploadFailed()
{
    QFETCH(QString, fileUri);
    QFETCH(qint64, size);
    // ROOT stands for the user-file root, filled in here because the data rows are built before
    // its value is used.
    fileUri.replace("ROOT", Root());
    const QString source = m_work->filePath("new.txt");
    QVERIFY(Write(source, "the new file!\n"));
    const CurlResult upload = CurlUpload("/api/filemgr/v2/userfiles", Descriptor(fileUri, size), source);
    QCOMPARE(upload.exitCode, 0);
    QCOMPARE(upload.Body(), ErrorBody("Upload failed"));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    // Neither the parent row's nor the sibling row's target may have been created.
    QVERIFY(!QFileInfo::exists(QFileInfo(Root()).absolutePath() + "/x"));
    QVERIFY(!QFileInfo::exists(Root() + "-evil"));
}

void tst_RestFileRoutes::clientVanishingMidUploadLeavesTheOldFile()
{
    const QString target = Root() + "/acc/keep.txt";
    const QByteArray delimiter = "--cut";
    // Both parts carry no headers, just a blank line after each delimiter; the file part alone is
    // 3,000,000 bytes.
    const QByteArray body = delimiter + "\r\n\r\n" + Descriptor(target, 3000000) + "\r\n" + delimiter + "\r\n\r\n" +
                            Pattern(3000000, 2) + "\r\n" + delimiter + "--\r\n";
    const QByteArray request = HttpTestClient::Request("POST", "/api/filemgr/v2/userfiles", body);
    const quint16 port = m_fixture->port;
    // 2,000,000 falls inside the file part, so the exchange ends before the body does.
    WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000, 2000000); });
    // The next request is admitted only once the broken one is over.
    QCOMPARE(Send("GET", "/api/filemgr/v2/userfiles").status, 200);
    QCOMPARE(Read(target), QByteArray("the good file\n"));
    // The broken upload must not leave its temporary file behind.
    QCOMPARE(FindEnding(Root(), AtomicFile::TemporarySuffix()), QStringList());
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::clientVanishingMidDownloadFreesTheServer()
{
    RestServerLimits limits;
    // One second of inactivity, so the abandoned reply is dropped well inside the five seconds
    // checked below.
    limits.inactivityMilliseconds = 1000;
    m_fixture->server->SetLimits(limits);
    const QString path = Root() + "/acc/large.bin";
    // 15,000,000 bytes, larger than one piece, so the server must keep sending after the first
    // piece.
    QVERIFY(Write(path, Pattern(15000000, 3)));
    const QByteArray request = HttpTestClient::Request("GET", "/api/filemgr/v2/userfiles" + path.toUtf8(), "");
    const quint16 port = m_fixture->port;
    // Asks and goes away without reading a byte.
    WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000, request.size()); });
    QElapsedTimer clock;
    clock.start();
    const HttpReply next = m_fixture->Get("/api/filemgr/v2/userfiles" + Root().toUtf8() + "/acc/keep.txt");
    QCOMPARE(next.body, QByteArray("the good file\n"));
    // The GUI thread gave up the abandoned download within the inactivity limit.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::bodyCutShortStoresAndMarksNothing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("reply");

    // Whole multipart bodies: only their announced length is longer.
    const QByteArray target = (Root() + "/acc/keep.txt").toUtf8();
    // The lambda runs only inside this function, so capturing target by reference cannot outlive
    // it.
    const auto upload = [this, &target](const QByteArray& file) {
        const QByteArray delimiter = "--cut";
        return delimiter + "\r\n\r\n" + Descriptor(QString::fromUtf8(target), file.size()) + "\r\n" + delimiter +
               "\r\n\r\n" + file + "\r\n" + delimiter + "--\r\n";
    };
    const QByteArray uploadFailed = ErrorBody("Upload failed");
    QTest::newRow("upload in one piece") << QByteArray("POST") << QByteArray("/api/filemgr/v2/userfiles")
                                         << upload("new contents") << uploadFailed;
    // 6,000,000 bytes, so the upload spans more than one piece before the body falls short.
    QTest::newRow("upload in two pieces") << QByteArray("POST") << QByteArray("/api/filemgr/v2/userfiles")
                                          << upload(Pattern(6000000, 4)) << uploadFailed;
    QTest::newRow("sync upload") << QByteArray("POST") << QByteArray("/api/syncfiles/v1/userfiles")
                                 << upload("new contents") << uploadFailed;
    // A PUT whose body is cut short must neither answer as a success nor leave a ".sync" marker.
    QTest::newRow("report marked synced")
        << QByteArray("PUT") << "/api/syncfiles/v1/userfiles" + (Reports() + "/S-A-Report/S-A-Report.pdf").toUtf8()
        << QByteArray("{}") << ErrorBody("Method not allowed");
}

void tst_RestFileRoutes::bodyCutShortStoresAndMarksNothing()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, reply);
    // The report file lets the PUT row name a real file, so a marker would be written if the
    // cut-short request were taken as complete.
    QVERIFY(Write(Reports() + "/S-A-Report/S-A-Report.pdf", "%PDF-1.4\n"));

    // Ten bytes are announced that never come: the client's link dropped.
    const QByteArray request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                               QByteArray::number(body.size() + 10) + "\r\n\r\n" + body;
    const quint16 port = m_fixture->port;
    const HttpReply answer = WhileServing<HttpReply>(
        [port, request] { return HttpTestClient(port).ExchangeCutShort(request, request.size()); });
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, reply);
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    QCOMPARE(FindEnding(Root(), AtomicFile::TemporarySuffix()), QStringList());
    // No report may have been marked synced.
    QCOMPARE(FindEnding(Reports(), QStringLiteral(".sync")), QStringList());
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::traversalNeverLeavesTheRoot_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QString>("path"); // ROOT: the user files; REPORTS: the report folders
    QTest::addColumn<QByteArray>("reply");

    // Each route answers a refused path with its own error: downloads with "File read failure",
    // deletes and user metadata with "Invalid URI", and the sync routes with "File not found".
    const QByteArray files = "/api/filemgr/v2/userfiles";
    const QByteArray readFailure = ErrorBody("File read failure");
    const QByteArray invalidUri = ErrorBody("Invalid URI");
    const QByteArray notFound = ErrorBody("File not found");
    // The canary lies beside the user files; civetweb's own cleaned copy of each URI
    // still names the route, so the request reaches the route and its check.
    QTest::newRow("download, dots") << QByteArray("GET") << files << "ROOT/acc/../../canary.txt" << readFailure;
    QTest::newRow("download, encoded dots") << QByteArray("GET") << files << "ROOT/acc/%2e%2e/%2E%2e/canary.txt"
                                            << readFailure;
    QTest::newRow("download, encoded slash") << QByteArray("GET") << files << "ROOT/acc/..%2f..%2fcanary.txt"
                                             << readFailure;
    // "out" is a link, made by the test, to the folder that holds the canary, so this row climbs
    // out through a link rather than through dots.
    QTest::newRow("download, link") << QByteArray("GET") << files << "ROOT/out/canary.txt" << readFailure;
    QTest::newRow("download, backslash") << QByteArray("GET") << files << "ROOT/acc/..%5c..%5ccanary.txt"
                                         << readFailure;
    // The server ends the path at a decoded NUL; what stands before it is checked.
    QTest::newRow("download, NUL") << QByteArray("GET") << files << "ROOT/acc/../../canary.txt%00/../keep.txt"
                                   << readFailure;
    // Decoded once by the server and never again: a literal "%2e%2e" folder.
    QTest::newRow("download, encoded twice")
        << QByteArray("GET") << files << "ROOT/acc/%252e%252e/%252e%252e/canary.txt" << readFailure;
    // A sibling whose name begins with the root's full path must still count as outside.
    QTest::newRow("download, sibling") << QByteArray("GET") << files << "ROOT-evil/canary.txt" << readFailure;
    QTest::newRow("delete, dots") << QByteArray("DELETE") << files << "ROOT/acc/../../canary.txt" << invalidUri;
    QTest::newRow("delete, encoded dots") << QByteArray("DELETE") << files << "ROOT/acc/%2e%2e/%2e%2e/canary.txt"
                                          << invalidUri;
    QTest::newRow("delete, link") << QByteArray("DELETE") << files << "ROOT/out/canary.txt" << invalidUri;
    QTest::newRow("sync metadata") << QByteArray("GET") << QByteArray("/api/syncfiles/v1/metadata")
                                   << "ROOT/acc/../../canary.txt" << notFound;
    QTest::newRow("user metadata") << QByteArray("GET") << QByteArray("/api/filemgr/v2/metadata")
                                   << "ROOT/acc/%2e%2e/%2e%2e/canary.txt" << invalidUri;
    QTest::newRow("user metadata, link") << QByteArray("GET") << QByteArray("/api/filemgr/v2/metadata")
                                         << "ROOT/out/canary.txt" << invalidUri;
    QTest::newRow("sync file") << QByteArray("GET") << QByteArray("/api/syncfiles/v1/userfiles")
                               << "REPORTS/../../canary.txt" << notFound;
    // A user file lies outside the reports, so the sync route must refuse it even though it is
    // readable.
    QTest::newRow("sync file, user files") << QByteArray("GET") << QByteArray("/api/syncfiles/v1/userfiles")
                                           << "ROOT/acc/keep.txt" << notFound;
    QTest::newRow("mark synced, dots") << QByteArray("PUT") << QByteArray("/api/syncfiles/v1/userfiles")
                                       << "REPORTS/../../canary.txt" << notFound;
    QTest::newRow("mark synced, link") << QByteArray("PUT") << QByteArray("/api/syncfiles/v1/userfiles")
                                       << "REPORTS/out/canary.txt" << notFound;
    QTest::newRow("mark synced, user file") << QByteArray("PUT") << QByteArray("/api/syncfiles/v1/userfiles")
                                            << "ROOT/acc/keep.txt" << notFound;
}

void tst_RestFileRoutes::traversalNeverLeavesTheRoot()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, route);
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    // The canary sits in the root's parent folder, outside the user files.
    const QString outside = QFileInfo(Root()).absolutePath();
    const QString canary = outside + "/canary.txt";
    const QByteArray secret = "canary: never served\n";
    QVERIFY(Write(canary, secret));
    // A row that fails returns before the removals at the end and leaves the link; accepting an
    // existing link keeps the next row from failing on it.
    QVERIFY(QFile::link(outside, Root() + "/out") || QFileInfo(Root() + "/out").isSymLink());
    QVERIFY(QFile::link(outside, Reports() + "/out") || QFileInfo(Reports() + "/out").isSymLink());
    path.replace("ROOT", Root()).replace("REPORTS", Reports());

    // Sent as written: no client-side cleaning of the dot segments.
    const HttpReply answer = Send(method, route + path.toUtf8());
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, reply);
    // Searching the raw reply covers headers as well as body, so the canary's text cannot leak
    // through either.
    QVERIFY(!answer.raw.contains("canary: never"));
    QCOMPARE(Read(canary), secret);
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    // The search starts one level above the canary's folder, so a ".sync" marker written beside
    // the canary or anywhere below would be found.
    QCOMPARE(FindEnding(QFileInfo(outside).absolutePath(), ".sync"), QStringList());
    QFile::remove(Root() + "/out");
    QFile::remove(Reports() + "/out");
}

void tst_RestFileRoutes::deleteRemovesOnlyUserFiles()
{
    const QString path = Root() + "/acc/gone.txt";
    QVERIFY(Write(path, "x"));
    QCOMPARE(Send("DELETE", "/api/filemgr/v2/userfiles" + path.toUtf8()).body, EmptyReplyBody);
    QVERIFY(!QFileInfo::exists(path));
    // Deleting a file that is gone answers "Invalid URI", the same reply as a path outside the
    // root.
    QCOMPARE(Send("DELETE", "/api/filemgr/v2/userfiles" + path.toUtf8()).body, ErrorBody("Invalid URI"));
}

void tst_RestFileRoutes::syncFilesAreReadAndMarked()
{
    const QString folder = Reports() + "/SITE1-A-Report";
    const QString pdf = folder + "/SITE1-A-Report.pdf";
    // "%PDF-1.4\n" plus 3,000 bytes, well under one piece, so the file goes out whole with its
    // length.
    const QByteArray pdfBytes = "%PDF-1.4\n" + Pattern(3000, 1);
    QVERIFY(Write(pdf, pdfBytes));
    QVERIFY(Write(folder + "/SITE1-A-Report.csv", "site,azimuth\nSITE1,120.5\n"));

    const HttpReply pending = m_fixture->Get("/api/syncfiles/v1/pendingfiles");
    QCOMPARE(pending.Header("Content-Type"), Json);
    QVERIFY(QJsonDocument::fromJson(pending.body).isArray());
    QVERIFY(pending.body.contains("SITE1-A-Report.pdf"));
    QVERIFY(pending.body.contains("SITE1-A-Report.csv"));

    // The file whole, also with a query string after its path; then its metadata.
    for (const QByteArray& suffix : {QByteArray(), QByteArray("?x=1")}) {
        const HttpReply file = m_fixture->Get("/api/syncfiles/v1/userfiles" + pdf.toUtf8() + suffix);
        QCOMPARE(file.Header("Content-Type"), OctetStream);
        QVERIFY(!file.chunked);
        QVERIFY(file.body == pdfBytes);
    }
    const HttpReply metadata = m_fixture->Get("/api/syncfiles/v1/metadata" + pdf.toUtf8());
    QVERIFY(QJsonDocument::fromJson(metadata.body).isObject());
    QVERIFY(!metadata.body.contains("errorMessage"));

    QCOMPARE(Send("PUT", "/api/syncfiles/v1/userfiles" + pdf.toUtf8()).body, EmptyReplyBody);
    // Marking writes a hidden "." + name + ".sync" file beside the report.
    QVERIFY(QFileInfo::exists(folder + "/.SITE1-A-Report.pdf.sync"));
    const QByteArray stillPending = m_fixture->Get("/api/syncfiles/v1/pendingfiles").body;
    QVERIFY(!stillPending.contains("SITE1-A-Report.pdf"));
    QVERIFY(stillPending.contains("SITE1-A-Report.csv"));
    // "pendingfiles" leaves out marked files; "pendingfiles/all" still lists them.
    QVERIFY(m_fixture->Get("/api/syncfiles/v1/pendingfiles/all").body.contains("SITE1-A-Report.pdf"));

    // A file that is not there yet may be marked; one outside the reports may not.
    QCOMPARE(Send("PUT", "/api/syncfiles/v1/userfiles" + folder.toUtf8() + "/later.pdf").body, EmptyReplyBody);
    QCOMPARE(Send("PUT", "/api/syncfiles/v1/userfiles" + Root().toUtf8() + "/acc/keep.txt").body,
             ErrorBody("File not found"));
    // The refused PUT must not have left a marker beside the user file.
    QVERIFY(!QFileInfo::exists(Root() + "/acc/.keep.txt.sync"));
    QCOMPARE(m_fixture->Get("/api/syncfiles/v1/userfiles" + folder.toUtf8() + "/none.pdf").body,
             ErrorBody("File not found"));
}

void tst_RestFileRoutes::syncFilesInPiecesGoOutAsBefore_data()
{
    QTest::addColumn<QString>("kind");
    // Only the PDF rows use the size column; each JSON row builds its content by kind.
    QTest::addColumn<int>("size"); // a PDF's; the JSON documents are as their kind says
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("version");

    QTest::newRow("three pieces") << "pdf" << 12000000 << OctetStream << QByteArray("1.1");
    QTest::newRow("three pieces, HTTP/1.0") << "pdf" << 12000000 << OctetStream << QByteArray("1.0");
    QTest::newRow("one byte more than a piece") << "pdf" << 5000001 << OctetStream << QByteArray("1.1");
    QTest::newRow("exactly one piece") << "pdf" << 5000000 << OctetStream << QByteArray("1.1");
    QTest::newRow("empty") << "pdf" << 0 << OctetStream << QByteArray("1.1");
    // The type is the whole file's, as when the file was read whole.
    QTest::newRow("JSON document in pieces") << "json" << 0 << Json << QByteArray("1.1");
    // Three bytes chopped off make the document invalid JSON, so it is typed by its bytes as
    // octet-stream.
    QTest::newRow("JSON document in pieces, cut short") << "cut json" << 0 << OctetStream << QByteArray("1.1");
    QTest::newRow("JSON document in one piece") << "small json" << 0 << Json << QByteArray("1.1");
    // A JSON document is read through for its type only as far as the largest result file
    // the program reads back: a longer one goes out as bytes.
    QTest::newRow("JSON document as long as a result file") << "longest json" << 0 << Json << QByteArray("1.1");
    QTest::newRow("JSON document a byte longer") << "longer json" << 0 << OctetStream << QByteArray("1.1");
}

void tst_RestFileRoutes::syncFilesInPiecesGoOutAsBefore()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, version);
    // The 9-byte "%PDF-1.4\n" header plus size - 9 pattern bytes makes the file exactly size
    // bytes, e.g. 12,000,000 for "three pieces".
    QByteArray content = size > 0 ? "%PDF-1.4\n" + Pattern(size - 9, size) : QByteArray();
    if (kind == "longest json" || kind == "longer json") {
        // One picture, as long as it takes.
        const QByteArray head = "{\"tests\": [{\"image\": \"";
        const QByteArray tail = "\"}]}\n";
        // "longest json" is exactly CdmFileNames::MaximumFileBytes long and "longer json" one byte
        // more; the run of 'A' fills what head and tail leave.
        const qint64 length = CdmFileNames::MaximumFileBytes + (kind == "longer json" ? 1 : 0);
        content = head + QByteArray(int(length - head.size() - tail.size()), 'A') + tail;
    } else if (kind.endsWith("json")) {
        // A work-order report with its screenshots.
        const QByteArray picture = Pattern(kind == "small json" ? 3000 : 4500000, 8).toBase64();
        content = "{\n    \"tests\": [\n        {\n            \"image\": \"" + picture +
                  "\"\n        },\n        {\n            \"image\": \"" + picture + "\"\n        }\n    ]\n}\n";
        // chop(3) removes the final "\n}\n", leaving the document ending at "]".
        if (kind == "cut json")
            content.chop(3);
    }
    const QString path = Reports() + "/SITE2-A-Report/SITE2-A-Report" + (kind.endsWith("json") ? ".json" : ".pdf");
    QVERIFY(Write(path, content));
    const QByteArray uri = "/api/syncfiles/v1/userfiles" + path.toUtf8();

    // Whole, its length announced and no chunks, to every client.
    const HttpReply reply =
        m_fixture->Send("GET " + uri + " HTTP/" + version + "\r\nHost: 127.0.0.1\r\n\r\n", 60000);
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.chunked);
    QCOMPARE(reply.Header("Content-Length"), QByteArray::number(content.size()));
    QCOMPARE(reply.Header("Content-Type"), contentType);
    QVERIFY2(reply.body == content,
             qPrintable(QStringLiteral("%1 bytes of %2").arg(reply.body.size()).arg(content.size())));

    // Yet the GUI thread never holds more of it than one piece: the rest is read as it is
    // sent. It reads a file through for its type only up to the length of a result file;
    // a longer one it types by its size, its first piece alone read.
    RestServerRequestProcessor processor;
    // A processor built on the same application object, driven with the same URI without the
    // network, so its storage reads can be counted.
    processor.Construct(&m_fixture->app);
    RestServerRequestObject request(RestServerRequestUri::SyncfilesUserFilesByPath, RestServerRequestMethod::Get,
                                    new DataChunk(QByteArray(), true), uri.constData());
    // Only reads under the reports folder are counted, between Record and StopRecording.
    StorageCalls::Record(Reports());
    const std::unique_ptr<RestServerResponseObject> answer(processor.ProcessRequest(&request));
    const qint64 read = StorageCalls::BytesRead();
    StorageCalls::StopRecording();
    // PDFs and JSON documents longer than MaximumFileBytes may be read only as far as their first
    // piece, or less when smaller; a JSON document within the limit may be read whole to find its
    // type.
    const qint64 typedBy = content.size() > CdmFileNames::MaximumFileBytes || !kind.endsWith("json")
                               ? qMin(content.size(), int(RestServerFileProcessor::ChunkSize))
                               : content.size();
    QVERIFY2(read <= typedBy, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QCOMPARE(answer->ResponseCode(), 200);
    QVERIFY(answer->ResponseDataChunk()->Data().size() <= RestServerFileProcessor::ChunkSize);
    // A file larger than one piece is marked for a download that sends the rest after the first
    // piece.
    QCOMPARE(answer->DownloadRequired(), content.size() > RestServerFileProcessor::ChunkSize);
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::syncFileRefusals_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("missing") << "missing.pdf";
    QTest::newRow("folder") << "folder.pdf";
    QTest::newRow("FIFO") << "fifo.pdf";
    QTest::newRow("link to a FIFO") << "fifo-link.pdf";
    QTest::newRow("dangling link") << "dangling.pdf";
    QTest::newRow("link to a user file") << "out.pdf";
}

void tst_RestFileRoutes::syncFileRefusals()
{
    QFETCH(QString, name);
    const QString folder = Reports() + "/SITE3-A-Report";
    QVERIFY(QDir().mkpath(folder + "/folder.pdf"));
    // mkfifo succeeds here on every row because cleanup removed the previous row's folder.
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "/fifo.pdf").constData(), 0600), 0);
    QVERIFY(QFile::link(folder + "/fifo.pdf", folder + "/fifo-link.pdf"));
    QVERIFY(QFile::link(folder + "/none.pdf", folder + "/dangling.pdf"));
    // A link from inside the reports to a user file, which must not be served through the sync
    // route.
    QVERIFY(QFile::link(Root() + "/acc/keep.txt", folder + "/out.pdf"));

    // Nothing to send; a FIFO is not waited on.
    const HttpReply reply = m_fixture->Get("/api/syncfiles/v1/userfiles" + (folder + "/" + name).toUtf8());
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.Header("Content-Type"), Json);
    QCOMPARE(reply.body, ErrorBody("File not found"));
    QVERIFY(!m_fixture->paths->IsStorageLocked());
}

void tst_RestFileRoutes::treeAndMetadata()
{
    const HttpReply tree = m_fixture->Get("/api/filemgr/v2/userfiles");
    QCOMPARE(tree.status, 200);
    QCOMPARE(tree.Header("Content-Type"), Json);
    QVERIFY(tree.body.contains("keep.txt"));

    const HttpReply metadata = m_fixture->Get("/api/filemgr/v2/metadata" + Root().toUtf8() + "/acc/keep.txt");
    QCOMPARE(metadata.status, 200);
    QVERIFY(QJsonDocument::fromJson(metadata.body).isObject());
    QVERIFY(!metadata.body.contains("errorMessage"));
    // For a missing file the user metadata route answers "Invalid URI" and the sync metadata route
    // "File not found".
    QCOMPARE(m_fixture->Get("/api/filemgr/v2/metadata" + Root().toUtf8() + "/acc/none.txt").body,
             ErrorBody("Invalid URI"));
    QCOMPARE(m_fixture->Get("/api/syncfiles/v1/metadata" + Root().toUtf8() + "/acc/none.txt").body,
             ErrorBody("File not found"));
}

void tst_RestFileRoutes::exportedStorage()
{
    QVERIFY(Write(Reports() + "/S-A-Report/S-A-Report.csv", "a,b\n"));
    // While this lock file exists, user-file uploads and downloads fail, sync files are not found,
    // and the tree comes back as an empty object.
    QVERIFY(Write(DevicePath::Map(QStringLiteral("/var/run/inotify-msd-lock")), ""));
    const QString source = m_work->filePath("new.txt");
    QVERIFY(Write(source, "the new file!\n"));
    const CurlResult upload =
        CurlUpload("/api/filemgr/v2/userfiles", Descriptor(Root() + "/acc/keep.txt", 14), source);
    QCOMPARE(upload.Body(), ErrorBody("Upload failed"));
    QCOMPARE(m_fixture->Get("/api/filemgr/v2/userfiles" + Root().toUtf8() + "/acc/keep.txt").body,
             ErrorBody("File read failure"));
    QCOMPARE(m_fixture->Get("/api/syncfiles/v1/userfiles" + Reports().toUtf8() + "/S-A-Report/S-A-Report.csv").body,
             ErrorBody("File not found"));
    QCOMPARE(m_fixture->Get("/api/filemgr/v2/userfiles").body, EmptyReplyBody);
    // The failed upload left keep.txt as it was.
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
}

void tst_RestFileRoutes::wrongMethods_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("reply");

    // The sync and techinfo routes answer a wrong method with "Method not allowed"; the
    // file-manager routes answer with "Error in request handler". Every answer keeps status 200
    // and a JSON type.
    const QByteArray notAllowed = ErrorBody("Method not allowed");
    const QByteArray handlerError = ErrorBody("Error in request handler");
    QTest::newRow("pending files") << QByteArray("POST") << QByteArray("/api/syncfiles/v1/pendingfiles") << notAllowed;
    QTest::newRow("all files") << QByteArray("DELETE") << QByteArray("/api/syncfiles/v1/pendingfiles/all")
                               << notAllowed;
    QTest::newRow("sync metadata") << QByteArray("PUT") << QByteArray("/api/syncfiles/v1/metadata/x") << notAllowed;
    QTest::newRow("sync file") << QByteArray("DELETE") << QByteArray("/api/syncfiles/v1/userfiles/x") << notAllowed;
    // Without a path the sync-file upload route answers.
    QTest::newRow("sync upload") << QByteArray("GET") << QByteArray("/api/syncfiles/v1/userfiles") << notAllowed;
    QTest::newRow("techinfo") << QByteArray("GET") << QByteArray("/api/v1/techinfo") << notAllowed;
    QTest::newRow("user files") << QByteArray("DELETE") << QByteArray("/api/filemgr/v2/userfiles") << handlerError;
    QTest::newRow("user metadata") << QByteArray("POST") << QByteArray("/api/filemgr/v2/metadata/x") << handlerError;
    QTest::newRow("user file") << QByteArray("PUT") << QByteArray("/api/filemgr/v2/userfiles/x") << handlerError;
}

void tst_RestFileRoutes::wrongMethods()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, reply);
    const HttpReply answer = Send(method, path);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.Header("Content-Type"), Json);
    QCOMPARE(answer.body, reply);
}

void tst_RestFileRoutes::techId_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray invalid = ErrorBody("Invalid techId");
    QTest::newRow("word") << QByteArray(R"({"techId": "tech_01"})") << EmptyReplyBody;
    // Twenty characters are accepted and twenty-one refused; the accepted rows use only ASCII
    // letters, digits and underscore.
    QTest::newRow("twenty") << QByteArray(R"({"techId": "abcdefghij0123456789"})") << EmptyReplyBody;
    QTest::newRow("empty") << QByteArray(R"({"techId": ""})") << invalid;
    QTest::newRow("twenty-one") << QByteArray(R"({"techId": "abcdefghij0123456789_"})") << invalid;
    QTest::newRow("hyphen") << QByteArray(R"({"techId": "a-b"})") << invalid;
    QTest::newRow("space") << QByteArray(R"({"techId": "a b"})") << invalid;
    // The two bytes are the UTF-8 encoding of one accented letter.
    QTest::newRow("accented letter") << QByteArray("{\"techId\": \"\xc3\xa9\"}") << invalid;
    // The raw string carries a backslash and "n", which JSON reads as a newline at the end of the
    // value.
    QTest::newRow("newline after") << QByteArray(R"({"techId": "abc\n"})") << invalid;
    QTest::newRow("number") << QByteArray(R"({"techId": 5})") << invalid;
    QTest::newRow("missing") << QByteArray("{}") << ErrorBody("Missing techId");
    // A body that is not JSON answers "Method not allowed", not an invalid-id error.
    QTest::newRow("not JSON") << QByteArray("techId=abc") << ErrorBody("Method not allowed");
}

void tst_RestFileRoutes::techId()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, reply);
    ITextSetting* setting = m_fixture->app.preferences->GetTechIdSetting();
    // Set before each request, so a refused id can be seen to leave the setting unchanged.
    setting->SetValue(QStringLiteral("before"));
    const HttpReply answer = Send("POST", "/api/v1/techinfo", body);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, reply);
    // An accepted id must be stored exactly as sent; any refusal must leave "before".
    const QString expected = reply == EmptyReplyBody
                                 ? QJsonDocument::fromJson(body).object().value("techId").toString()
                                 : QStringLiteral("before");
    QCOMPARE(setting->GetValue(), expected);
}

void tst_RestFileRoutes::acceptedTechIdIsSavedWithThePreferences()
{
    AlignmentDatabaseManager databases;
    databases.Construct(&m_fixture->app);
    // The database must be open before its preferences can be saved.
    QVERIFY(databases.GetDatabase());
    QCOMPARE(Send("POST", "/api/v1/techinfo", R"({"techId": "tech_01"})").body, EmptyReplyBody);
    // The refused id must not replace the accepted one, so the saved value is still tech_01.
    QCOMPARE(Send("POST", "/api/v1/techinfo", R"({"techId": "tech-02"})").body, ErrorBody("Invalid techId"));
    // What the shutdown does with the preferences.
    QVERIFY(databases.GetDatabase()->SavePreferences(m_fixture->app.preferences.get()));
    databases.Shutdown();

    // The stored value is read back with the sqlite3 command-line tool, apart from the program's
    // own database code.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {m_fixture->paths->GetDirectory(1).filePath("tarvell.sqlite"),
                                             QStringLiteral("SELECT UserTechId FROM Preferences;")});
    QVERIFY(sqlite.waitForFinished(30000));
    QCOMPARE(sqlite.readAllStandardOutput(), QByteArray("tech_01\n"));
}

void tst_RestFileRoutes::slowTransfersComplete()
{
    // Short limits: each transfer lasts four times longer (12 MB at 1 MB/s), but never
    // stands still that long, not even on a machine busy with other tests.
    RestServerLimits limits;
    // The request-mutex, reply and inactivity limits are all cut to three seconds, far shorter
    // than each transfer takes.
    limits.requestMutexMilliseconds = 3000;
    limits.replyMilliseconds = 3000;
    limits.inactivityMilliseconds = 3000;
    m_fixture->server->SetLimits(limits);

    const QString source = m_work->filePath("slow.bin");
    QVERIFY(Write(source, Pattern(12000000, 17)));
    const QByteArray sum = Sha256Sum(source);
    const QString target = Root() + "/acc/slow.bin";
    // "--limit-rate 1M" throttles curl's side of the upload.
    const CurlResult upload = CurlUpload("/api/filemgr/v2/userfiles", Descriptor(target, 12000000), source,
                                         {"--limit-rate", "1M"});
    QCOMPARE(upload.exitCode, 0);
    QCOMPARE(upload.Body(), EmptyReplyBody);
    QCOMPARE(Sha256Sum(target), sum);

    const CurlResult download =
        Curl({"--limit-rate", "1M", QString::fromLatin1(Url("/api/filemgr/v2/userfiles" + target.toUtf8()))});
    QCOMPARE(download.exitCode, 0);
    QCOMPARE(Sha256Sum(download.bodyPath), sum);
}

void tst_RestFileRoutes::fullDiskLeavesTheOldFile()
{
    const QString source = m_work->filePath("large.bin");
    QVERIFY(Write(source, Pattern(3000000, 23)));
    const QString target = Root() + "/acc/keep.txt";
    CurlResult upload;
    {
        // The partition fills up under the server's writes (curl runs in a process of its
        // own and writes its reply freely).
        FileSizeLimit limit(1000000);
        QVERIFY(limit.Active());
        // 3,000,000 bytes is three times the limit, so the server's write fails partway through
        // the upload.
        upload = CurlUpload("/api/filemgr/v2/userfiles", Descriptor(target, 3000000), source);
    }
    QCOMPARE(upload.exitCode, 0);
    QCOMPARE(upload.Body(), ErrorBody("Upload failed"));
    QCOMPARE(Read(target), QByteArray("the good file\n"));
    // The failed write must not leave its temporary file behind.
    QCOMPARE(FindEnding(Root(), AtomicFile::TemporarySuffix()), QStringList());
}

TARVELL_TEST_MAIN(tst_RestFileRoutes)
#include "tst_restfileroutes.moc"
