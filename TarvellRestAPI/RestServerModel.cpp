#include "RestServerModel.h"

#include "DataChunk.h"
#include "DevicePath.h"
#include "IApplicationModel.h"
#include "IDownloadContext.h"
#include "ILogManager.h"
#include "RestServerRequestMethod.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"

#include <civetweb.h>

#include <QDebug>
#include <QMetaObject>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
const int TickMilliseconds = 10;

const char* const JsonTimeoutText = "{\"errorString\":\"internal timeout\"}";
const char* const EmptyBodyMimeType = "application/octet-stream; charset=utf-8";

struct Route
{
    const char* pattern;
    mg_request_handler handler;
};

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
}

RestServerModel::RestServerModel() : RestServerModel(std::make_unique<RestServerRequestProcessor>())
{
}

RestServerModel::RestServerModel(std::unique_ptr<RestServerRequestProcessor> processor)
    : m_pool(PieceBufferPool::DefaultCount, ChunkSize), m_tickTimer(new QTimer(this)), m_processor(std::move(processor))
{
    m_processor->SetPiecePool(&m_pool);
    m_tickTimer->setTimerType(Qt::CoarseTimer);
    m_tickTimer->setInterval(TickMilliseconds);
    connect(m_tickTimer, &QTimer::timeout, this, &RestServerModel::ServerUpdateTickHandler);
    SetLimits(RestServerLimits());
}

RestServerModel::~RestServerModel()
{
    Stop();
    DeleteQueuedObjects();
}

void RestServerModel::Construct(IApplicationModel* applicationModel)
{
    m_application = applicationModel;
    m_processor->Construct(applicationModel);
}

void RestServerModel::Shutdown()
{
    Stop();
}

void RestServerModel::SetLimits(const RestServerLimits& limits)
{
    m_limits = limits;
    m_requestMutexMilliseconds = limits.requestMutexMilliseconds;
    m_replyMilliseconds = limits.replyMilliseconds;
    m_pieceMilliseconds = limits.pieceMilliseconds;
    m_requestChunks.SetStreamLimits(limits.inactivityMilliseconds, limits.pieceMilliseconds);
    m_responseChunks.SetStreamLimits(limits.inactivityMilliseconds, limits.pieceMilliseconds);
}

RestServerLimits RestServerModel::Limits() const
{
    return m_limits;
}

void RestServerModel::Start()
{
    if (m_running) {
        qDebug() << "Server already running";
        return;
    }
    DeleteQueuedObjects();
    ResumeWaits();
    qDebug() << "Starting REST server...";

    mg_init_library(0);
    mg_callbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.log_message = &RestServerModel::LogMessage;

    BoundAllocatorMemory();
    const QByteArray ports = ListeningPorts();
    const char* options[] = {"listening_ports", ports.constData(), "request_timeout_ms", "10000",
                             "error_log_file", "error.log", "enable_auth_domain_check", "no", nullptr};
    m_context = mg_start(&callbacks, nullptr, options);
    if (!m_context) {
        qDebug() << "Failed to start REST server";
        return;
    }

    const Route routes[] = {
        {"/info$", &RestServerModel::InfoHandler},
        {"/api/workflow/v1/workorders$", &RestServerModel::WorkflowWorkordersHandler},
        {"/api/workflow/v1/list$", &RestServerModel::WorkflowListHandler},
        {"/api/workflow/v1/templates$", &RestServerModel::WorkflowTemplatesHandler},
        {"/api/workflow/v1/active$", &RestServerModel::WorkflowActiveHandler},
        {"/api/workflow/v1/workorder/**", &RestServerModel::WorkflowWorkorderByIdHandler},
        {"/api/syncfiles/v1/pendingfiles$", &RestServerModel::SyncfilesPendingFilesHandler},
        {"/api/syncfiles/v1/pendingfiles/all$", &RestServerModel::SyncfilesPendingFilesAllHandler},
        {"/api/syncfiles/v1/metadata/**", &RestServerModel::SyncfilesMetadataHandler},
        {"/api/syncfiles/v1/userfiles/**", &RestServerModel::SyncfilesUserFilesByPathHandler},
        {"/api/syncfiles/v1/userfiles$", &RestServerModel::SyncfilesUserFilesHandler},
        {"/api/filemgr/v2/userfiles$", &RestServerModel::FilemgrUserFilesHandler},
        {"/api/filemgr/v2/metadata/**", &RestServerModel::FilemgrUserMetadataHandler},
        {"/api/filemgr/v2/userfiles/**", &RestServerModel::FilemgrUserFilesByPathHandler},
        {"/api/v1/techinfo", &RestServerModel::TechInfoHandler},
    };
    for (const Route& route : routes)
        mg_set_request_handler(m_context, route.pattern, route.handler, this);

    m_tickTimer->start();
    qDebug() << "REST server started successfully";
    m_running = true;
}

void RestServerModel::Stop()
{
    if (!m_running)
        return;
    qDebug() << "Stopping REST server";
    // Workers waiting for the GUI thread, for a piece or for their turn give up first,
    // so that civetweb can join them.
    InterruptWaits();
    mg_stop(m_context);
    m_context = nullptr;
    m_tickTimer->stop();
    m_running = false;
    // Every worker has ended: the slot is free whoever held it last.
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_holder = 0;
        m_holderDeadline = Clock::time_point::max();
        m_activeSequence = 0;
    }
    DeleteQueuedObjects();
    ResumeWaits();
}

bool RestServerModel::Running()
{
    return m_running;
}

SharedQueue<DataChunk*>* RestServerModel::RequestChunkQueue()
{
    return &m_requestChunks;
}

SharedQueue<DataChunk*>* RestServerModel::ResponseChunkQueue()
{
    return &m_responseChunks;
}

int RestServerModel::LogMessage(const mg_connection* /*connection*/, const char* message)
{
    qDebug().nospace().noquote() << "Civet Log Message: " << message;
    return 1;
}

int RestServerModel::InfoHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection, RestServerRequestUri::Info);
}

int RestServerModel::WorkflowWorkordersHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowWorkorders);
}

int RestServerModel::WorkflowListHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::WorkflowList);
}

int RestServerModel::WorkflowTemplatesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowTemplates);
}

int RestServerModel::WorkflowActiveHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::WorkflowActive);
}

int RestServerModel::WorkflowWorkorderByIdHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowWorkorderById);
}

int RestServerModel::SyncfilesPendingFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesPendingFiles);
}

int RestServerModel::SyncfilesPendingFilesAllHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesPendingFilesAll);
}

int RestServerModel::SyncfilesMetadataHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::SyncfilesMetadata);
}

int RestServerModel::SyncfilesUserFilesByPathHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesUserFilesByPath);
}

int RestServerModel::SyncfilesUserFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesUserFiles);
}

int RestServerModel::FilemgrUserFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::FilemgrUserFiles);
}

int RestServerModel::FilemgrUserMetadataHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::FilemgrUserMetadata);
}

int RestServerModel::FilemgrUserFilesByPathHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::FilemgrUserFilesByPath);
}

int RestServerModel::TechInfoHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::TechInfo);
}

int RestServerModel::HandleRequestAndSendResponse(mg_connection* connection, RestServerRequestUri route)
{
    // No exception leaves a civetweb thread: a request that fails so (memory exhausted)
    // frees the slot for the next client, and civetweb closes the connection.
    quint64 sequence = 0;
    try {
        return ServeRequest(connection, route, &sequence);
    } catch (...) {
        qDebug() << "REST request failed on its server thread";
        if (sequence) {
            AbandonRequest(sequence);
            ReleaseRequestSlot(sequence);
        }
        return 500;
    }
}

int RestServerModel::ServeRequest(mg_connection* connection, RestServerRequestUri route, quint64* slot)
{
    // The connection closes after this one request, and civetweb reads nothing of a body
    // that was not wanted (a refused upload, a client cut off) before closing it.
    mg_disable_connection_keep_alive(connection);
    const quint64 sequence = AcquireRequestSlot();
    *slot = sequence;
    if (!sequence)
        return ReturnHttpMutexTimeout(connection);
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
    Reply out{connection, interimSent};

    Body body{connection, sequence};
    DataChunk* piece = nullptr;
    if (ReadBodyPiece(body, &piece) == Transfer::CutOff)
        return AnswerCutOffClient(out, route, method);
    bool last = piece->LastChunk();
    auto* request = new RestServerRequestObject(route, method, piece, info && info->request_uri ? info->request_uri : "");
    request->SetSequence(sequence);
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        if (m_holder != sequence) {
            m_pool.Give(std::move(piece->Data()));
            delete request;
            piece = nullptr;
        } else {
            m_activeSequence = sequence;
            m_requests.push_back(request);
        }
    }
    if (!piece)
        return AnswerCutOffClient(out, route, method);
    // Wake the GUI thread now rather than at its next look.
    QMetaObject::invokeMethod(this, "ServerUpdateTickHandler", Qt::QueuedConnection);

    // Further pieces, for as long as the GUI thread wants them. The first further piece
    // is read only once the GUI thread has read the first one and asks for more, so that
    // a route that answers from the first piece alone (a work order, an upload whose
    // descriptor is refused) has no more of the body read. Each later piece is read once
    // the GUI thread has taken the one before: one piece is parsed while the next one
    // arrives, at most one waits, and a body needs no more than three buffers.
    const auto giveUp = [this, sequence] { return m_answeredSequence >= sequence || m_holder != sequence; };
    for (bool first = true; !last; first = false) {
        const bool ready = first ? m_requestChunks.WaitUntilAskedUnless(giveUp)
                                 : m_requestChunks.WaitUntilEmptyUnless(SharedQueue<DataChunk*>::Abandon::Ignored, giveUp);
        if (!StillHolding(sequence))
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
        {
            std::lock_guard<std::mutex> lock(m_slotMutex);
            if (m_holder == sequence) {
                m_requestChunks.push_back(piece);
                piece = nullptr;
            }
        }
        if (piece) {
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
        if (!StillHolding(sequence))
            return AnswerCutOffClient(out, route, method);
        AbandonRequest(sequence);
        out.SendError(500, JsonTimeoutText);
        ReleaseRequestSlot(sequence);
        return 500;
    }
    const int code = SendReply(out, reply, sequence);
    DiscardReply(reply);
    if (!StillHolding(sequence))
        return code;
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        if (m_activeSequence == sequence)
            m_activeSequence = 0;
    }
    // Pieces of this request that nobody took go back to the pool now.
    ClearChunkQueues();
    ReleaseRequestSlot(sequence);
    return code;
}

int RestServerModel::ReturnHttpMutexTimeout(mg_connection* connection)
{
    const mg_request_info* info = mg_get_request_info(connection);
    qDebug().nospace().noquote() << "Failed to unlock mutex for URI "
                                 << (info && info->request_uri ? info->request_uri : "");
    mg_send_http_error(connection, 408, "%s", "Request timed out waiting on other requests");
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

quint64 RestServerModel::AcquireRequestSlot()
{
    std::unique_lock<std::mutex> lock(m_slotMutex);
    const Clock::time_point giveUpAt = Clock::now() + std::chrono::milliseconds(m_requestMutexMilliseconds.load());
    for (;;) {
        if (m_stopping)
            return 0;
        if (m_holder == 0)
            break;
        const Clock::time_point now = Clock::now();
        if (now >= m_holderDeadline) {
            TakeSlotBackLocked(m_holder, "its client fell below the floor");
            break;
        }
        if (now >= giveUpAt)
            return 0;
        m_slotFreed.wait_until(lock, std::min(giveUpAt, m_holderDeadline));
    }
    const quint64 sequence = ++m_lastSequence;
    m_holder = sequence;
    m_holderDeadline = Clock::time_point::max();
    return sequence;
}

void RestServerModel::ReleaseRequestSlot(quint64 sequence)
{
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        if (m_holder != sequence)
            return;
        m_holder = 0;
        m_holderDeadline = Clock::time_point::max();
    }
    m_slotFreed.notify_all();
}

bool RestServerModel::StillHolding(quint64 sequence) const
{
    return m_holder == sequence;
}

bool RestServerModel::SetHolderDeadline(quint64 sequence, Clock::time_point deadline)
{
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        if (m_holder != sequence)
            return false;
        m_holderDeadline = deadline;
    }
    // Waiters look again at when to take the slot.
    m_slotFreed.notify_all();
    return true;
}

void RestServerModel::TakeSlotBack(quint64 sequence, const char* why)
{
    std::lock_guard<std::mutex> lock(m_slotMutex);
    TakeSlotBackLocked(sequence, why);
}

void RestServerModel::TakeSlotBackLocked(quint64 sequence, const char* why)
{
    if (sequence == 0 || m_holder != sequence)
        return;
    qDebug().nospace().noquote() << "Request slot taken back: " << why;
    m_holder = 0;
    m_holderDeadline = Clock::time_point::max();
    if (m_activeSequence == sequence)
        m_activeSequence = 0;
    // The GUI thread stops waiting for this request's pieces, and its server thread's
    // waits end; nothing it still produces reaches anybody.
    m_requestChunks.AbandonTransfer();
    m_responseChunks.AbandonTransfer();
    m_responses.Wake();
    m_slotFreed.notify_all();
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
    if (!SetHolderDeadline(body.sequence, deadline))
        return Transfer::CutOff;

    QByteArray buffer = m_pool.Take();
    buffer.resize(ChunkSize);
    int filled = 0;
    // Each piece starts with a small slice: a client that slowed down between two
    // pieces is never waited for over a large one.
    body.slice = 1;
    Transfer outcome = Transfer::Done;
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
        // A failed read (the client went away) ends the body with what arrived; so does
        // a short one: civetweb has already waited its time-out for the rest.
        if (got < wanted)
            body.ended = true;
        body.Adapt(now - started);
        if (!StillHolding(body.sequence)) {
            outcome = Transfer::CutOff;
            break;
        }
        if (now >= deadline && filled < ChunkSize && !body.ended) {
            TakeSlotBack(body.sequence, "its client fell below the floor");
            outcome = Transfer::CutOff;
            break;
        }
    }
    SetHolderDeadline(body.sequence, Clock::time_point::max());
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
    return Transfer::Done;
}

RestServerModel::Transfer RestServerModel::TakeReply(quint64 sequence, RestServerResponseObject** reply)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_replyMilliseconds.load());
    const auto cutOff = [this, sequence] { return m_holder != sequence; };
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        RestServerResponseObject* candidate = nullptr;
        if (left.count() <= 0 || !m_responses.FrontWithTimeoutUnless(&candidate, left.count(), cutOff))
            return StillHolding(sequence) ? Transfer::TimedOut : Transfer::CutOff;
        if (candidate->Sequence() == sequence) {
            *reply = candidate;
            return Transfer::Done;
        }
        // The late answer to a request whose client already had its time-out.
        DiscardReply(candidate);
    }
}

int RestServerModel::SendReply(Reply& out, RestServerResponseObject* reply, quint64 sequence)
{
    mg_connection* connection = out.connection;
    DataChunk* first = reply->ResponseDataChunk();
    const int code = reply->ResponseCode();
    if (first->Data().isEmpty()) {
        if (code == 200) {
            // An empty file: a plain empty body, not civetweb's error page.
            out.SendOk(EmptyBodyMimeType, 0);
        } else {
            out.SendError(code, reply->ErrorString().toUtf8().constData());
        }
        return code;
    }
    if (first->LastChunk()) {
        out.SendOk(reply->HeaderMimeType(), first->Data().size());
        SendPiece(connection, first->Data(), false, sequence);
        return code;
    }

    // A body in pieces goes out chunked, one chunk per piece; the GUI thread produces the
    // pieces after the first one while this thread sends.
    out.SendOk(reply->HeaderMimeType(), -1);
    Transfer sent = SendPiece(connection, first->Data(), true, sequence);
    const auto cutOff = [this, sequence] { return m_holder != sequence; };
    while (sent == Transfer::Done) {
        DataChunk* taken = nullptr;
        // The GUI thread abandons a download it cannot finish (the file vanished, the
        // storage was exported).
        if (!m_responseChunks.WaitForItemUnless(&taken, SharedQueue<DataChunk*>::Abandon::EndsWait, cutOff)) {
            // The download stalled or broke off: the client sees the body end without its
            // last chunk when civetweb closes the connection.
            if (StillHolding(sequence))
                AbandonRequest(sequence);
            return code;
        }
        RecycledPiece piece(taken, PieceRecycler{&m_pool});
        if (piece->Sequence() != reply->Sequence())
            continue;
        sent = SendPiece(connection, piece->Data(), true, sequence);
        if (sent == Transfer::Done && piece->LastChunk()) {
            mg_send_chunk(connection, "", 0);
            return code;
        }
    }
    // The client went away mid-reply, or fell below the floor and lost the slot.
    if (sent == Transfer::ClientGone)
        AbandonRequest(sequence);
    return code;
}

RestServerModel::Transfer RestServerModel::SendPiece(mg_connection* connection, const QByteArray& data, bool chunked,
                                                     quint64 sequence)
{
    // An empty chunk would end the body: an empty piece sends nothing.
    if (data.isEmpty())
        return Transfer::Done;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_pieceMilliseconds.load());
    if (!SetHolderDeadline(sequence, deadline))
        return Transfer::CutOff;
    Transfer outcome = Transfer::Done;
    if (chunked) {
        const QByteArray header = QByteArray::number(data.size(), 16) + "\r\n";
        if (mg_write(connection, header.constData(), size_t(header.size())) != header.size())
            outcome = Transfer::ClientGone;
    }
    for (int sent = 0; outcome == Transfer::Done && sent < data.size();) {
        const int length = qMin(SliceSize, data.size() - sent);
        if (mg_write(connection, data.constData() + sent, size_t(length)) != length) {
            outcome = Transfer::ClientGone;
            break;
        }
        sent += length;
        m_responseChunks.NoteProgress();
        if (!StillHolding(sequence)) {
            outcome = Transfer::CutOff;
        } else if (sent < data.size() && Clock::now() >= deadline) {
            TakeSlotBack(sequence, "its client fell below the floor");
            outcome = Transfer::CutOff;
        }
    }
    if (outcome == Transfer::Done && chunked && mg_write(connection, "\r\n", 2) != 2)
        outcome = Transfer::ClientGone;
    SetHolderDeadline(sequence, Clock::time_point::max());
    return outcome;
}

int RestServerModel::AnswerCutOffClient(Reply& out, RestServerRequestUri route, RestServerRequestMethod method)
{
    // The slot and the queues belong to another request now: this thread only answers
    // its own client, if it still can.
    if (out.started)
        return 500;
    std::unique_ptr<RestServerResponseObject> reply(RestServerRequestProcessor::CutOffReply(route, method));
    if (!reply) {
        out.SendError(500, JsonTimeoutText);
        return 500;
    }
    const QByteArray& body = reply->ResponseDataChunk()->Data();
    out.SendOk(reply->HeaderMimeType(), body.size());
    mg_write(out.connection, body.constData(), size_t(body.size()));
    return reply->ResponseCode();
}

void RestServerModel::Reply::SendOk(const char* mimeType, long long contentLength)
{
    started = true;
    if (!interimSent) {
        mg_send_http_ok(connection, mimeType, contentLength);
        return;
    }
    WriteHeader(200, mimeType, contentLength);
}

void RestServerModel::Reply::SendError(int status, const char* text)
{
    started = true;
    if (!interimSent) {
        mg_send_http_error(connection, status, "%s", text);
        return;
    }
    // civetweb's error page: the status and its text, then the message.
    const QByteArray body = QByteArray("Error ") + QByteArray::number(status) + ": " +
                            mg_get_response_code_text(connection, status) + "\n" + text;
    WriteHeader(status, "text/plain; charset=utf-8", body.size());
    mg_write(connection, body.constData(), size_t(body.size()));
}

void RestServerModel::Reply::WriteHeader(int status, const char* mimeType, long long contentLength)
{
    QByteArray header = "HTTP/1.1 " + QByteArray::number(status) + ' ' + mg_get_response_code_text(connection, status) +
                        "\r\nCache-Control: no-cache, no-store, must-revalidate, private, max-age=0\r\n"
                        "Expires: 0\r\nPragma: no-cache\r\nContent-Type: " +
                        mimeType + "\r\n";
    if (contentLength < 0)
        header += "Transfer-Encoding: chunked\r\n";
    else
        header += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    header += "Connection: close\r\n\r\n";
    mg_write(connection, header.constData(), size_t(header.size()));
}

void RestServerModel::AbandonRequest(quint64 sequence)
{
    std::lock_guard<std::mutex> lock(m_slotMutex);
    if (sequence == 0 || m_holder != sequence)
        return;
    if (m_activeSequence == sequence)
        m_activeSequence = 0;
    m_requestChunks.AbandonTransfer();
    m_responseChunks.AbandonTransfer();
}

void RestServerModel::DiscardReply(RestServerResponseObject* reply)
{
    if (!reply)
        return;
    m_pool.Give(std::move(reply->ResponseDataChunk()->Data()));
    delete reply;
}

void RestServerModel::ServerUpdateTickHandler()
{
    // A route that runs the event loop must not start the next request inside this one.
    if (m_inTick)
        return;
    m_inTick = true;
    RestServerRequestObject* request = nullptr;
    while (m_requests.TryTakeFront(&request)) {
        const quint64 sequence = request->Sequence();
        {
            // The body and reply pieces of this request may flow only while its worker
            // still waits for them.
            std::lock_guard<std::mutex> lock(m_slotMutex);
            if (m_activeSequence == sequence) {
                m_requestChunks.StartTransfer();
                m_responseChunks.StartTransfer();
            } else {
                m_requestChunks.AbandonTransfer();
                m_responseChunks.AbandonTransfer();
            }
        }

        RestServerResponseObject* reply = nullptr;
        try {
            reply = m_processor->ProcessRequest(request);
        } catch (...) {
            LogError(QStringLiteral("REST request failed: ") + request->FullUri(), __FILE__, __LINE__);
            reply = nullptr;
        }
        m_pool.Give(std::move(request->RequestDataChunk()->Data()));
        delete request;
        m_answeredSequence = sequence;
        m_requestChunks.Wake();
        // A body that stood still or fell below the floor while this thread waited for
        // it: the slot goes to the next client now, whenever the client's own server
        // thread gets back from its read.
        if (m_requestChunks.TransferStalled())
            TakeSlotBack(sequence, "its client's body stalled");
        if (!reply) {
            reply = new RestServerResponseObject(500, RestServerRequestProcessor::BuildErrorResponse(
                                                          QStringLiteral("Error in request handler")),
                                                 QString(), nullptr);
        }
        reply->SetSequence(sequence);

        // The worker deletes the reply as soon as it has sent it, so the download that
        // produces the remaining pieces stays here on the GUI thread.
        std::unique_ptr<IDownloadContext> download(reply->DownloadRequired() ? reply->TakeDownloadContext() : nullptr);
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(m_slotMutex);
            if (m_activeSequence == sequence) {
                m_responses.push_back(reply);
                queued = true;
            }
        }
        if (!queued) {
            // Its client already had its time-out: the answer reaches nobody.
            DiscardReply(reply);
            continue;
        }
        if (download) {
            try {
                download->SendExtraDownloadContent();
            } catch (...) {
                LogError(QStringLiteral("REST download failed"), __FILE__, __LINE__);
            }
            // A client that stopped taking the download, or takes it below the floor.
            if (m_responseChunks.TransferStalled())
                TakeSlotBack(sequence, "its client stopped taking the download");
        }
    }
    m_inTick = false;
}

void RestServerModel::InterruptWaits()
{
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_stopping = true;
    }
    m_slotFreed.notify_all();
    m_requests.Interrupt();
    m_responses.Interrupt();
    m_requestChunks.Interrupt();
    m_responseChunks.Interrupt();
}

void RestServerModel::ResumeWaits()
{
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_stopping = false;
    }
    m_requests.Resume();
    m_responses.Resume();
    m_requestChunks.Resume();
    m_responseChunks.Resume();
}

void RestServerModel::DeleteQueuedObjects()
{
    RestServerRequestObject* request = nullptr;
    while (m_requests.TryTakeFront(&request)) {
        m_pool.Give(std::move(request->RequestDataChunk()->Data()));
        delete request;
    }
    RestServerResponseObject* reply = nullptr;
    while (m_responses.TryTakeFront(&reply))
        DiscardReply(reply);
    ClearChunkQueues();
}

void RestServerModel::LogError(const QString& message, const char* sourceFile, int line)
{
    if (m_application && m_application->GetLogManager())
        m_application->GetLogManager()->LogError(message, sourceFile, line);
    else
        qDebug().nospace().noquote() << sourceFile << ":" << line << ": " << message;
}

QByteArray RestServerModel::ListeningPorts()
{
    // Off the instrument, tests and desktop runs pick a loopback port of their own.
    if (!DevicePath::IsInstrument()) {
        const QByteArray listen = qgetenv("TARVELL_REST_LISTEN").trimmed();
        if (!listen.isEmpty())
            return listen;
    }
    return QByteArrayLiteral("8081");
}

void RestServerModel::BoundAllocatorMemory()
{
    // A second guard beside the piece pool: whatever the server's threads allocate stays
    // in few arenas, blocks of a body piece's size and more go straight back to the
    // system when freed, and a heap's free top is handed back beyond a few megabytes.
    // Screen-sized images stay below the mapping threshold.
    static const bool bounded = [] {
        mallopt(M_ARENA_MAX, 2);
        mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(bounded);
}
