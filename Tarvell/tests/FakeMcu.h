#pragma once

#include "PtyPair.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// The power-management MCU on the far end of a pty pair, for tests of the MCU link. It
// speaks the link's framing (start byte 0xA5, 16-bit length, body, CRC-32 of IEEE 802.3
// over length and body; body: version 1, type, sequence, 16-bit identifier, payload),
// answers battery-information, firmware-version and error-status requests from the
// values the test sets, and can stay silent, corrupt its answers, answer with an error
// or send asynchronous messages first. Its own frame code and CRC are independent of
// the link library's.
class FakeMcu
{
public:
    FakeMcu()
    {
        m_thread = std::thread([this] { Run(); });
    }

    ~FakeMcu()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    FakeMcu(const FakeMcu&) = delete;
    FakeMcu& operator=(const FakeMcu&) = delete;

    // Places the device's port at an instrument device path in the root.
    bool LinkAt(const QString& instrumentPath) const { return m_pty.LinkAt(instrumentPath); }

    void SetBattery(float voltage, float temperature, quint16 capacity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_voltage = voltage;
        m_temperature = temperature;
        m_capacity = capacity;
    }
    void SetFirmwareVersion(quint32 version)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_version = version;
    }
    void SetErrorStatus(quint16 code, quint16 counter)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errorCode = code;
        m_errorCounter = counter;
    }
    // Requests are read but never answered.
    void SetSilent(bool silent)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_silent = silent;
    }
    // Answers go out with one payload byte changed after the CRC was taken.
    void SetCorrupting(bool corrupting)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_corrupting = corrupting;
    }
    // Requests with this identifier are answered with the MCU's error acknowledge (0xFF);
    // 0 answers everything normally.
    void SetRefusing(quint16 requestId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refusing = requestId;
    }
    // Sent unasked just before the next answer.
    void QueueAsynchronous(quint16 id, const QByteArray& payload)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asynchronous.append(qMakePair(id, payload));
    }

    // The identifiers of the intact requests received, in order.
    QList<quint16> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    void ClearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

private:
    static QByteArray Le16(quint16 value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); }
    static QByteArray Le32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        return QByteArray(bytes, 4);
    }
    static QByteArray LeFloat(float value)
    {
        quint32 word;
        std::memcpy(&word, &value, sizeof word);
        return Le32(word);
    }

    // The reflected CRC-32 of IEEE 802.3, bit by bit, as the MCU's firmware computes it.
    static quint32 Crc(const QByteArray& bytes)
    {
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return ~crc;
    }

    static QByteArray Frame(int type, int sequence, quint16 id, const QByteArray& payload, bool corrupt = false)
    {
        const QByteArray body = QByteArray(1, 1) + char(type) + char(sequence) + Le16(id) + payload;
        const QByteArray checked = Le16(quint16(body.size())) + body;
        QByteArray frame = char(0xA5) + checked + Le32(Crc(checked));
        if (corrupt)
            frame[8] = char(frame[8] ^ 0x5A);
        return frame;
    }

    // The answer to one request, or nothing.
    QByteArray Answer(int sequence, quint16 id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append(id);
        if (m_silent)
            return QByteArray();
        QByteArray out;
        for (const auto& message : m_asynchronous)
            out += Frame(1, 0, message.first, message.second);
        m_asynchronous.clear();
        if (m_refusing != 0 && id == m_refusing)
            return out + Frame(0, sequence, 0xFF, Le32(0), m_corrupting);
        switch (id) {
        case 1:
            return out + Frame(0, sequence, 2, LeFloat(m_voltage) + LeFloat(m_temperature) + Le16(m_capacity) + Le16(0),
                               m_corrupting);
        case 3: return out + Frame(0, sequence, 4, Le32(m_version), m_corrupting);
        case 5: return out + Frame(0, sequence, 6, Le16(m_errorCode) + Le16(m_errorCounter), m_corrupting);
        default: return out + Frame(0, sequence, 0xFF, Le32(0), m_corrupting);
        }
    }

    void Run()
    {
        QByteArray pending;
        while (!m_stop) {
            pollfd ready{m_master, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, int(n));
            for (;;) {
                const int start = pending.indexOf(char(0xA5));
                if (start < 0) {
                    pending.clear();
                    break;
                }
                pending.remove(0, start);
                if (pending.size() < 3)
                    break;
                const int length = quint8(pending[1]) | (quint8(pending[2]) << 8);
                if (pending.size() < 3 + length + 4)
                    break;
                const QByteArray checked = pending.mid(1, 2 + length);
                const quint32 stored = qFromLittleEndian<quint32>(pending.constData() + 3 + length);
                if (length < 5 || Crc(checked) != stored) {
                    pending.remove(0, 1);
                    continue;
                }
                const QByteArray body = checked.mid(2);
                pending.remove(0, 3 + length + 4);
                const QByteArray reply = Answer(quint8(body[2]), qFromLittleEndian<quint16>(body.constData() + 3));
                if (!reply.isEmpty() && write(m_master, reply.constData(), size_t(reply.size())) != reply.size())
                    return;
            }
        }
    }

    PtyPair m_pty;
    const int m_master = m_pty.Master();
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    float m_voltage = 0.0f;
    float m_temperature = 0.0f;
    quint16 m_capacity = 0;
    quint32 m_version = 0;
    quint16 m_errorCode = 0;
    quint16 m_errorCounter = 0;
    bool m_silent = false;
    bool m_corrupting = false;
    quint16 m_refusing = 0;
    QList<QPair<quint16, QByteArray>> m_asynchronous;
    QList<quint16> m_requests;
};
