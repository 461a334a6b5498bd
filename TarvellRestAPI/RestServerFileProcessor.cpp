#include "RestServerFileProcessor.h"

#include "CdmFileNames.h"
#include "DataChunk.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IRestServerModel.h"
#include "JsonDocumentCheck.h"
#include "PartitionFiles.h"
#include "PathSafety.h"
#include "PieceBufferPool.h"
#include "RestServerFileCallbackHandler.h"
#include "RestServerFileDownloadContext.h"
#include "SharedQueue.h"
#include "StorageLockGuard.h"
#include "multipart_parser.h"

#include <QDebug>
#include <QFileInfo>

#include <climits>

namespace
{
RestServerFileCallbackHandler* HandlerOf(multipart_parser* parser)
{
    return parser ? static_cast<RestServerFileCallbackHandler*>(multipart_parser_get_data(parser)) : nullptr;
}

// Feeds one piece of the body to the parser; a byte that breaks the multipart grammar
// ends the upload, so that nothing after it can be taken for the file.
void Feed(multipart_parser* parser, RestServerFileCallbackHandler* handler, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const size_t taken = multipart_parser_execute(parser, bytes.constData(), size_t(bytes.size()));
    if (taken < size_t(bytes.size())) {
        qDebug() << "Upload body is not a multipart body";
        handler->Abort();
    }
}
}

RestServerFileProcessor::RestServerFileProcessor() = default;

RestServerFileProcessor::~RestServerFileProcessor() = default;

void RestServerFileProcessor::Construct(IApplicationModel* applicationModel)
{
    m_application = applicationModel;
    m_handler = std::make_unique<RestServerFileCallbackHandler>();
    m_handler->Construct(applicationModel);
}

void RestServerFileProcessor::Shutdown()
{
}

bool RestServerFileProcessor::IsPathInside(const QDir& root, const QString& path, QString* checkedPath)
{
    if (checkedPath)
        checkedPath->clear();
    // The server has decoded the path once; a backslash or NUL in it is never part of a
    // file the instrument offers, and "%2e" and the like stay text from here on.
    if (path.isEmpty() || path.contains(QChar(0)) || path.contains(QLatin1Char('\\')))
        return false;
    return PathSafety::IsInside(root.absolutePath(), path, checkedPath);
}

bool RestServerFileProcessor::CheckFilePath(const QString& path, QString* checkedPath)
{
    return CheckPathInFolder(UserFileRootFolder, path, checkedPath);
}

bool RestServerFileProcessor::CheckPathInFolder(int directoryId, const QString& path, QString* checkedPath)
{
    if (checkedPath)
        checkedPath->clear();
    if (!m_application || !m_application->GetPathManager())
        return false;
    return IsPathInside(m_application->GetPathManager()->GetDirectory(directoryId), path, checkedPath);
}

int RestServerFileProcessor::FindBoundaryLength(const QByteArray* data)
{
    if (!data || data->isEmpty())
        return 0;
    const int carriageReturn = data->indexOf('\r');
    return carriageReturn > 0 ? carriageReturn : 0;
}

bool RestServerFileProcessor::ProcessFileUploadRequest(DataChunk* firstChunk)
{
    if (!firstChunk) {
        LogError(QStringLiteral("Chunk null pointer"), __FILE__, __LINE__);
        return false;
    }
    if (!m_application || !m_handler)
        return false;
    StorageLockGuard lock(m_application->GetPathManager());
    if (!lock)
        return false;

    // A body that stopped short of its announced length stores nothing.
    if (firstChunk->CutShort())
        return false;
    const QByteArray& first = firstChunk->Data();
    const int boundaryLength = FindBoundaryLength(&first);
    if (boundaryLength == 0) {
        qDebug() << "zero boundary length";
        return false;
    }

    m_handler->Reset();
    static const multipart_parser_callbacks callbacks = {
        &MultipartReceiveUnusedDataCallback, &MultipartReceiveUnusedDataCallback, &MultipartReceivePartDataCallback,
        &MultipartNotifyPartStart,           &MultipartNotifyCallback,            &MultipartNotifyPartEnd,
        &MultipartNotifyCallback};
    const QByteArray delimiter = first.left(boundaryLength);
    std::unique_ptr<multipart_parser, void (*)(multipart_parser*)> parser(
        multipart_parser_init(delimiter.constData(), &callbacks), &multipart_parser_free);
    if (!parser) {
        // A delimiter that is cut at a NUL byte cannot be matched.
        qDebug() << "zero boundary length";
        return false;
    }
    multipart_parser_set_data(parser.get(), m_handler.get());

    Feed(parser.get(), m_handler.get(), first);
    bool last = firstChunk->LastChunk();
    SharedQueue<DataChunk*>* pieces =
        m_application->GetRestServerModel() ? m_application->GetRestServerModel()->RequestChunkQueue() : nullptr;
    while (!last && pieces && m_handler->State() != RestServerFileCallbackHandler::Failed) {
        DataChunk* taken = nullptr;
        // Waits as long as the client keeps sending, and no longer than the server's
        // inactivity limit once it stops.
        if (!pieces->WaitForItem(&taken)) {
            LogError(QStringLiteral("Failed to get expected data chunk"), __FILE__, __LINE__);
            m_handler->Abort();
            break;
        }
        RecycledPiece piece(taken, PieceRecycler{m_pool});
        if (piece->Sequence() != firstChunk->Sequence())
            continue;
        if (piece->CutShort()) {
            qDebug() << "Upload body cut short";
            m_handler->Abort();
            break;
        }
        last = piece->LastChunk();
        Feed(parser.get(), m_handler.get(), piece->Data());
    }
    parser.reset();

    // Only a body that arrived whole stores its file: until then a file part that ended
    // waits beside its target.
    const bool result = last && m_handler->State() != RestServerFileCallbackHandler::Failed && m_handler->Complete();
    // A file part left unfinished or never stored (the client went away) is discarded here.
    m_handler->Reset();
    return result;
}

bool RestServerFileProcessor::ProcessFileDownloadRequest(const QString& path, DataChunk** firstChunk,
                                                         IDownloadContext** context, quint64 sequence,
                                                         qint64* fileSize, int folder)
{
    if (!firstChunk) {
        LogError(QStringLiteral("Chunk null pointer"), __FILE__, __LINE__);
        return false;
    }
    *firstChunk = nullptr;
    if (context)
        *context = nullptr;
    QString checked;
    if (!CheckPathInFolder(folder, path, &checked))
        return false;
    IPathManager* paths = m_application->GetPathManager();
    StorageLockGuard lock(paths);
    if (!lock)
        return false;

    QByteArray buffer = PieceBufferPool::Take(m_pool, ChunkSize);
    bool end = false;
    if (!ReadFilePiece(paths, folder, checked, 0, ChunkSize, &buffer, &end)) {
        if (m_pool)
            m_pool->Give(std::move(buffer));
        return false;
    }
    const qint64 size = end ? buffer.size() : QFileInfo(checked).size();
    *firstChunk = new DataChunk(std::move(buffer), end);
    if (fileSize)
        *fileSize = size;
    if (!end && context) {
        auto* download = new RestServerFileDownloadContext(checked, ChunkSize);
        download->Construct(m_application);
        download->SetPiecePool(m_pool);
        download->SetFolder(folder);
        download->SetSequence(sequence);
        download->SetExpectedSize(size);
        *context = download;
    }
    return true;
}

bool RestServerFileProcessor::ReadFilePiece(IPathManager* paths, int folder, const QString& path, qint64 offset,
                                            int length, QByteArray* buffer, bool* atEnd)
{
    if (!buffer || !atEnd)
        return false;
    buffer->resize(0);
    *atEnd = false;
    if (!paths || offset < 0 || length < 0)
        return false;
    StorageLockGuard lock(paths);
    if (!lock)
        return false;
    QString resolved;
    if (!IsPathInside(paths->GetDirectory(folder), path, &resolved))
        return false;
    // Into the buffer it was handed, which the server reuses for every piece: its memory
    // is kept, so that no piece touches memory new to the process.
    return PartitionFiles::ReadPiece(resolved, offset, length, buffer, atEnd) == PartitionFiles::ReadResult::Read;
}

bool RestServerFileProcessor::IsJsonFile(int folder, const QString& path, qint64 size, const QByteArray& firstPiece)
{
    // Most files show at their first byte that they are none, a file longer than any the
    // program reads back by its size.
    JsonDocumentCheck check;
    if (size > CdmFileNames::MaximumFileBytes || !check.Feed(firstPiece) || !m_application)
        return false;
    IPathManager* paths = m_application->GetPathManager();
    QByteArray piece = PieceBufferPool::Take(m_pool, ChunkSize);
    bool end = false;
    bool json = true;
    for (qint64 offset = firstPiece.size(); json && !end; offset += piece.size()) {
        // No longer than the largest result file the program reads back itself: this
        // runs on the GUI thread, which a file of hundreds of megabytes would hold for
        // seconds, long enough for the server to give up on the reply. A longer file is
        // none of the program's documents, and goes out as bytes.
        const qint64 room = CdmFileNames::MaximumFileBytes - offset;
        const int length = int(qMin<qint64>(ChunkSize, room));
        json = room > 0 && ReadFilePiece(paths, folder, path, offset, length, &piece, &end) && check.Feed(piece) &&
               (end || !piece.isEmpty());
    }
    if (m_pool)
        m_pool->Give(std::move(piece));
    return json && check.Complete();
}

int RestServerFileProcessor::MultipartReceiveUnusedDataCallback(multipart_parser* /*parser*/, const char* /*data*/,
                                                                size_t /*length*/)
{
    return 0;
}

int RestServerFileProcessor::MultipartReceivePartDataCallback(multipart_parser* parser, const char* data,
                                                              size_t length)
{
    if (RestServerFileCallbackHandler* handler = HandlerOf(parser)) {
        // Pieces are far smaller than INT_MAX; split anyway rather than wrap.
        while (length > 0) {
            const int count = int(qMin<size_t>(length, INT_MAX));
            handler->ProcessPartData(data, count);
            data += count;
            length -= size_t(count);
        }
    }
    return 0;
}

int RestServerFileProcessor::MultipartNotifyPartStart(multipart_parser* parser)
{
    if (RestServerFileCallbackHandler* handler = HandlerOf(parser))
        handler->NotifyPartStart();
    return 0;
}

int RestServerFileProcessor::MultipartNotifyPartEnd(multipart_parser* parser)
{
    if (RestServerFileCallbackHandler* handler = HandlerOf(parser))
        handler->NotifyPartEnd();
    return 0;
}

int RestServerFileProcessor::MultipartNotifyCallback(multipart_parser* /*parser*/)
{
    return 0;
}

void RestServerFileProcessor::LogError(const QString& message, const char* sourceFile, int line)
{
    if (m_application && m_application->GetLogManager())
        m_application->GetLogManager()->LogError(message, sourceFile, line);
    else
        qDebug().nospace().noquote() << sourceFile << ":" << line << ": " << message;
}
