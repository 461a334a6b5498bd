#pragma once

#include "IApplicationSubModel.h"
#include "IRestServerModel.h"
#include "PieceBufferPool.h"
#include "RestServerTransferWatchdog.h"
#include "RestServerRequestMethod.h"
#include "RestServerRequestSlot.h"
#include "RestServerRequestUri.h"
#include "SharedQueue.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class DataChunk;
class QTimer;
class RestServerRequestObject;
class RestServerReplyWriter;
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
    // civetweb's threads, each serving one client at a time (civetweb's own number); a
    // client beyond them waits for one to come free before its request is read. Taken
    // when the server starts.
    int serverThreads = 50;
};

// The HTTP server of the instrument's REST API, on civetweb. civetweb's worker threads
// only read requests and write replies; every request is processed on the GUI thread,
// which the worker wakes at once and which also looks every 10 ms while the server runs.
// Requests, replies and further body pieces cross between the two in four queues, and
// one request at a time is admitted. Every request carries a number that its reply and
// its body pieces repeat, so that nothing left from an abandoned request can reach the
// next client.
//
// A client that moves its body slower than one piece per floor (a Wi-Fi hotspot at the
// edge of its range, or a client that trickles on purpose) loses the request slot as
// soon as any thread notices: a request waiting for the slot, the GUI thread waiting for
// a piece, or the client's own server thread between two slices. The next client is
// served at once; the server thread that lost the slot, once civetweb's read or write
// returns, touches no queue again, answers its client if nothing went out yet, and ends.
// A read of the body, or a send of the reply, never outlasts its piece's deadline
// (RestServerTransferWatchdog), so that a client that trickles its body or reads its
// download slowly frees its civetweb thread then. Body pieces travel in the
// buffers of a small pool that the model owns.
//
// The model's code is in four files, one for each side of it: RestServerModel.cpp (its
// life: construction, start and stop), RestServerModelRoutes.cpp (civetweb's entry points,
// one per route), RestServerModelServerThread.cpp (one HTTP request on its civetweb
// thread: the slot, the body, the reply) and RestServerModelGuiThread.cpp (the GUI
// thread's processing of each request). The request slot (RestServerRequestSlot), the
// end of body reads and reply sends at their deadline (RestServerTransferWatchdog) and the
// start of a reply on a connection (RestServerReplyWriter) are classes of their own.
class RestServerModel : public QObject, public IApplicationSubModel, public IRestServerModel
{
    Q_OBJECT

public:
    // Bodies travel in pieces of at most this size; at most one further piece waits in
    // each direction.
    static constexpr int ChunkSize = 5000000;
    // Bodies are read and sent in slices of at most this size, so that a slow hotspot
    // shows progress, and the server thread looks at the time, long before a whole piece
    // has crossed.
    static constexpr int SliceSize = 64 * 1024;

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

    // The buffers of the body pieces, in both directions.
    PieceBufferPool* PiecePool() { return &m_pool; }

    // Runs on each request's server thread once the request holds the slot, before its
    // body is read. None on the instrument; tests make it throw, to see how a server
    // thread that fails is reported. Set while the server is stopped.
    void SetServerThreadProbe(std::function<void(RestServerRequestUri)> probe)
    {
        m_serverThreadProbe = std::move(probe);
    }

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
    // Any path that no route serves, registered after them.
    static int UnroutedHandler(mg_connection* connection, void* model);

public slots:
    // The GUI thread's side: processes every queued request and queues its reply.
    void ServerUpdateTickHandler();

private:
    using Clock = std::chrono::steady_clock;

    // The reading side of one request body.
    struct Body
    {
        mg_connection* connection;
        quint64 sequence;
        // The length its client announced; below 0 when none was (a chunked body).
        long long announced = -1;
        // Bytes read so far.
        long long read = 0;
        // civetweb returned less than asked: the body ended, the client went away, or
        // it stood silent for civetweb's time-out.
        bool ended = false;
        // civetweb reported a read error: the client went away or stood silent in the
        // middle of the body, or broke its chunked encoding.
        bool broken = false;
        // The next slice's size: it grows while slices come fast and shrinks while they
        // come slowly, so that even a client that trickles single bytes returns control
        // between two of them.
        int slice = 1;

        void Adapt(Clock::duration took);
        // The body ended before all of it came: a failed request.
        bool CutShort() const { return ended && (broken || (announced >= 0 && read < announced)); }
    };
    // How reading or sending a piece ended.
    enum class Transfer
    {
        Done,
        // The GUI thread answered before the body was read to its end.
        Answered,
        // The GUI thread's reply did not come in time.
        TimedOut,
        // The client went away in the middle of the reply.
        ClientGone,
        // The request slot went to the next client.
        CutOff
    };

    // The routes in the order they are registered with civetweb.
    void RegisterRoutes();

    // The server thread's side of one HTTP request, on the calling civetweb thread.
    int HandleRequestAndSendResponse(mg_connection* connection, RestServerRequestUri route);
    // The same, noting in *slot the request's number once it holds the slot.
    int ServeRequest(mg_connection* connection, RestServerRequestUri route, quint64* slot);
    int ReturnHttpMutexTimeout(mg_connection* connection);
    // Gives every queued piece back; only the slot's holder (or a stopped server) calls it.
    void ClearChunkQueues();
    // Reads the next piece of the request body in slices into a buffer of the pool.
    Transfer ReadBodyPiece(Body& body, DataChunk** piece);
    Transfer TakeReply(quint64 sequence, RestServerResponseObject** reply);
    int SendReply(RestServerReplyWriter& out, RestServerResponseObject* reply, quint64 sequence);
    // Sends a piece in slices, as one HTTP chunk when chunked, the lead (the reply's
    // header) in the same write as its first slice; of an empty piece only the lead. The
    // body's last chunk follows when the piece ends a chunked body.
    Transfer SendPiece(mg_connection* connection, const QByteArray& lead, const QByteArray& data, bool chunked,
                       quint64 sequence, bool endsBody = false);
    // The answer of a server thread that lost the slot while its client's body or reply
    // was on the way: the route's failure when nothing went out yet.
    int AnswerCutOffClient(RestServerReplyWriter& out, RestServerRequestUri route, RestServerRequestMethod method);
    // The answer to a body that stopped short of its announced length, which no route
    // sees: the route's failure for a body that did not arrive whole.
    int AnswerCutShortBody(RestServerReplyWriter& out, RestServerRequestUri route, RestServerRequestMethod method);
    // Writes to the debug output, and has the GUI thread write to the instrument's log,
    // what an exception that ended a request on its server thread said of itself.
    void ReportServerThreadFailure(mg_connection* connection, const QByteArray& what, const char* sourceFile,
                                   int line) noexcept;
    // Sends a whole reply that the server thread made itself.
    static int SendOwnReply(RestServerReplyWriter& out, const RestServerResponseObject& reply);
    // The server thread gives up on its request: whatever the GUI thread still produces
    // for it is dropped.
    void AbandonRequest(quint64 sequence);
    // The waits of a request that lost the slot or was given up end at once.
    void AbandonTransfers();

    // Deletes a reply, its first piece's buffer going back to the pool.
    void DiscardReply(RestServerResponseObject* reply);
    void InterruptWaits();
    void ResumeWaits();
    void DeleteQueuedObjects();
    void LogError(const QString& message, const char* sourceFile, int line);
    static QByteArray ListeningPorts();
    static void BoundAllocatorMemory();

    // Declared before the processor, which refers to it, so that it outlives it.
    PieceBufferPool m_pool;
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

    // Declared after the queues, which a slot taken back abandons.
    RestServerRequestSlot m_slot;
    // Ends the body reads and reply sends of clients that fall below the floor of their
    // piece; one it cannot end goes to the instrument's log.
    RestServerTransferWatchdog m_transferWatchdog;
    // The last request the GUI thread has answered.
    std::atomic<quint64> m_answeredSequence{0};

    std::function<void(RestServerRequestUri)> m_serverThreadProbe;
    std::atomic<int> m_requestMutexMilliseconds;
    std::atomic<int> m_replyMilliseconds;
    std::atomic<int> m_pieceMilliseconds;
    RestServerLimits m_limits;
};
