#include "RestServerFileDownloadContext.h"

#include "DataChunk.h"
#include "IApplicationModel.h"
#include "IFileManagerModel.h"
#include "IRestServerModel.h"
#include "SharedQueue.h"

#include <QDebug>

#include <memory>
#include <utility>

RestServerFileDownloadContext::RestServerFileDownloadContext(QString path, int chunkSize)
    : m_path(std::move(path)), m_chunkSize(chunkSize)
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
    if (!m_application || m_chunkSize <= 0)
        return;
    IFileManagerModel* files = m_application->GetFileManagerModel();
    IRestServerModel* server = m_application->GetRestServerModel();
    if (!files || !server)
        return;
    SharedQueue<DataChunk*>* queue = server->ResponseChunkQueue();

    qint64 offset = m_chunkSize;
    for (;;) {
        bool valid = false;
        bool end = false;
        const QByteArray bytes = files->ReadFileChunk(m_path, &valid, offset, m_chunkSize, &end);
        const bool shortened = end && m_expectedSize >= 0 && offset + bytes.size() < m_expectedSize;
        if (!valid || shortened) {
            // The server thread closes the connection without the body's end.
            qDebug() << "Download ended: the file can no longer be read";
            queue->AbandonTransfer();
            return;
        }
        auto piece = std::make_unique<DataChunk>(bytes, end);
        piece->SetSequence(m_sequence);
        // The server thread must have taken the piece before; a client that stopped
        // reading ends the download once the inactivity limit has passed.
        if (!queue->WaitUntilEmpty()) {
            qDebug() << "Download ended: the client stopped taking pieces";
            return;
        }
        queue->push_back(piece.release());
        if (end)
            return;
        offset += m_chunkSize;
    }
}
