/*
 * Keeps a fixed number of buffers, each reserved to one piece's size, in a free list behind a
 * mutex. Take pops one or makes a new one, and Give empties a buffer and returns it only while
 * there is room.
 */
#include "PieceBufferPool.h"

#include "DataChunk.h"

#include <utility>

PieceBufferPool::PieceBufferPool(int count, int pieceSize) : m_count(count), m_pieceSize(pieceSize)
{
    // Reserved now, touched only by the first pieces that fill them.
    m_free.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_free.push_back(NewBuffer(pieceSize));
    m_made = count;
}

QByteArray PieceBufferPool::Take()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            QByteArray buffer = std::move(m_free.back());
            m_free.pop_back();
            return buffer;
        }
        // Only the count is updated under the lock; the new buffer is allocated after the lock is
        // released.
        ++m_made;
    }
    return NewBuffer(m_pieceSize);
}

void PieceBufferPool::Give(QByteArray&& buffer)
{
    QByteArray taken = std::move(buffer);
    // Emptied, not cleared: the memory stays with the buffer (unless someone still
    // shares it, when it is left to them).
    taken.resize(0);
    // A buffer whose capacity differs from the piece size is let go. With a piece size of 65536, a
    // buffer reserved at 4096 is freed here.
    if (taken.capacity() != m_pieceSize)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Beyond the count the buffer is freed when taken goes out of scope.
    if (int(m_free.size()) < m_count)
        m_free.push_back(std::move(taken));
}

int PieceBufferPool::Available()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_free.size());
}

int PieceBufferPool::Made()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_made;
}

QByteArray PieceBufferPool::Take(PieceBufferPool* pool, int pieceSize)
{
    return pool ? pool->Take() : NewBuffer(pieceSize);
}

void PieceBufferPool::Recycle(PieceBufferPool* pool, DataChunk* piece)
{
    if (!piece)
        return;
    // Without a pool the buffer is deleted along with the piece.
    if (pool)
        pool->Give(std::move(piece->Data()));
    delete piece;
}

QByteArray PieceBufferPool::NewBuffer(int pieceSize)
{
    QByteArray buffer;
    buffer.reserve(pieceSize);
    return buffer;
}
