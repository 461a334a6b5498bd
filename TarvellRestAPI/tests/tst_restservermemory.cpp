#include "DevicePath.h"
#include "RestServerFixture.h"
#include "SyncfileModel.h"
#include "TarvellTest.h"
#include "TestRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <unistd.h>

#include <memory>

// This test measures the program's own resident memory, so AddressSanitizer's is left
// out: it holds freed memory back (up to 256 MB) to catch late uses, and its stacks for
// catching uses after return grow with every call on each of civetweb's fifty threads.
// The other tests keep both.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=0";
}
extern "C" __attribute__((weak)) int __asan_option_detect_stack_use_after_return;

namespace
{
// An upload of the file manager's route whose file holds fileSize bytes.
QByteArray UploadRequest(const QString& target, int fileSize)
{
    const QByteArray delimiter = "--------------------------memory";
    const QByteArray descriptor =
        QJsonDocument(QJsonObject{{"fileUri", target}, {"fileSize", fileSize}}).toJson(QJsonDocument::Compact);
    QByteArray content(fileSize, Qt::Uninitialized);
    for (int i = 0; i < fileSize; ++i)
        content[i] = char('a' + i % 23);
    const QByteArray body = delimiter + "\r\nContent-Type: application/json\r\n\r\n" + descriptor + "\r\n" +
                            delimiter + "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n" +
                            delimiter + "--\r\n";
    return "POST /api/filemgr/v2/userfiles HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The resident set of this process, in bytes.
qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes; -1 when it cannot be read.
qint64 StatusBytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak of the resident memory at what is resident now; false when the
// kernel offers no reset.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
}

// The REST server's memory on the instrument's small board: the pieces of every upload
// travel in the same few buffers, so that a long run of large uploads leaves the
// resident memory where it was.
class tst_RestServerMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void memoryStaysFlatOverManyUploads();
    void reportFetchesHoldOnePieceAtATime_data();
    void reportFetchesHoldOnePieceAtATime();
};

void tst_RestServerMemory::initTestCase()
{
    // Before any server thread starts.
    if (&__asan_option_detect_stack_use_after_return)
        __asan_option_detect_stack_use_after_return = 0;
}

void tst_RestServerMemory::memoryStaysFlatOverManyUploads()
{
    // The files go to memory rather than to the disk, whose flushes would only set the
    // pace: the bound concerns the server's memory, not the partition.
    const QByteArray previousTemp = qgetenv("TMPDIR");
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    auto memoryRoot = std::make_unique<TestRoot>();
    qputenv("TMPDIR", previousTemp);
    QVERIFY(memoryRoot->IsValid());
    QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));

    {
        RestServerFixture fixture;
        QVERIFY(fixture.Start());
        const QString target = fixture.paths->GetDirectory(9).absoluteFilePath(QStringLiteral("again.bin"));
        // Three pieces each: 5 MB, 5 MB and the rest.
        const QByteArray request = UploadRequest(target, 12000000);
        const quint16 port = fixture.port;
        const int uploads = 150;

        // Once the first uploads have filled the pool's buffers, the rest add nothing.
        const int warmUp = 10;
        const qint64 before = ResidentBytes();
        qint64 warm = -1;
        const int stored = WhileServing<int>(
            [=, &warm] {
                int ok = 0;
                for (int i = 0; i < uploads; ++i) {
                    if (i == warmUp)
                        warm = ResidentBytes();
                    ok += HttpTestClient(port).Exchange(request, 30000).body == "{\n}\n" ? 1 : 0;
                }
                return ok;
            },
            600000);
        const qint64 after = ResidentBytes();

        QCOMPARE(stored, uploads);
        QCOMPARE(QFileInfo(target).size(), qint64(12000000));
        qInfo("resident memory %lld MB before, %lld MB after %d uploads and %lld MB after %d uploads of 12 MB",
              before >> 20, warm >> 20, warmUp, after >> 20, uploads);
        QVERIFY2(after - before < 30 * 1024 * 1024,
                 qPrintable(QStringLiteral("grew by %1 MB").arg((after - before) >> 20)));
        QVERIFY2(after - warm < 10 * 1024 * 1024,
                 qPrintable(QStringLiteral("grew by %1 MB after the first uploads").arg((after - warm) >> 20)));
        // No piece had a buffer of its own, and every buffer went back to the pool.
        QCOMPARE(fixture.server->PiecePool()->Made(), PieceBufferPool::DefaultCount);
        QCOMPARE(fixture.server->PiecePool()->Available(), PieceBufferPool::DefaultCount);
    }
    memoryRoot.reset();
}

void tst_RestServerMemory::reportFetchesHoldOnePieceAtATime_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("json");

    const QString syncFiles = QStringLiteral("/api/syncfiles/v1/userfiles");
    const QString userFiles = QStringLiteral("/api/filemgr/v2/userfiles");
    QTest::newRow("a PDF, sync-file route") << syncFiles << false;
    // The type of a reply is told from its first piece, and of a report file from the
    // whole file, without building the values they hold: five megabytes of "[0,0,...]"
    // would be seventy of values.
    QTest::newRow("a JSON array's beginning, sync-file route") << syncFiles << true;
    QTest::newRow("a JSON array's beginning, user-file route") << userFiles << true;
}

void tst_RestServerMemory::reportFetchesHoldOnePieceAtATime()
{
    QFETCH(QString, route);
    QFETCH(bool, json);
    // A report file far larger than the pieces the server reads, as a long site's PDF
    // with its screenshots is; sparse, so that it costs the disk nothing. Or one that
    // begins as a JSON array, "[0,0,...", for more than a piece, and ends in the zeros.
    QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
    RestServerFixture fixture;
    SyncfileModel syncFiles;
    fixture.app.syncfileModel = &syncFiles;
    syncFiles.Construct(&fixture.app);
    QVERIFY(fixture.Start());
    const qint64 size = 60000000;
    const QString folder = fixture.paths->GetDirectory(2).absoluteFilePath(QStringLiteral("SITE1-A-Report"));
    const QString report = folder + QStringLiteral("/SITE1-A-Report") + (json ? ".json" : ".pdf");
    QVERIFY(QDir().mkpath(folder));
    {
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray head = json ? "[" + QByteArray("0,").repeated(3000000) : QByteArray("%PDF-1.4\n");
        QCOMPARE(file.write(head), qint64(head.size()));
        QVERIFY(file.resize(size));
    }
    // The client runs in a process of its own: the memory measured is the server's.
    const QString url = QStringLiteral("http://127.0.0.1:%1%2%3").arg(fixture.port).arg(route, report);
    const QByteArray served = "200 " + QByteArray::number(size);
    const auto fetch = [url, served](int times) {
        return WhileServing<int>(
            [url, served, times] {
                int ok = 0;
                for (int i = 0; i < times; ++i) {
                    QProcess curl;
                    curl.start(QStringLiteral("curl"),
                               {"-s", "-o", "/dev/null", "-w", "%{http_code} %{size_download}", url});
                    if (curl.waitForFinished(60000) && curl.readAllStandardOutput() == served)
                        ++ok;
                }
                return ok;
            },
            300000);
    };
    // The first fetch fills the server's buffers for body pieces, which it keeps; the
    // later ones read every piece into them again.
    QCOMPARE(fetch(1), 1);
    if (!ResetPeak())
        QSKIP("the kernel offers no reset of the resident memory's peak");
    const qint64 before = StatusBytes("VmRSS");
    const int fetches = 3;
    QCOMPARE(fetch(fetches), fetches);
    const qint64 peak = StatusBytes("VmHWM");

    qInfo("resident memory %lld MB before and at most %lld MB during %d more fetches of a %lld MB report",
          before >> 20, peak >> 20, fetches, size / 1000000);
    QVERIFY2(peak - before < 5 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 MB").arg((peak - before) >> 20)));
    QCOMPARE(fixture.server->PiecePool()->Made(), PieceBufferPool::DefaultCount);
}

TARVELL_GUI_TEST_MAIN(tst_RestServerMemory)
#include "tst_restservermemory.moc"
