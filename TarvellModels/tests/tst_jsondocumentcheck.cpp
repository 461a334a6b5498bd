#include "JsonDocumentCheck.h"
#include "TarvellTest.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

// The toolkit's parser leaks the value an object's repeated key replaces, which damaged
// documents do repeat; the leak suppression that names it needs the full unwinder to find
// it in the stack, since the toolkit keeps no frame pointers.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace
{
// What the toolkit's own parser says of the bytes whole.
bool ToolkitTakes(const QByteArray& bytes)
{
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError;
}

// The check's verdict on the bytes fed in pieces of the sizes given in turn (0: whole).
bool CheckTakes(const QByteArray& bytes, const QList<int>& pieceSizes)
{
    JsonDocumentCheck check;
    int at = 0;
    for (int i = 0; at < bytes.size(); ++i) {
        const int size = pieceSizes.isEmpty() || pieceSizes[i % pieceSizes.size()] == 0
                             ? bytes.size() - at
                             : pieceSizes[i % pieceSizes.size()];
        if (!check.Feed(bytes.constData() + at, qMin(size, bytes.size() - at)))
            return false;
        at += size;
    }
    return check.Complete();
}

QByteArray Nested(int depth, const QByteArray& open, const QByteArray& inner, const QByteArray& close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}
}

// The check that tells a report file in pieces a JSON document, held against the toolkit's
// parser, which decides the type of a body read whole: both say the same of every byte
// sequence, however it is cut into pieces, but for a number longer than the check reads.
// What it counts of a document bounds what the toolkit would build of it.
class tst_JsonDocumentCheck : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheToolkit_data();
    void agreesWithTheToolkit();
    void agreesOnDamagedDocuments();
    void countsEveryValue_data();
    void countsEveryValue();
};

void tst_JsonDocumentCheck::agreesWithTheToolkit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The one kind of document the toolkit takes and the check does not.
    QTest::addColumn<bool>("numberTooLong");

    const auto row = [](const char* name, const QByteArray& bytes, bool numberTooLong = false) {
        QTest::newRow(name) << bytes << numberTooLong;
    };
    row("empty", "");
    row("empty object", "{}");
    row("empty array", "[ ]");
    row("spaces around", " \t\r\n{ }\n ");
    row("a form feed is no space", "[\f1]");
    row("a report", "{\n    \"tests\": [\n        {\"a\": 1.5, \"b\": [true, false, null], \"c\": \"x\"}\n    ]\n}\n");
    row("no container at the top", "\"text\"");
    row("a number at the top", "12");
    row("garbage after", "[]x");
    row("two documents", "[][]");
    row("byte order mark", "\xef\xbb\xbf[]");
    row("byte order mark after a space", " \xef\xbb\xbf[]");
    row("byte order mark alone", "\xef\xbb\xbf");
    row("half a byte order mark", "\xef\xbb[]");
    row("trailing comma in an array", "[1,]");
    row("trailing comma in an object", "{\"a\":1,}");
    row("comma first", "[,1]");
    row("missing comma", "[1 2]");
    row("missing colon", "{\"a\" 1}");
    row("key not a string", "{a:1}");
    row("key without value", "{\"a\":}");
    row("spaces everywhere", "{ \"a\" : [ 1 , 2 ] , \"b\" : { } }");
    row("unclosed array", "[1");
    row("unclosed object", "{\"a\":1");
    row("closed by the other bracket", "[1}");
    row("literals", "[null,true,false]");
    row("literal cut short", "[nul]");
    row("literal capitalised", "[True]");
    row("literal followed by a letter", "[nullx]");
    row("zero", "[0]");
    row("minus zero", "[-0]");
    row("leading zero", "[01]");
    row("minus alone", "[-]");
    row("point after digits", "[1.]");
    row("point first", "[.5]");
    row("minus point", "[-.5]");
    row("exponent without digits", "[1e]");
    row("exponent sign without digits", "[1e+]");
    row("exponent only", "[e5]");
    row("capital exponent", "[1E5]");
    row("point then exponent", "[1.e5]");
    row("overflow", "[1e999]");
    row("underflow", "[1e-999]");
    row("zero with a small exponent", "[0.0e-999]");
    row("beyond a 64-bit integer", "[99999999999999999999]");
    row("below a 64-bit integer", "[-9223372036854775809]");
    row("fraction of zeros", "[1.000]");
    row("plus sign", "[+1]");
    row("hex", "[0x10]");
    row("letter as value", "[x]");
    row("number then letter", "[1x]");
    row("escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"]");
    row("unknown escape", "[\"\\x\"]");
    row("short unicode escape", "[\"\\u12\"]");
    row("unicode escape not hex", "[\"\\u12g4\"]");
    row("lone surrogate escaped", "[\"\\uD800\"]");
    row("escaped lead byte then continuation", "[\"\\\xc3\xa9\"]");
    row("escaped lead byte alone", "[\"\\\xc3\"]");
    row("control character", "[\"\x01\t\"]");
    row("NUL in a string", QByteArray("[\"\0\"]", 5));
    row("UTF-8", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]");
    row("overlong", "[\"\xc0\x80\"]");
    row("overlong of three bytes", "[\"\xe0\x80\x80\"]");
    row("overlong of four bytes", "[\"\xf0\x80\x80\x80\"]");
    row("surrogate in UTF-8", "[\"\xed\xa0\x80\"]");
    row("beyond U+10FFFF", "[\"\xf4\x90\x80\x80\"]");
    row("lead byte F5", "[\"\xf5\x80\x80\x80\"]");
    row("continuation alone", "[\"\x80\"]");
    row("sequence cut short", "[\"\xe2\x82\"]");
    row("unterminated string", "[\"abc]");
    row("string key with a quote escaped", "{\"a\\\"b\":1}");
    row("1024 arrays", Nested(1024, "[", "", "]"));
    row("1025 arrays", Nested(1025, "[", "", "]"));
    row("1024 objects", Nested(1024, "{\"a\":", "1", "}"));
    row("1025 objects", Nested(1025, "{\"a\":", "1", "}"));
    row("number longer than the toolkit needs", "[0." + QByteArray(5000, '0') + "1e5000]");
    const int longest = JsonDocumentCheck::MaximumNumberLength;
    row("number as long as the check reads", "[1." + QByteArray(longest - 2, '0') + "]");
    row("number a character longer", "[1." + QByteArray(longest - 1, '0') + "]", true);
    row("negative number a character longer", "[-1." + QByteArray(longest - 2, '0') + "]", true);
}

void tst_JsonDocumentCheck::agreesWithTheToolkit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, numberTooLong);
    bool expected = ToolkitTakes(bytes);
    if (numberTooLong) {
        QVERIFY(expected);
        expected = false;
    }
    QCOMPARE(CheckTakes(bytes, {}), expected);
    QCOMPARE(CheckTakes(bytes, {1}), expected);
    QCOMPARE(CheckTakes(bytes, {2, 3}), expected);
}

void tst_JsonDocumentCheck::agreesOnDamagedDocuments()
{
    // Documents such as the reports hold, each damaged at random many times over: a byte
    // changed, put in, taken out, or the end cut off, and fed in pieces of random sizes.
    const QList<QByteArray> documents = {
        "{\n    \"checkSum\": \"0f3a\",\n    \"tests\": [\n        {\n            \"azimuth\": -120.25,\n"
        "            \"image\": \"/9j/4AAQSkZJRg==\",\n            \"passed\": true,\n"
        "            \"values\": [1, 2.5e-3, -0, null, false]\n        }\n    ],\n    \"name\": \"Site \\u00e9 \xc3\xa9\"\n}\n",
        "[{\"a\":[[],{}],\"b\":\"\\\\\\\"\"},-1.0E+2,\"\xf0\x9f\x98\x80\\uD83D\\uDE00\",0]",
    };
    const QByteArray alphabet = "{}[]:,\" \t\r\n\\/-+.eE0123456789aefIlnrstu\xc3\xa9\x80\xff";
    QRandomGenerator random(20240611);
    int taken = 0;
    int refused = 0;
    for (const QByteArray& document : documents) {
        for (int round = 0; round < 4000; ++round) {
            QByteArray bytes = document;
            const int changes = 1 + random.bounded(3);
            for (int c = 0; c < changes && !bytes.isEmpty(); ++c) {
                const int at = random.bounded(bytes.size());
                const char byte = alphabet[random.bounded(alphabet.size())];
                switch (random.bounded(4)) {
                case 0: bytes[at] = byte; break;
                case 1: bytes.insert(at, byte); break;
                case 2: bytes.remove(at, 1); break;
                default: bytes.truncate(at); break;
                }
            }
            const bool expected = ToolkitTakes(bytes);
            const QList<int> pieces{1 + random.bounded(7), 1 + random.bounded(40)};
            if (CheckTakes(bytes, pieces) != expected)
                QFAIL(qPrintable(QStringLiteral("the check says %1 of %2")
                                     .arg(expected ? "no" : "yes", QString::fromLatin1(bytes.toPercentEncoding()))));
            ++(expected ? taken : refused);
        }
    }
    // Both verdicts were put to the test.
    QVERIFY2(taken > 500 && refused > 500, qPrintable(QStringLiteral("%1 taken, %2 refused").arg(taken).arg(refused)));
}

// Every value counts, and every member's name, however the bytes come in pieces: a check
// bounded at the count takes the document, one bounded a value lower refuses it for that.
void tst_JsonDocumentCheck::countsEveryValue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("values");

    QTest::newRow("empty array") << QByteArray("[]") << 1;
    QTest::newRow("empty object") << QByteArray("{ }") << 1;
    QTest::newRow("numbers") << QByteArray("[0,1,-2.5e3]") << 4;
    QTest::newRow("literals and a string") << QByteArray("[null,true,false,\"x\"]") << 5;
    QTest::newRow("a member: its name and its value") << QByteArray("{\"a\":1}") << 3;
    QTest::newRow("a name repeated counts twice") << QByteArray("{\"a\":1,\"a\":[2]}") << 6;
    QTest::newRow("nested arrays") << QByteArray("[[[]],[]]") << 4;
    QTest::newRow("nested objects") << QByteArray("{\"a\":{\"b\":[1,{}]}}") << 7;
    QTest::newRow("byte order mark and spaces") << QByteArray("\xef\xbb\xbf [ 1 , \"2\" ] \n") << 3;
    QTest::newRow("a report") << QByteArray("{\n    \"tests\": [\n        {\"a\": 1.5, \"b\": [true, false, null], \"c\": \"x\"}\n    ]\n}\n")
                              << 13;
}

void tst_JsonDocumentCheck::countsEveryValue()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, values);
    QVERIFY(ToolkitTakes(bytes));
    for (int piece : {0, 1, 2}) {
        JsonDocumentCheck unbounded;
        JsonDocumentCheck atTheCount(values);
        JsonDocumentCheck belowIt(values - 1);
        for (int at = 0; at < bytes.size(); at += piece == 0 ? bytes.size() : piece) {
            const QByteArray next = bytes.mid(at, piece == 0 ? -1 : piece);
            unbounded.Feed(next);
            atTheCount.Feed(next);
            belowIt.Feed(next);
        }
        QCOMPARE(unbounded.Values(), qint64(values));
        QVERIFY(atTheCount.Complete());
        QCOMPARE(atTheCount.Refused(), JsonDocumentCheck::Refusal::None);
        QVERIFY(!belowIt.Complete());
        QCOMPARE(belowIt.Refused(), JsonDocumentCheck::Refusal::TooManyValues);
    }
}

TARVELL_TEST_MAIN(tst_JsonDocumentCheck)
#include "tst_jsondocumentcheck.moc"
