#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

// A connection to the server on the loopback port; -1 when refused. With a receive buffer
// size given, the connection's buffer is set to it before connecting (the system raises
// a size below its least to that least).
inline int ConnectLoopback(quint16 port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends every byte unless the connection fails first.
inline bool SendAll(int fd, const char* data, qint64 size)
{
    for (qint64 sent = 0; sent < size;) {
        const ssize_t n = ::send(fd, data + sent, size_t(size - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// What a plain HTTP/1.1 client saw of one exchange.
struct HttpReply
{
    bool connected = false;
    int status = 0;
    QByteArray statusLine;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool chunked = false;
    // A chunked body ended with its terminating empty chunk.
    bool complete = false;
    // The length of each chunk of a chunked body, in order.
    QList<int> chunkSizes;
    QByteArray raw;

    QByteArray Header(const QByteArray& name) const
    {
        for (const auto& header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return QByteArray();
    }
};

// A minimal HTTP client on a raw loopback socket, so that a test controls every byte it
// sends (odd methods, a body cut short, a client that vanishes) and sees every byte the
// server answers. Each exchange is one connection; the server closes it after the reply.
class HttpTestClient
{
public:
    explicit HttpTestClient(quint16 port) : m_port(port) {}

    // Sends the request bytes; after sendLimit bytes (when not negative) the client
    // closes without reading, as one that went away. A reply not complete within the
    // time given is returned as far as it came.
    HttpReply Exchange(const QByteArray& request, int timeoutMs = 20000, qint64 sendLimit = -1) const
    {
        HttpReply reply;
        const int fd = ConnectLoopback(m_port);
        if (fd < 0)
            return reply;
        reply.connected = true;
        const qint64 toSend = sendLimit < 0 ? request.size() : qMin<qint64>(sendLimit, request.size());
        SendAll(fd, request.constData(), toSend);
        if (sendLimit >= 0) {
            ::close(fd);
            return reply;
        }
        ReadReply(fd, timeoutMs, &reply);
        return reply;
    }

    // Sends the first bytes of the request and then nothing more, its side of the
    // connection closed as a client's whose link dropped; reads what the server answers.
    HttpReply ExchangeCutShort(const QByteArray& request, qint64 sent, int timeoutMs = 20000) const
    {
        HttpReply reply;
        const int fd = ConnectLoopback(m_port);
        if (fd < 0)
            return reply;
        reply.connected = true;
        SendAll(fd, request.constData(), qMin<qint64>(sent, request.size()));
        ::shutdown(fd, SHUT_WR);
        ReadReply(fd, timeoutMs, &reply);
        return reply;
    }

    // Reads the reply until the server closes or the time runs out, then closes.
    static void ReadReply(int fd, int timeoutMs, HttpReply* reply)
    {
        QElapsedTimer clock;
        clock.start();
        char buffer[65536];
        for (;;) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                break;
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, int(left)) <= 0)
                break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply->raw.append(buffer, int(n));
        }
        ::close(fd);
        Parse(reply);
    }

    static HttpReply Get(quint16 port, const QByteArray& path)
    {
        return HttpTestClient(port).Exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    static QByteArray Request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                              const QByteArray& extraHeaders = QByteArray())
    {
        return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
    }

    // Fills the reply's fields from the bytes in its raw member.
    static void Parse(HttpReply* reply)
    {
        QByteArray raw = reply->raw;
        // An interim "100 Continue" comes before the real status line.
        while (raw.startsWith("HTTP/1.1 100")) {
            const int end = raw.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            raw = raw.mid(end + 4);
        }
        const int headerEnd = raw.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = raw.left(headerEnd).split('\n');
        reply->statusLine = lines.value(0).trimmed();
        reply->status = reply->statusLine.split(' ').value(1).toInt();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                reply->headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        QByteArray body = raw.mid(headerEnd + 4);
        reply->chunked = reply->Header("Transfer-Encoding").toLower() == "chunked";
        if (!reply->chunked) {
            reply->body = body;
            return;
        }
        int at = 0;
        for (;;) {
            const int lineEnd = body.indexOf("\r\n", at);
            if (lineEnd < 0)
                return;
            bool ok = false;
            const int length = body.mid(at, lineEnd - at).trimmed().toInt(&ok, 16);
            if (!ok)
                return;
            if (length == 0) {
                reply->complete = true;
                return;
            }
            if (lineEnd + 2 + length > body.size()) {
                reply->body.append(body.mid(lineEnd + 2));
                return;
            }
            reply->body.append(body.mid(lineEnd + 2, length));
            reply->chunkSizes.append(length);
            at = lineEnd + 2 + length + 2;
        }
    }

private:
    quint16 m_port;
};

// Runs a client on its own thread while the GUI thread goes on processing events (and
// so the server's requests), and returns what the client saw.
template <typename Result>
Result WhileServing(std::function<Result()> client, int boundMs = 30000)
{
    std::future<Result> result = std::async(std::launch::async, client);
    QElapsedTimer clock;
    clock.start();
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// A loopback port that nothing listens on just now, taken below the kernel's range of
// ephemeral ports. The kernel hands out ports of that range on its own, to every outgoing
// connection of the tests running beside this one and to every bind to port 0, so a port
// found free there can be handed to another socket before the server binds it (seen as a
// REST server that did not start, on a busy machine).
inline quint16 FreeLoopbackPort()
{
    int ephemeralLow = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int low = QString::fromLatin1(range.readAll()).split(QLatin1Char('\t')).value(0).trimmed().toInt(&ok);
        if (ok && low > 2048)
            ephemeralLow = low;
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto candidate = quint16(QRandomGenerator::global()->bounded(ephemeralLow / 2, ephemeralLow));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(candidate);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return candidate;
    }
    return 0;
}
