#include "KLT_Link.h"
#include "PtyPair.h"
#include "TarvellTest.h"

#include <zlib.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// The same value goes to KLT_uLink_Create and bounds the elapsed time that the time-out rows
// check.
constexpr uint32_t ResponseTimeoutMs = 200;

// Least significant byte first, keeping only the low 16 bits: Le16(9) gives 09 00, the golden
// request's length field.
QByteArray Le16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

// Four bytes, least significant first; Frame uses it for the CRC trailer.
QByteArray Le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A frame as the MCU puts it on the wire.
QByteArray Frame(const QByteArray& body)
{
    // The length counts only the body, and the CRC covers the length bytes and the body but not
    // the 0xA5 start byte. A 9-byte body gives 1 + 2 + 9 + 4 = 16 bytes on the wire, as in the
    // golden request.
    const QByteArray checked = Le16(body.size()) + body;
    // A seed of 0 starts a fresh checksum; zlib returns an unsigned long, so it is narrowed to the
    // 32 bits that go on the wire.
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(checked.constData()), uInt(checked.size())));
    return char(0xA5) + checked + Le32(crc);
}

// Five header bytes (version, type, sequence, then a two-byte little-endian identifier) followed
// by the payload. Body(0, 0, 2, "ABCD") is 01 00 00 02 00 followed by the four letters, nine bytes
// in all.
QByteArray Body(int type, int sequence, int id, const QByteArray& payload, int version = 1)
{
    return QByteArray(1, char(version)) + char(type) + char(sequence) + Le16(id) + payload;
}

// The far end of a pty pair, standing in for the MCU. It reads the request frames the
// master link sends and writes whatever the test's script makes of each one.
class PtyPeer
{
public:
    using Script = std::function<QByteArray(int index, const QByteArray& requestFrame)>;

    PtyPeer() = default;
    // Joining here means deleting the peer waits until the thread has answered its requests, or
    // has given up after 3 s without input.
    ~PtyPeer() { Stop(); }

    // Places the device's port at an instrument device path in the root.
    bool LinkAt(const QString& instrumentPath) const { return m_pty.LinkAt(instrumentPath); }

    // Answers up to `requests` request frames in the background.
    void Start(int requests, Script script)
    {
        // The lambda captures this, so the peer must outlive the thread; the destructor's Stop
        // makes sure of that. The script is copied in.
        m_thread = std::thread([this, requests, script] {
            QByteArray pending;
            // index advances only when a whole frame has been taken, so the loop ends after
            // `requests` frames, or earlier on 3 s of silence or a failed read.
            for (int index = 0; index < requests;) {
                pollfd ready{m_master, POLLIN, 0};
                if (poll(&ready, 1, 3000) <= 0)
                    return;
                char buffer[256];
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n <= 0)
                    return;
                pending.append(buffer, int(n));
                while (pending.size() >= 3) {
                    // The start byte, two length bytes, the body and four CRC bytes; a body length
                    // of 9 gives a total of 16. The start byte at pending[0] is not checked.
                    const int total = 3 + (quint8(pending[1]) | (quint8(pending[2]) << 8)) + 4;
                    // A partial frame stays in pending until the next read brings the rest of it.
                    if (pending.size() < total)
                        break;
                    const QByteArray frame = pending.left(total);
                    pending.remove(0, total);
                    // m_requests is written only by this thread; Requests reads it after Stop has
                    // joined.
                    m_requests.append(frame);
                    const QByteArray reply = script(index++, frame);
                    // An empty reply writes nothing, which is how a script stays silent. A short
                    // write ends the thread.
                    if (!reply.isEmpty() && write(m_master, reply.constData(), size_t(reply.size())) != reply.size())
                        return;
                }
            }
        });
    }

    // This waits for the thread rather than signalling it. The joinable check makes a second call,
    // for example from the destructor after Requests, do nothing.
    void Stop()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // What the master link wrote that nobody has read, waiting up to the given time.
    QByteArray ReadWaiting(int waitMs)
    {
        // Keeps reading for as long as data arrives within waitMs of each wait, so it returns once
        // the line has been quiet that long. An empty result means nothing was written.
        QByteArray bytes;
        pollfd ready{m_master, POLLIN, 0};
        while (poll(&ready, 1, waitMs) > 0) {
            char buffer[256];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

    // Joins first, so the list is complete and no longer being written; after this the peer
    // answers no further requests.
    QByteArrayList Requests()
    {
        Stop();
        return m_requests;
    }

private:
    // Declared before m_master because m_master's initializer reads it, and members are
    // constructed in declaration order.
    PtyPair m_pty;
    const int m_master = m_pty.Master();
    std::thread m_thread;
    QByteArrayList m_requests;
};

// Byte 5 of a frame, after the start byte, two length bytes, version and type. The golden request
// carries 00 here.
int SequenceOf(const QByteArray& requestFrame)
{
    return quint8(requestFrame[5]);
}

// The last asynchronous message handed to RecordAsync, with calls counting how many arrived; the
// value -1 marks fields that were never set.
struct AsyncSeen
{
    int calls = 0;
    int id = -1;
    int type = -1;
    QByteArray data;
};

// Copies the payload into the record so that it can still be checked after SendAppCommand returns.
void RecordAsync(void* context, const KLT_App_MsgInfo_t* message, const void* data, int length)
{
    auto* seen = static_cast<AsyncSeen*>(context);
    ++seen->calls;
    seen->id = message->messageId;
    seen->type = message->type;
    seen->data = QByteArray(static_cast<const char*>(data), length);
}
}

class TestKltLink : public QObject
{
    Q_OBJECT

private:
    // Made afresh in init for every test function and data row, so each gets its own pty and
    // thread.
    PtyPeer* m_peer = nullptr;
    KLT_COM_t m_com{};
    KLT_uLink_t m_link{};
    KLT_App_MasterLink_t m_master{};
    AsyncSeen m_async;

    // A battery-information request as the MCU link manager makes it.
    quint32 m_word = 42;
    // Twelve bytes of room: a 12-byte payload fits, and a 13-byte one is refused with
    // KLT_ERROR_BUFFER_TOO_SMALL.
    quint8 m_answer[12] = {};
    KLT_App_MsgInfo_t m_request{};
    KLT_App_MsgInfo_t m_response{};

private slots:
    // The order matters: the pty must be linked at the path before the UART medium opens it, the
    // link needs the open medium, and the master link needs the link.
    void init()
    {
        m_peer = new PtyPeer;
        QVERIFY(m_peer->LinkAt("/dev/ttyLINK"));
        QCOMPARE(KLT_COM_Initialize(&m_com), 0);
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyLINK", 0x1002, &m_com), 0);
        // This uses the real system clock, unlike the fuzzer, so the 200 ms time-out passes in
        // real time.
        QCOMPARE(KLT_uLink_Create(&m_com, 0, ResponseTimeoutMs, KLT_GetSystemTimeMs, &m_link), 0);
        m_async = AsyncSeen();
        // Version 1 matches the version byte that Body writes by default; asking for version 2 is
        // refused in the refusal test.
        QCOMPARE(KLT_App_MasterLink_Initialize(&m_link, RecordAsync, 0, &m_async, 1, &m_master), 0);
        // Identifier 1, type 2 and the word 42 as a four-byte payload with four bytes of capacity,
        // which are the values the golden request encodes.
        m_request = KLT_App_MsgInfo_t{1, 2, 0, &m_word, 4, 4};
        std::memset(m_answer, 0, sizeof m_answer);
        // The response starts with identifier 0, so the time-out rows can see that nothing from a
        // refused frame was copied in. Its capacity is the full 12 bytes.
        m_response = KLT_App_MsgInfo_t{0, 0, 0, m_answer, 0, sizeof m_answer};
    }

    void cleanup()
    {
        // Deleted before the link and medium are torn down, so the peer's thread has been joined
        // first.
        delete m_peer;
        m_peer = nullptr;
        KLT_App_MasterLink_Terminate(&m_master);
        KLT_Link_Terminate(&m_link);
        KLT_COM_Close(&m_com);
    }

    // The peer echoes the request's sequence so that its answer matches. It answers with
    // identifier 2 rather than the request's 1, which shows the response identifier comes from the
    // answer.
    void theRequestIsFramedAndTheAnswerFilledIn()
    {
        const QByteArray payload = QByteArray::fromHex("0000704066668841d2040000");
        m_peer->Start(1, [&](int, const QByteArray& request) {
            return Frame(Body(0, SequenceOf(request), 2, payload));
        });
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 1), 0);
        // Start byte, body length 9, version 1, command, sequence 0, identifier 1, the word
        // 42, then the CRC-32 of IEEE 802.3 over length and body, little-endian.
        const QByteArray golden = QByteArray::fromHex("a5" "0900" "01" "02" "00" "0100" "2a000000" "a8004741");
        // Requests joins the peer, so the comparison sees every frame that was received.
        QCOMPARE(m_peer->Requests(), QByteArrayList{golden});
        QCOMPARE(int(m_response.messageId), 2);
        QCOMPARE(int(m_response.type), 0);
        QCOMPARE(int(m_response.payloadLength), 12);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_answer), 12), payload);
    }

    void onlyAnIntactAnswerToThisRequestIsTaken_data()
    {
        QTest::addColumn<QByteArray>("before");     // sent ahead of the answer
        QTest::addColumn<bool>("answer");           // whether the true answer follows
        QTest::addColumn<int>("result");
        const QByteArray good = Body(0, 0, 2, "ABCD");
        // The payload starts at index 8 (start byte, two length bytes, five header bytes), so
        // index 9 replaces 'B' with 'X' and the CRC no longer matches. The frame's sequence is 0,
        // the same as the first request, so only the bad CRC can make it be refused.
        QByteArray corrupted = Frame(good);
        corrupted[9] = 'X';
        QTest::newRow("silence") << QByteArray() << false << int(KLT_ERROR_TIMEOUT);
        QTest::newRow("corrupted answer only") << corrupted << false << int(KLT_ERROR_TIMEOUT);
        QTest::newRow("corrupted answer, then intact") << corrupted << true << 0;
        // The stray bytes include a start byte, 0xA5, so the reader must not stay stuck on a frame
        // they only appear to begin.
        QTest::newRow("line noise, then the answer") << QByteArray("\x00\xff\xa5\x01", 4) << true << 0;
        // Declares a body of 65535 bytes; the true answer behind it must still be found.
        QTest::newRow("length out of range, then the answer") << QByteArray("\xa5\xff\xff\x00", 4) << true << 0;
        // Sequence 200 does not match the request's sequence, so the frame must be skipped even
        // though it is intact.
        QTest::newRow("late answer to an earlier request")
            << Frame(Body(0, 200, 2, "OLD!")) << true << 0;
        // Intact, with the right sequence, but carrying version byte 2.
        QTest::newRow("other protocol version") << Frame(Body(0, 0, 2, "V2V2", 2)) << true << 0;
        // Type 2 is the type the requests use; a frame of that type from the peer must not be
        // taken as the answer.
        QTest::newRow("a command from the peer") << Frame(Body(2, 0, 9, "CMD!")) << true << 0;
    }

    void onlyAnIntactAnswerToThisRequestIsTaken()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, answer);
        QFETCH(int, result);
        m_peer->Start(1, [&](int, const QByteArray& request) {
            // The prefix and the true answer go out in a single write. The answer uses identifier
            // 4, which tells it apart from the prefixes, whose identifiers are 2 and 9.
            return before + (answer ? Frame(Body(0, SequenceOf(request), 4, "WXYZ")) : QByteArray());
        });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 1), result);
        if (result == 0) {
            QCOMPARE(int(m_response.messageId), 4);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_answer), int(m_response.payloadLength)),
                     QByteArray("WXYZ"));
        } else {
            // With 20 ms of slack below and 2 s above, the exchange must have lasted about the 200
            // ms response time-out.
            QVERIFY(timer.elapsed() >= ResponseTimeoutMs - 20);
            QVERIFY2(timer.elapsed() < ResponseTimeoutMs + 2000, "the response time-out was not kept");
            QCOMPARE(int(m_response.messageId), 0);
        }
    }

    void anAnswerLargerThanTheBufferIsRefused()
    {
        m_peer->Start(1, [&](int, const QByteArray& request) {
            // Thirteen bytes, one more than the 12-byte buffer holds.
            return Frame(Body(0, SequenceOf(request), 2, QByteArray(13, 'x')));
        });
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 1),
                 int(KLT_ERROR_BUFFER_TOO_SMALL));
        // The identifier and length are reported even though the answer is refused, while the
        // buffer keeps the zeros init put there.
        QCOMPARE(int(m_response.messageId), 2);
        QCOMPARE(int(m_response.payloadLength), 13);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m_answer), 12), QByteArray(12, '\0'));
    }

    void asynchronousMessagesReachTheHandlerWhileWaiting()
    {
        m_peer->Start(1, [&](int, const QByteArray& request) {
            // An asynchronous frame (type 1, sequence 7, identifier 0x7F) comes ahead of the
            // answer in the same write. The handler must get it during the wait, and the exchange
            // must still succeed.
            return Frame(Body(1, 7, 0x7F, "\x01\x02")) + Frame(Body(0, SequenceOf(request), 2, "ok"));
        });
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 1), 0);
        QCOMPARE(m_async.calls, 1);
        QCOMPARE(m_async.id, 0x7F);
        QCOMPARE(m_async.type, 1);
        QCOMPARE(m_async.data, QByteArray("\x01\x02"));
        QCOMPARE(int(m_response.messageId), 2);
    }

    void aSecondAttemptIsAFreshRequest()
    {
        // The peer stays silent on the first request, so the first attempt times out after 200 ms
        // and the second attempt is answered.
        m_peer->Start(2, [&](int index, const QByteArray& request) {
            return index == 0 ? QByteArray() : Frame(Body(0, SequenceOf(request), 4, "v"));
        });
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 2), 0);
        const QByteArrayList requests = m_peer->Requests();
        QCOMPARE(requests.size(), 2);
        // Different sequences mean a late answer to the first attempt could not be taken for an
        // answer to the second.
        QVERIFY(SequenceOf(requests[0]) != SequenceOf(requests[1]));
        QCOMPARE(int(m_response.messageId), 4);
    }

    void recordsThatWereNeverSetUpAreRefusedOrIgnored()
    {
        // Only initialised, never opened, so it stands for a medium that is closed.
        KLT_COM_t closed;
        KLT_COM_Initialize(&closed);
        // Zero-filled records stand for a link and a master link that were never set up.
        KLT_uLink_t link{};
        KLT_App_MasterLink_t master{};
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&master, &m_request, &m_response, 1), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_App_MasterLink_Initialize(&link, nullptr, 0, nullptr, 1, &master), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_App_MasterLink_Terminate(&master), 0);
        QCOMPARE(KLT_Link_Terminate(&link), 0);
        QCOMPARE(KLT_uLink_Create(&closed, 0, 0, KLT_GetSystemTimeMs, &link), int(KLT_ERROR_NOT_OPEN));
        // Link type 1 is refused as unsupported.
        QCOMPARE(KLT_uLink_Create(&m_com, 1, 0, KLT_GetSystemTimeMs, &link), int(KLT_ERROR_UNSUPPORTED));
        QCOMPARE(KLT_uLink_Create(&m_com, 0, 0, nullptr, &link), int(KLT_ERROR_NULL_ARGUMENT));
        // Protocol version 2 is refused, unlike the version 1 used in init.
        QCOMPARE(KLT_App_MasterLink_Initialize(&m_link, nullptr, 0, nullptr, 2, &master), int(KLT_ERROR_UNSUPPORTED));
        // Zero attempts is an invalid argument.
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 0), int(KLT_ERROR_INVALID_ARGUMENT));
        KLT_App_MsgInfo_t oversized = m_request;
        oversized.payloadLength = 5; // more than its buffer holds
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &oversized, &m_response, 1), int(KLT_ERROR_INVALID_ARGUMENT));
        // Nothing of the refused requests reached the wire.
        QCOMPARE(m_peer->ReadWaiting(100), QByteArray());
    }

    void aTerminatedLinkSendsNothing()
    {
        // The master link relies on this link, so after it is terminated the master link reports
        // KLT_ERROR_NOT_OPEN.
        QCOMPARE(KLT_Link_Terminate(&m_link), 0);
        QCOMPARE(KLT_App_MasterLink_SendAppCommand(&m_master, &m_request, &m_response, 1), int(KLT_ERROR_NOT_OPEN));
    }
};

TARVELL_TEST_MAIN(TestKltLink)
#include "tst_kltlink.moc"
