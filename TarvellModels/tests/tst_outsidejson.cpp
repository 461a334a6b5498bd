// JSON from outside the program: built only when it holds no more values than any
// document the program or the office writes, and refused, as bytes that do not parse,
// before anything is built of it.
#include "OutsideJson.h"

#include "JsonDocumentCheck.h"
#include "HeapPeak.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>

namespace
{
// "[0,0,...]" of that many values, the array among them.
QByteArray Zeros(qint64 values)
{
    return "[" + QByteArray("0,").repeated(int(values - 2)) + "0]";
}

// A result file's shape, {"tests": [{"results": [0, 0, ...]}]}, of that many values: five
// of them the objects, names and array around the zeros' array.
QByteArray NestedZeros(qint64 values)
{
    return "{\"tests\": [{\"results\": " + Zeros(values - 5) + "}]}";
}

// An object of that many members, each named by its number: names and values, its own
// one besides.
QByteArray Members(int members)
{
    QByteArray bytes = "{";
    bytes.reserve(members * 12);
    char name[16];
    for (int i = 0; i < members; ++i)
        bytes.append(name, qsnprintf(name, sizeof name, "%s\"%d\":0", i ? "," : "", i));
    return bytes + "}";
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// How far the heap rose above where it stood while the work ran; -1 where that cannot be
// measured.
template<typename Work>
qint64 PeakGrowth(Work work)
{
    HeapPeak peak;
    work();
    return peak.GrowthBytes();
}
}

class tst_OutsideJson : public QObject
{
    Q_OBJECT

private slots:
    void boundsTheValues_data();
    void boundsTheValues();
    void refusingBuildsNothing();
    void readsAFileAsItParses();
    void readsNoFurtherThanItMust_data();
    void readsNoFurtherThanItMust();
};

void tst_OutsideJson::boundsTheValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // QJsonParseError::NoError when it is built as the toolkit builds it.
    QTest::addColumn<int>("error");

    const qint64 bound = OutsideJson::MaximumValues;
    const int none = QJsonParseError::NoError;
    const int tooLarge = QJsonParseError::DocumentTooLarge;
    QTest::newRow("values at the bound") << Zeros(bound) << none;
    QTest::newRow("a value beyond") << Zeros(bound + 1) << tooLarge;
    QTest::newRow("nested, at the bound") << NestedZeros(bound) << none;
    QTest::newRow("nested, a value beyond") << NestedZeros(bound + 1) << tooLarge;
    // Half as many members as the bound: with their names, a value beyond it.
    QTest::newRow("names count") << Members(int(bound / 2)) << tooLarge;
    const int longest = JsonDocumentCheck::MaximumNumberLength;
    QTest::newRow("number as long as is read") << "[1." + QByteArray(longest - 2, '0') + "]" << none;
    QTest::newRow("number a character longer")
        << "[1." + QByteArray(longest - 1, '0') + "]" << int(QJsonParseError::IllegalNumber);
    QTest::newRow("a report") << QByteArray("{\"tests\": [{\"results\": {\"status\": \"pass\"}}]}") << none;
    QTest::newRow("no document") << QByteArray("{\"tests\": [") << int(QJsonParseError::IllegalValue);
    QTest::newRow("nothing") << QByteArray() << int(QJsonParseError::IllegalValue);
}

void tst_OutsideJson::boundsTheValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QJsonParseError parseError;
    parseError.error = QJsonParseError::UnterminatedObject;
    const QJsonDocument document = OutsideJson::Parse(bytes, &parseError);
    QCOMPARE(int(parseError.error), error);
    if (error == QJsonParseError::NoError) {
        QCOMPARE(document, QJsonDocument::fromJson(bytes));
        QVERIFY(!document.isNull());
    } else {
        QVERIFY(document.isNull());
        // Without an error to fill, refused all the same.
        QVERIFY(OutsideJson::Parse(bytes).isNull());
    }
}

void tst_OutsideJson::refusingBuildsNothing()
{
#if defined(TARVELL_ASAN)
    // What a result file of sixty megabytes would cost is measured on a smaller one: the
    // toolkit's values take many times the bytes they are read from.
    const QByteArray atTheBound = Zeros(OutsideJson::MaximumValues);
    const qint64 built = PeakGrowth([&] { QVERIFY(!OutsideJson::Parse(atTheBound).isNull()); });
    const QByteArray refused = Zeros(4 * OutsideJson::MaximumValues);
    const qint64 refusing = PeakGrowth([&] { QVERIFY(OutsideJson::Parse(refused).isNull()); });
    qInfo("heap peak: %lld MB to build %d bytes at the bound, %lld bytes to refuse %d bytes", built >> 20,
          int(atTheBound.size()), refusing, int(refused.size()));
    QVERIFY2(built > 4 * atTheBound.size(), qPrintable(QString::number(built)));
    QVERIFY2(refusing < 64 * 1024, qPrintable(QString::number(refusing)));
#else
    QSKIP("the heap's peak is measured through the address sanitizer's hooks");
#endif
}

void tst_OutsideJson::readsAFileAsItParses()
{
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString folder = temporary.path();
    const QString report = folder + QStringLiteral("/report.json");
    const QString padded = folder + QStringLiteral("/padded.json");
    QVERIFY(Put(report, "{\"tests\": []}"));
    QVERIFY(Put(padded, NestedZeros(OutsideJson::MaximumValues + 1)));

    QJsonDocument document;
    QCOMPARE(OutsideJson::Read(report, 100, &document), PartitionFiles::ReadResult::Read);
    QCOMPARE(document.object().value(QStringLiteral("tests")), QJsonValue(QJsonArray()));
    QJsonParseError error;
#if defined(TARVELL_ASAN)
    // A file that is refused is walked in pieces, never held whole.
    const qint64 refusing = PeakGrowth([&] {
        QCOMPARE(OutsideJson::Read(padded, 64 * 1024 * 1024, &document, &error), PartitionFiles::ReadResult::Read);
    });
    QVERIFY2(refusing < 2 * OutsideJson::PieceBytes, qPrintable(QString::number(refusing)));
#else
    QCOMPARE(OutsideJson::Read(padded, 64 * 1024 * 1024, &document, &error), PartitionFiles::ReadResult::Read);
#endif
    QVERIFY(document.isNull());
    QCOMPARE(error.error, QJsonParseError::DocumentTooLarge);
    // Past the limit, refused or not: too large.
    QCOMPARE(OutsideJson::Read(padded, 1024, &document), PartitionFiles::ReadResult::TooLarge);
    // What the read gives otherwise, with the document untouched.
    document = QJsonDocument(QJsonArray{1});
    QCOMPARE(OutsideJson::Read(report, 5, &document), PartitionFiles::ReadResult::TooLarge);
    QCOMPARE(OutsideJson::Read(folder + QStringLiteral("/missing.json"), 100, &document),
             PartitionFiles::ReadResult::Missing);
    QCOMPARE(document, QJsonDocument(QJsonArray{1}));
}

void tst_OutsideJson::readsNoFurtherThanItMust_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("size"); // the rest up to it a hole, read as NUL bytes
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("mostRead");

    const qint64 limit = 64 * 1024 * 1024;
    const int read = int(PartitionFiles::ReadResult::Read);
    // Told by its size: nothing of it is read, however large.
    QTest::newRow("a gibibyte") << QByteArray("[") << (qint64(1) << 30) << int(PartitionFiles::ReadResult::TooLarge)
                                << qint64(0);
    QTest::newRow("a byte past the limit")
        << QByteArray("[") << limit + 1 << int(PartitionFiles::ReadResult::TooLarge) << qint64(0);
    // Refused at its first piece: the rest is never read.
    QTest::newRow("no document") << QByteArray("[0,") << limit << read << qint64(OutsideJson::PieceBytes);
    const QByteArray values = Zeros(OutsideJson::MaximumValues + 1);
    QTest::newRow("too many values in its first pieces")
        << values.left(values.size() - 1) << limit << read
        << (values.size() / OutsideJson::PieceBytes + 1) * qint64(OutsideJson::PieceBytes);
    // A document within the bounds: walked, then read whole to be built.
    QTest::newRow("a document") << QByteArray("[0]") << qint64(3) << read << qint64(6);
}

void tst_OutsideJson::readsNoFurtherThanItMust()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(int, result);
    QFETCH(qint64, mostRead);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString path = temporary.filePath(QStringLiteral("planted.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size));
    file.close();

    StorageCalls::Record(temporary.path());
    QJsonDocument document;
    QCOMPARE(int(OutsideJson::Read(path, 64 * 1024 * 1024, &document)), result);
    const qint64 read = StorageCalls::BytesRead();
    StorageCalls::StopRecording();
    QVERIFY2(read <= mostRead, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QCOMPARE(document.isNull(), size != 3);
}

TARVELL_TEST_MAIN(tst_OutsideJson)
#include "tst_outsidejson.moc"
