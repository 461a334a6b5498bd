#include "RestServerModel.h"

#include "DevicePath.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"

#include <civetweb.h>

#include <QDebug>
#include <QMetaObject>
#include <QTimer>

#include <malloc.h>

#include <cstring>

namespace
{
const int TickMilliseconds = 10;
}

RestServerModel::RestServerModel() : RestServerModel(std::make_unique<RestServerRequestProcessor>())
{
}

RestServerModel::RestServerModel(std::unique_ptr<RestServerRequestProcessor> processor)
    : m_pool(PieceBufferPool::DefaultCount, ChunkSize)
    , m_tickTimer(new QTimer(this))
    , m_processor(std::move(processor))
    , m_slot([this] {
        AbandonTransfers();
        m_responses.Wake();
    })
    , m_transferWatchdog([this](const QString& message, const char* sourceFile, int line) {
        // The log is written on the GUI thread only: the message goes there.
        QMetaObject::invokeMethod(
            this, [this, message, sourceFile, line] { LogError(message, sourceFile, line); }, Qt::QueuedConnection);
    })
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
    const QByteArray threads = QByteArray::number(qMax(1, m_limits.serverThreads));
    const char* options[] = {"listening_ports", ports.constData(), "request_timeout_ms", "10000",
                             "error_log_file", "error.log", "enable_auth_domain_check", "no",
                             "num_threads", threads.constData(), nullptr};
    m_context = mg_start(&callbacks, nullptr, options);
    if (!m_context) {
        qDebug() << "Failed to start REST server";
        return;
    }
    RegisterRoutes();

    m_tickTimer->start();
    qDebug() << "REST server started successfully";
    m_running = true;
}

void RestServerModel::Stop()
{
    if (!m_running)
        return;
    qDebug() << "Stopping REST server";
    // Server threads waiting for the GUI thread, for a piece or for their turn give up
    // first, so that civetweb can join them.
    InterruptWaits();
    mg_stop(m_context);
    m_context = nullptr;
    m_tickTimer->stop();
    m_running = false;
    // Every server thread has ended: the slot is free whoever held it last.
    m_slot.Clear();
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

void RestServerModel::InterruptWaits()
{
    m_slot.Interrupt();
    m_requests.Interrupt();
    m_responses.Interrupt();
    m_requestChunks.Interrupt();
    m_responseChunks.Interrupt();
}

void RestServerModel::ResumeWaits()
{
    m_slot.Resume();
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

void RestServerModel::DiscardReply(RestServerResponseObject* reply)
{
    if (!reply)
        return;
    m_pool.Give(std::move(reply->ResponseDataChunk()->Data()));
    delete reply;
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
