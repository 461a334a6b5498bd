#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <functional>

// A blocking client of the simulated receiver for the tests: it lives in the
// thread that creates it and waits on its socket as the instrument's receiver
// code does.
class ReceiverTestClient
{
public:
    using Complete = std::function<bool(const QByteArray&)>;

    explicit ReceiverTestClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    bool WaitConnected(int timeoutMs = 3000) { return m_socket.waitForConnected(timeoutMs); }
    QTcpSocket& Socket() { return m_socket; }

    bool Send(const QByteArray& bytes)
    {
        if (m_socket.write(bytes) != bytes.size())
            return false;
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(3000))
                return false;
        return true;
    }

    // Reads until the bytes so far are complete or the time runs out.
    QByteArray ReadUntil(const Complete& complete, int timeoutMs = 3000)
    {
        QByteArray bytes = m_socket.readAll();
        QDeadlineTimer deadline(timeoutMs);
        while (!complete(bytes) && !deadline.hasExpired()) {
            if (m_socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                bytes += m_socket.readAll();
        }
        return bytes;
    }

    // Reads until nothing has arrived for quietMs.
    QByteArray ReadUntilQuiet(int quietMs)
    {
        QByteArray bytes = m_socket.readAll();
        while (m_socket.waitForReadyRead(quietMs))
            bytes += m_socket.readAll();
        return bytes;
    }

    QByteArray Exchange(const QByteArray& command, const Complete& complete, int timeoutMs = 3000)
    {
        if (!Send(command))
            return QByteArray();
        return ReadUntil(complete, timeoutMs);
    }

    // An ASCII reply or a connection name ends with the prompt "IP<n>>".
    static bool EndsWithPrompt(const QByteArray& bytes)
    {
        static const QRegularExpression prompt(QStringLiteral("IP\\d+>$"));
        return prompt.match(QString::fromLatin1(bytes)).hasMatch();
    }
    static bool EndsWithLine(const QByteArray& bytes) { return bytes.endsWith("\r\n"); }
    // A whole SBF block: as many bytes as its length field announces.
    static bool WholeSbfBlock(const QByteArray& bytes)
    {
        if (bytes.size() < 8)
            return false;
        const int length = static_cast<quint8>(bytes[6]) | (static_cast<quint8>(bytes[7]) << 8);
        return bytes.size() >= length;
    }

private:
    QTcpSocket m_socket;
};
