#pragma once

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QTimer>

#include <memory>

class QTcpSocket;
class ReceiverState;

// One client connection of the simulated receiver, in the server thread. Lines
// are recorded as they arrive and answered one after the other, each reply
// written whole (or in its pieces) before the next line is taken up, with the
// faults in force when the line is taken up.
class ReceiverConnection : public QObject
{
    Q_OBJECT
public:
    // Takes the socket over.
    ReceiverConnection(QTcpSocket* socket, int number, const QByteArray& name, std::shared_ptr<ReceiverState> state,
                       QObject* parent);
    ~ReceiverConnection() override;

    QByteArray Name() const { return m_name; }
    // Closes the connection at once; Closed follows.
    void Abort();

signals:
    void Closed(ReceiverConnection* connection);

private:
    void OnReadyRead();
    void ProcessNext();
    void WritePieces();
    QByteArray Noise(int size);

    QTcpSocket* m_socket;
    const int m_number;
    const QByteArray m_name;
    std::shared_ptr<ReceiverState> m_state;
    QByteArray m_input;
    QQueue<QByteArray> m_lines;
    // The reply being written: its remaining pieces and the pause between them.
    QQueue<QByteArray> m_pieces;
    int m_pauseMs = 0;
    bool m_busy = false;
    QTimer m_timer;
    quint32 m_noiseState = 0x9E3779B9u;
};
