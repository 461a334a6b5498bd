#pragma once

#include "IConstructable.h"
#include "IDownloadContext.h"

#include <QString>
#include <QtGlobal>

class IApplicationModel;
class PieceBufferPool;

// Produces the pieces of a file download after its first one, on the GUI thread, into
// the server's reply-piece queue: a piece is read only once the server thread has taken
// the one before (and so is done with the one before that, whose buffer of the server's
// pool the new piece reuses), so a file of any size holds at most one piece here. A
// read that fails (the file vanished, the storage was exported) or a client that stops
// taking pieces ends the download without its last piece, so the client sees the body
// break off rather than end as if whole.
class RestServerFileDownloadContext : public IDownloadContext, public IConstructable
{
public:
    // The path already checked; the chunk size is the offset of the first byte not sent.
    RestServerFileDownloadContext(QString path, int chunkSize);
    ~RestServerFileDownloadContext() override = default;
    RestServerFileDownloadContext(const RestServerFileDownloadContext&) = delete;
    RestServerFileDownloadContext& operator=(const RestServerFileDownloadContext&) = delete;

    void SendExtraDownloadContent() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The buffers the pieces are read into; without a pool each piece has its own.
    void SetPiecePool(PieceBufferPool* pool) { m_pool = pool; }
    // The folder of the path manager that the file must stay inside, checked again for
    // every piece (the user files unless told).
    void SetFolder(int folder) { m_folder = folder; }
    // The number of the request whose reply the pieces continue.
    void SetSequence(quint64 sequence) { m_sequence = sequence; }
    // The file's size when the download began: a file that has since become shorter
    // ends the download broken off instead of as a whole, shorter file.
    void SetExpectedSize(qint64 size) { m_expectedSize = size; }

private:
    QString m_path;
    int m_chunkSize;
    IApplicationModel* m_application = nullptr;
    PieceBufferPool* m_pool = nullptr;
    int m_folder;
    quint64 m_sequence = 0;
    qint64 m_expectedSize = -1;
};
