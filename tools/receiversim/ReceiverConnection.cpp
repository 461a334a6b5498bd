/*
 * Reads a client's bytes into complete lines, records each one with the shared state, and answers
 * the lines strictly in order. ProcessNext takes up one line at a time. It asks
 * ReceiverCommandProcessor for the reply, applies the faults read from the state at that moment,
 * and cuts the result into pieces. WritePieces writes those pieces, and m_busy stays set until the
 * last piece is out, so a later line waits behind a delayed or paused reply. The single timer
 * serves both the reply delay and the pauses between pieces.
 */
#include "ReceiverConnection.h"

#include "ReceiverCommandProcessor.h"
#include "ReceiverState.h"

#include <QTcpSocket>

namespace {

// A receiver drops a line that never ends rather than buffering without bound.
constexpr int LongestLine = 65536;

}  // namespace

ReceiverConnection::ReceiverConnection(QTcpSocket* socket, int number, const QByteArray& name,
                                       std::shared_ptr<ReceiverState> state, QObject* parent)
    : QObject(parent), m_socket(socket), m_number(number), m_name(name), m_state(std::move(state))
{
    // As a child of this object, the socket is deleted together with the connection.
    m_socket->setParent(this);
    m_timer.setSingleShot(true);
    // Delays and pauses are what a test measures: no early coarse firing.
    m_timer.setTimerType(Qt::PreciseTimer);
    // After a reply delay no piece has been written yet, and after a pause some have; WritePieces
    // carries on in both cases. ProcessNext then moves to the next line only if that cleared
    // m_busy.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        WritePieces();
        ProcessNext();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &ReceiverConnection::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { emit Closed(this); });
    // Lines that arrived with the connection itself.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ReceiverConnection::OnReadyRead, Qt::QueuedConnection);
}

ReceiverConnection::~ReceiverConnection()
{
    m_timer.stop();
    // Cuts the socket's signals before it is destroyed as a child, so that disconnected cannot
    // emit Closed for a connection that is already being torn down.
    disconnect(m_socket, nullptr, this, nullptr);
}

void ReceiverConnection::Abort()
{
    m_timer.stop();
    m_pieces.clear();
    m_lines.clear();
    m_socket->abort();
    emit Closed(this);
}

void ReceiverConnection::OnReadyRead()
{
    m_input += m_socket->readAll();
    int end;
    while ((end = m_input.indexOf('\n')) >= 0) {
        const QByteArray line = m_input.left(end + 1);
        m_input.remove(0, end + 1);
        m_state->RecordCommand(m_number, line);
        m_lines.enqueue(line);
    }
    // Only an unterminated tail is left here, so more than LongestLine bytes without a newline are
    // dropped. The rest of that line becomes a line of its own once its newline arrives.
    if (m_input.size() > LongestLine)
        m_input.clear();
    ProcessNext();
}

void ReceiverConnection::ProcessNext()
{
    while (!m_busy && !m_lines.isEmpty()) {
        const QByteArray line = m_lines.dequeue();
        const ReceiverMisbehaviour faults = m_state->Misbehaviour();
        // startsWith with an empty prefix is true, so an empty filter makes every line faulty.
        const bool faulty = line.startsWith(faults.onlyCommandsStartingWith);
        // The reply is built even for a line that stays silent, so a configuration command still
        // changes the settings.
        const ReceiverCommandProcessor::Reply reply = ReceiverCommandProcessor::Process(line, m_name, *m_state);
        if (faulty && faults.silent)
            continue;
        QByteArray bytes = reply.bytes;
        if (faulty && reply.sbf && faults.sbfTruncateBytes >= 0)
            bytes.truncate(faults.sbfTruncateBytes);
        if (faulty && faults.garbage)
            bytes = Noise(bytes.size());
        if (bytes.isEmpty())
            continue;
        // Example: a 10-byte reply with 4-byte pieces is queued as pieces of 4, 4 and 2 bytes.
        const int pieceBytes = faulty && faults.splitPieceBytes > 0 ? faults.splitPieceBytes : bytes.size();
        for (int at = 0; at < bytes.size(); at += pieceBytes)
            m_pieces.enqueue(bytes.mid(at, pieceBytes));
        m_pauseMs = faulty ? faults.splitPauseMs : 0;
        const int delayMs = faulty ? faults.replyDelayMs : 0;
        m_busy = true;
        if (delayMs > 0)
            m_timer.start(delayMs);
        else
            WritePieces();
    }
}

void ReceiverConnection::WritePieces()
{
    while (!m_pieces.isEmpty()) {
        m_socket->write(m_pieces.dequeue());
        m_socket->flush();
        if (!m_pieces.isEmpty() && m_pauseMs > 0) {
            m_timer.start(m_pauseMs);
            return;
        }
    }
    m_busy = false;
}

QByteArray ReceiverConnection::Noise(int size)
{
    QByteArray noise(size, '\0');
    for (char& byte : noise) {
        m_noiseState ^= m_noiseState << 13;
        m_noiseState ^= m_noiseState >> 17;
        m_noiseState ^= m_noiseState << 5;
        // Shift-xor steps advance the generator, and the forced high bit makes every byte
        // non-ASCII.
        byte = static_cast<char>(0x80 | (m_noiseState & 0x7F));
    }
    return noise;
}
