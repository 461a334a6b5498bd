/*
 * Tests CRCValidator's CRC-32 against fixed expected values, a bit-by-bit reference, zlib's crc32
 * and a second polynomial, and checks its running form over pieces, empty or null input, the kept
 * polynomial and ReflectBits. Each test builds its own validator from the polynomial in normal
 * notation, while the matching results are those of the reflected, inverted CRC-32 that the
 * reference and zlib compute. Random data comes from fixed seeds, so a failure repeats from run to
 * run.
 */
#include "CRCValidator.h"
#include "TarvellTest.h"

#include <QRandomGenerator>

#include <zlib.h>

namespace
{
// Normal, non-reflected notation; BitwiseCrc32 uses its reflected form 0xEDB88320, as the
// reflectBits row "word polynomial" confirms.
const quint32 kPolynomial = 0x04C11DB7u;

// Bit by bit, reflected form of the same polynomial: an independent reference.
quint32 BitwiseCrc32(const QByteArray& data)
{
    // Starting from all ones and inverting at the end makes empty data give ~0xFFFFFFFF = 0, which
    // noDataGivesZero expects of the validator too.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        // One step per bit, low bit first: if the low bit is set, shift right and XOR in the
        // reflected polynomial, otherwise only shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Adapts a QByteArray to the pointer-and-length call; the size is cast to unsigned, which holds
// for every size used here.
quint32 Crc(CRCValidator& validator, const QByteArray& data)
{
    return validator.CalculateCRC32(reinterpret_cast<const unsigned char*>(data.constData()),
                                    static_cast<unsigned>(data.size()));
}
}

class TestCRCValidator : public QObject
{
    Q_OBJECT

private slots:
    void knownChecksums_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("check digits") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("quick brown fox")
            << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
        QTest::newRow("one letter") << QByteArray("a") << 0xE8B7BE43u;
        // The zero-byte and 0xFF rows have non-zero results, so they would catch a missing initial
        // value or final inversion.
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0xD202EF8Du;
        QTest::newRow("32 zero bytes") << QByteArray(32, '\0') << 0x190A55ADu;
        QTest::newRow("32 0xFF bytes") << QByteArray(32, '\xff') << 0xFF6CAB0Bu;
    }

    void knownChecksums()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, crc);
        CRCValidator validator(kPolynomial);
        QCOMPARE(Crc(validator, data), crc);
    }

    void matchesBitwiseReferenceOnRandomData()
    {
        CRCValidator validator(kPolynomial);
        QRandomGenerator random(20240611);
        // Sizes include odd lengths and lengths just under and over powers of two.
        for (int size : {2, 3, 7, 64, 255, 256, 1000, 4097}) {
            QByteArray data(size, '\0');
            for (char& byte : data)
                byte = static_cast<char>(random.bounded(256));
            QCOMPARE(Crc(validator, data), BitwiseCrc32(data));
        }
    }

    void matchesZlib()
    {
        CRCValidator validator(kPolynomial);
        QRandomGenerator random(7);
        for (int size : {1, 9, 100, 4096, 65537}) {
            QByteArray data(size, '\0');
            for (char& byte : data)
                byte = static_cast<char>(random.bounded(256));
            // crc32(0L, Z_NULL, 0) gives zlib's initial value; matching zlib shows the validator
            // uses the same start and final XOR.
            const uLong zlibCrc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()),
                                        static_cast<uInt>(data.size()));
            QCOMPARE(Crc(validator, data), static_cast<quint32>(zlibCrc));
        }
        const uLong checkDigits = crc32(0L, reinterpret_cast<const Bytef*>("123456789"), 9);
        QCOMPARE(Crc(validator, "123456789"), static_cast<quint32>(checkDigits));
    }

    // A file checked in pieces of any size gives the CRC of the whole, as zlib's running
    // crc32 does; an empty piece changes nothing.
    void continuesOverPieces()
    {
        CRCValidator validator(kPolynomial);
        QRandomGenerator random(99);
        QByteArray data(200000, '\0');
        for (char& byte : data)
            byte = static_cast<char>(random.bounded(256));
        const quint32 whole = Crc(validator, data);
        for (int piece : {1, 7, 4096, 65536, 199999, 200000}) {
            // The running CRC starts at 0, as zlib's does, and each piece's result is fed into the
            // next call; the zero-length call after each piece must return crc unchanged.
            quint32 crc = 0;
            for (int at = 0; at < data.size(); at += piece) {
                // mid clips the last piece: with pieces of 7 the 200000 bytes make 28571 full
                // pieces (199997 bytes) and one of 3; pieces of 199999 leave a last piece of 1
                // byte.
                const QByteArray part = data.mid(at, piece);
                crc = validator.ContinueCRC32(crc, reinterpret_cast<const unsigned char*>(part.constData()),
                                              static_cast<unsigned>(part.size()));
                crc = validator.ContinueCRC32(crc, reinterpret_cast<const unsigned char*>(part.constData()), 0);
            }
            QCOMPARE(crc, whole);
        }
        // A null pointer returns the given CRC unchanged even when a length of 5 is passed.
        QCOMPARE(validator.ContinueCRC32(0x1234u, nullptr, 5), 0x1234u);
    }

    void noDataGivesZero()
    {
        CRCValidator validator(kPolynomial);
        const unsigned char byte = 'x';
        // Zero length, or a null pointer with any length, gives 0.
        QCOMPARE(validator.CalculateCRC32(&byte, 0), 0u);
        QCOMPARE(validator.CalculateCRC32(nullptr, 0), 0u);
        QCOMPARE(validator.CalculateCRC32(nullptr, 16), 0u);
    }

    void polynomialIsKeptAndUsed()
    {
        CRCValidator ieee(kPolynomial);
        QCOMPARE(ieee.Polynomial(), kPolynomial);
        // CRC-32C (Castagnoli) through the same table construction.
        CRCValidator castagnoli(0x1EDC6F41u);
        QCOMPARE(castagnoli.Polynomial(), 0x1EDC6F41u);
        // Only the polynomial differs from the IEEE validator, so this value shows the table is
        // built from the polynomial passed in.
        QCOMPARE(Crc(castagnoli, "123456789"), 0xE3069283u);
    }

    void reflectBits_data()
    {
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<unsigned>("reflected");
        // ReflectBits reverses the low bitCount bits and drops higher ones; bit i lands at
        // bitCount-1-i, so with 40 bits 0x100 moves to bit 31, and with 100 bits every bit lands
        // above bit 31 and is lost, giving 0; a count of 0 or below gives 0.
        QTest::newRow("count 0") << 0xFFFFFFFFu << 0 << 0u;
        QTest::newRow("negative count") << 0xFFFFFFFFu << -1 << 0u;
        QTest::newRow("one bit") << 1u << 1 << 1u;
        QTest::newRow("byte 0x01") << 0x01u << 8 << 0x80u;
        QTest::newRow("byte 0x80") << 0x80u << 8 << 0x01u;
        QTest::newRow("byte 0xB4") << 0xB4u << 8 << 0x2Du;
        QTest::newRow("higher bits ignored") << 0xF01u << 8 << 0x80u;
        QTest::newRow("nibble") << 0x3u << 4 << 0xCu;
        QTest::newRow("word bit 0") << 1u << 32 << 0x80000000u;
        QTest::newRow("word polynomial") << 0x04C11DB7u << 32 << 0xEDB88320u;
        QTest::newRow("wider than a word") << 0x100u << 40 << 0x80000000u;
        QTest::newRow("far too wide") << 0xFFFFFFFFu << 100 << 0u;
    }

    void reflectBits()
    {
        QFETCH(unsigned, value);
        QFETCH(int, bitCount);
        QFETCH(unsigned, reflected);
        // bitCount is passed as char, so every count in the table must fit one; -1 and 100 both
        // do.
        QCOMPARE(CRCValidator::ReflectBits(value, static_cast<char>(bitCount)), reflected);
    }
};

TARVELL_TEST_MAIN(TestCRCValidator)
#include "tst_crcvalidator.moc"
