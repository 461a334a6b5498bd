#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>
#include <vector>

class DataChunk;

// The buffers that body pieces travel in, kept by the server and reused for every piece
// of every upload and download, so that no piece is allocated per request and the
// memory of the bodies stays the same however many files cross.
//
// A buffer belongs to whoever holds it: Take moves one out of the pool to the side that
// fills a piece, the piece carries it across the queues, and whoever is done with the
// piece gives the buffer back. A body needs at most three at a time: the first piece,
// which stays with its request or reply, the piece being parsed or sent and the one
// being filled. When a client that was cut off still holds one, Take makes a new buffer
// rather than wait, and Give keeps no more than the pool's count.
class PieceBufferPool
{
public:
    static constexpr int DefaultCount = 3;

    PieceBufferPool(int count, int pieceSize);
    PieceBufferPool(const PieceBufferPool&) = delete;
    PieceBufferPool& operator=(const PieceBufferPool&) = delete;

    int PieceSize() const { return m_pieceSize; }

    // An empty buffer with room for a whole piece.
    QByteArray Take();
    // Takes a buffer back. One of a piece's capacity is kept while the pool has room for
    // it; anything else (a small reply body, a buffer beyond the count) is let go.
    void Give(QByteArray&& buffer);
    // The buffers waiting in the pool just now.
    int Available();
    // The buffers made so far, the pool's own included: more than its count only while
    // clients that were cut off held some.
    int Made();

    // A buffer from the pool when there is one, else one of its own.
    static QByteArray Take(PieceBufferPool* pool, int pieceSize);
    // Gives the piece's buffer back to the pool, when there is one, and deletes the piece.
    static void Recycle(PieceBufferPool* pool, DataChunk* piece);

private:
    static QByteArray NewBuffer(int pieceSize);

    const int m_count;
    const int m_pieceSize;
    std::mutex m_mutex;
    std::vector<QByteArray> m_free;
    int m_made = 0;
};

// Owns a piece until the end of a scope, then recycles it.
struct PieceRecycler
{
    PieceBufferPool* pool = nullptr;
    void operator()(DataChunk* piece) const { PieceBufferPool::Recycle(pool, piece); }
};
using RecycledPiece = std::unique_ptr<DataChunk, PieceRecycler>;
