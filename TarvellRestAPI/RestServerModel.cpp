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

#include <chrono>
#include <cstring>

namespace
{
// Bodies are read and sent in slices of this size, so that a slow hotspot shows progress
// long before a whole piece has crossed.
const int SliceSize = 64 * 1024;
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
    : m_tickTimer(new QTimer(this)), m_processor(std::move(processor))
{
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
    if (!AcquireRequestSlot())
        return ReturnHttpMutexTimeout(connection);
    ClearChunkQueues();

    const mg_request_info* info = mg_get_request_info(connection);
    const quint64 sequence = ++m_lastSequence;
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

    DataChunk* piece = ReadBodyPiece(connection);
    piece->SetSequence(sequence);
    bool last = piece->LastChunk();
    auto* request = new RestServerRequestObject(route, method, piece, info && info->request_uri ? info->request_uri : "");
    request->SetSequence(sequence);
    {
        std::lock_guard<std::mutex> lock(m_activeMutex);
        m_activeSequence = sequence;
    }
    m_requests.push_back(request);
    // Wake the GUI thread now rather than at its next look.
    QMetaObject::invokeMethod(this, "ServerUpdateTickHandler", Qt::QueuedConnection);

    // A route that answered without reading further needs no more of the body.
    while (!last && m_answeredSequence < sequence) {
        piece = ReadBodyPiece(connection);
        piece->SetSequence(sequence);
        last = piece->LastChunk();
        // At most one further piece waits: the GUI thread must have taken the last one.
        if (!m_requestChunks.WaitUntilEmptyUnless(SharedQueue<DataChunk*>::Abandon::Ignored,
                                                  [this, sequence] { return m_answeredSequence >= sequence; })) {
            delete piece;
            m_requestChunks.AbandonTransfer();
            break;
        }
        m_requestChunks.push_back(piece);
    }

    RestServerResponseObject* reply = nullptr;
    if (!TakeReply(sequence, &reply)) {
        AbandonRequest(sequence);
        out.SendError(500, JsonTimeoutText);
        ReleaseRequestSlot();
        return 500;
    }
    const int code = SendReply(out, reply);
    delete reply;
    {
        std::lock_guard<std::mutex> lock(m_activeMutex);
        if (m_activeSequence == sequence)
            m_activeSequence = 0;
    }
    ReleaseRequestSlot();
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
        delete piece;
    while (m_responseChunks.TryTakeFront(&piece))
        delete piece;
}

bool RestServerModel::AcquireRequestSlot()
{
    std::unique_lock<std::mutex> lock(m_slotMutex);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_requestMutexMilliseconds.load());
    if (!m_slotFreed.wait_until(lock, deadline, [this] { return !m_slotTaken || m_stopping; }))
        return false;
    if (m_stopping)
        return false;
    m_slotTaken = true;
    return true;
}

void RestServerModel::ReleaseRequestSlot()
{
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_slotTaken = false;
    }
    m_slotFreed.notify_all();
}

DataChunk* RestServerModel::ReadBodyPiece(mg_connection* connection)
{
    QByteArray data;
    bool ended = false;
    while (data.size() < ChunkSize) {
        const int wanted = qMin(SliceSize, ChunkSize - data.size());
        const int before = data.size();
        data.resize(before + wanted);
        const int got = mg_read(connection, data.data() + before, static_cast<size_t>(wanted));
        // A failed read (the client went away) ends the body with what arrived.
        data.resize(before + qMax(got, 0));
        if (got <= 0) {
            ended = true;
            break;
        }
        m_requestChunks.NoteProgress();
    }
    return new DataChunk(data, ended || data.size() < ChunkSize);
}

bool RestServerModel::TakeReply(quint64 sequence, RestServerResponseObject** reply)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_replyMilliseconds.load());
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        RestServerResponseObject* candidate = nullptr;
        if (left.count() <= 0 || !m_responses.FrontWithTimeout(&candidate, left.count()))
            return false;
        if (candidate->Sequence() == sequence) {
            *reply = candidate;
            return true;
        }
        // The late answer to a request whose client already had its time-out.
        delete candidate;
    }
}

int RestServerModel::SendReply(Reply& out, RestServerResponseObject* reply)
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
        const QByteArray& data = first->Data();
        for (int sent = 0; sent < data.size();) {
            const int length = qMin(SliceSize, data.size() - sent);
            if (mg_write(connection, data.constData() + sent, static_cast<size_t>(length)) <= 0)
                break;
            sent += length;
            m_responseChunks.NoteProgress();
        }
        return code;
    }

    // A body in pieces goes out chunked; the GUI thread produces the pieces after the
    // first one while this thread sends.
    out.SendOk(reply->HeaderMimeType(), -1);
    bool sending = SendChunkSlices(connection, first);
    while (sending) {
        DataChunk* piece = nullptr;
        // The GUI thread abandons a download it cannot finish (the file vanished, the
        // storage was exported).
        if (!m_responseChunks.WaitForItem(&piece, SharedQueue<DataChunk*>::Abandon::EndsWait)) {
            // The download stalled or broke off: the client sees the body end without its
            // last chunk when civetweb closes the connection.
            AbandonRequest(reply->Sequence());
            return code;
        }
        if (piece->Sequence() != reply->Sequence()) {
            delete piece;
            continue;
        }
        const bool last = piece->LastChunk();
        sending = SendChunkSlices(connection, piece);
        delete piece;
        if (sending && last) {
            mg_send_chunk(connection, "", 0);
            return code;
        }
    }
    // The client went away mid-reply.
    AbandonRequest(reply->Sequence());
    return code;
}

void RestServerModel::Reply::SendOk(const char* mimeType, long long contentLength)
{
    if (!interimSent) {
        mg_send_http_ok(connection, mimeType, contentLength);
        return;
    }
    WriteHeader(200, mimeType, contentLength);
}

void RestServerModel::Reply::SendError(int status, const char* text)
{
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

bool RestServerModel::SendChunkSlices(mg_connection* connection, DataChunk* piece)
{
    const QByteArray& data = piece->Data();
    // An empty chunk would end the body: an empty piece sends nothing.
    for (int sent = 0; sent < data.size();) {
        const int length = qMin(SliceSize, data.size() - sent);
        if (mg_send_chunk(connection, data.constData() + sent, static_cast<unsigned int>(length)) < 0)
            return false;
        sent += length;
        m_responseChunks.NoteProgress();
    }
    return true;
}

void RestServerModel::AbandonRequest(quint64 sequence)
{
    std::lock_guard<std::mutex> lock(m_activeMutex);
    if (m_activeSequence == sequence)
        m_activeSequence = 0;
    m_requestChunks.AbandonTransfer();
    m_responseChunks.AbandonTransfer();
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
            std::lock_guard<std::mutex> lock(m_activeMutex);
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
        delete request;
        m_answeredSequence = sequence;
        m_requestChunks.Wake();
        if (!reply) {
            reply = new RestServerResponseObject(500, RestServerRequestProcessor::BuildErrorResponse(
                                                          QStringLiteral("Error in request handler")),
                                                 QString(), nullptr);
        }
        reply->SetSequence(sequence);

        // The worker deletes the reply as soon as it has sent it, so the download that
        // produces the remaining pieces stays here on the GUI thread.
        IDownloadContext* download = reply->DownloadRequired() ? reply->TakeDownloadContext() : nullptr;
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(m_activeMutex);
            if (m_activeSequence == sequence) {
                m_responses.push_back(reply);
                queued = true;
            }
        }
        if (!queued) {
            // Its client already had its time-out: the answer reaches nobody.
            delete reply;
            delete download;
            continue;
        }
        if (download) {
            try {
                download->SendExtraDownloadContent();
            } catch (...) {
                LogError(QStringLiteral("REST download failed"), __FILE__, __LINE__);
            }
            delete download;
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
    while (m_requests.TryTakeFront(&request))
        delete request;
    RestServerResponseObject* reply = nullptr;
    while (m_responses.TryTakeFront(&reply))
        delete reply;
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
