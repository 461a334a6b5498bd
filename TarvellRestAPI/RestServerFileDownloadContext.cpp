/*
 * Streams the rest of a file after its first piece. Each round waits until the reply queue is
 * empty, then reads the next piece at a growing offset into a pooled buffer and pushes it tagged
 * with the request's sequence. It stops after the piece marked as the end, or abandons the
 * transfer on a failed or shortened read.
 */
#include "RestServerFileDownloadContext.h"

#include "DataChunk.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IRestServerModel.h"
#include "PieceBufferPool.h"
#include "RestServerFileProcessor.h"
#include "SharedQueue.h"

#include <QDebug>

#include <utility>

RestServerFileDownloadContext::RestServerFileDownloadContext(QString path, int chunkSize)
    : m_path(std::move(path)), m_chunkSize(chunkSize), m_folder(RestServerFileProcessor::UserFileRootFolder)
{
}

void RestServerFileDownloadContext::Construct(IApplicationModel* applicationModel)
{
    m_application = applicationModel;
}

void RestServerFileDownloadContext::Shutdown()
{
}

void RestServerFileDownloadContext::SendExtraDownloadContent()
{
    // With a chunk size of zero the offset would never advance, so nothing is sent.
    if (!m_application || m_chunkSize <= 0)
        return;
    IPathManager* paths = m_application->GetPathManager();
    IRestServerModel* server = m_application->GetRestServerModel();
    if (!paths || !server)
        return;
    SharedQueue<DataChunk*>* queue = server->ResponseChunkQueue();

    // The first piece covered bytes 0 to chunkSize-1. With a chunk of 65536, reads start at 65536,
    // then 131072.
    qint64 offset = m_chunkSize;
    for (;;) {
        // The server thread must have taken the piece before; a client that stopped
        // reading ends the download once the inactivity limit has passed.
        if (!queue->WaitUntilEmpty()) {
            qDebug() << "Download ended: the client stopped taking pieces";
            return;
        }
        QByteArray buffer = PieceBufferPool::Take(m_pool, m_chunkSize);
        bool end = false;
        const bool valid =
            RestServerFileProcessor::ReadFilePiece(paths, m_folder, m_path, offset, m_chunkSize, &buffer, &end);
        // For example, with 200000 bytes expected and a chunk of 65536, an end read at 131072
        // returning 10000 bytes reaches only 141072, so the file is treated as shortened.
        const bool shortened = end && m_expectedSize >= 0 && offset + buffer.size() < m_expectedSize;
        if (!valid || shortened) {
            if (m_pool)
                m_pool->Give(std::move(buffer));
            // The server thread closes the connection without the body's end.
            qDebug() << "Download ended: the file can no longer be read";
            queue->AbandonTransfer();
            return;
        }
        auto* piece = new DataChunk(std::move(buffer), end);
        // The sequence lets the server thread match the piece to its reply.
        piece->SetSequence(m_sequence);
        queue->push_back(piece);
        // The piece flagged as the end is pushed before returning, so the client sees the body
        // finish.
        if (end)
            return;
        offset += m_chunkSize;
    }
}
