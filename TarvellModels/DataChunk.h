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

    // The body ended here short of what its client announced: the client went away, stood
    // silent for the server's time-out, or broke off its chunked encoding. Such a body is a
    // failed request, and nothing of it is acted upon.
    bool CutShort() const;
    void SetCutShort(bool cutShort);

private:
    QByteArray m_data;
    bool m_lastChunk;
    bool m_cutShort = false;
    quint64 m_sequence = 0;
};
