// One HTTP request on the civetweb thread that serves it: the request slot, the body read
// in pieces for the GUI thread, the wait for the reply and its sending. The thread calls
// no application code; it only reads and writes its connection and the queues.

#include "RestServerModel.h"

#include "DataChunk.h"
#include "ExceptionCodes.h"
#include "RestServerReplyWriter.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"

#include <civetweb.h>

#include <QDebug>
#include <QMetaObject>

#include <cstring>
#include <exception>

namespace
{
const char* const JsonTimeoutText = "{\"errorString\":\"internal timeout\"}";
const char* const EmptyBodyMimeType = "application/octet-stream; charset=utf-8";

RestServerRequestMethod MethodOf(const char* text)
{
    if (!text)
        return RestServerRequestMethod::Other;
    if (std::strcmp(text, "POST") == 0)
        return RestServerRequestMethod::Post;
    if (std::strcmp(text, "GET") == 0)
        return RestServerRequestMethod::Get;
    if (std::strcmp(text, "PUT") == 0)
        return RestServerRequestMethod::Put;
    if (std::strcmp(text, "PATCH") == 0)
        return RestServerRequestMethod::Patch;
    if (std::strcmp(text, "DELETE") == 0)
        return RestServerRequestMethod::Delete;
    return RestServerRequestMethod::Other;
}

// A read or send still under way when its piece's deadline passes ends then. The watch
// ends with the piece, however the piece ends: one left behind would shut a later
// connection from the same client address and port.
struct Watch
{
    RestServerTransferWatchdog& watchdog;
    const quint64 number;
    bool ended = false;
    // Whether the read or send was cut at the deadline.
    bool End()
    {
        ended = true;
        return watchdog.Unwatch(number);
    }
    ~Watch()
    {
        if (!ended)
            watchdog.Unwatch(number);
    }
};
}

int RestServerModel::HandleRequestAndSendResponse(mg_connection* connection, RestServerRequestUri route)
{
    // No exception leaves a civetweb thread: a request that fails so (memory exhausted)
    // is written to the instrument's log with what it says of itself, frees the slot for
    // the next client, and civetweb closes the connection.
    quint64 sequence = 0;
    try {
        return ServeRequest(connection, route, &sequence);
    } catch (const std::exception& failure) {
        ReportServerThreadFailure(connection, failure.what(), __FILE__, __LINE__);
    } catch (ExceptionCodes code) {
        ReportServerThreadFailure(connection, QByteArray("exception code ") + QByteArray::number(int(code)), __FILE__,
                                  __LINE__);
    } catch (...) {
        ReportServerThreadFailure(connection, "an exception of no known kind", __FILE__, __LINE__);
    }
    if (sequence) {
        AbandonRequest(sequence);
        m_slot.Release(sequence);
    }
    return 500;
}

void RestServerModel::ReportServerThreadFailure(mg_connection* connection, const QByteArray& what,
                                                const char* sourceFile, int line) noexcept
{
    try {
        const mg_request_info* info = mg_get_request_info(connection);
        const QString message = QStringLiteral("REST request failed on its server thread: %1: %2")
                                    .arg(QString::fromUtf8(info && info->request_uri ? info->request_uri : ""),
                                         QString::fromLocal8Bit(what));
        qDebug().noquote() << message;
        // The log is written on the GUI thread only: the message goes there.
        QMetaObject::invokeMethod(
            this, [this, message, sourceFile, line] { LogError(message, sourceFile, line); }, Qt::QueuedConnection);
    } catch (...) {
        // Not even the report could be made (memory exhausted): the debug output is all.
        qDebug() << "REST request failed on its server thread";
    }
}

int RestServerModel::ServeRequest(mg_connection* connection, RestServerRequestUri route, quint64* slot)
{
    // The connection closes after this one request, and civetweb reads nothing of a body
    // that was not wanted (a refused upload, a client cut off) before closing it.
    mg_disable_connection_keep_alive(connection);
    const quint64 sequence = m_slot.Acquire(std::chrono::milliseconds(m_requestMutexMilliseconds.load()));
    *slot = sequence;
    if (!sequence)
        return ReturnHttpMutexTimeout(connection);
    if (m_serverThreadProbe)
        m_serverThreadProbe(route);
    ClearChunkQueues();
    m_requestChunks.ForgetAsked();

    const mg_request_info* info = mg_get_request_info(connection);
    const RestServerRequestMethod method = MethodOf(info ? info->request_method : nullptr);

    // civetweb answers "Expect: 100-continue" only for its own file handlers; a client
    // that waits for it would otherwise hold its body back until its own time-out.
    const char* expect = mg_get_header(connection, "Expect");
    bool interimSent = false;
    if (expect && qstricmp(expect, "100-continue") == 0 && info && info->http_version &&
        std::strcmp(info->http_version, "1.1") == 0) {
        static const char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        interimSent = mg_write(connection, Continue, sizeof Continue - 1) > 0;
    }
    // civetweb starts no header of its own once anything was written on the connection:
    // after the interim answer the reply's header is written here, as civetweb writes it.
    RestServerReplyWriter out(connection, interimSent);

    Body body{connection, sequence};
    body.announced = info ? info->content_length : -1;
    DataChunk* piece = nullptr;
    if (ReadBodyPiece(body, &piece) == Transfer::CutOff)
        return AnswerCutOffClient(out, route, method);
    if (piece->CutShort()) {
        // The request failed before it reached the GUI thread: no route sees a body that
        // did not arrive whole, so nothing of it is imported, stored or marked.
        PieceBufferPool::Recycle(&m_pool, piece);
        const int code = AnswerCutShortBody(out, route, method);
        m_slot.Release(sequence);
        return code;
    }
    bool last = piece->LastChunk();
    auto* request = new RestServerRequestObject(route, method, piece, info && info->request_uri ? info->request_uri : "");
    request->SetSequence(sequence);
    if (!m_slot.Admit(sequence, [this, request] { m_requests.push_back(request); })) {
        m_pool.Give(std::move(piece->Data()));
        delete request;
        return AnswerCutOffClient(out, route, method);
    }
    // Wake the GUI thread now rather than at its next look.
    QMetaObject::invokeMethod(this, "ServerUpdateTickHandler", Qt::QueuedConnection);

    // Further pieces, for as long as the GUI thread wants them. The first further piece
    // is read only once the GUI thread has read the first one and asks for more, so that
    // a route that answers from the first piece alone (a work order, an upload whose
    // descriptor is refused) has no more of the body read. Each later piece is read once
    // the GUI thread has taken the one before: one piece is parsed while the next one
    // arrives, at most one waits, and a body needs no more than three buffers.
    const auto giveUp = [this, sequence] { return m_answeredSequence >= sequence || !m_slot.Holds(sequence); };
    for (bool first = true; !last; first = false) {
        const bool ready = first ? m_requestChunks.WaitUntilAskedUnless(giveUp)
                                 : m_requestChunks.WaitUntilEmptyUnless(SharedQueue<DataChunk*>::Abandon::Ignored, giveUp);
        if (!m_slot.Holds(sequence))
            return AnswerCutOffClient(out, route, method);
        if (m_answeredSequence >= sequence)
            break;
        if (!ready) {
            // The GUI thread did not take the piece in time: the rest of the body is
            // not read, and the worker goes on to wait for the reply.
            m_requestChunks.AbandonTransfer();
            break;
        }
        const Transfer read = ReadBodyPiece(body, &piece);
        if (read == Transfer::CutOff)
            return AnswerCutOffClient(out, route, method);
        if (read == Transfer::Answered)
            break;
        last = piece->LastChunk();
        if (!m_slot.WhileHolding(sequence, [this, piece] { m_requestChunks.push_back(piece); })) {
            PieceBufferPool::Recycle(&m_pool, piece);
            return AnswerCutOffClient(out, route, method);
        }
    }
    if (!body.ended && info && body.read < info->content_length) {
        qDebug().nospace().noquote() << "Body not read to its end: " << body.read << " of " << info->content_length
                                     << " bytes";
    }

    RestServerResponseObject* reply = nullptr;
    if (TakeReply(sequence, &reply) != Transfer::Done) {
        if (!m_slot.Holds(sequence))
            return AnswerCutOffClient(out, route, method);
        AbandonRequest(sequence);
        out.SendError(500, JsonTimeoutText);
        m_slot.Release(sequence);
        return 500;
    }
    const int code = SendReply(out, reply, sequence);
    DiscardReply(reply);
    if (!m_slot.Holds(sequence))
        return code;
    m_slot.Finish(sequence);
    // Pieces of this request that nobody took go back to the pool now.
    ClearChunkQueues();
    m_slot.Release(sequence);
    return code;
}

int RestServerModel::ReturnHttpMutexTimeout(mg_connection* connection)
{
    const mg_request_info* info = mg_get_request_info(connection);
    qDebug().nospace().noquote() << "Failed to unlock mutex for URI "
                                 << (info && info->request_uri ? info->request_uri : "");
    RestServerReplyWriter(connection, false).SendError(408, "Request timed out waiting on other requests");
    return 408;
}

void RestServerModel::ClearChunkQueues()
{
    DataChunk* piece = nullptr;
    while (m_requestChunks.TryTakeFront(&piece))
        PieceBufferPool::Recycle(&m_pool, piece);
    while (m_responseChunks.TryTakeFront(&piece))
        PieceBufferPool::Recycle(&m_pool, piece);
}

void RestServerModel::Body::Adapt(Clock::duration took)
{
    if (took < std::chrono::milliseconds(200))
        slice = qMin(slice * 2, SliceSize);
    else if (took > std::chrono::seconds(1))
        slice = qMax(slice / 2, 1);
}

RestServerModel::Transfer RestServerModel::ReadBodyPiece(Body& body, DataChunk** piece)
{
    *piece = nullptr;
    // However slowly its bytes come, the client has this long for the whole piece.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_pieceMilliseconds.load());
    if (!m_slot.SetDeadline(body.sequence, deadline))
        return Transfer::CutOff;

    QByteArray buffer = m_pool.Take();
    buffer.resize(ChunkSize);
    int filled = 0;
    // Each piece starts with a small slice: a client that slowed down between two
    // pieces is never waited for over a large one.
    body.slice = 1;
    Transfer outcome = Transfer::Done;
    // A read still waiting for its slice when the deadline passes ends then.
    Watch watch{m_transferWatchdog, m_transferWatchdog.Watch(body.connection, deadline, RestServerTransferWatchdog::Piece::Read)};
    while (filled < ChunkSize && !body.ended) {
        if (m_answeredSequence >= body.sequence) {
            outcome = Transfer::Answered;
            break;
        }
        const int wanted = qMin(body.slice, ChunkSize - filled);
        const Clock::time_point started = Clock::now();
        const int got = mg_read(body.connection, buffer.data() + filled, size_t(wanted));
        const Clock::time_point now = Clock::now();
        if (got > 0) {
            filled += got;
            body.read += got;
            m_requestChunks.NoteProgress();
        }
        // A short read ends the body: civetweb has already waited its time-out for the
        // rest. A failed one (the client went away, or broke its chunked encoding) ends
        // it broken.
        if (got < 0)
            body.broken = true;
        if (got < wanted)
            body.ended = true;
        body.Adapt(now - started);
        if (!m_slot.Holds(body.sequence)) {
            outcome = Transfer::CutOff;
            break;
        }
        if (now >= deadline && filled < ChunkSize && !body.ended) {
            m_slot.TakeBack(body.sequence, "its client fell below the floor");
            outcome = Transfer::CutOff;
            break;
        }
    }
    if (watch.End() && outcome == Transfer::Done) {
        // The read ended at the deadline with the connection's reading side shut: the
        // client fell below the floor, whatever the read returned.
        m_slot.TakeBack(body.sequence, "its client fell below the floor");
        outcome = Transfer::CutOff;
    }
    m_slot.SetDeadline(body.sequence, Clock::time_point::max());
    if (outcome != Transfer::Done) {
        m_pool.Give(std::move(buffer));
        return outcome;
    }
    buffer.resize(filled);
    if (filled == 0) {
        // An empty body needs no buffer.
        m_pool.Give(std::move(buffer));
        buffer = QByteArray();
    }
    *piece = new DataChunk(std::move(buffer), body.ended || filled < ChunkSize);
    (*piece)->SetSequence(body.sequence);
    if (body.CutShort()) {
        (*piece)->SetCutShort(true);
        QDebug line = qDebug().nospace().noquote();
        line << "Body cut short after " << body.read;
        if (body.announced >= 0)
            line << " of " << body.announced;
        line << " bytes";
    }
    return Transfer::Done;
}

RestServerModel::Transfer RestServerModel::TakeReply(quint64 sequence, RestServerResponseObject** reply)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_replyMilliseconds.load());
    const auto cutOff = [this, sequence] { return !m_slot.Holds(sequence); };
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        RestServerResponseObject* candidate = nullptr;
        if (left.count() <= 0 || !m_responses.FrontWithTimeoutUnless(&candidate, left.count(), cutOff))
            return m_slot.Holds(sequence) ? Transfer::TimedOut : Transfer::CutOff;
        if (candidate->Sequence() == sequence) {
            *reply = candidate;
            return Transfer::Done;
        }
        // The late answer to a request whose client already had its time-out.
        DiscardReply(candidate);
    }
}

int RestServerModel::SendReply(RestServerReplyWriter& out, RestServerResponseObject* reply, quint64 sequence)
{
    mg_connection* connection = out.Connection();
    DataChunk* first = reply->ResponseDataChunk();
    const int code = reply->ResponseCode();
    if (first->Data().isEmpty()) {
        if (code == 200) {
            // An empty file: a plain empty body, not civetweb's error page.
            out.SendWhole(EmptyBodyMimeType, QByteArray());
        } else {
            out.SendError(code, reply->ErrorString().toUtf8().constData());
        }
        return code;
    }
    const bool chunked = !first->LastChunk() && out.TakesChunks() && !reply->LengthAnnounced();
    // The whole body's length, where the header announces one: below 0 for a body in
    // pieces of no known length, which an HTTP/1.0 client reads until the close.
    const long long length = first->LastChunk() ? first->Data().size() : chunked ? -1 : reply->BodyLength();
    if (out.HeadOnly()) {
        // The header the other methods would have, and nothing after it; the pieces of a
        // download are not produced.
        if (chunked)
            out.SendChunkedOk(reply->HeaderMimeType());
        else
            SendPiece(connection, out.OkHeader(reply->HeaderMimeType(), length), QByteArray(), false, sequence);
        if (!first->LastChunk())
            AbandonRequest(sequence);
        return code;
    }
    if (first->LastChunk()) {
        // The header leaves with the first slice of the body.
        SendPiece(connection, out.OkHeader(reply->HeaderMimeType(), length), first->Data(), false, sequence);
        return code;
    }

    // A body in pieces goes out chunked, one chunk per piece, to a client that reads
    // chunks; to an HTTP/1.0 client, or when the reply announces its length to every
    // client, as it is, the header announcing the file's length (no more of it is sent) or
    // none. The GUI thread produces the pieces after the first one while this thread
    // sends.
    long long left = length;
    const auto within = [&left](const QByteArray& data) {
        if (left < 0)
            return data;
        const QByteArray sent = data.left(int(qMin<long long>(left, data.size())));
        left -= sent.size();
        return sent;
    };
    Transfer sent = Transfer::Done;
    if (chunked) {
        out.SendChunkedOk(reply->HeaderMimeType());
        sent = SendPiece(connection, QByteArray(), first->Data(), true, sequence);
    } else {
        const QByteArray header = out.OkHeader(reply->HeaderMimeType(), length);
        sent = SendPiece(connection, header, within(first->Data()), false, sequence);
    }
    const auto cutOff = [this, sequence] { return !m_slot.Holds(sequence); };
    while (sent == Transfer::Done) {
        if (left == 0) {
            // The whole announced length went out: whatever a file that grew meanwhile
            // still has is not wanted.
            AbandonRequest(sequence);
            return code;
        }
        DataChunk* taken = nullptr;
        // The GUI thread abandons a download it cannot finish (the file vanished, the
        // storage was exported).
        if (!m_responseChunks.WaitForItemUnless(&taken, SharedQueue<DataChunk*>::Abandon::EndsWait, cutOff)) {
            // The download stalled or broke off: the client sees the body end without its
            // last chunk (or short of its length) when civetweb closes the connection.
            if (m_slot.Holds(sequence))
                AbandonRequest(sequence);
            return code;
        }
        RecycledPiece piece(taken, PieceRecycler{&m_pool});
        if (piece->Sequence() != reply->Sequence())
            continue;
        sent = SendPiece(connection, QByteArray(), within(piece->Data()), chunked, sequence,
                         chunked && piece->LastChunk());
        if (sent == Transfer::Done && piece->LastChunk())
            return code;
    }
    // The client went away mid-reply, or fell below the floor and lost the slot.
    if (sent == Transfer::ClientGone)
        AbandonRequest(sequence);
    return code;
}

RestServerModel::Transfer RestServerModel::SendPiece(mg_connection* connection, const QByteArray& lead,
                                                     const QByteArray& data, bool chunked, quint64 sequence,
                                                     bool endsBody)
{
    // An empty chunk would end the body: an empty piece sends nothing but its lead.
    if (data.isEmpty() && lead.isEmpty() && !endsBody)
        return Transfer::Done;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_pieceMilliseconds.load());
    if (!m_slot.SetDeadline(sequence, deadline))
        return Transfer::CutOff;
    Transfer outcome = Transfer::Done;
    // A write still waiting for a client that reads too slowly when the deadline passes
    // fails then, the connection shut: civetweb's write waits as long as the client takes
    // any byte at all within civetweb's own time-out.
    Watch watch{m_transferWatchdog, m_transferWatchdog.Watch(connection, deadline, RestServerTransferWatchdog::Piece::Sent)};
    // The reply's header and the chunk's length go out in one write with the first slice:
    // each write is a segment that the client wakes for.
    QByteArray opening = lead;
    if (chunked && !data.isEmpty())
        opening += QByteArray::number(data.size(), 16) + "\r\n";
    // A lead without a body (the header of a reply to HEAD) goes out alone.
    if (data.isEmpty() && !opening.isEmpty() &&
        mg_write(connection, opening.constData(), size_t(opening.size())) != opening.size())
        outcome = Transfer::ClientGone;
    for (int sent = 0; outcome == Transfer::Done && sent < data.size();) {
        const int length = qMin(SliceSize, data.size() - sent);
        bool written = false;
        if (sent == 0 && !opening.isEmpty()) {
            opening.append(data.constData(), length);
            written = mg_write(connection, opening.constData(), size_t(opening.size())) == opening.size();
            opening = QByteArray();
        } else {
            written = mg_write(connection, data.constData() + sent, size_t(length)) == length;
        }
        if (!written) {
            outcome = Transfer::ClientGone;
            break;
        }
        sent += length;
        m_responseChunks.NoteProgress();
        if (!m_slot.Holds(sequence)) {
            outcome = Transfer::CutOff;
        } else if (sent < data.size() && Clock::now() >= deadline) {
            m_slot.TakeBack(sequence, "its client fell below the floor");
            outcome = Transfer::CutOff;
        }
    }
    if (outcome == Transfer::Done && chunked && !data.isEmpty() && mg_write(connection, "\r\n", 2) != 2)
        outcome = Transfer::ClientGone;
    // The body's last chunk, within the same deadline: the client that stopped reading
    // holds it as long as any other write.
    if (outcome == Transfer::Done && endsBody && mg_send_chunk(connection, "", 0) < 0)
        outcome = Transfer::ClientGone;
    if (watch.End()) {
        // The write ended at the deadline with the connection shut: the client fell below
        // the floor, whatever the write returned.
        m_slot.TakeBack(sequence, "its client fell below the floor");
        outcome = Transfer::CutOff;
    }
    m_slot.SetDeadline(sequence, Clock::time_point::max());
    return outcome;
}

int RestServerModel::AnswerCutOffClient(RestServerReplyWriter& out, RestServerRequestUri route,
                                        RestServerRequestMethod method)
{
    // The slot and the queues belong to another request now: this thread only answers
    // its own client, if it still can.
    if (out.Started())
        return 500;
    std::unique_ptr<RestServerResponseObject> reply(RestServerRequestProcessor::CutOffReply(route, method));
    if (!reply) {
        out.SendError(500, JsonTimeoutText);
        return 500;
    }
    return SendOwnReply(out, *reply);
}

int RestServerModel::AnswerCutShortBody(RestServerReplyWriter& out, RestServerRequestUri route,
                                        RestServerRequestMethod method)
{
    const std::unique_ptr<RestServerResponseObject> reply(RestServerRequestProcessor::CutShortReply(route, method));
    return SendOwnReply(out, *reply);
}

int RestServerModel::SendOwnReply(RestServerReplyWriter& out, const RestServerResponseObject& reply)
{
    out.SendWhole(reply.HeaderMimeType(), reply.ResponseDataChunk()->Data());
    return reply.ResponseCode();
}

void RestServerModel::AbandonRequest(quint64 sequence)
{
    m_slot.Abandon(sequence, [this] { AbandonTransfers(); });
}

void RestServerModel::AbandonTransfers()
{
    // The GUI thread stops waiting for the request's pieces, and its server thread's
    // waits end; nothing it still produces reaches anybody.
    m_requestChunks.AbandonTransfer();
    m_responseChunks.AbandonTransfer();
}
