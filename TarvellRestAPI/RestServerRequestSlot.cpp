#include "RestServerRequestSlot.h"

#include <QDebug>

#include <algorithm>
#include <utility>

RestServerRequestSlot::RestServerRequestSlot(std::function<void()> takenBack) : m_takenBack(std::move(takenBack))
{
}

quint64 RestServerRequestSlot::Acquire(std::chrono::milliseconds patience)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point giveUpAt = Clock::now() + patience;
    for (;;) {
        if (m_stopping)
            return 0;
        if (m_holder == 0)
            break;
        const Clock::time_point now = Clock::now();
        if (now >= m_deadline) {
            TakeBackLocked(m_holder, "its client fell below the floor");
            break;
        }
        if (now >= giveUpAt)
            return 0;
        m_freed.wait_until(lock, std::min(giveUpAt, m_deadline));
    }
    const quint64 sequence = ++m_last;
    m_holder = sequence;
    m_deadline = Clock::time_point::max();
    return sequence;
}

void RestServerRequestSlot::Release(quint64 sequence)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder != sequence)
            return;
        m_holder = 0;
        m_deadline = Clock::time_point::max();
    }
    m_freed.notify_all();
}

bool RestServerRequestSlot::SetDeadline(quint64 sequence, Clock::time_point deadline)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder != sequence)
            return false;
        m_deadline = deadline;
    }
    // Waiters look again at when to take the slot.
    m_freed.notify_all();
    return true;
}

void RestServerRequestSlot::TakeBack(quint64 sequence, const char* why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TakeBackLocked(sequence, why);
}

void RestServerRequestSlot::TakeBackLocked(quint64 sequence, const char* why)
{
    if (sequence == 0 || m_holder != sequence)
        return;
    qDebug().nospace().noquote() << "Request slot taken back: " << why;
    m_holder = 0;
    m_deadline = Clock::time_point::max();
    if (m_active == sequence)
        m_active = 0;
    // Nothing the request still produces reaches anybody, and its waits end.
    m_takenBack();
    m_freed.notify_all();
}

void RestServerRequestSlot::Finish(quint64 sequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_active == sequence)
        m_active = 0;
}

void RestServerRequestSlot::Interrupt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_freed.notify_all();
}

void RestServerRequestSlot::Resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
}

void RestServerRequestSlot::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holder = 0;
    m_deadline = Clock::time_point::max();
    m_active = 0;
}
