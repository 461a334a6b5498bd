// The communicator's framing: sentences delivered whole and checked, in any chunking, and
// everything else dropped without ever overrunning its line buffer.
//
// The port here is a pipe, whose bytes are readable the moment they are written, so that
// each chunk below arrives in a read of its own. (A pty hands bytes over asynchronously;
// the configurator's tests use one, with the real serial port calls.)
#include "KLT_NMEA.h"
#include "TarvellTest.h"

#include <QRandomGenerator>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Drives the NMEA communicator through a nonblocking pipe and checks which lines reach the
// sentence and reply callbacks. PipePort owns the pipe, the serial handle and the communicator,
// and routes the sentence callback into its Received record. Each test writes bytes with Send and
// then calls Update, which reads what is pending and fires the callbacks from inside itself. The
// framing rows pair the chunks written with the sentences expected. Further tests cover the read
// limit per update, replies, re-entry, hangup and argument checks.
QByteArray Sentence(const QByteArray& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    // The XOR of every body byte, printed as hex and padded by rightJustified, so a sum of 0xb
    // becomes "0B" and the tail is always "*" plus two upper-case digits.
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

// What the callbacks received.
struct Received
{
    QByteArrayList sentences;
    QByteArrayList replies;
    // When set, OnSentence calls Update from inside the callback, so a test can see how the
    // communicator treats re-entry; null leaves that off.
    KLT_NMEA_Communicator_t* communicator = nullptr;
    // Stays -1 until a nested update has run, then holds the status that update returned.
    int nestedUpdate = -1;
};

void OnSentence(void* context, const KLT_NMEA_Sentence_t* sentence)
{
    auto* received = static_cast<Received*>(context);
    // Each delivered sentence must fit the limit and be NUL-terminated right after its last
    // character, so its text can be used as a C string.
    QVERIFY(sentence->length <= KLT_NMEA_MAX_SENTENCE_LENGTH && sentence->text[sentence->length] == '\0');
    received->sentences.append(QByteArray(sentence->text, int(sentence->length)));
    if (received->communicator)
        received->nestedUpdate = KLT_NMEA_Communicator_Update(received->communicator);
}

void OnReply(void* context, const char* reply, size_t length)
{
    // Only repliesGoToTheReplyHandler installs this, passing the port's Received record as
    // context.
    static_cast<Received*>(context)->replies.append(QByteArray(reply, int(length)));
}

// A communicator reading from a pipe.
class PipePort
{
public:
    PipePort()
    {
        // If pipe fails, m_ready stays false and both descriptors stay -1, so IsReady fails the
        // test and the destructor closes nothing.
        if (pipe(m_fds) != 0)
            return;
        // Only the read end is nonblocking, so Update returns once the pipe is drained instead of
        // waiting for more.
        fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
        KLT_COM_Initialize(&m_com);
        m_com.fd = m_fds[0];
        // The final argument is 0; initialisation shows that 0 is accepted and 1 refused.
        m_ready = KLT_NMEA_Communicator_Initialize(&m_com, OnSentence, &m_received, &m_communicator, 0) == KLT_OK;
    }
    ~PipePort()
    {
        // Hangup sets the write end to -1, so a test that already hung up does not close it a
        // second time here.
        Hangup();
        if (m_fds[0] >= 0)
            close(m_fds[0]);
    }

    bool IsReady() const { return m_ready; }
    bool Send(const QByteArray& bytes) const
    {
        // A short or failed write returns false, which fails the QVERIFY around each Send.
        return write(m_fds[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Once the buffered bytes are read, the read end reports end of file; portGoneAway expects
    // Update to turn that into KLT_ERROR_IO.
    void Hangup()
    {
        if (m_fds[1] >= 0)
            close(m_fds[1]);
        m_fds[1] = -1;
    }
    int Update() { return KLT_NMEA_Communicator_Update(&m_communicator); }

    KLT_NMEA_Communicator_t* Communicator() { return &m_communicator; }
    Received& Got() { return m_received; }

private:
    int m_fds[2] = {-1, -1};
    bool m_ready = false;
    KLT_COM_t m_com;
    KLT_NMEA_Communicator_t m_communicator;
    // OnSentence reaches this record through the context pointer given at initialisation, so a
    // PipePort must stay where it was constructed and must not be copied.
    Received m_received;
};
}

class TestNmeaCommunicator : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists the chunks written, each followed by one Update, and the sentences expected
    // in order, delivered without the line end but with the $ and *hh kept.
    void framing_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("delivered");

        const QByteArray gga = Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
        const QByteArray hdt = Sentence("HEHDT,123.4,T");
        const QByteArray att = Sentence("PSAT,ATTSTAT,123519.00,2.0,1.5,A");

        QTest::newRow("one sentence") << QByteArrayList{gga + "\r\n"} << QByteArrayList{gga};
        // The chunks are the first 10 bytes, then everything up to the last character, then that
        // character with CR. The checksum is thus cut between its two digits, and CR and LF arrive
        // in separate reads.
        QTest::newRow("split in three, inside the checksum")
            << QByteArrayList{gga.left(10), gga.mid(10, gga.size() - 11), gga.right(1) + "\r", "\n"}
            << QByteArrayList{gga};
        QTest::newRow("byte by byte") << ([&hdt] {
            QByteArrayList bytes;
            for (char c : hdt + "\r\n")
                bytes.append(QByteArray(1, c));
            return bytes;
        }()) << QByteArrayList{hdt};
        QTest::newRow("three in one read") << QByteArrayList{gga + "\r\n" + hdt + "\r\n" + att + "\r\n"}
                                           << QByteArrayList{gga, hdt, att};
        QTest::newRow("the end of one with the start of the next")
            << QByteArrayList{gga + "\r\n" + hdt.left(5), hdt.mid(5) + "\r\n" + att.left(1), att.mid(1) + "\r\n"}
            << QByteArrayList{gga, hdt, att};
        // The nine leading bytes include NUL and 0xFF. "more noise*12" has no $, so it is dropped,
        // and hdt is ended by LF alone.
        QTest::newRow("noise between")
            << QByteArrayList{QByteArray("\x00\xff\x13 noise", 9) + gga + "\r\nmore noise*12\r\n" + hdt + "\n"}
            << QByteArrayList{gga, hdt};
        QTest::newRow("missing checksum") << QByteArrayList{"$HEHDT,123.4,T\r\n" + hdt + "\r\n"}
                                          << QByteArrayList{hdt};
        QTest::newRow("wrong checksum") << QByteArrayList{hdt.left(hdt.size() - 1) + "0\r\n" + att + "\r\n"}
                                        << QByteArrayList{att};
        QTest::newRow("one checksum digit") << QByteArrayList{hdt.left(hdt.size() - 1) + "\r\n"}
                                            << QByteArrayList{};
        QTest::newRow("checksum digits not hexadecimal")
            << QByteArrayList{"$HEHDT,123.4,T*G1\r\n"} << QByteArrayList{};
        // Lower-case digits are accepted, and the sentence is delivered as received, not
        // upper-cased.
        QTest::newRow("lower-case checksum") << QByteArrayList{"$HEHDT,123.4,T*2b\r\n"}
                                             << QByteArrayList{"$HEHDT,123.4,T*2b"};
        // Even one space between the checksum and the line end rejects a sentence.
        QTest::newRow("anything after the checksum") << QByteArrayList{hdt + " \r\n" + hdt + "X\r\n" + att + "\r\n"}
                                                     << QByteArrayList{att};
        QTest::newRow("a second star") << QByteArrayList{"$GPHDT,1.0*,T*01\r\n"} << QByteArrayList{};
        // A $ in mid-line drops the partial GGA and starts a new line with hdt.
        QTest::newRow("a new dollar starts over") << QByteArrayList{"$GPGGA,123519,48" + hdt + "\r\n"}
                                                  << QByteArrayList{hdt};
        // A CR followed by LF must not produce an extra empty sentence.
        QTest::newRow("LF or CR alone ends a line") << QByteArrayList{hdt + "\n" + att + "\r" + gga + "\r\n"}
                                                    << QByteArrayList{hdt, att, gga};
        QTest::newRow("not ended yet") << QByteArrayList{hdt} << QByteArrayList{};
        // A tab, a byte above 0x7F or a NUL inside the line rejects it whatever its checksum, and
        // the att after it still arrives.
        QTest::newRow("control character inside") << QByteArrayList{"$HEHDT,12\t3.4,T*22\r\n" + att + "\r\n"}
                                                  << QByteArrayList{att};
        QTest::newRow("8-bit byte inside") << QByteArrayList{"$HEHDT,12\xb0.4,T*A8\r\n" + att + "\r\n"}
                                           << QByteArrayList{att};
        QTest::newRow("NUL inside") << QByteArrayList{QByteArray("$HEHDT,1\0003.4,T*19\r\n", 19) + att + "\r\n"}
                                    << QByteArrayList{att};

        // "$" + body + "*hh" at exactly the longest length, and one character more.
        const QByteArray longest = Sentence("PSAT,XLONG," + QByteArray(KLT_NMEA_MAX_SENTENCE_LENGTH - 15, 'A'));
        const QByteArray tooLong = Sentence("PSAT,XLONG," + QByteArray(KLT_NMEA_MAX_SENTENCE_LENGTH - 14, 'A'));
        // "$", "PSAT,XLONG," and "*hh" add 15 to the padding, so with a limit of 82 a padding of
        // 67 gives 1+11+67+3 = 82 characters, and tooLong gives 83.
        QVERIFY(longest.size() == int(KLT_NMEA_MAX_SENTENCE_LENGTH));
        QTest::newRow("longest sentence") << QByteArrayList{longest + "\r\n"} << QByteArrayList{longest};
        QTest::newRow("one character too long, then a good one")
            << QByteArrayList{tooLong + "\r\n" + hdt + "\r\n"} << QByteArrayList{hdt};
        // 3000 letters and 3000 commas over two reads overflow the line buffer; the rest of that
        // line must be thrown away until its end, after which hdt frames normally.
        QTest::newRow("an endless line, then a good one")
            << QByteArrayList{"$GPGSV" + QByteArray(3000, 'A'), QByteArray(3000, ','), "*00\r\n" + hdt + "\r\n"}
            << QByteArrayList{hdt};
        // Lines starting "$>" are replies. With no reply handler set they are dropped even when
        // their checksum is valid.
        QTest::newRow("a reply is no sentence") << QByteArrayList{"$>ACK,JI\r\n" + Sentence(">JI,1") + "\r\n"}
                                                << QByteArrayList{};
    }

    void framing()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, delivered);
        PipePort port;
        QVERIFY(port.IsReady());
        for (const QByteArray& chunk : chunks) {
            QVERIFY(port.Send(chunk));
            // Update runs after each chunk, so a partial line must survive from one call to the
            // next.
            QCOMPARE(port.Update(), int(KLT_OK));
        }
        QCOMPARE(port.Got().sentences, delivered);
        // Nothing more comes from what is left in the line.
        QCOMPARE(port.Update(), int(KLT_OK));
        QCOMPARE(port.Got().sentences.size(), delivered.size());
    }

    // Random bytes in random chunks, with good sentences among them: every good sentence
    // comes through, nothing delivered is ever longer than a sentence can be.
    void noiseAroundSentences()
    {
        PipePort port;
        QVERIFY(port.IsReady());
        // A fixed seed makes every run draw the same noise and the same chunk sizes.
        QRandomGenerator random(20240315);
        const QByteArray good = Sentence("HEHDT,210.5,T");
        int sent = 0;
        for (int round = 0; round < 200; ++round) {
            // From 0 to 599 noise bytes, each any value from 0 to 255.
            QByteArray noise(int(random.bounded(600)), Qt::Uninitialized);
            for (char& c : noise)
                c = char(random.bounded(256));
            // Noise may leave a line open; a line end closes it before the good sentence.
            const QByteArray bytes = noise + "\r\n" + good + "\r\n";
            for (int at = 0; at < bytes.size();) {
                // Chunks of 1 to 64 bytes; mid clips the last one at the end of bytes.
                const int size = 1 + int(random.bounded(64));
                QVERIFY(port.Send(bytes.mid(at, size)));
                QCOMPARE(port.Update(), int(KLT_OK));
                at += size;
            }
            ++sent;
        }
        // Counting copies of good allows for noise that happens to form other valid sentences.
        QCOMPARE(port.Got().sentences.count(good), sent);
        for (const QByteArray& sentence : port.Got().sentences)
            QVERIFY(sentence.size() <= int(KLT_NMEA_MAX_SENTENCE_LENGTH) && sentence.startsWith('$'));
    }

    // An update takes a bounded share of what is pending; the rest comes with the next.
    void updateReadsABoundedAmount()
    {
        PipePort port;
        QVERIFY(port.IsReady());
        const QByteArray line = Sentence("GPGSV,1,1,01,01,40,083,46") + "\r\n";
        // Enough whole lines to fill about three read limits, so one Update cannot take them all.
        const int count = int(3 * KLT_NMEA_MAX_READ_PER_UPDATE) / line.size();
        QVERIFY(port.Send(line.repeated(count)));
        QCOMPARE(port.Update(), int(KLT_OK));
        // One update reads no more than the limit, so at most that many bytes' worth of whole
        // lines can have been framed.
        QVERIFY(port.Got().sentences.size() <= int(KLT_NMEA_MAX_READ_PER_UPDATE) / line.size());
        // At most two limits' worth is left, so three more updates drain it.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(port.Update(), int(KLT_OK));
        QCOMPARE(port.Got().sentences.size(), count);
    }

    void repliesGoToTheReplyHandler()
    {
        PipePort port;
        QVERIFY(port.IsReady());
        const QByteArray hdt = Sentence("HEHDT,1.0,T");
        // The reply handler's context is the same Received record that the sentence callback uses.
        QCOMPARE(KLT_NMEA_Communicator_SetReplyHandler(port.Communicator(), OnReply, &port.Got()), int(KLT_OK));
        // Two replies surround one sentence to show that they are told apart line by line.
        QVERIFY(port.Send("$>ACK,JPOS\r\n" + hdt + "\r\n$>JI,12345,HS\r\n"));
        QCOMPARE(port.Update(), int(KLT_OK));
        QCOMPARE(port.Got().replies, QByteArrayList({"$>ACK,JPOS", "$>JI,12345,HS"}));
        QCOMPARE(port.Got().sentences, QByteArrayList{hdt});

        // Clearing the handler with null makes replies dropped again, so the ACK sent afterwards
        // leaves the count at 2.
        QCOMPARE(KLT_NMEA_Communicator_SetReplyHandler(port.Communicator(), nullptr, nullptr), int(KLT_OK));
        QVERIFY(port.Send("$>ACK,JI\r\n"));
        QCOMPARE(port.Update(), int(KLT_OK));
        QCOMPARE(port.Got().replies.size(), 2);
    }

    // The callback runs inside the update: an update from there would tear the line.
    void noUpdateFromItsOwnCallback()
    {
        PipePort port;
        QVERIFY(port.IsReady());
        // This makes OnSentence call Update again while the outer Update is still running.
        port.Got().communicator = port.Communicator();
        QVERIFY(port.Send(Sentence("HEHDT,1.0,T") + "\r\n"));
        QCOMPARE(port.Update(), int(KLT_OK));
        // The nested call is refused, while the outer update succeeds and delivers exactly one
        // sentence.
        QCOMPARE(port.Got().nestedUpdate, int(KLT_ERROR_BUSY));
        QCOMPARE(port.Got().sentences.size(), 1);
    }

    // The receiver goes away: what came before is still delivered, then the failure.
    void portGoneAway()
    {
        PipePort port;
        QVERIFY(port.IsReady());
        QVERIFY(port.Send(Sentence("HEHDT,1.0,T") + "\r\n"));
        // The sentence is written before the write end closes, so it is still buffered when Update
        // reaches end of file.
        port.Hangup();
        QCOMPARE(port.Update(), int(KLT_ERROR_IO));
        QCOMPARE(port.Got().sentences.size(), 1);
    }

    void initialisation()
    {
        // A handle from KLT_COM_Initialize whose fd is never set counts as not open.
        KLT_COM_t closed;
        KLT_COM_Initialize(&closed);
        KLT_NMEA_Communicator_t communicator{};
        Received received;
        // A zeroed communicator that was never initialised counts as not open for both Update and
        // SetReplyHandler.
        QCOMPARE(KLT_NMEA_Communicator_Update(&communicator), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_NMEA_Communicator_SetReplyHandler(&communicator, OnReply, &received), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_NMEA_Communicator_Initialize(&closed, OnSentence, &received, &communicator, 0),
                 int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_NMEA_Communicator_Initialize(nullptr, OnSentence, &received, &communicator, 0),
                 int(KLT_ERROR_NULL_ARGUMENT));
        // With a closed port and a null callback the result is KLT_ERROR_NULL_ARGUMENT, so the
        // argument check comes before the open check.
        QCOMPARE(KLT_NMEA_Communicator_Initialize(&closed, nullptr, &received, &communicator, 0),
                 int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_NMEA_Communicator_Update(nullptr), int(KLT_ERROR_NULL_ARGUMENT));

        int fds[2];
        QCOMPARE(pipe(fds), 0);
        KLT_COM_t open;
        KLT_COM_Initialize(&open);
        open.fd = fds[0];
        // An option value of 1 is refused as unsupported even on an open port.
        QCOMPARE(KLT_NMEA_Communicator_Initialize(&open, OnSentence, &received, &communicator, 1),
                 int(KLT_ERROR_UNSUPPORTED));
        QCOMPARE(KLT_NMEA_Communicator_Initialize(&open, OnSentence, &received, &communicator, 0), int(KLT_OK));
        // Both ends are closed by hand because no PipePort owns them.
        close(fds[0]);
        close(fds[1]);
    }
};

TARVELL_TEST_MAIN(TestNmeaCommunicator)
#include "tst_nmeacommunicator.moc"
