/*
 * Checks QtJson's indented serialiser against QtJsonReference byte for byte, its MD5 of those
 * bytes, and the Extent it reports for a value. CompareExtent is the shared check: the Extent's
 * byte count must equal the size of the indented bytes, and its value count must equal what a
 * JsonDocumentCheck counts while reading them. BytesAt(1) must give the size of the same value
 * written one level deeper. Fixed documents, numbers and keys set in code, and 300 random
 * documents from a fixed seed all pass through these checks.
 */
#include "QtJson.h"
#include "JsonDocumentCheck.h"
#include "QtJsonReference.h"
#include "TarvellTest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>

class TestQtJson : public QObject
{
    Q_OBJECT

private slots:
    void indentedBytesEqualTheReference_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("job") << QByteArray(
            R"({"workflow":{"workOrderId":"WO1","techInfo":{"techId":"T"},"date":"2019-03-01T10:00:00Z"},)"
            R"("tests":[{"type":"AntennaAlign","testPlanIndex":0,"configuration":{"siteId":"S1","sector":"A",)"
            R"("antenna":"2","target":{"azimuth":120.5,"tilt":-2,"roll":0.1}}}],"jobModifiedOn":""})");
        QTest::newRow("empty containers at every level") << QByteArray(R"({"a":{},"b":[],"c":[[],{},[{}]],"d":{"e":{}}})");
        QTest::newRow("empty top") << QByteArray("{}");
        QTest::newRow("array top") << QByteArray(R"([1,"x",null,true,false,[]])");
        // Covers every short escape, escaped control characters, a raw 0x7f, non-ASCII text, the
        // line separator and an escaped surrogate pair.
        QTest::newRow("escapes") << QByteArray(
            "{\"s\":\"quote \\\" backslash \\\\ slash / tab \\t nl \\n cr \\r bs \\b ff \\f "
            "ctl \\u0001\\u001f del \x7f e \\u00e9 euro \\u20ac line \\u2028 emoji \\ud83d\\ude00\"}");
        // Includes integers past the 53-bit exact range, the extremes of 64-bit signed and
        // unsigned integers, the largest finite double and the smallest subnormal.
        QTest::newRow("numbers") << QByteArray(
            "[0,-0,1,-1,100,328.083989501,3.28083989501,0.1,0.0001,0.00001,1.5e-7,1e6,1e15,9007199254740993,"
            "1e16,1e17,1e19,2e19,1e21,123456789012345678,1.7976931348623157e308,5e-324,-2.5,12345678901.5,"
            "4294967296,-9223372036854775808,18446744073709551615,1e300,0.000123]");
    }

    void indentedBytesEqualTheReference()
    {
        QFETCH(QByteArray, json);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        QVERIFY(!document.isNull());
        // The parsed top level is either an object or an array, and Indented has an overload for
        // each.
        const QByteArray ours = document.isObject() ? QtJson::Indented(document.object()) : QtJson::Indented(document.array());
        const QByteArray reference = QtJsonReference::IndentedText(json);
        // Keeps two empty results from passing the comparison as equal.
        QVERIFY2(!reference.isEmpty(), "the reference serialiser did not run");
        QCOMPARE(ours, reference);
        CompareExtent(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    }

    void extentIsThatOfTheIndentedBytes()
    {
        // Documents of every kind of value, nested up to a dozen deep, with numbers of every
        // size and strings of every kind of character, surrogates without partners among
        // them: the extent counted is that of the bytes the toolkit writes.
        QRandomGenerator random(20261215);
        for (int round = 0; round < 300; ++round) {
            const QJsonValue value = RandomValue(random, 0);
            // Scalars are wrapped in a one-element array because only objects and arrays are
            // written as documents here.
            CompareExtent(value.isObject() ? value : QJsonValue(QJsonArray{value}));
        }
    }

    void numbersSetInCodeEqualTheReference()
    {
        // Numbers as the program sets them, not as a parser read them.
        QJsonArray numbers;
        // Powers of ten from 1e-12 to 1e24, each also scaled by -1.25 and by one third to give
        // long mantissas.
        for (int exponent = -12; exponent <= 24; ++exponent) {
            numbers.append(std::pow(10.0, exponent));
            numbers.append(-1.25 * std::pow(10.0, exponent));
            numbers.append(1.0 / 3.0 * std::pow(10.0, exponent));
        }
        // Non-finite values are included so both serialisers must agree on how they are written.
        numbers.append(std::numeric_limits<double>::quiet_NaN());
        numbers.append(std::numeric_limits<double>::infinity());
        numbers.append(qint64(1) << 60);
        numbers.append(100.0 / 3.28083989501);
        QCOMPARE(QtJson::Indented(numbers), QtJsonReference::Indented(numbers));
    }

    void keysSetInCodeAreOrderedByUtf16CodeUnit()
    {
        // A character beyond the 16-bit range is written as a surrogate pair, which sorts
        // before the last characters of the 16-bit range.
        QJsonObject object;
        object.insert(QString(QChar(0xff21)), 1);
        object.insert(QString::fromUcs4(U"\U0001F600"), 2);
        object.insert(QStringLiteral("Z"), 3);
        object.insert(QStringLiteral("a"), 4);
        object.insert(QString(QChar(0xe9)), 5);
        object.insert(QString(), 6);
        const QByteArray ours = QtJson::Indented(object);
        QCOMPARE(ours, QtJsonReference::Indented(object));
        // U+1F600 is stored as the code units D83D DE00, which sort before FF21, so its UTF-8
        // bytes come first in the output even though its code point is larger.
        QVERIFY(ours.indexOf("\xf0\x9f\x98\x80") < ours.indexOf("\xef\xbc\xa1"));
    }

    void md5IsOfTheIndentedBytes()
    {
        const QJsonObject object{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("x")}};
        const QByteArray bytes = QtJson::Indented(object);
        // Keys come out sorted although b was inserted first, with four-space indentation and a
        // final newline.
        QCOMPARE(bytes, QByteArray("{\n    \"a\": \"x\",\n    \"b\": 1\n}\n"));
        const QString md5 = QtJson::IndentedMd5(object);
        QCOMPARE(md5, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
        QCOMPARE(md5, QtJsonReference::Md5(object));
        // The digest is lowercase and 32 hexadecimal digits long.
        QCOMPARE(md5, md5.toLower());
        QCOMPARE(md5.size(), 32);
    }

private:
    // The extent against the toolkit's own indented bytes and the check's count of them.
    static void CompareExtent(const QJsonValue& value)
    {
        const QByteArray bytes = value.isObject() ? QtJson::Indented(value.toObject()) : QtJson::Indented(value.toArray());
        const QtJson::Extent extent = QtJson::IndentedExtent(value);
        QCOMPARE(extent.DocumentBytes(), qint64(bytes.size()));
        JsonDocumentCheck check;
        // Feed must accept every byte, and Complete must then report one whole document.
        QVERIFY(check.Feed(bytes) && check.Complete());
        QCOMPARE(extent.values, check.Values());
        // One level deeper, as the element of an array.
        const QByteArray nested = QtJson::Indented(QJsonArray{value});
        // Wrapping adds 9 bytes around the value written at depth 1: an opening bracket and
        // newline, four spaces of indent, the newline after the value, and a closing bracket and
        // newline; for the value 1 the nested document is 10 bytes.
        QCOMPARE(qint64(nested.size()), 3 + 4 + extent.BytesAt(1) + 1 + 1);
    }

    static QString RandomText(QRandomGenerator& random)
    {
        static const ushort units[] = {'a', '"', '\\', '/', '\n', '\t', 0x01, 0x1f, 0x7f, 0xe9, 0x7ff, 0x800, 0x20ac,
                                       0xd83d, 0xde00, 0xfffe, 0xffff};
        QString text;
        // Each string has 0 to 11 units drawn uniformly from the table; units are picked
        // independently, so surrogates can end up unpaired or out of order.
        for (int length = random.bounded(12); length > 0; --length)
            text += QChar(units[random.bounded(int(sizeof units / sizeof units[0]))]);
        return text;
    }

    static QJsonValue RandomValue(QRandomGenerator& random, int depth)
    {
        // Below depth 12 all nine cases are possible; at depth 12 only the six scalar ones are, so
        // no container is nested deeper than that.
        switch (random.bounded(depth < 12 ? 9 : 6)) {
        case 0: return QJsonValue();
        case 1: return random.bounded(2) == 1;
        case 2: return RandomText(random);
        // Shifting a random 64-bit integer right by 0 to 63 bits spreads the results over every
        // magnitude; those wider than 53 bits are rounded when converted to double.
        case 3: return double(qint64(random.generate64()) >> random.bounded(64));
        // A value in [-0.5, 0.5) scaled by 2 to a power from -1100 to 1099 reaches subnormals,
        // underflow to zero and overflow to infinity.
        case 4: return std::ldexp(random.generateDouble() - 0.5, random.bounded(-1100, 1100));
        case 5: {
            // Any 64-bit pattern reinterpreted as a double, which can be NaN, infinite or
            // subnormal.
            const quint64 bits = random.generate64();
            double number;
            std::memcpy(&number, &bits, sizeof number);
            return number;
        }
        // Arrays take two of the nine cases and objects the remaining one; each holds up to four
        // members.
        case 6:
        case 7: {
            QJsonArray array;
            for (int count = random.bounded(5); count > 0; --count)
                array.append(RandomValue(random, depth + 1));
            return array;
        }
        default: {
            QJsonObject object;
            for (int count = random.bounded(5); count > 0; --count)
                object.insert(RandomText(random), RandomValue(random, depth + 1));
            return object;
        }
        }
    }
};

TARVELL_TEST_MAIN(TestQtJson)
#include "tst_qtjson.moc"
