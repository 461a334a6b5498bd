/*
 * Tests RestServerFileProcessor on a fresh temporary tree, rebuilt for every test: a user-files
 * root holding links that point inside and outside it, a sibling folder whose name shares the
 * root's prefix, and one known file. Uploads are multipart bodies split into DataChunk pieces: the
 * first piece goes straight to ProcessFileUploadRequest, and the rest wait beforehand on the
 * server's request queue. The checks cover path containment, the stored bytes, the folder listing
 * and the path manager's space questions. Downloads check the first piece of up to 5000000 bytes
 * and what the returned context then pushes onto the response queue. init wires the fake
 * application model before Construct is called on the file manager and the processor.
 */
#include "AtomicFile.h"
#include "DataChunk.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FileManagerModel.h"
#include "IDownloadContext.h"
#include "FileSizeLimit.h"
#include "RecordingPathManager.h"
#include "RestServerFileProcessor.h"
#include "RestServerModel.h"
#include "RestServerRequestProcessor.h"
#include "TarvellTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace
{
// The partition's budget as the real path manager keeps it, with every question asked.
class BudgetPathManager : public RecordingPathManager
{
public:
    // Records every size asked about. Queued answers are used up first; after that, storage must
    // be available and the size must fit the budget.
    bool HasSpaceFor(qint64 bytes) override
    {
        asked.append(bytes);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return storageAvailable && bytes <= budget;
    }
    // Large enough that no ordinary upload here is refused; refusedUploads lowers it.
    qint64 budget = 1000000000;
    QList<qint64> asked;
    // Answers given in turn before the budget decides.
    QList<bool> answers;
};

// No boundary parameter is passed to Upload, so the processor has to take the delimiter from the
// body's first line.
const QByteArray Delimiter = "--XyZ12";

// The headers must each end in CR LF; the "\r\n" added after them is the blank line that ends the
// header block.
QByteArray Part(const QByteArray& headers, const QByteArray& body)
{
    return Delimiter + "\r\n" + headers + "\r\n" + body + "\r\n";
}

// A multipart body as curl sends it: the descriptor, then each file part.
QByteArray Body(const QByteArray& descriptor, const QList<QByteArray>& files)
{
    QByteArray body =
        Part("Content-Disposition: form-data; name=\"d\"\r\nContent-Type: application/json\r\n", descriptor);
    for (const QByteArray& file : files)
        body += Part("Content-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n"
                     "Content-Type: application/octet-stream\r\n",
                     file);
    // The closing delimiter; the byte-length checks in the tests count this trailing "--\r\n".
    return body + Delimiter + "--\r\n";
}

// The URI and size are pasted in without escaping, so the processor's JSON parser decodes any
// escape written in them. An empty sizeMember leaves fileSize out, while "0" still declares it.
QByteArray Descriptor(const QString& fileUri, const QByteArray& sizeMember = QByteArray())
{
    QByteArray text = "{\"fileUri\":\"" + fileUri.toUtf8() + "\"";
    if (!sizeMember.isEmpty())
        text += ",\"fileSize\":" + sizeMember;
    return text + "}";
}

// Repeatable pseudo-random bytes: the seed sets the start state, and each byte is the top 8 bits
// after one linear congruential step. The same size and seed always give the same content.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", not as empty, so the zero-byte upload row still tells a
    // stored empty file from none.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry under the folder, hidden ones included, as relative paths.
QStringList Entries(const QString& folder)
{
    QStringList names;
    // Hidden and system entries are listed so that a leftover temporary shows up in comparisons.
    // Without FollowSymlinks the iterator lists the links but does not descend through them.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}
}

// Uploads through the file processor as the server hands them over: the first piece
// with the request, the rest through the request-piece queue. A file is replaced whole
// or not at all, and only inside the user files.
class tst_RestFileProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathCheck_data();
    void pathCheck();
    void requestedPath_data();
    void requestedPath();
    void boundaryLength();

    void storesTheFileHoweverTheBodyIsCut_data();
    void storesTheFileHoweverTheBodyIsCut();
    void laterFilePartReplacesTheFirst();
    void bodyCutShortStoresNothing_data();
    void bodyCutShortStoresNothing();
    void refusedUploads_data();
    void refusedUploads();
    void undeclaredSizeAsksForRoomPerStep();
    void fullDiskLeavesTheOldFile();
    void staleTemporariesAreRemoved();
    void storageExportedRefusesAtOnce();

    void downloadStartsWithOnePiece_data();
    void downloadStartsWithOnePiece();
    void downloadEndsBrokenOffWhenTheFileGoes_data();
    void downloadEndsBrokenOffWhenTheFileGoes();
    void downloadRefusals_data();
    void downloadRefusals();

private:
    // How the body of an upload ends: whole, breaking off without a last piece (the
    // client went silent), or in a last piece that the server marked cut short (the
    // client went away before the length it announced).
    enum class Ending
    {
        Whole,
        BreaksOff,
        CutShort
    };
    // Runs one upload of the body cut at the offsets given into pieces.
    bool Upload(const QByteArray& body, QList<int> cuts = {}, Ending ending = Ending::Whole)
    {
        // Cuts must rise and stay within the body. For example, cuts {30, 90} on a 200-byte body
        // give pieces of 30, 60 and 110 bytes.
        QList<QByteArray> pieces;
        int at = 0;
        for (int cut : cuts) {
            pieces << body.mid(at, cut - at);
            at = cut;
        }
        pieces << body.mid(at);
        const auto piece = [&](int i) {
            const bool last = i == pieces.size() - 1;
            // Only the final piece is flagged last, and not at all when the body breaks off, in
            // which case the processor can only end by waiting out the inactivity limit.
            auto* made = new DataChunk(pieces[i], last && ending != Ending::BreaksOff);
            made->SetCutShort(last && ending == Ending::CutShort);
            return made;
        };
        // The later pieces are queued before the call, because the processor takes them from the
        // queue while it handles the first.
        for (int i = 1; i < pieces.size(); ++i)
            m_server->RequestChunkQueue()->push_back(piece(i));
        std::unique_ptr<DataChunk> first(piece(0));
        return m_processor->ProcessFileUploadRequest(first.get());
    }
    // The user files sit one level down, so "outside" and "userfiles-evil" can lie beside them
    // inside the temporary tree.
    QString Root() const { return m_root->path() + QStringLiteral("/userfiles"); }

    std::unique_ptr<QTemporaryDir> m_root;
    BudgetPathManager m_paths;
    FakeLogManager m_log;
    std::unique_ptr<RestServerModel> m_server;
    FakeApplicationModel m_app;
    std::unique_ptr<RestServerFileProcessor> m_processor;
    std::unique_ptr<FileManagerModel> m_files;
    // Shortened, so that a body that breaks off without its last piece ends the test soon.
    RestServerLimits m_limits;
};

void tst_RestFileProcessor::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(Root() + "/acc/deep"));
    QVERIFY(QDir().mkpath(m_root->path() + "/outside"));
    // A sibling whose path begins with the root's text, to show that containment is decided per
    // path segment.
    QVERIFY(QDir().mkpath(Root() + "-evil"));
    QVERIFY(QFile::link(m_root->path() + "/outside", Root() + "/out"));
    QVERIFY(QFile::link(Root() + "/acc", Root() + "/in"));
    QVERIFY(Write(Root() + "/acc/keep.txt", "the good file\n"));
    // A fresh path manager drops the questions, answers and budget left by the previous test.
    m_paths = BudgetPathManager();
    m_paths.directory = QDir(Root());
    m_log.errors.clear();
    m_server = std::make_unique<RestServerModel>();
    // Applied before the models are built, so a body that never gets its last piece fails after
    // 300 ms.
    m_limits.inactivityMilliseconds = 300;
    m_server->SetLimits(m_limits);
    m_app.pathManager = &m_paths;
    m_app.logManager = &m_log;
    m_app.restServerModel = m_server.get();
    m_files = std::make_unique<FileManagerModel>();
    // The file manager is built from the application model and only then placed on it.
    m_files->Construct(&m_app);
    m_app.fileManagerModel = m_files.get();
    m_processor = std::make_unique<RestServerFileProcessor>();
    // Built last, once the model holds every collaborator.
    m_processor->Construct(&m_app);
}

void tst_RestFileProcessor::cleanup()
{
    // Released in reverse order of building: the processor before the models it uses, and the
    // temporary tree last.
    m_processor.reset();
    m_files.reset();
    m_server.reset();
    m_root.reset();
}

void tst_RestFileProcessor::pathCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("checked"); // relative to the root; empty when refused

    QTest::newRow("file") << "ROOT/acc/keep.txt" << "acc/keep.txt";
    QTest::newRow("new file") << "ROOT/acc/new.bin" << "acc/new.bin";
    QTest::newRow("dot segments inside") << "ROOT/acc/deep/../keep.txt" << "acc/keep.txt";
    // The root is accepted as a path; uploads to it are refused later, since it is a folder.
    QTest::newRow("root itself") << "ROOT" << ".";
    // Percent escapes are not decoded at this step, so "%2e%2e" is an ordinary folder name.
    QTest::newRow("encoded dots stay text") << "ROOT/acc/%2e%2e/x" << "acc/%2e%2e/x";
    QTest::newRow("parent") << "ROOT/../x" << "";
    QTest::newRow("parent after folders") << "ROOT/acc/deep/../../../x" << "";
    QTest::newRow("sibling sharing the prefix") << "ROOT-evil/x" << "";
    QTest::newRow("elsewhere") << "/tmp/x" << "";
    QTest::newRow("relative") << "acc/keep.txt" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("through a link out") << "ROOT/out/x" << "";
    // The dot segments are resolved as text first, so the link is never followed.
    QTest::newRow("link then parent") << "ROOT/out/../acc/keep.txt" << "acc/keep.txt";
    // Accepted, and reported as the resolved location under acc.
    QTest::newRow("link inside") << "ROOT/in/keep.txt" << "acc/keep.txt";
    QTest::newRow("backslash") << "ROOT/acc\\..\\..\\x" << "";
    QTest::newRow("NUL") << QStringLiteral("ROOT/acc/keep.txt") + QChar(0) + ".pdf" << "";
}

void tst_RestFileProcessor::pathCheck()
{
    QFETCH(QString, path);
    QFETCH(QString, checked);
    path.replace(QLatin1String("ROOT"), Root());
    // Pre-filled so that a refusal is seen to clear the output.
    QString result = QStringLiteral("untouched");
    const bool inside = m_processor->CheckFilePath(path, &result);
    QCOMPARE(inside, !checked.isEmpty());
    if (inside)
        QCOMPARE(QDir(QFileInfo(Root()).canonicalFilePath()).relativeFilePath(result), checked);
    else
        QVERIFY(result.isEmpty());
}

void tst_RestFileProcessor::requestedPath_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("path");

    const int files = int(RestServerRequestUri::FilemgrUserFilesByPath);
    QTest::newRow("file") << files << "/api/filemgr/v2/userfiles/opt/a b.txt" << "/opt/a b.txt";
    // Everything from the first '?' on is dropped.
    QTest::newRow("query cut off") << files << "/api/filemgr/v2/userfiles/opt/a?x=1?y" << "/opt/a";
    QTest::newRow("nothing after prefix") << files << "/api/filemgr/v2/userfiles" << "";
    QTest::newRow("sync file") << int(RestServerRequestUri::SyncfilesUserFilesByPath)
                               << "/api/syncfiles/v1/userfiles/r/x.pdf" << "/r/x.pdf";
    QTest::newRow("sync metadata") << int(RestServerRequestUri::SyncfilesMetadata)
                                   << "/api/syncfiles/v1/metadata/r/x.pdf" << "/r/x.pdf";
    // Dot segments are left as text here; only the path check resolves them.
    QTest::newRow("user metadata") << int(RestServerRequestUri::FilemgrUserMetadata)
                                   << "/api/filemgr/v2/metadata/r/../x" << "/r/../x";
    QTest::newRow("other route") << int(RestServerRequestUri::Info) << "/info/x" << "";
}

void tst_RestFileProcessor::requestedPath()
{
    QFETCH(int, route);
    QFETCH(QString, uri);
    QFETCH(QString, path);
    QCOMPARE(RestServerRequestProcessor::RequestedPath(RestServerRequestUri(route), uri), path);
}

void tst_RestFileProcessor::boundaryLength()
{
    const QByteArray body = "--abc\r\nrest";
    const QByteArray leadingCr = "\r\n--abc";
    const QByteArray noCr = "--abc";
    const QByteArray empty;
    // The first line "--abc" ends in CR LF, giving 5. An empty first line, a body with no CR, an
    // empty body and a null pointer all give 0.
    QCOMPARE(RestServerFileProcessor::FindBoundaryLength(&body), 5);
    QCOMPARE(RestServerFileProcessor::FindBoundaryLength(&leadingCr), 0);
    QCOMPARE(RestServerFileProcessor::FindBoundaryLength(&noCr), 0);
    QCOMPARE(RestServerFileProcessor::FindBoundaryLength(&empty), 0);
    QCOMPARE(RestServerFileProcessor::FindBoundaryLength(nullptr), 0);
}

void tst_RestFileProcessor::storesTheFileHoweverTheBodyIsCut_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("sizeMember");
    QTest::addColumn<QList<int>>("cuts"); // negative: counted from the end of the body

    QTest::newRow("one piece") << 3000 << QByteArray("3000") << QList<int>{};
    QTest::newRow("no size given") << 3000 << QByteArray() << QList<int>{};
    QTest::newRow("empty file") << 0 << QByteArray("0") << QList<int>{};
    QTest::newRow("cut in the descriptor") << 3000 << QByteArray("3000") << QList<int>{30, 90};
    // The final CR LF and delimiter split between two pieces.
    QTest::newRow("delimiter across pieces") << 3000 << QByteArray("3000") << QList<int>{-14};
    QTest::newRow("CR alone at a piece's end") << 3000 << QByteArray("3000") << QList<int>{-20};
    // Includes one-byte pieces at 200 and 201, and a last piece of a single byte.
    QTest::newRow("many pieces") << 3000 << QByteArray() << QList<int>{200, 201, 202, 1500, 2900, -3, -1};
}

void tst_RestFileProcessor::storesTheFileHoweverTheBodyIsCut()
{
    QFETCH(int, size);
    QFETCH(QByteArray, sizeMember);
    QFETCH(QList<int>, cuts);
    // Content that looks like the start of a delimiter and carries bare CRs.
    const QByteArray content = (Pattern(size, size) + "\r\n--XyZ1\r--X\r\n").left(size);
    const QByteArray body = Body(Descriptor(Root() + "/acc/new.bin", sizeMember), {content});
    for (int& cut : cuts) {
        if (cut < 0)
            cut += body.size();
    }
    QVERIFY(Upload(body, cuts));
    QCOMPARE(Read(Root() + "/acc/new.bin"), content);
    // Only the new file is added, so no temporary is left beside it.
    QCOMPARE(Entries(Root() + "/acc"), (QStringList{"deep", "keep.txt", "new.bin"}));
    QCOMPARE(m_paths.locks, 0);
}

void tst_RestFileProcessor::laterFilePartReplacesTheFirst()
{
    // Both file parts are whole; the stored file holds the second.
    QVERIFY(Upload(Body(Descriptor(Root() + "/acc/keep.txt"), {"first part", "second"})));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("second"));

    // A later part that breaks off fails the upload, and a body that did not arrive whole
    // stores nothing: the file keeps what it held, not the whole part before the broken one.
    const QByteArray body = Body(Descriptor(Root() + "/acc/keep.txt"), {"whole", "broken part"});
    // Cuts 3 bytes into the second file part, and no last piece follows.
    QVERIFY(!Upload(body.left(body.indexOf("broken") + 3), {}, Ending::BreaksOff));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("second"));
    QCOMPARE(Entries(Root() + "/acc"), (QStringList{"deep", "keep.txt"}));
}

void tst_RestFileProcessor::bodyCutShortStoresNothing_data()
{
    QTest::addColumn<QList<int>>("cuts"); // negative: counted from the end of the body
    QTest::addColumn<bool>("closingHyphens");

    QTest::newRow("one piece") << QList<int>{} << true;
    QTest::newRow("two pieces") << QList<int>{-5} << true;
    QTest::newRow("closing hyphens missing") << QList<int>{} << false;
}

void tst_RestFileProcessor::bodyCutShortStoresNothing()
{
    QFETCH(QList<int>, cuts);
    QFETCH(bool, closingHyphens);
    // The server marks the last piece of a body that stopped short of its announced
    // length; the multipart body in it may even look complete, or have its file part
    // ended by the next delimiter.
    QByteArray body = Body(Descriptor(Root() + "/acc/keep.txt"), {"new contents"});
    if (!closingHyphens)
        body.chop(int(qstrlen("--\r\n")));
    for (int& cut : cuts) {
        if (cut < 0)
            cut += body.size();
    }
    // Taken over the whole temporary tree, so a stray file anywhere, even outside the root, is
    // caught.
    const QStringList before = Entries(m_root->path());

    QVERIFY(!Upload(body, cuts, Ending::CutShort));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    QCOMPARE(Entries(m_root->path()), before);
    QCOMPARE(m_paths.locks, 0);

    // The same pieces arriving whole store the file.
    QVERIFY(Upload(body, cuts));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("new contents"));
}

void tst_RestFileProcessor::refusedUploads_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("breaksOff");

    const QString keep = "ROOT/acc/keep.txt";
    QTest::newRow("outside the user files") << Body(Descriptor("/tmp/x"), {"x"}) << false;
    QTest::newRow("parent of the root") << Body(Descriptor("ROOT/../x"), {"x"}) << false;
    QTest::newRow("sibling sharing the prefix") << Body(Descriptor("ROOT-evil/x"), {"x"}) << false;
    QTest::newRow("out through dot segments") << Body(Descriptor("ROOT/acc/../../x"), {"x"}) << false;
    QTest::newRow("into a link leading out") << Body(Descriptor("ROOT/out/x"), {"x"}) << false;
    QTest::newRow("missing folder") << Body(Descriptor("ROOT/nofolder/x"), {"x"}) << false;
    QTest::newRow("folder as target") << Body(Descriptor("ROOT/acc/deep"), {"x"}) << false;
    QTest::newRow("root as target") << Body(Descriptor("ROOT"), {"x"}) << false;
    QTest::newRow("backslash") << Body(Descriptor("ROOT/acc\\\\x"), {"x"}) << false;
    // Larger than the 100000000-byte budget that refusedUploads sets.
    QTest::newRow("size beyond the room") << Body(Descriptor(keep, "1000000000000000"), {"x"}) << false;
    QTest::newRow("negative size") << Body(Descriptor(keep, "-1"), {"x"}) << false;
    // The part holds 11 bytes against the 10 declared.
    QTest::newRow("more bytes than declared") << Body(Descriptor(keep, "10"), {"0123456789A"}) << false;
    QTest::newRow("descriptor not JSON") << Body("fileUri=ROOT/acc/keep.txt", {"x"}) << false;
    QTest::newRow("descriptor not an object") << Body("[\"ROOT/acc/keep.txt\"]", {"x"}) << false;
    // A descriptor with no file part is refused.
    QTest::newRow("descriptor alone") << Body(Descriptor(keep), {}) << false;
    // A descriptor padded past 70000 bytes is refused before the file part.
    QTest::newRow("descriptor too large")
        << Body("{\"fileUri\":\"ROOT/acc/keep.txt\",\"pad\":\"" + QByteArray(70000, 'p') + "\"}", {"x"}) << false;
    // Lines end in LF alone, so no boundary length can be found from the first line.
    QTest::newRow("no CR in the body") << QByteArray("--XyZ12\n" + Descriptor(keep) + "\n--XyZ12--") << false;
    QTest::newRow("empty body") << QByteArray() << false;
    // The parser stops at the digit in the file part's header name, so the upload fails even
    // though the body is otherwise complete.
    QTest::newRow("header name with a digit")
        << QByteArray(Part("Content-Type: application/json\r\n", Descriptor(keep)) +
                      Part("Content-Type2: x\r\n", "new contents") + Delimiter + "--\r\n")
        << false;
    const QByteArray whole = Body(Descriptor(keep), {"new contents"});
    // Keeps 5 bytes of the file contents and then breaks off.
    QTest::newRow("cut mid-file") << whole.left(whole.indexOf("new contents") + 5) << true;
}

void tst_RestFileProcessor::refusedUploads()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, breaksOff);
    m_paths.budget = 100000000;
    // Replaced in the raw body bytes, inside the JSON as well.
    body.replace("ROOT", Root().toUtf8());
    const QStringList before = Entries(m_root->path());

    QVERIFY(!Upload(body, {}, breaksOff ? Ending::BreaksOff : Ending::Whole));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    QCOMPARE(Entries(m_root->path()), before);
    QCOMPARE(m_paths.locks, 0);
}

void tst_RestFileProcessor::undeclaredSizeAsksForRoomPerStep()
{
    const QByteArray content = Pattern(12000000, 7);
    const QByteArray body = Body(Descriptor(Root() + "/acc/big.bin"), {content});
    QVERIFY(Upload(body, {5000000, 10000000}));
    QCOMPARE(Read(Root() + "/acc/big.bin"), content);
    // The descriptor's (absent) size, then one question for each further 5 MB.
    QCOMPARE(m_paths.asked, (QList<qint64>{0, 5000000, 5000000, 5000000}));

    // The room runs out after the first step: the new file is refused, the old one stays.
    m_paths.asked.clear();
    // The descriptor's question and the first step pass; the second step is refused, so three
    // questions are asked.
    m_paths.answers = {true, true, false};
    const QByteArray second = Body(Descriptor(Root() + "/acc/big.bin"), {Pattern(12000000, 8)});
    QVERIFY(!Upload(second, {5000000, 10000000}));
    QCOMPARE(m_paths.asked.size(), 3);
    QCOMPARE(Read(Root() + "/acc/big.bin"), content);
    QCOMPARE(Entries(Root() + "/acc"), (QStringList{"big.bin", "deep", "keep.txt"}));
}

void tst_RestFileProcessor::fullDiskLeavesTheOldFile()
{
    const QString target = Root() + "/acc/keep.txt";
    const QByteArray body = Body(Descriptor(target), {Pattern(200000, 3)});
    {
        // While the limit object lives, writing past 100000 bytes fails, so the 200000-byte
        // pattern cannot be written in full.
        FileSizeLimit limit(100000);
        QVERIFY(limit.Active());
        QVERIFY(!Upload(body));
    }
    QCOMPARE(Read(target), QByteArray("the good file\n"));
    QCOMPARE(Entries(Root() + "/acc"), (QStringList{"deep", "keep.txt"}));
}

void tst_RestFileProcessor::staleTemporariesAreRemoved()
{
    // Left by an upload that a kill interrupted.
    const QString stale = AtomicFile::TemporaryPathFor(Root() + "/acc/old.bin");
    QVERIFY(Write(stale, Pattern(1000, 1)));
    QVERIFY(Upload(Body(Descriptor(Root() + "/acc/keep.txt"), {"replaced"})));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("replaced"));
    QVERIFY(!QFileInfo::exists(stale));
}

void tst_RestFileProcessor::storageExportedRefusesAtOnce()
{
    m_paths.storageAvailable = false;
    QVERIFY(!Upload(Body(Descriptor(Root() + "/acc/keep.txt"), {"replaced"})));
    QCOMPARE(Read(Root() + "/acc/keep.txt"), QByteArray("the good file\n"));
    QCOMPARE(m_paths.locks, 0);
    // Refused before any storage lock is asked for.
    QVERIFY(!m_paths.calls.contains(QStringLiteral("LockStorage")));
}

void tst_RestFileProcessor::downloadStartsWithOnePiece_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("more"); // a download context follows

    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one byte") << 1 << false;
    // 5000000 bytes fit the first piece exactly; one byte more needs a context for the rest.
    QTest::newRow("exactly one piece") << 5000000 << false;
    QTest::newRow("one byte more") << 5000001 << true;
}

void tst_RestFileProcessor::downloadStartsWithOnePiece()
{
    QFETCH(int, size);
    QFETCH(bool, more);
    const QByteArray content = Pattern(size, 9);
    QVERIFY(Write(Root() + "/acc/file.bin", content));
    DataChunk* first = nullptr;
    IDownloadContext* context = nullptr;
    // 42 is the sequence number that the later pieces carry.
    QVERIFY(m_processor->ProcessFileDownloadRequest(Root() + "/acc/file.bin", &first, &context, 42));
    std::unique_ptr<DataChunk> firstOwned(first);
    std::unique_ptr<IDownloadContext> contextOwned(context);
    QCOMPARE(first->LastChunk(), !more);
    QVERIFY(first->Data() == content.left(5000000));
    QCOMPARE(context != nullptr, more);
    QCOMPARE(m_paths.locks, 0);
    if (!more)
        return;

    // Pushes the rest onto the response queue; for 5000001 bytes that is one last piece of a
    // single byte.
    context->SendExtraDownloadContent();
    DataChunk* rest = nullptr;
    QVERIFY(m_server->ResponseChunkQueue()->TryTakeFront(&rest));
    std::unique_ptr<DataChunk> restOwned(rest);
    QVERIFY(rest->LastChunk());
    QCOMPARE(rest->Sequence(), quint64(42));
    QVERIFY(rest->Data() == content.mid(5000000));
}

void tst_RestFileProcessor::downloadEndsBrokenOffWhenTheFileGoes_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("removed") << "removed";
    QTest::newRow("cut short") << "cut short";
    QTest::newRow("storage exported") << "exported";
}

void tst_RestFileProcessor::downloadEndsBrokenOffWhenTheFileGoes()
{
    QFETCH(QString, change);
    const QString path = Root() + "/acc/file.bin";
    QVERIFY(Write(path, Pattern(12000000, 4)));
    DataChunk* first = nullptr;
    IDownloadContext* context = nullptr;
    QVERIFY(m_processor->ProcessFileDownloadRequest(path, &first, &context));
    std::unique_ptr<DataChunk> firstOwned(first);
    std::unique_ptr<IDownloadContext> contextOwned(context);
    QVERIFY(context);

    if (change == "removed")
        QVERIFY(QFile::remove(path));
    else if (change == "cut short")
        QVERIFY(QFile::resize(path, 7000000));
    else
        m_paths.storageAvailable = false;
    // The transfer is started before the context sends, as the server does.
    m_server->ResponseChunkQueue()->StartTransfer();
    context->SendExtraDownloadContent();
    // No last piece ever comes: the server thread sees the transfer given up and closes
    // the connection without the body's end.
    DataChunk* piece = nullptr;
    while (m_server->ResponseChunkQueue()->TryTakeFront(&piece)) {
        const bool last = piece->LastChunk();
        delete piece;
        QVERIFY(!last);
    }
    QVERIFY(m_server->ResponseChunkQueue()->TransferAbandoned());
}

void tst_RestFileProcessor::downloadRefusals_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing") << "ROOT/acc/none.bin";
    QTest::newRow("folder") << "ROOT/acc/deep";
    QTest::newRow("outside") << "ROOT/../outside/x";
    QTest::newRow("through a link") << "ROOT/out/x";
}

void tst_RestFileProcessor::downloadRefusals()
{
    QFETCH(QString, path);
    // The outside file exists, so the refusal comes from where the path leads, not from a missing
    // file.
    QVERIFY(Write(m_root->path() + "/outside/x", "outside"));
    path.replace("ROOT", Root());
    // Both outputs are pre-set to non-null values to show that a refusal clears them.
    DataChunk* first = reinterpret_cast<DataChunk*>(1);
    IDownloadContext* context = reinterpret_cast<IDownloadContext*>(1);
    QVERIFY(!m_processor->ProcessFileDownloadRequest(path, &first, &context));
    QVERIFY(!first);
    QVERIFY(!context);
    QCOMPARE(m_paths.locks, 0);
}

TARVELL_TEST_MAIN(tst_RestFileProcessor)
#include "tst_restfileprocessor.moc"
