#pragma once

#include "IApplicationSubModel.h"
#include "IRestServerModel.h"
#include "RestServerRequestUri.h"
#include "SharedQueue.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class DataChunk;
class QTimer;
class RestServerRequestObject;
class RestServerRequestProcessor;
class RestServerResponseObject;
struct mg_connection;
struct mg_context;

// How long the server's threads wait for each other. The instrument uses the defaults;
// tests shorten them.
struct RestServerLimits
{
    // A request waiting for the one before it to finish.
    int requestMutexMilliseconds = 10000;
    // A request waiting for the GUI thread's reply.
    int replyMilliseconds = 10000;
    // A body transfer standing still, on either side.
    int inactivityMilliseconds = 10000;
    // One whole body piece, however slowly its bytes trickle in (at least 50 KB/s).
    int pieceMilliseconds = 100000;
};

// The HTTP server of the instrument's REST API, on civetweb. civetweb's worker threads
// only read requests and write replies; every request is processed on the GUI thread,
// which the worker wakes at once and which also looks every 10 ms while the server runs.
// Requests, replies and further body pieces cross between the two in four queues, and
// one request at a time is admitted. Every request carries a number that its reply and
// its body pieces repeat, so that nothing left from an abandoned request can reach the
// next client.
class RestServerModel : public QObject, public IApplicationSubModel, public IRestServerModel
{
    Q_OBJECT

public:
    // Bodies travel in pieces of at most this size; at most one further piece waits in
    // each direction.
    static const int ChunkSize = 5000000;

    RestServerModel();
    // With a processor of the caller's choosing (tests answer with replies of every shape).
    explicit RestServerModel(std::unique_ptr<RestServerRequestProcessor> processor);
    ~RestServerModel() override;
    RestServerModel(const RestServerModel&) = delete;
    RestServerModel& operator=(const RestServerModel&) = delete;

    void Construct(IApplicationModel* applicationModel) override;
    // Stops a running server, so that no worker outlives the application's models.
    void Shutdown() override;

    void Start() override;
    void Stop() override;
    bool Running() override;
    SharedQueue<DataChunk*>* RequestChunkQueue() override;
    SharedQueue<DataChunk*>* ResponseChunkQueue() override;

    void SetLimits(const RestServerLimits& limits);
    RestServerLimits Limits() const;

    // civetweb's log-message callback: the message goes to the debug output instead of
    // the error log file.
    static int LogMessage(const mg_connection* connection, const char* message);

    static int InfoHandler(mg_connection* connection, void* model);
    static int WorkflowWorkordersHandler(mg_connection* connection, void* model);
    static int WorkflowListHandler(mg_connection* connection, void* model);
    static int WorkflowTemplatesHandler(mg_connection* connection, void* model);
    static int WorkflowActiveHandler(mg_connection* connection, void* model);
    static int WorkflowWorkorderByIdHandler(mg_connection* connection, void* model);
    static int SyncfilesPendingFilesHandler(mg_connection* connection, void* model);
    static int SyncfilesPendingFilesAllHandler(mg_connection* connection, void* model);
    static int SyncfilesMetadataHandler(mg_connection* connection, void* model);
    static int SyncfilesUserFilesByPathHandler(mg_connection* connection, void* model);
    static int SyncfilesUserFilesHandler(mg_connection* connection, void* model);
    static int FilemgrUserFilesHandler(mg_connection* connection, void* model);
    static int FilemgrUserMetadataHandler(mg_connection* connection, void* model);
    static int FilemgrUserFilesByPathHandler(mg_connection* connection, void* model);
    static int TechInfoHandler(mg_connection* connection, void* model);

public slots:
    // The GUI thread's side: processes every queued request and queues its reply.
    void ServerUpdateTickHandler();

private:
    // The worker's side of one HTTP request, on the calling civetweb thread.
    int HandleRequestAndSendResponse(mg_connection* connection, RestServerRequestUri route);
    int ReturnHttpMutexTimeout(mg_connection* connection);
    void ClearChunkQueues();

    bool AcquireRequestSlot();
    void ReleaseRequestSlot();
    // Reads the next piece of the request body in slices, noting progress.
    DataChunk* ReadBodyPiece(mg_connection* connection);
    bool TakeReply(quint64 sequence, RestServerResponseObject** reply);
    // The sending side of one connection.
    struct Reply
    {
        mg_connection* connection;
        // An interim "100 Continue" went out before the body was read.
        bool interimSent;

        void SendOk(const char* mimeType, long long contentLength);
        void SendError(int status, const char* text);
        void WriteHeader(int status, const char* mimeType, long long contentLength);
    };
    int SendReply(Reply& out, RestServerResponseObject* reply);
    bool SendChunkSlices(mg_connection* connection, DataChunk* piece);
    // The worker gives up on its request: whatever the GUI thread still produces for it
    // is dropped.
    void AbandonRequest(quint64 sequence);
    void InterruptWaits();
    void ResumeWaits();
    void DeleteQueuedObjects();
    void LogError(const QString& message, const char* sourceFile, int line);
    static QByteArray ListeningPorts();

    QTimer* m_tickTimer;
    std::unique_ptr<RestServerRequestProcessor> m_processor;
    IApplicationModel* m_application = nullptr;
    mg_context* m_context = nullptr;
    bool m_running = false;
    bool m_inTick = false;

    SharedQueue<RestServerRequestObject*> m_requests;
    SharedQueue<RestServerResponseObject*> m_responses;
    SharedQueue<DataChunk*> m_requestChunks;
    SharedQueue<DataChunk*> m_responseChunks;

    // The request slot: held by one worker for the whole of its HTTP request.
    std::mutex m_slotMutex;
    std::condition_variable m_slotFreed;
    bool m_slotTaken = false;
    bool m_stopping = false;

    // The number of the request whose worker still waits for its reply (0 for none),
    // guarded with the hand-over decisions that depend on it.
    std::mutex m_activeMutex;
    quint64 m_activeSequence = 0;
    std::atomic<quint64> m_lastSequence{0};
    // The last request the GUI thread has answered.
    std::atomic<quint64> m_answeredSequence{0};

    std::atomic<int> m_requestMutexMilliseconds;
    std::atomic<int> m_replyMilliseconds;
    RestServerLimits m_limits;
};
