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
        // Until the slot comes free, the waiter gives up, or the holder's deadline passes;
        // a deadline set earlier than that wakes it (SetDeadline). Whichever of the two
        // times came first decides, however late a busy machine woke the waiter: one
        // whose patience ran out while the holder was still within its floor gives up.
        const Clock::time_point wakeAt = std::min(giveUpAt, m_deadline);
        if (Clock::now() >= wakeAt) {
            if (giveUpAt < m_deadline)
                return 0;
            TakeBackLocked(m_holder, "its client fell below the floor");
            break;
        }
        ++m_waiters;
        m_latestWake = std::max(m_latestWake, wakeAt);
        m_freed.wait_until(lock, wakeAt);
        if (--m_waiters == 0)
            m_latestWake = Clock::time_point::min();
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
    // One waiter takes the slot: a waiter that wakes takes a free slot before it looks at
    // its own time, so the wake is never lost on one that gives up, and the others sleep
    // on (eight clients would otherwise wake seven threads for nothing per request).
    m_freed.notify_one();
}

bool RestServerRequestSlot::SetDeadline(quint64 sequence, Clock::time_point deadline)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder != sequence)
            return false;
        m_deadline = deadline;
        // Waiters look again at when to take the slot only when one of them would sleep
        // past the new deadline. The holder sets one before and after each piece it moves,
        // twice per body and reply, and a piece's floor lies beyond a waiter's patience
        // unless the limits are shortened: waking every waiter each time halved the rate
        // of eight clients for nothing.
        wake = m_waiters > 0 && deadline < m_latestWake;
    }
    if (wake)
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

int RestServerRequestSlot::Waiting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiters;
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
