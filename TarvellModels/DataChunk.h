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

private:
    QByteArray m_data;
    bool m_lastChunk;
};
