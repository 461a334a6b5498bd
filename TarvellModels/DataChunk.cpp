#include "DataChunk.h"

#include <utility>

DataChunk::DataChunk(QByteArray data, bool lastChunk)
    : m_data(std::move(data)), m_lastChunk(lastChunk)
{
}

QByteArray& DataChunk::Data()
{
    return m_data;
}

bool DataChunk::LastChunk() const
{
    return m_lastChunk;
}
