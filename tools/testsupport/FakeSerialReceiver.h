#pragma once

#include "PtyPair.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// The serial GNSS receiver on the far end of a pty pair. It streams the sentences the test
// gives it, cut into small chunks that split sentences across reads, and answers every
// command line "$NAME,..." with "$>ACK,NAME" unless the test scripted another answer for
// that name: any bytes (a refusal, data, noise) or nothing at all (silence). Answers can
// be held back for a while, during which the stream goes on.
class FakeSerialReceiver
{
public:
    FakeSerialReceiver()
    {
        fcntl(m_master, F_SETFL, O_NONBLOCK);
        m_thread = std::thread([this] { Run(); });
    }

    ~FakeSerialReceiver()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    FakeSerialReceiver(const FakeSerialReceiver&) = delete;
    FakeSerialReceiver& operator=(const FakeSerialReceiver&) = delete;

    // Places the device's port at an instrument device path in the root.
    bool LinkAt(const QString& instrumentPath) const { return m_pty.LinkAt(instrumentPath); }

    // The answer to every command with this name; an empty answer is silence.
    void Answer(const QByteArray& name, const QByteArray& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.insert(name, bytes);
    }
    // Answers go out this long after their command.
    void SetAnswerDelayMs(int delayMs) { m_answerDelayMs = delayMs; }
    // Bytes sent over and over in chunks of chunkSize, one chunk every millisecond or so.
    void Stream(const QByteArray& bytes, int chunkSize)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stream = bytes;
        m_chunkSize = chunkSize;
        m_streamAt = 0;
    }
    // Sent once, at once.
    bool Send(const QByteArray& bytes) const
    {
        return write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // The command lines received, without their line ends, in order.
    QByteArrayList Commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    // How many times the whole stream went out.
    int StreamRounds() const { return m_streamRounds; }

private:
    using Clock = std::chrono::steady_clock;

    void Receive(QByteArray* pending, QList<QPair<Clock::time_point, QByteArray>>* due)
    {
        char buffer[256];
        ssize_t n;
        while ((n = read(m_master, buffer, sizeof buffer)) > 0)
            pending->append(buffer, int(n));
        for (int end; (end = pending->indexOf('\n')) >= 0;) {
            QByteArray line = pending->left(end);
            pending->remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.append(line);
            int nameEnd = line.indexOf(',');
            if (nameEnd < 0)
                nameEnd = line.size();
            const QByteArray name = line.mid(1, nameEnd - 1);
            const QByteArray answer = m_answers.value(name, "$>ACK," + name + "\r\n");
            if (!answer.isEmpty())
                due->append(qMakePair(Clock::now() + std::chrono::milliseconds(m_answerDelayMs.load()), answer));
        }
    }

    // Writes what the port takes now; the count written.
    int Put(const QByteArray& bytes) const
    {
        const ssize_t n = write(m_master, bytes.constData(), size_t(bytes.size()));
        return n > 0 ? int(n) : 0;
    }

    void Run()
    {
        QByteArray pending;
        QList<QPair<Clock::time_point, QByteArray>> due;
        while (!m_stop) {
            pollfd ready{m_master, POLLIN, 0};
            poll(&ready, 1, 1);
            Receive(&pending, &due);
            // Answers go out whole and in order, however full the port is.
            while (!due.isEmpty() && due.first().first <= Clock::now()) {
                QByteArray& answer = due.first().second;
                answer.remove(0, Put(answer));
                if (!answer.isEmpty())
                    break;
                due.removeFirst();
            }
            if (!due.isEmpty() && due.first().first <= Clock::now())
                continue; // the stream waits for the answer
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stream.isEmpty())
                continue;
            m_streamAt += Put(m_stream.mid(m_streamAt, m_chunkSize));
            if (m_streamAt >= m_stream.size()) {
                m_streamAt = 0;
                ++m_streamRounds;
            }
        }
    }

    PtyPair m_pty;
    const int m_master = m_pty.Master();
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answerDelayMs{0};
    std::atomic<int> m_streamRounds{0};

    mutable std::mutex m_mutex;
    QHash<QByteArray, QByteArray> m_answers;
    QByteArray m_stream;
    int m_chunkSize = 1;
    int m_streamAt = 0;
    QByteArrayList m_commands;
};
