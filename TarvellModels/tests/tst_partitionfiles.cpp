// The data partition's files as the program takes them: whatever a USB host left there
// (a link out of the partition, a FIFO, a link to a device, a file larger than the limit)
// is never read through, waited on, or followed when something is removed, and a link in
// the place of one of the program's folders gives way to a real folder.
#include "AtomicFile.h"
#include "ILogManager.h"
#include "PartitionFiles.h"
#include "TarvellTest.h"
#include "TestPictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
using TestPictures::DeclaredPng;
using TestPictures::Encoded;

bool Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<gone>");
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The application log as far as the partition's clearings write to it.
class RecordingLog : public ILogManager
{
public:
    QStringList lines;
    void AppendToLog(const QString& text) override { lines << text; }
    void LogError(const QString& message, const char*, int) override { lines << message; }
    bool RemoveAllLogs() override { return true; }
};
}

class TestPartitionFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_top;
    // top/partition/reports/S1-A-Report holds the report files; top/outside lies beside the
    // partition with a canary the links point at.
    QString m_partition;
    QString m_outside;
    QString m_folder;

    QString Partition(const QString& path) const { return m_partition + path; }

private slots:
    void init()
    {
        QVERIFY(m_top.isValid());
        m_partition = m_top.path() + QStringLiteral("/partition");
        m_outside = m_top.path() + QStringLiteral("/outside");
        QDir(m_partition).removeRecursively();
        QDir(m_outside).removeRecursively();
        m_folder = Partition(QStringLiteral("/reports/S1-A-Report"));
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(Put(m_outside + QStringLiteral("/canary.db"), "stored measurements"));
        QVERIFY(Put(m_folder + QStringLiteral("/S1-A-Report.pdf"), "%PDF"));
        QVERIFY(QFile::link(m_outside + QStringLiteral("/canary.db"), m_folder + QStringLiteral("/KTX001.JPG")));
        QVERIFY(QFile::link(m_outside, Partition(QStringLiteral("/reports/Ghost-A-Report"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_folder + QStringLiteral("/zero.json")));
        QCOMPARE(::mkfifo(QFile::encodeName(m_folder + QStringLiteral("/fifo.json")).constData(), 0600), 0);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("regular file") << "S1-A-Report.pdf" << int(PartitionFiles::Kind::File);
        QTest::newRow("link to a file") << "KTX001.JPG" << int(PartitionFiles::Kind::Link);
        QTest::newRow("link to a device") << "zero.json" << int(PartitionFiles::Kind::Link);
        QTest::newRow("FIFO") << "fifo.json" << int(PartitionFiles::Kind::Other);
        QTest::newRow("missing") << "none.json" << int(PartitionFiles::Kind::Missing);
        QTest::newRow("the folder") << "." << int(PartitionFiles::Kind::Folder);
    }

    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(PartitionFiles::KindOf(m_folder + QLatin1Char('/') + name)), kind);
    }

    // Only a regular file is read, and never past the limit: a FIFO does not hold up the
    // reader, a link to /dev/zero is not read endlessly.
    void reading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("bytes");
        using R = PartitionFiles::ReadResult;
        QTest::newRow("regular") << "S1-A-Report.pdf" << qint64(4) << int(R::Read) << QByteArray("%PDF");
        QTest::newRow("larger than the limit") << "S1-A-Report.pdf" << qint64(3) << int(R::TooLarge) << QByteArray();
        QTest::newRow("empty limit, empty file") << "empty" << qint64(0) << int(R::Read) << QByteArray();
        QTest::newRow("link out of the partition") << "KTX001.JPG" << qint64(1 << 20) << int(R::NotRegular)
                                                   << QByteArray();
        QTest::newRow("link to /dev/zero") << "zero.json" << qint64(1 << 20) << int(R::NotRegular) << QByteArray();
        QTest::newRow("FIFO") << "fifo.json" << qint64(1 << 20) << int(R::NotRegular) << QByteArray();
        QTest::newRow("folder") << "." << qint64(1 << 20) << int(R::NotRegular) << QByteArray();
        QTest::newRow("missing") << "none.json" << qint64(1 << 20) << int(R::Missing) << QByteArray();
    }

    void reading()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(int, result);
        QFETCH(QByteArray, bytes);
        QVERIFY(Put(m_folder + QStringLiteral("/empty"), QByteArray()));
        QByteArray read("stale");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(int(PartitionFiles::Read(m_folder + QLatin1Char('/') + name, limit, &read)), result);
        QCOMPARE(read, bytes);
        QVERIFY(timer.elapsed() < 2000);
    }

    // Reading a piece takes only that piece of a regular file, whatever its size; what is
    // no regular file is not opened.
    void readingAPiece_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("atEnd");
        using R = PartitionFiles::ReadResult;
        QTest::newRow("the first piece") << "S1-A-Report.pdf" << qint64(0) << qint64(2) << int(R::Read)
                                         << QByteArray("%P") << false;
        QTest::newRow("the last piece") << "S1-A-Report.pdf" << qint64(2) << qint64(2) << int(R::Read)
                                        << QByteArray("DF") << true;
        QTest::newRow("longer than what is left") << "S1-A-Report.pdf" << qint64(3) << qint64(100) << int(R::Read)
                                                  << QByteArray("F") << true;
        QTest::newRow("past the end") << "S1-A-Report.pdf" << qint64(9) << qint64(4) << int(R::Read) << QByteArray()
                                      << true;
        QTest::newRow("link") << "KTX001.JPG" << qint64(0) << qint64(4) << int(R::NotRegular) << QByteArray() << false;
        QTest::newRow("link to /dev/zero") << "zero.json" << qint64(0) << qint64(4) << int(R::NotRegular)
                                           << QByteArray() << false;
        QTest::newRow("FIFO") << "fifo.json" << qint64(0) << qint64(4) << int(R::NotRegular) << QByteArray() << false;
        QTest::newRow("missing") << "none.json" << qint64(0) << qint64(4) << int(R::Missing) << QByteArray() << false;
        QTest::newRow("a negative offset") << "S1-A-Report.pdf" << qint64(-1) << qint64(4) << int(R::Failed)
                                           << QByteArray() << false;
    }

    void readingAPiece()
    {
        QFETCH(QString, name);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(int, result);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, atEnd);
        QByteArray read("stale");
        bool end = !atEnd;
        QElapsedTimer timer;
        timer.start();
        const QString path = m_folder + QLatin1Char('/') + name;
        QCOMPARE(int(PartitionFiles::ReadPiece(path, offset, length, &read, &end)), result);
        QCOMPARE(read, bytes);
        QCOMPARE(end, atEnd);
        QVERIFY(timer.elapsed() < 2000);
    }

    // A picture is taken only within its bounds: its bytes, and the pixels its header
    // declares, before anything is decoded.
    void readingAPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("format");
        using R = PartitionFiles::PictureResult;
        QImage screen(800, 480, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        const QByteArray jpeg = Encoded(screen, "JPG");
        QTest::newRow("a screenshot") << jpeg << int(R::Read) << QByteArray("jpeg");
        QTest::newRow("a PNG") << Encoded(screen, "PNG") << int(R::Read) << QByteArray("png");
        QTest::newRow("the largest side") << DeclaredPng(4096, 16) << int(R::Read) << QByteArray("png");
        QTest::newRow("a JPEG padded past 8 MiB")
            << jpeg + QByteArray(int(PartitionFiles::MaximumPictureBytes) - jpeg.size() + 1, '\0') << int(R::TooLarge)
            << QByteArray();
        QTest::newRow("a PNG declaring 30000 x 30000") << DeclaredPng(30000, 30000) << int(R::TooManyPixels)
                                                       << QByteArray();
        QTest::newRow("a side one pixel too long") << DeclaredPng(16, 4097) << int(R::TooManyPixels) << QByteArray();
        QTest::newRow("no picture") << QByteArray("%PDF-1.3") << int(R::NotAPicture) << QByteArray();
        QTest::newRow("empty") << QByteArray() << int(R::NotAPicture) << QByteArray();
    }

    void readingAPicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QByteArray, format);
        const QString path = m_folder + QStringLiteral("/KTX002.JPG");
        QVERIFY(Put(path, bytes));
        QByteArray read("stale");
        QByteArray kind("stale");
        QSize size(1, 1);
        QCOMPARE(int(PartitionFiles::ReadPicture(path, &read, &kind, &size)), result);
        QCOMPARE(kind, format);
        QCOMPARE(read, result == int(PartitionFiles::PictureResult::Read) ? bytes : QByteArray("stale"));
        QCOMPARE(size.isValid(), result == int(PartitionFiles::PictureResult::Read));
        QVERIFY(!PartitionFiles::Describe(PartitionFiles::PictureResult(result)).isEmpty());
        // What is no regular file is no picture.
        QCOMPARE(int(PartitionFiles::ReadPicture(m_folder + QStringLiteral("/KTX001.JPG"), &read)),
                 int(PartitionFiles::PictureResult::NotRegular));
    }

    // A picture handed on is taken as its name says and nothing else the toolkit can read:
    // "jpg" a JPEG, "png" a PNG, which must decode.
    void loadingAPictureAsItsNameSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        using R = PartitionFiles::PictureResult;
        QImage screen(80, 48, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        const QByteArray jpeg = Encoded(screen, "JPG");
        const QByteArray png = Encoded(screen, "PNG");
        // A GIF of one pixel, which the toolkit reads but does not write.
        const QByteArray gif = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100"
                                                   "010000020144003b");
        QTest::newRow("a JPEG as KTX") << "KTX002.JPG" << jpeg << int(R::Read);
        QTest::newRow("a PNG as TVA") << "TVA002.PNG" << png << int(R::Read);
        QTest::newRow("a small letter suffix") << "KTX002.jpg" << jpeg << int(R::Read);
        QTest::newRow("a PNG under a JPEG name") << "KTX002.JPG" << png << int(R::NotOfItsName);
        QTest::newRow("a JPEG under a PNG name") << "TVA002.PNG" << jpeg << int(R::NotOfItsName);
        QTest::newRow("a GIF under a JPEG name") << "KTX002.JPG" << gif << int(R::NotOfItsName);
        QTest::newRow("a GIF under its own name") << "KTX002.GIF" << gif << int(R::NotOfItsName);
        QTest::newRow("a BMP under a PNG name") << "TVA002.PNG" << Encoded(screen, "BMP") << int(R::NotOfItsName);
        // Its picture data overwritten, the chunks around it whole.
        QByteArray damaged = png;
        const int data = damaged.indexOf("IDAT") + 4;
        for (int i = data; i < damaged.size() - 16; ++i)
            damaged[i] = char(0x5A);
        QTest::newRow("a PNG damaged after its header") << "TVA002.PNG" << damaged << int(R::NotDecodable);
        QTest::newRow("a PNG declaring 30000 x 30000") << "TVA002.PNG" << DeclaredPng(30000, 30000)
                                                       << int(R::TooManyPixels);
    }

    void loadingAPictureAsItsNameSays()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        const QString path = m_folder + QLatin1Char('/') + name;
        QVERIFY(Put(path, bytes));
        QByteArray read("stale");
        QImage decoded(1, 1, QImage::Format_RGB32);
        QCOMPARE(int(PartitionFiles::LoadPicture(path, &read)), result);
        QCOMPARE(read, result == int(PartitionFiles::PictureResult::Read) ? bytes : QByteArray("stale"));
        QCOMPARE(int(PartitionFiles::LoadPicture(path, nullptr, nullptr, &decoded)), result);
        QCOMPARE(decoded.size(), result == int(PartitionFiles::PictureResult::Read) ? QSize(80, 48) : QSize(0, 0));
        QVERIFY(!PartitionFiles::Describe(PartitionFiles::PictureResult(result)).isEmpty());
    }

    // A removal takes the entry itself, a link as a link; in a folder that is a link, or
    // lies outside the partition, nothing is removed.
    void removal_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the partition
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("linkGone");   // the folder's entry of that name
        QTest::newRow("regular file") << "/reports/S1-A-Report" << "S1-A-Report.pdf" << true << true;
        QTest::newRow("link: the link goes") << "/reports/S1-A-Report" << "KTX001.JPG" << true << true;
        QTest::newRow("missing") << "/reports/S1-A-Report" << "none.pdf" << true << true;
        QTest::newRow("through a linked folder") << "/reports/Ghost-A-Report" << "canary.db" << true << false;
        QTest::newRow("climbing out") << "/reports/S1-A-Report/../../.." << "outside" << true << false;
        QTest::newRow("a name that climbs") << "/reports/S1-A-Report" << "../../../outside/canary.db" << false
                                            << false;
        QTest::newRow("dot-dot") << "/reports/S1-A-Report" << ".." << false << false;
        QTest::newRow("a folder is not removed") << "/reports" << "S1-A-Report" << false << false;
    }

    void removal()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, result);
        QFETCH(bool, linkGone);
        const QString path = Partition(folder) + QLatin1Char('/') + name;
        const bool wasThere = PartitionFiles::KindOf(path) != PartitionFiles::Kind::Missing;
        QCOMPARE(PartitionFiles::Remove(m_partition, Partition(folder), name), result);
        if (wasThere)
            QCOMPARE(PartitionFiles::KindOf(path) == PartitionFiles::Kind::Missing, linkGone);
        QCOMPARE(Read(m_outside + QStringLiteral("/canary.db")), QByteArray("stored measurements"));
        QVERIFY(QFileInfo(m_folder).isDir());
        // The whole-path form splits at the last "/".
        QVERIFY(PartitionFiles::Remove(m_partition, m_folder + QStringLiteral("/S1-A-Report.pdf")));
        QVERIFY(!PartitionFiles::Remove(m_partition, m_folder + QLatin1Char('/')));
    }

    // The name of one of the program's files is cleared of whatever stands there before a
    // write (MakeWay: a regular file stays, to be replaced whole) or a removal (Clear): a
    // link or FIFO goes itself, an empty folder goes, a folder holding anything is moved
    // whole to a free hidden name beside it. What a link pointed to stays. The mirror, at
    // the name of one of the program's folders (MakeFolder moving a file aside): a file
    // there is moved whole to such a name, a link or FIFO goes, and the folder is made.
    // Every clearing but of the program's own file is one line of the log.
    void clearingAName_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("after"); // the folder's entries, the fixture's others aside
        QTest::addColumn<QString>("logged");
        const QString writes = QStringLiteral("a name the program writes");
        const QString makes = QStringLiteral("a folder the program makes");
        for (const char* how : {"clear", "make way", "make folder"}) {
            const bool folder = QLatin1String(how) == QLatin1String("make folder");
            const bool write = QLatin1String(how) == QLatin1String("make way");
            const QStringList made = folder ? QStringList{"name.json"} : QStringList();
            QTest::newRow(qPrintable(QStringLiteral("%1: nothing").arg(QLatin1String(how))))
                << "nothing" << how << made << QString();
            QTest::newRow(qPrintable(QStringLiteral("%1: a file").arg(QLatin1String(how))))
                << "file" << how
                << (folder ? QStringList{".name.json.moved", "name.json"}
                           : write ? QStringList{"name.json"} : QStringList())
                << (folder ? QStringLiteral("A file stood at %1, ") + makes + QStringLiteral("; it was moved, whole, to %2")
                           : QString());
            QTest::newRow(qPrintable(QStringLiteral("%1: link").arg(QLatin1String(how))))
                << "link" << how << made
                << QStringLiteral("A link stood at %1, ") + (folder ? makes : writes) + QStringLiteral("; it was removed itself");
            QTest::newRow(qPrintable(QStringLiteral("%1: dangling link").arg(QLatin1String(how))))
                << "dangling link" << how << made
                << QStringLiteral("A link stood at %1, ") + (folder ? makes : writes) + QStringLiteral("; it was removed itself");
            QTest::newRow(qPrintable(QStringLiteral("%1: FIFO").arg(QLatin1String(how))))
                << "FIFO" << how << made
                << QStringLiteral("A FIFO, device or socket stood at %1, ") + (folder ? makes : writes) +
                       QStringLiteral("; it was removed itself");
            QTest::newRow(qPrintable(QStringLiteral("%1: empty folder").arg(QLatin1String(how))))
                << "empty folder" << how << made
                << (folder ? QString() : QStringLiteral("An empty folder stood at %1, ") + writes + QStringLiteral("; it was removed"));
            QTest::newRow(qPrintable(QStringLiteral("%1: a folder holding a file").arg(QLatin1String(how))))
                << "folder" << how << (folder ? QStringList{"name.json"} : QStringList{".name.json.moved"})
                << (folder ? QString() : QStringLiteral("A folder stood at %1, ") + writes +
                                             QStringLiteral("; it was moved, with all it holds, to %2"));
        }
    }

    void clearingAName()
    {
        QFETCH(QString, planted);
        QFETCH(QString, how);
        QFETCH(QStringList, after);
        QFETCH(QString, logged);
        RecordingLog log;
        PartitionFiles::SetLog(&log);
        const auto noLog = qScopeGuard([] { PartitionFiles::SetLog(nullptr); });
        const QString folder = Partition(QStringLiteral("/reports/S2-A-Report"));
        const QString path = folder + QStringLiteral("/name.json");
        QVERIFY(QDir().mkpath(folder));
        if (planted == "file")
            QVERIFY(Put(path, "the program's"));
        else if (planted == "link")
            QVERIFY(QFile::link(m_outside + QStringLiteral("/canary.db"), path));
        else if (planted == "dangling link")
            QVERIFY(QFile::link(m_outside + QStringLiteral("/none"), path));
        else if (planted == "FIFO")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (planted == "empty folder")
            QVERIFY(QDir().mkdir(path));
        else if (planted == "folder")
            QVERIFY(Put(path + QStringLiteral("/inner/kept"), "a USB host's"));
        if (how == "make folder")
            QVERIFY(PartitionFiles::MakeFolder(m_partition, path, PartitionFiles::FileInTheWay::MoveAside));
        else
            QVERIFY(how == "make way" ? PartitionFiles::MakeWay(m_partition, path) : PartitionFiles::Clear(m_partition, path));
        QCOMPARE(Entries(folder), after);
        const QString aside = folder + QStringLiteral("/.name.json.moved");
        QCOMPARE(log.lines, logged.isEmpty() ? QStringList() : QStringList{logged.arg(path, aside)});
        if (how == "make folder") {
            QCOMPARE(PartitionFiles::KindOf(path), PartitionFiles::Kind::Folder);
            if (planted == "file")
                QCOMPARE(Read(aside), QByteArray("the program's"));
            if (planted == "folder")
                QCOMPARE(Read(path + QStringLiteral("/inner/kept")), QByteArray("a USB host's"));
        } else {
            if (planted == "file" && how == "make way")
                QCOMPARE(Read(path), QByteArray("the program's"));
            if (planted == "folder")
                QCOMPARE(Read(aside + QStringLiteral("/inner/kept")), QByteArray("a USB host's"));
        }
        QCOMPARE(Read(m_outside + QStringLiteral("/canary.db")), QByteArray("stored measurements"));
        QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/none")));
    }

    // A folder is moved only to a name where nothing stands: an empty folder or a file a
    // USB host made at the first hidden names is neither replaced nor entered. Outside the
    // partition nothing is moved.
    void aFolderIsMovedOnlyToAFreeName()
    {
        const QString path = m_folder + QStringLiteral("/S1-A-Report.csv");
        QVERIFY(Put(path + QStringLiteral("/kept"), "third"));
        QVERIFY(QDir().mkdir(m_folder + QStringLiteral("/.S1-A-Report.csv.moved")));
        QVERIFY(Put(m_folder + QStringLiteral("/.S1-A-Report.csv.moved-2"), "a file"));
        QVERIFY(Put(m_folder + QStringLiteral("/.S1-A-Report.csv.moved-3/kept"), "second"));
        QVERIFY(PartitionFiles::Clear(m_partition, path));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(Entries(m_folder + QStringLiteral("/.S1-A-Report.csv.moved")), QStringList());
        QCOMPARE(Read(m_folder + QStringLiteral("/.S1-A-Report.csv.moved-2")), QByteArray("a file"));
        QCOMPARE(Read(m_folder + QStringLiteral("/.S1-A-Report.csv.moved-3/kept")), QByteArray("second"));
        QCOMPARE(Read(m_folder + QStringLiteral("/.S1-A-Report.csv.moved-4/kept")), QByteArray("third"));

        // Through a linked folder, or outside the partition, nothing is touched.
        QVERIFY(Put(m_outside + QStringLiteral("/S1-A-Report.csv/kept"), "outside"));
        const QString throughTheLink = Partition(QStringLiteral("/reports/Ghost-A-Report/S1-A-Report.csv"));
        QVERIFY(PartitionFiles::Clear(m_partition, throughTheLink));
        QVERIFY(PartitionFiles::Clear(m_partition, m_outside + QStringLiteral("/S1-A-Report.csv")));
        QCOMPARE(Read(m_outside + QStringLiteral("/S1-A-Report.csv/kept")), QByteArray("outside"));
        QVERIFY(!PartitionFiles::Clear(m_partition, m_folder + QStringLiteral("/..")));
    }

    // A whole-file write and an append take their name whatever stood there, never
    // writing through a link and never waiting on a FIFO.
    void writingOverWhatStandsThere_data()
    {
        QTest::addColumn<QString>("planted");
        for (const char* planted : {"nothing", "file", "dangling link", "FIFO", "folder"})
            QTest::newRow(planted) << QString::fromLatin1(planted);
    }

    void writingOverWhatStandsThere()
    {
        QFETCH(QString, planted);
        for (const bool append : {false, true}) {
            const QString name = append ? QStringLiteral("/log.txt") : QStringLiteral("/S1-A-Report.csv");
            const QString path = m_folder + name;
            if (planted == "file")
                QVERIFY(Put(path, "old;"));
            else if (planted == "dangling link")
                QVERIFY(QFile::link(m_outside + QStringLiteral("/none"), path));
            else if (planted == "FIFO")
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else if (planted == "folder")
                QVERIFY(Put(path + QStringLiteral("/kept"), "x"));
            // The temporary's name too.
            if (!append && planted == "folder")
                QVERIFY(QDir().mkdir(m_folder + QStringLiteral("/.S1-A-Report.csv.tarvell-tmp")));
            QElapsedTimer timer;
            timer.start();
            QVERIFY(append ? PartitionFiles::Append(m_partition, path, "new;")
                           : PartitionFiles::Write(m_partition, path, "new;"));
            QVERIFY(timer.elapsed() < 2000);
            QCOMPARE(Read(path), append && planted == "file" ? QByteArray("old;new;") : QByteArray("new;"));
            QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/none")));
            QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/.S1-A-Report.csv.tarvell-tmp")));
        }
        // Nothing is written through a folder that is no part of the partition (a link in
        // the report folder's place): neither whole nor appended, nor the temporary.
        const QString ghost = Partition(QStringLiteral("/reports/Ghost-A-Report"));
        QVERIFY(!PartitionFiles::Write(m_partition, ghost + QStringLiteral("/S1-A-Report.csv"), "new;"));
        QVERIFY(!PartitionFiles::Append(m_partition, ghost + QStringLiteral("/log.txt"), "new;"));
        QVERIFY(!PartitionFiles::MakeWay(m_partition, ghost + QStringLiteral("/S1-A-Report.csv")));
        {
            AtomicFile target(ghost + QStringLiteral("/S1-A-Report.pdf"), m_partition);
            QCOMPARE(target.TemporaryPath(), QString());
            QVERIFY(!target.Commit());
        }
        QCOMPARE(Entries(m_outside), QStringList{QStringLiteral("canary.db")});
        // Without a partition root nothing is cleared, and a link still is not written through.
        const QString linked = m_folder + QStringLiteral("/linked.txt");
        QVERIFY(QFile::link(m_outside + QStringLiteral("/none"), linked));
        QVERIFY(!PartitionFiles::Append(QString(), linked, "x"));
        QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/none")));
    }

    // Without a partition root nothing is confined, and so nothing is removed.
    void noRootConfinesNothing()
    {
        QVERIFY(!PartitionFiles::IsConfinedFolder(QString(), m_folder));
        QVERIFY(PartitionFiles::Remove(QString(), m_folder, QStringLiteral("S1-A-Report.pdf")));
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/S1-A-Report.pdf")));
    }

    // Where the caller names one of the program's own folders, a link in its place, or in
    // the place of one above it, gives way to a real folder (what it pointed to stays as it
    // was), and a file there goes aside whole. Anywhere else what stands there stays, and
    // said so: the program's own PDF where a path would need a folder.
    void foldersAreMadeReal()
    {
        const auto Stays = PartitionFiles::FileInTheWay::Stays;
        QVERIFY(QFile::link(m_outside, Partition(QStringLiteral("/.logs"))));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, Partition(QStringLiteral("/.logs/tarvell_logs")), Stays));
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/.logs"))), PartitionFiles::Kind::Link);
        QVERIFY(PartitionFiles::MakeFolder(m_partition, Partition(QStringLiteral("/.logs/tarvell_logs")),
                                           PartitionFiles::FileInTheWay::MoveAside));
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/.logs"))), PartitionFiles::Kind::Folder);
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/.logs/tarvell_logs"))), PartitionFiles::Kind::Folder);
        QVERIFY(PartitionFiles::MakeFolder(m_partition, Partition(QStringLiteral("/reports/Ghost-A-Report")),
                                           PartitionFiles::FileInTheWay::MoveAside));
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/reports/Ghost-A-Report"))),
                 PartitionFiles::Kind::Folder);
        QCOMPARE(QDir(m_outside).entryList(QDir::Files), QStringList{QStringLiteral("canary.db")});
        QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/tarvell_logs")));

        QVERIFY(PartitionFiles::MakeFolder(m_partition, m_partition, Stays));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, m_outside, Stays));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, m_folder + QStringLiteral("/S1-A-Report.pdf/x"), Stays));
        QCOMPARE(PartitionFiles::KindOf(m_folder + QStringLiteral("/S1-A-Report.pdf")), PartitionFiles::Kind::File);

        const QString logs = Partition(QStringLiteral("/.logs"));
        QVERIFY(QDir(logs).removeRecursively());
        QVERIFY(Put(logs, "a USB host's"));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, logs + QStringLiteral("/tarvell_logs"), Stays));
        QCOMPARE(Read(logs), QByteArray("a USB host's"));
        QVERIFY(PartitionFiles::MakeFolder(m_partition, logs + QStringLiteral("/tarvell_logs"),
                                           PartitionFiles::FileInTheWay::MoveAside));
        QCOMPARE(PartitionFiles::KindOf(logs + QStringLiteral("/tarvell_logs")), PartitionFiles::Kind::Folder);
        QCOMPARE(Read(Partition(QStringLiteral("/..logs.moved"))), QByteArray("a USB host's"));
    }
};

TARVELL_TEST_MAIN(TestPartitionFiles)
#include "tst_partitionfiles.moc"
