/*
 * Holds one body piece with its last-piece flag, request sequence and cut-short mark. The sequence
 * and mark are set after construction, and Data returns a reference, so the bytes can be changed
 * in place.
 */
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

quint64 DataChunk::Sequence() const
{
    return m_sequence;
}

void DataChunk::SetSequence(quint64 sequence)
{
    m_sequence = sequence;
}

bool DataChunk::CutShort() const
{
    return m_cutShort;
}

void DataChunk::SetCutShort(bool cutShort)
{
    m_cutShort = cutShort;
}
