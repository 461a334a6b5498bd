/*
 * Checks DevicePath::Map against a table of roots set through TARVELL_ROOT, using both the QString
 * and the 8-bit overloads. Absolute paths are placed under the root, while relative paths, paths
 * already under the root and an empty or "/" root leave the path unchanged. Further tests cover a
 * null 8-bit path and show that the test's own root is never taken for the instrument.
 */
#include "DevicePath.h"
#include "TarvellTest.h"

class TestDevicePath : public QObject
{
    Q_OBJECT

private slots:
    void mapsUnderRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mapped");

        // A QString() root sets TARVELL_ROOT to an empty value, which counts as the instrument.
        QTest::newRow("instrument: unset root") << QString() << "/dev/i2c-3" << "/dev/i2c-3";
        QTest::newRow("root slash is the instrument") << "/" << "/etc/Tarvell/buzzer.cfg" << "/etc/Tarvell/buzzer.cfg";
        QTest::newRow("sysfs under root") << "/tmp/r" << "/sys/class/backlight/b/brightness"
                                          << "/tmp/r/sys/class/backlight/b/brightness";
        // Trailing slashes of the root are dropped, so no double slash appears in the result.
        QTest::newRow("trailing slashes of root") << "/tmp/r//" << "/var/run/tarvell-msd-lock"
                                                  << "/tmp/r/var/run/tarvell-msd-lock";
        QTest::newRow("relative path unchanged") << "/tmp/r" << "reports/x.pdf" << "reports/x.pdf";
        // A path already under the root is not prefixed a second time.
        QTest::newRow("already mapped") << "/tmp/r" << "/tmp/r/etc/x" << "/tmp/r/etc/x";
        // The root only matches up to a path separator: "/tmp/rx" shares the text "/tmp/r" but is
        // not under it, so it is prefixed.
        QTest::newRow("sibling of root is not under it") << "/tmp/r" << "/tmp/rx/etc" << "/tmp/r/tmp/rx/etc";
    }

    void mapsUnderRoot()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, mapped);
        // The test's own root is saved and put back afterwards, so that later tests still run
        // under it.
        const QByteArray saved = qgetenv("TARVELL_ROOT");
        qputenv("TARVELL_ROOT", root.toLocal8Bit());
        QCOMPARE(DevicePath::Map(path), mapped);
        QCOMPARE(DevicePath::Map(path.toLocal8Bit().constData()), mapped.toLocal8Bit());
        qputenv("TARVELL_ROOT", saved);
    }

    // A null 8-bit path maps to an empty array instead of being dereferenced.
    void nullEightBitPathMapsToEmpty() { QVERIFY(DevicePath::Map(static_cast<const char*>(nullptr)).isEmpty()); }

    void testRootIsNeverTheInstrument()
    {
        // Every test runs in its own temporary root, so the real effects stay off
        // even when the host happens to have a hardware revision file.
        QVERIFY(!DevicePath::Root().isEmpty());
        // A non-empty root keeps IsInstrument false.
        QVERIFY(!DevicePath::IsInstrument());
    }
};

TARVELL_TEST_MAIN(TestDevicePath)
#include "tst_devicepath.moc"
