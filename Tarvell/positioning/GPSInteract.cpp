#include "GPSInteract.h"

#include <QAbstractSocket>
#include <QDebug>
#include <QTcpSocket>
#include <QThread>

GPSInteract::GPSInteract(QObject* parent, int waitDivisor)
    : QObject(parent)
    , socket(new QTcpSocket(this))
    , waitDivisor(waitDivisor > 0 ? waitDivisor : 1)
{
}

GPSInteract::~GPSInteract()
{
    // The socket is our child; deleting it closes the connection.
    delete socket;
    socket = nullptr;
}

int GPSInteract::scaled(int timeout) const
{
    return timeout / waitDivisor;
}

void GPSInteract::releaseThread()
{
    if (thread() != QThread::currentThread())
        return;
    moveToThread(nullptr);
}

void GPSInteract::takeOver()
{
    QThread* const current = QThread::currentThread();
    if (thread() == current)
        return;
    if (thread() == nullptr) {
        // A released link may be taken by whichever thread uses it next.
        moveToThread(current);
        return;
    }
    qDebug() << "GPSInteract used from a thread that does not own it";
}

void GPSInteract::connectToReceiver(const QString& host, quint16 port)
{
    takeOver();
    // A connection that is being made or is up stays as it is.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        return;
    socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void GPSInteract::sendMessage(const QByteArray& command, int timeout)
{
    takeOver();
    socket->waitForConnected(scaled(timeout));
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->write(command);
}

QByteArray GPSInteract::receiveMessage(int timeout, int writtenTimeout)
{
    takeOver();
    socket->waitForConnected(scaled(timeout));
    if (socket->state() != QAbstractSocket::ConnectedState)
        return QByteArray();
    socket->waitForBytesWritten(writtenTimeout);
    socket->waitForReadyRead(scaled(timeout));
    return socket->readAll();
}

QByteArray GPSInteract::sendAndReceiveMessage(const QByteArray& command, int timeout, int writtenTimeout)
{
    takeOver();
    socket->waitForConnected(scaled(timeout));
    if (socket->state() != QAbstractSocket::ConnectedState)
        return QByteArray();
    socket->write(command);
    socket->waitForBytesWritten(writtenTimeout);
    socket->waitForReadyRead(scaled(timeout));
    const QByteArray reply = socket->readAll();
    replyArrival = reply.isEmpty() ? std::chrono::steady_clock::time_point() : std::chrono::steady_clock::now();
    // Whatever follows the reply soon after (its tail, or unasked output) is thrown
    // away here rather than read as the next command's reply.
    receiveMessage(500, 1);
    receiveMessage(500, 1);
    return reply;
}

void GPSInteract::setPort()
{
    QByteArray reply = sendAndReceiveMessage("\r\n", 1000, 0);
    if (!reply.isEmpty())
        reply.chop(1);
    connectionName = reply;
}

QByteArray GPSInteract::getPort() const
{
    return connectionName;
}
