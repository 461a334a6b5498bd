#include "DevicePath.h"
#include "PhysicalMemory.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// The page address is a multiple of 0x1000, and the offset lies inside that page.
const quint64 RegisterPage = 0x47401000u;
const quint32 RegisterOffset = 0xC60u;

// A plain file in the test root standing in for "/dev/mem", sparse up to the given size,
// with one byte set at a physical address.
void MakeMemoryStandIn(qint64 size, quint64 address, char byte)
{
    const QString path = DevicePath::Map(QStringLiteral("/dev/mem"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    // Resizing makes the file sparse, so its large size takes no disk space and every unwritten
    // byte reads as zero.
    QVERIFY(file.resize(size));
    // An address beyond the file leaves it without the set byte.
    if (qint64(address) < size) {
        QVERIFY(file.seek(qint64(address)));
        QCOMPARE(file.write(&byte, 1), qint64(1));
    }
}
}

class TestPhysicalMemory : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QFile::remove(DevicePath::Map(QStringLiteral("/dev/mem"))); }

    void aDevelopmentHostNeverMapsMemory()
    {
        IPhysicalMemory& memory = DeviceEffects::PhysicalMemory().Get();
        // A development host gets the recording reader, never the one that maps memory.
        QVERIFY(dynamic_cast<RecordingPhysicalMemory*>(&memory));
        QVERIFY(!dynamic_cast<DevicePhysicalMemory*>(&memory));
    }

    void theRecordingMemoryRemembersEveryRead()
    {
        RecordingPhysicalMemory memory;
        ScopedEffect<IPhysicalMemory> installed(DeviceEffects::PhysicalMemory(), &memory);
        quint8 value = 0xFF;
        QCOMPARE(DeviceEffects::PhysicalMemory().Get().ReadByte(RegisterPage, RegisterOffset, &value),
                 IPhysicalMemory::Result::Read);
        // The recording reader returns 0 until SetValue is called.
        QCOMPARE(value, quint8(0));
        memory.SetValue(0x18);
        QCOMPARE(memory.ReadByte(RegisterPage, 4, &value), IPhysicalMemory::Result::Read);
        QCOMPARE(value, quint8(0x18));
        memory.SetResult(IPhysicalMemory::Result::PageNotMapped);
        value = 0x55;
        QCOMPARE(memory.ReadByte(RegisterPage, 8, &value), IPhysicalMemory::Result::PageNotMapped);
        // A refused read leaves the output byte untouched.
        QCOMPARE(value, quint8(0x55));

        const QList<RecordingPhysicalMemory::Access> accesses = memory.Accesses();
        // The refused read is recorded too, so three reads give three accesses.
        QCOMPARE(accesses.size(), 3);
        QCOMPARE(accesses[0].pageAddress, RegisterPage);
        QCOMPARE(accesses[0].offset, RegisterOffset);
        QCOMPARE(accesses[2].offset, 8u);
    }

    void theDeviceReadsTheByteOfThePage()
    {
        // The file ends exactly at the end of the register page.
        MakeMemoryStandIn(qint64(RegisterPage) + 0x1000, RegisterPage + RegisterOffset, char(0x1A));
        DevicePhysicalMemory memory;
        quint8 value = 0;
        QCOMPARE(memory.ReadByte(RegisterPage, RegisterOffset, &value), IPhysicalMemory::Result::Read);
        QCOMPARE(value, quint8(0x1A));
        QCOMPARE(memory.ReadByte(RegisterPage, RegisterOffset + 1, &value), IPhysicalMemory::Result::Read);
        // The next byte was never written and reads as zero from the sparse file.
        QCOMPARE(value, quint8(0));
    }

    void theDeviceRefusesWhatItCannotMap_data()
    {
        QTest::addColumn<bool>("deviceExists");
        QTest::addColumn<quint64>("page");
        QTest::addColumn<quint32>("offset");
        QTest::addColumn<int>("result");
        const int notOpened = int(IPhysicalMemory::Result::DeviceNotOpened);
        const int notMapped = int(IPhysicalMemory::Result::PageNotMapped);
        QTest::newRow("no device") << false << quint64(RegisterPage) << RegisterOffset << notOpened;
        // A page starting at the end of the file cannot be mapped.
        QTest::newRow("page past the end of the stand-in") << true << quint64(RegisterPage + 0x1000) << 0u
                                                           << notMapped;
        // Offset 0x1000 equals the page size, so it lies outside the page.
        QTest::newRow("offset outside the page") << true << quint64(RegisterPage) << 0x1000u << notMapped;
        // A page address that is not a multiple of the page size is refused.
        QTest::newRow("page not aligned") << true << quint64(RegisterPage + 4) << 0u << notMapped;
    }

    void theDeviceRefusesWhatItCannotMap()
    {
        QFETCH(bool, deviceExists);
        QFETCH(quint64, page);
        QFETCH(quint32, offset);
        QFETCH(int, result);
        if (deviceExists)
            MakeMemoryStandIn(qint64(RegisterPage) + 0x1000, RegisterPage + RegisterOffset, char(0x18));
        DevicePhysicalMemory memory;
        quint8 value = 0x77;
        QCOMPARE(int(memory.ReadByte(page, offset, &value)), result);
        // The output byte keeps 0x77 in every refused case.
        QCOMPARE(value, quint8(0x77));
    }
};

TARVELL_TEST_MAIN(TestPhysicalMemory)
#include "tst_physicalmemory.moc"
