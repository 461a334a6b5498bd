/*
 * Checks how RevisionManager turns the board revision file into a hardware code, power-button pin
 * and MCU answers. Each case writes, removes or blocks the file under the test root, then builds a
 * manager and calls Construct. The table-driven test covers contents that parse, contents that are
 * refused and contents that are cut off. The other tests cover a missing file, an unreadable one,
 * and a file that changes after Construct.
 */
#include "DevicePath.h"
#include "RevisionManager.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// DevicePath::Map redirects this device-tree path into the test root, so the helpers never touch
// the host's real file.
const QString RevisionFile = QStringLiteral("/proc/device-tree/hardware,revision");

// Puts the revision file in the test root: absent, with the given bytes, or a folder in
// its place (a file that exists but cannot be read as one).
void RemoveRevisionFile()
{
    const QString path = DevicePath::Map(RevisionFile);
    // Both removals are needed: QFile::remove leaves a folder standing, and
    // MakeRevisionFileUnreadable puts a folder here.
    QFile::remove(path);
    QDir(path).removeRecursively();
}

void WriteRevisionFile(const QByteArray& contents)
{
    // Clearing first matters because a folder left at the path would make the open below fail.
    RemoveRevisionFile();
    const QString path = DevicePath::Map(RevisionFile);
    // A fresh test root may lack the parent folders, so they are created before the file is
    // opened.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write would leave the manager reading different bytes from the ones the row names.
    QCOMPARE(file.write(contents), qint64(contents.size()));
}

void MakeRevisionFileUnreadable()
{
    RemoveRevisionFile();
    // A folder at the path exists but cannot be opened as a file, which the manager treats as
    // unrecognised.
    QVERIFY(QDir().mkpath(DevicePath::Map(RevisionFile)));
}
}

class TestRevisionManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs cleanup after every test function and every data row, so no row inherits the
    // previous row's file.
    void cleanup() { RemoveRevisionFile(); }

    void theRevisionFileGivesTheCode_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("powerButton");
        // Only contents 8, 9 and 10 yield a code and the power button. "10" maps to code 11, while
        // contents "11" yield 0.
        QTest::newRow("revision 8") << QByteArray("8\n") << 8 << true;
        QTest::newRow("revision 9") << QByteArray("9") << 9 << true;
        QTest::newRow("revision 10 is code 11") << QByteArray("10\n") << 11 << true;
        QTest::newRow("leading blanks") << QByteArray("  9\n") << 9 << true;
        QTest::newRow("older board") << QByteArray("7\n") << 0 << false;
        QTest::newRow("code 11 is not a board revision") << QByteArray("11") << 0 << false;
        QTest::newRow("negative") << QByteArray("-8") << 0 << false;
        QTest::newRow("no number") << QByteArray("rev-b\n") << 0 << false;
        QTest::newRow("empty file") << QByteArray() << 0 << false;
        QTest::newRow("beyond int") << QByteArray("99999999999999") << 0 << false;
        // Only the first 16 bytes count: the number starts too late.
        QTest::newRow("number past the bytes read") << QByteArray(16, ' ') + "8" << 0 << false;
    }

    void theRevisionFileGivesTheCode()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, code);
        QFETCH(bool, powerButton);
        WriteRevisionFile(contents);

        RevisionManager manager;
        QCOMPARE(int(manager.GetHardwareRevision()), 0); // nothing read before Construct
        manager.Construct(nullptr);
        QCOMPARE(int(manager.GetHardwareRevision()), code);

        int pin = -1;
        QCOMPARE(manager.GetPowerButtonPin(&pin), powerButton);
        // The pin is written only on success, so it stays -1 when no power button is reported.
        QCOMPARE(pin, powerButton ? 7 : -1);
        int a = 0, b = 0, c = 0;
        QCOMPARE(manager.QueryGpioPins(&a, &b, &c), powerButton);
        // A null out-pointer makes the query fail even on boards that have the pins.
        QCOMPARE(manager.QueryGpioPins(&a, nullptr, &c), false);
        QCOMPARE(manager.GetPowerButtonPin(nullptr), false);

        // No board carries the power-management MCU: its link never runs.
        QVERIFY(!manager.IsMcuPresent());
        bool valid = true;
        QCOMPARE(manager.MCULinkPort(&valid), QStringLiteral("/dev/null"));
        QVERIFY(!valid);
        int reset = -1, boot0 = -1;
        QVERIFY(!manager.GetMcuResetPins(&reset, &boot0));
        QCOMPARE(reset, -1);
        QCOMPARE(boot0, -1);
    }

    void aMissingRevisionFileIsADevelopmentHost()
    {
        RemoveRevisionFile();
        RevisionManager manager;
        manager.Construct(nullptr);
        QCOMPARE(manager.GetHardwareRevision(), HardwareRevisionDevelopmentHost);
        QCOMPARE(RevisionManager::ReadHardwareRevision(), HardwareRevisionDevelopmentHost);

        bool valid = true;
        // On a development host the port name still differs, but valid is cleared. With no valid
        // pointer the name falls back to /dev/null.
        QCOMPARE(manager.MCULinkPort(&valid), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!valid);
        QCOMPARE(manager.MCULinkPort(nullptr), QStringLiteral("/dev/null"));
        int pin = -1;
        QVERIFY(!manager.GetPowerButtonPin(&pin));
        QCOMPARE(pin, -1);
    }

    void anUnreadableRevisionFileIsUnrecognised()
    {
        MakeRevisionFileUnreadable();
        RevisionManager manager;
        manager.Construct(nullptr);
        QCOMPARE(manager.GetHardwareRevision(), HardwareRevisionUnrecognised);
        int pin = -1;
        QVERIFY(!manager.GetPowerButtonPin(&pin));
    }

    void theCodeIsReadOnceAtConstruct()
    {
        WriteRevisionFile("9\n");
        RevisionManager manager;
        manager.Construct(nullptr);
        // After Construct, rewriting or removing the file leaves the cached code unchanged.
        WriteRevisionFile("8\n");
        QCOMPARE(manager.GetHardwareRevision(), HardwareRevision9);
        RemoveRevisionFile();
        QCOMPARE(manager.GetHardwareRevision(), HardwareRevision9);
    }
};

TARVELL_TEST_MAIN(TestRevisionManager)
#include "tst_revisionmanager.moc"
