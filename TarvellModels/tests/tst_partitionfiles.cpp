// The data partition's files as the program takes them: whatever a USB host left there
// (a link out of the partition, a FIFO, a link to a device, a file larger than the limit)
// is never read through, waited on, or followed when something is removed, and a link in
// the place of one of the program's folders gives way to a real folder.
#include "PartitionFiles.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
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

    // Without a partition root nothing is confined, and so nothing is removed.
    void noRootConfinesNothing()
    {
        QVERIFY(!PartitionFiles::IsConfinedFolder(QString(), m_folder));
        QVERIFY(PartitionFiles::Remove(QString(), m_folder, QStringLiteral("S1-A-Report.pdf")));
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/S1-A-Report.pdf")));
    }

    // A link in the place of a folder, or of one above it, gives way to a real folder; what
    // it pointed to stays as it was. A file in a folder's place is left, and said so.
    void foldersAreMadeReal()
    {
        QVERIFY(QFile::link(m_outside, Partition(QStringLiteral("/.logs"))));
        QVERIFY(PartitionFiles::MakeFolder(m_partition, Partition(QStringLiteral("/.logs/tarvell_logs"))));
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/.logs"))), PartitionFiles::Kind::Folder);
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/.logs/tarvell_logs"))), PartitionFiles::Kind::Folder);
        QVERIFY(PartitionFiles::MakeFolder(m_partition, Partition(QStringLiteral("/reports/Ghost-A-Report"))));
        QCOMPARE(PartitionFiles::KindOf(Partition(QStringLiteral("/reports/Ghost-A-Report"))),
                 PartitionFiles::Kind::Folder);
        QCOMPARE(QDir(m_outside).entryList(QDir::Files), QStringList{QStringLiteral("canary.db")});
        QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/tarvell_logs")));

        QVERIFY(PartitionFiles::MakeFolder(m_partition, m_partition));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, m_outside));
        QVERIFY(!PartitionFiles::MakeFolder(m_partition, m_folder + QStringLiteral("/S1-A-Report.pdf/x")));
        QCOMPARE(PartitionFiles::KindOf(m_folder + QStringLiteral("/S1-A-Report.pdf")), PartitionFiles::Kind::File);
    }
};

TARVELL_TEST_MAIN(TestPartitionFiles)
#include "tst_partitionfiles.moc"
