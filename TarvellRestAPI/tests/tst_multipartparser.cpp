/*
 * Tests the multipart parser through MultipartRecorder, which feeds a body to the parser in pieces
 * cut at the offsets given and records each callback as a string, along with where parsing
 * stopped. The rows expect -1 wherever the whole body is taken. The data-driven test requires
 * three runs to give the same events and stop offset: the body fed whole, the body cut once at
 * every inner position, and the body fed byte by byte. The other tests call the C API directly:
 * setup refusing a missing delimiter, a callback returning nonzero to halt, and input after the
 * closing delimiter.
 */
#include "MultipartRecorder.h"
#include "TarvellTest.h"
#include "multipart_parser.h"

#include <QStringList>

// Lets QTest data columns hold std::string, so bodies with bare CRs and other raw bytes reach the
// recorder unconverted.
Q_DECLARE_METATYPE(std::string)

namespace
{
// Passed to the parser with its leading hyphens, so the bodies open with exactly this text and
// close with it followed by "--".
const std::string Delimiter = "--XyZ";

// Turns the recorded events into a Qt list so QCOMPARE can compare them against the expected
// column.
QStringList ToStrings(const std::vector<std::string>& events)
{
    QStringList out;
    for (const std::string& event : events)
        out.append(QString::fromStdString(event));
    return out;
}
}

// The upload parser: multipart bodies fed whole, in two pieces cut at every position and
// byte by byte must give the same headers, part data, boundaries and stop offset.
class tst_MultipartParser : public QObject
{
    Q_OBJECT

private slots:
    void splitsGiveTheSameResult_data();
    void splitsGiveTheSameResult();
    void refusesAnEmptyDelimiter();
    void stopsWhereACallbackAsks();
    void ignoresInputAfterAStopState();
};

void tst_MultipartParser::splitsGiveTheSameResult_data()
{
    QTest::addColumn<std::string>("body");
    QTest::addColumn<QStringList>("expected");
    // The byte offset where the parser refused input; -1 in the rows where every byte is taken.
    QTest::addColumn<int>("stopOffset");

    // The descriptor is plain part data here; the parser hands it through without reading the
    // JSON.
    const std::string descriptor = "{\"fileUri\":\"/opt/tarvell/backed/a.txt\",\"fileSize\":5}";
    // The bytes after "--XyZ--" give no event and no stop, so this row still expects -1.
    QTest::newRow("descriptor and file")
        << ("--XyZ\r\nContent-Disposition: form-data; name=\"descriptor\"\r\n\r\n" + descriptor +
            "\r\n--XyZ\r\nContent-Type: application/octet-stream\r\n\r\nhello\r\n--XyZ--\r\ntrailing bytes")
        << QStringList{"part-begin", "name:Content-Disposition", "value:form-data; name=\"descriptor\"",
                       "headers-complete", QString::fromStdString("data:" + descriptor), "part-end", "part-begin",
                       "name:Content-Type", "value:application/octet-stream", "headers-complete", "data:hello",
                       "part-end", "body-end"}
        << -1;
    // A bare CR may start the line before a delimiter, so the parser has to hold it back and give
    // it out as data once the next byte is not LF; the last CR in "cd\r\r\n" shows this right
    // before the real boundary.
    QTest::newRow("CR in data") << std::string("--XyZ\r\n\r\nab\rcd\r\r\n--XyZ--")
                                << QStringList{"part-begin", "headers-complete", "data:ab\rcd\r", "part-end",
                                               "body-end"}
                                << -1;
    // "\r\n--Xy" matches the start of a boundary and fails at 'q', so those held-back bytes return
    // to the data; the lone "-" is a second such false start.
    QTest::newRow("CR LF and half a delimiter in data")
        << std::string("--XyZ\r\n\r\nab\r\n--Xyq\r\n-\r\n--XyZ--")
        << QStringList{"part-begin", "headers-complete", "data:ab\r\n--Xyq\r\n-", "part-end", "body-end"} << -1;
    // With no headers and no bytes before the next boundary, no name, value or data event appears
    // at all.
    QTest::newRow("empty header block") << std::string("--XyZ\r\n\r\n\r\n--XyZ--")
                                        << QStringList{"part-begin", "headers-complete", "part-end", "body-end"}
                                        << -1;
    // A value made only of spaces is recorded as empty, the same as one with nothing after the
    // colon.
    QTest::newRow("empty header value")
        << std::string("--XyZ\r\nX-Empty:\r\nX-Spaces:   \r\n\r\nd\r\n--XyZ--")
        << QStringList{"part-begin", "name:X-Empty", "value:", "name:X-Spaces", "value:", "headers-complete",
                       "data:d", "part-end", "body-end"}
        << -1;
    // The opening line "--XyZ\r\n" fills offsets 0 to 6 and "X-Field" fills 7 to 13, so the digit
    // at 14 is where parsing stops; part-begin was already recorded.
    QTest::newRow("header name with a digit")
        << std::string("--XyZ\r\nX-Field1: v\r\n\r\ndata\r\n--XyZ--") << QStringList{"part-begin"} << 14;
    // The underscore sits at offset 8, right after "X", and is refused the same way.
    QTest::newRow("header name with an underscore")
        << std::string("--XyZ\r\nX_Field: v\r\n\r\ndata\r\n--XyZ--") << QStringList{"part-begin"} << 8;
    // The input ends after a new part has begun, which is no error: there is no body-end, and the
    // stop offset stays -1.
    QTest::newRow("no closing hyphens")
        << std::string("--XyZ\r\n\r\nabc\r\n--XyZ\r\n")
        << QStringList{"part-begin", "headers-complete", "data:abc", "part-end", "part-begin"} << -1;
    // 'Q' at offset 4 breaks the opening delimiter before any event.
    QTest::newRow("wrong first line") << std::string("--XyQ\r\n\r\nabc\r\n--XyZ--") << QStringList() << 4;
    // After the opening delimiter the parser wants CR; the LF at offset 5 is refused.
    QTest::newRow("no CR after the opening delimiter")
        << std::string("--XyZ\n\r\nabc") << QStringList() << 5;
    // part-end is recorded as soon as "--XyZ" matches at offsets 14 to 18; only then is the 'x' at
    // 19, which is neither CR nor a closing hyphen, refused.
    QTest::newRow("garbage after a delimiter")
        << std::string("--XyZ\r\n\r\nabc\r\n--XyZx") << QStringList{"part-begin", "headers-complete", "data:abc",
                                                                      "part-end"}
        << 19;
}

void tst_MultipartParser::splitsGiveTheSameResult()
{
    QFETCH(std::string, body);
    QFETCH(QStringList, expected);
    QFETCH(int, stopOffset);

    const MultipartRecording whole = MultipartRecorder::Run(Delimiter, body, {});
    QCOMPARE(ToStrings(whole.events), expected);
    QCOMPARE(whole.stopOffset, static_cast<long long>(stopOffset));

    // Cuts from 1 to size-1 give two non-empty pieces each, so the held-back state is tested at
    // every boundary inside the body.
    for (size_t cut = 1; cut < body.size(); ++cut) {
        const MultipartRecording split = MultipartRecorder::Run(Delimiter, body, {cut});
        // Each cut costs one equality check; only when a cut's recording differs do the field
        // comparisons run, so the failure names what changed.
        if (!(split == whole)) {
            QCOMPARE(ToStrings(split.events), expected);
            QCOMPARE(split.stopOffset, whole.stopOffset);
        }
    }
    // Each byte arrives in its own call, the hardest case for state kept from one call to the
    // next.
    const MultipartRecording bytes = MultipartRecorder::Run(Delimiter, body, MultipartRecorder::EveryByte(body.size()));
    QCOMPARE(ToStrings(bytes.events), expected);
    QCOMPARE(bytes.stopOffset, whole.stopOffset);
}

void tst_MultipartParser::refusesAnEmptyDelimiter()
{
    const multipart_parser_callbacks callbacks = {};
    QVERIFY(!multipart_parser_init("", &callbacks));
    QVERIFY(!multipart_parser_init(nullptr, &callbacks));
    // A one-character delimiter and no callback table are accepted.
    multipart_parser* parser = multipart_parser_init("-", nullptr);
    QVERIFY(parser);
    // A parser without callbacks still walks the grammar.
    const char body[] = "-\r\n\r\nx\r\n---";
    // sizeof counts the string's terminating NUL, so 1 is taken off to feed exactly 12 bytes.
    QCOMPARE(multipart_parser_execute(parser, body, sizeof body - 1), sizeof body - 1);
    // A zero-length call takes nothing and returns 0.
    QCOMPARE(multipart_parser_execute(parser, body, 0), size_t(0));
    multipart_parser_free(parser);
}

void tst_MultipartParser::stopsWhereACallbackAsks()
{
    // A part-data callback that refuses stops at the byte being handled; the parser stays
    // where it was, so feeding the refused bytes again goes on from there.
    struct Counter
    {
        // Counts part-data callbacks; only the first one refuses by returning 1.
        int calls = 0;
        std::string data;
    } counter;
    multipart_parser_callbacks callbacks = {};
    callbacks.on_part_data = [](multipart_parser* p, const char* at, size_t n) {
        // Reads back the pointer stored by multipart_parser_set_data, which must run before
        // execute.
        auto* c = static_cast<Counter*>(multipart_parser_get_data(p));
        if (c->calls++ == 0)
            return 1;
        c->data.append(at, n);
        return 0;
    };
    multipart_parser* parser = multipart_parser_init("--b", &callbacks);
    multipart_parser_set_data(parser, &counter);
    const std::string body = "--b\r\n\r\nabc\r\n--b--";
    const size_t stop = multipart_parser_execute(parser, body.data(), body.size());
    QCOMPARE(stop, size_t(10)); // the CR after "abc"
    // The refused callback covered "abc" at offsets 7 to 9, so the feed resumes at 7 and not at
    // the returned 10; all 10 remaining bytes are then taken and the data arrives once.
    const size_t rest = multipart_parser_execute(parser, body.data() + 7, body.size() - 7);
    QCOMPARE(rest, body.size() - 7);
    QCOMPARE(QByteArray::fromStdString(counter.data), QByteArray("abc"));
    multipart_parser_free(parser);
}

void tst_MultipartParser::ignoresInputAfterAStopState()
{
    // After the closing delimiter every byte is taken and ignored, whatever it is.
    static const char body[] = "--b\r\n\r\n\r\n--b--\0\r\n--b\r\n";
    // Building the string with an explicit length keeps the NUL at offset 14. The cut at 12 begins
    // a piece with the closing hyphens; the cut at 15 begins one with a whole new delimiter line,
    // and neither adds an event.
    const MultipartRecording recording =
        MultipartRecorder::Run("--b", std::string(body, sizeof body - 1), {12, 15});
    QCOMPARE(ToStrings(recording.events),
             (QStringList{"part-begin", "headers-complete", "part-end", "body-end"}));
    QCOMPARE(recording.stopOffset, -1LL);
}

TARVELL_TEST_MAIN(tst_MultipartParser)
#include "tst_multipartparser.moc"
