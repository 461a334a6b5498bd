#pragma once

#include <QByteArray>

// One piece of an HTTP body on its way between the server's threads and the GUI
// thread; the last piece of a body carries the flag.
class DataChunk
{
public:
    DataChunk(QByteArray data, bool lastChunk);

    QByteArray& Data();
    bool LastChunk() const;

    // The number of the HTTP request whose body this piece belongs to, so that a piece
    // left over from an abandoned transfer never reaches another client; 0 until set.
    quint64 Sequence() const;
    void SetSequence(quint64 sequence);

private:
    QByteArray m_data;
    bool m_lastChunk;
    quint64 m_sequence = 0;
};
