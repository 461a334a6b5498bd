#include "RestServerFileProcessor.h"

#include "DataChunk.h"
#include "IApplicationModel.h"
#include "IFileManagerModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IRestServerModel.h"
#include "PathSafety.h"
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
    while (!last && pieces) {
        DataChunk* piece = nullptr;
        // Waits as long as the client keeps sending, and no longer than the server's
        // inactivity limit once it stops.
        if (!pieces->WaitForItem(&piece)) {
            LogError(QStringLiteral("Failed to get expected data chunk"), __FILE__, __LINE__);
            m_handler->Abort();
            break;
        }
        std::unique_ptr<DataChunk> owned(piece);
        if (piece->Sequence() != firstChunk->Sequence())
            continue;
        last = piece->LastChunk();
        Feed(parser.get(), m_handler.get(), piece->Data());
    }
    parser.reset();

    const bool result = m_handler->GetFinalResult();
    // A file part left unfinished (the client went away mid-file) is discarded here.
    m_handler->Reset();
    return result;
}

bool RestServerFileProcessor::ProcessFileDownloadRequest(const QString& path, DataChunk** firstChunk,
                                                         IDownloadContext** context, quint64 sequence)
{
    if (!firstChunk) {
        LogError(QStringLiteral("Chunk null pointer"), __FILE__, __LINE__);
        return false;
    }
    *firstChunk = nullptr;
    if (context)
        *context = nullptr;
    QString checked;
    if (!CheckFilePath(path, &checked))
        return false;
    StorageLockGuard lock(m_application->GetPathManager());
    if (!lock)
        return false;
    // Only plain files are offered: a folder or a pipe has no bytes to send.
    const QFileInfo info(checked);
    if (!info.isFile())
        return false;

    IFileManagerModel* files = m_application->GetFileManagerModel();
    if (!files)
        return false;
    bool valid = false;
    bool end = false;
    const QByteArray bytes = files->ReadFileChunk(checked, &valid, 0, ChunkSize, &end);
    if (!valid)
        return false;
    *firstChunk = new DataChunk(bytes, end);
    if (!end && context) {
        auto* download = new RestServerFileDownloadContext(checked, ChunkSize);
        download->Construct(m_application);
        download->SetSequence(sequence);
        download->SetExpectedSize(info.size());
        *context = download;
    }
    return true;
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
