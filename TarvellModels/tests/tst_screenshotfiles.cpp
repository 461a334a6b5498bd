#include "ScreenshotFiles.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace
{
bool Put(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4;
}
}

class TestScreenshotFiles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;

private slots:
    // A report folder with a screenshot, a link to it, a link to nothing, a folder of a
    // screenshot's name and a screenshot named in lower case.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_folder = m_dir->path() + QStringLiteral("/S1-A-Report");
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(Put(m_folder + QStringLiteral("/KTX001.JPG")));
        QVERIFY(Put(m_folder + QStringLiteral("/ktx004.jpg")));
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/KTX003.JPG")));
        QCOMPARE(::symlink("KTX001.JPG", QFile::encodeName(m_folder + QStringLiteral("/KTX005.JPG")).constData()), 0);
        QCOMPARE(::symlink("KTX999.JPG", QFile::encodeName(m_folder + QStringLiteral("/KTX006.JPG")).constData()), 0);
    }

    // The answers within a scope are those of the file system, links not followed.
    void answersAsTheDiskDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("a screenshot") << "KTX001.JPG" << int(ScreenshotFiles::Kind::File);
        QTest::newRow("none") << "KTX002.JPG" << int(ScreenshotFiles::Kind::Missing);
        QTest::newRow("a folder") << "KTX003.JPG" << int(ScreenshotFiles::Kind::Other);
        QTest::newRow("only in lower case") << "KTX004.JPG" << int(ScreenshotFiles::Kind::Missing);
        QTest::newRow("in lower case") << "ktx004.jpg" << int(ScreenshotFiles::Kind::File);
        // A link is no screenshot, whatever it points to: none is taken through one.
        QTest::newRow("a link to a screenshot") << "KTX005.JPG" << int(ScreenshotFiles::Kind::Other);
        QTest::newRow("a link to nothing") << "KTX006.JPG" << int(ScreenshotFiles::Kind::Other);
        QTest::newRow("a path") << "../S1-A-Report/KTX001.JPG" << int(ScreenshotFiles::Kind::File);
    }

    void answersAsTheDiskDoes()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const auto expected = static_cast<ScreenshotFiles::Kind>(kind);
        QCOMPARE(ScreenshotFiles::Look(m_folder, name), expected);
        ScreenshotFiles::Scope scope;
        // Asked twice: once listed, once remembered.
        QCOMPARE(ScreenshotFiles::Look(m_folder, name), expected);
        QCOMPARE(ScreenshotFiles::Look(m_folder, name), expected);
        QCOMPARE(ScreenshotFiles::Exists(m_folder, name), expected != ScreenshotFiles::Kind::Missing);
        QCOMPARE(ScreenshotFiles::IsFile(m_folder, name), expected == ScreenshotFiles::Kind::File);
    }

    // A scope keeps its answers until it ends, also those of a nested scope; after it
    // the disk answers again. A folder that is not there holds nothing.
    void answersLastAsLongAsTheScope()
    {
        const QString gone = m_folder + QStringLiteral("/KTX001.JPG");
        const QString added = m_folder + QStringLiteral("/KTX007.JPG");
        {
            ScreenshotFiles::Scope save;
            QVERIFY(ScreenshotFiles::IsFile(m_folder, QStringLiteral("KTX001.JPG")));
            QVERIFY(!ScreenshotFiles::Exists(m_folder, QStringLiteral("KTX007.JPG")));
            QVERIFY(!ScreenshotFiles::Exists(m_dir->path() + QStringLiteral("/S2-A-Report"),
                                             QStringLiteral("KTX001.JPG")));
            QVERIFY(QFile::remove(gone));
            QVERIFY(Put(added));
            {
                ScreenshotFiles::Scope report;
                QVERIFY(ScreenshotFiles::IsFile(m_folder, QStringLiteral("KTX001.JPG")));
            }
            QVERIFY(ScreenshotFiles::IsFile(m_folder, QStringLiteral("KTX001.JPG")));
            QVERIFY(!ScreenshotFiles::Exists(m_folder, QStringLiteral("KTX007.JPG")));
        }
        QVERIFY(!ScreenshotFiles::Exists(m_folder, QStringLiteral("KTX001.JPG")));
        QVERIFY(ScreenshotFiles::IsFile(m_folder, QStringLiteral("KTX007.JPG")));
        ScreenshotFiles::Scope next;
        QVERIFY(!ScreenshotFiles::Exists(m_folder, QStringLiteral("KTX001.JPG")));
        QVERIFY(ScreenshotFiles::IsFile(m_folder, QStringLiteral("KTX007.JPG")));
    }
};

TARVELL_TEST_MAIN(TestScreenshotFiles)

#include "tst_screenshotfiles.moc"
