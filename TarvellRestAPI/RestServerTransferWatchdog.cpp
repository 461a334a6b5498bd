#include "RestServerTransferWatchdog.h"

#include <civetweb.h>

#include <QDebug>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// The port and address of a socket's end, as civetweb writes them (its text the C
// library's, an IPv4 client reaching a dual-stack port also in its IPv4 form).
struct End
{
    int port = -1;
    char address[INET6_ADDRSTRLEN] = "";
    char mapped[INET_ADDRSTRLEN] = "";
};

bool Describe(const sockaddr_storage& address, End* end)
{
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        end->port = ntohs(in->sin_port);
        return inet_ntop(AF_INET, &in->sin_addr, end->address, sizeof end->address) != nullptr;
    }
    if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        end->port = ntohs(in6->sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
            inet_ntop(AF_INET, in6->sin6_addr.s6_addr + 12, end->mapped, sizeof end->mapped);
        return inet_ntop(AF_INET6, &in6->sin6_addr, end->address, sizeof end->address) != nullptr;
    }
    return false;
}
}

RestServerTransferWatchdog::RestServerTransferWatchdog(LogError logError)
    : m_logError(std::move(logError)), m_thread([this] { Run(); })
{
}

RestServerTransferWatchdog::~RestServerTransferWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

quint64 RestServerTransferWatchdog::Watch(const mg_connection* connection, Clock::time_point deadline, Piece piece)
{
    const mg_request_info* info = mg_get_request_info(connection);
    Watched watched{0, deadline, piece, info ? info->server_port : -1, info ? info->remote_addr : "",
                    info ? info->remote_port : -1};
    bool wake = false;
    quint64 watch = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        watch = watched.watch = ++m_lastWatch;
        m_watched.push_back(std::move(watched));
        // Reads and sends follow each other with ever later deadlines: the watchdog thread
        // is woken only when it would otherwise sleep past this one.
        if (deadline < m_wakeAt) {
            m_wakeAt = deadline;
            wake = true;
        }
    }
    if (wake)
        m_changed.notify_one();
    return watch;
}

bool RestServerTransferWatchdog::Unwatch(quint64 watch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(m_watched.begin(), m_watched.end(),
                                    [watch](const Watched& watched) { return watched.watch == watch; });
    if (found == m_watched.end())
        return false;
    const bool shut = found->shut;
    m_watched.erase(found);
    return shut;
}

void RestServerTransferWatchdog::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (Watched& watched : m_watched) {
            if (watched.expired)
                continue;
            if (watched.deadline <= now) {
                // Under the mutex: the server thread is still inside its read or send,
                // which it leaves only through Unwatch, so the socket found is still its
                // own.
                watched.expired = true;
                try {
                    const char* why = "";
                    watched.shut = Shut(watched, &why);
                    if (!watched.shut) {
                        // The read or send goes on as civetweb lets it: for as long as its
                        // client keeps it alive, its server thread serves nobody else.
                        const QString message =
                            QStringLiteral("REST %1 past its deadline not ended: %2; its server thread may stay held")
                                .arg(QLatin1String(watched.piece == Piece::Read ? "body read" : "reply sending"),
                                     QLatin1String(why));
                        qDebug().noquote() << message;
                        if (m_logError)
                            m_logError(message, __FILE__, __LINE__);
                    }
                } catch (...) {
                    // Not even the report could be made (memory exhausted): the read or
                    // send ends at civetweb's own time-out.
                }
            } else {
                next = std::min(next, watched.deadline);
            }
        }
        // A read or send that ended before its deadline (nearly every one) still has the
        // thread wake at that deadline: the ones after it, whose deadlines come later,
        // then need not wake it, and a server answering many clients wakes it once per
        // floor.
        if (next == Clock::time_point::max() && m_wakeAt > now)
            next = m_wakeAt;
        m_wakeAt = next;
        if (next == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

bool RestServerTransferWatchdog::Shut(const Watched& watched, const char** why)
{
    if (watched.localPort <= 0 || watched.peerPort <= 0) {
        *why = "civetweb gave no address of its connection";
        return false;
    }
    // The process's own descriptors, not a path of the instrument.
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors) {
        *why = "the process's descriptors cannot be listed";
        return false;
    }
    *why = "its connection's socket was not found";
    bool shut = false;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(descriptors))
            continue;
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        End local;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&address), &size) != 0 || !Describe(address, &local) ||
            local.port != watched.localPort)
            continue;
        size = sizeof address;
        End peer;
        if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&address), &size) != 0 || !Describe(address, &peer) ||
            peer.port != watched.peerPort)
            continue;
        if (watched.peerAddress != peer.address && watched.peerAddress != peer.mapped)
            continue;
        // A send's client gets nothing more: the connection ends, the reply broken off.
        shut = shutdown(int(fd), watched.piece == Piece::Read ? SHUT_RD : SHUT_RDWR) == 0;
        if (!shut)
            *why = "its connection's socket could not be shut";
        break;
    }
    closedir(descriptors);
    return shut;
}
