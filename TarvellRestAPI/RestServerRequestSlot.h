#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The REST server's one request slot: a server thread holds it for the whole of one HTTP
// request, so that requests reach the GUI thread one at a time. Each holder gets a number
// that its request, its reply and its body pieces carry.
//
// While the holder moves a piece of its client's body it has a deadline, the floor of
// one piece; a client slower than that loses the slot to the next request as soon as any
// thread notices. The hand-over decisions that depend on who holds the slot (queueing a
// request, a body piece or a reply for the GUI thread) run under the slot's mutex, so
// that nothing of a request that lost the slot reaches the queues after the next one
// took it.
class RestServerRequestSlot
{
public:
    using Clock = std::chrono::steady_clock;

    // takenBack runs under the slot's mutex whenever a holder loses the slot before it
    // released it, so that whatever waits for that request ends.
    explicit RestServerRequestSlot(std::function<void()> takenBack);
    RestServerRequestSlot(const RestServerRequestSlot&) = delete;
    RestServerRequestSlot& operator=(const RestServerRequestSlot&) = delete;

    // Waits up to the time given for the slot. The new holder's number, or 0 when it did
    // not come free in time or the server is stopping. A holder past its deadline loses
    // the slot to the waiter.
    quint64 Acquire(std::chrono::milliseconds patience);
    // The holder is done; anybody else's release does nothing.
    void Release(quint64 sequence);
    // Whether the request still holds the slot; read without the mutex by the holder's own
    // thread and its waits.
    bool Holds(quint64 sequence) const { return m_holder == sequence; }
    // The holder's deadline for the piece it reads or sends (Clock::time_point::max() for
    // none, while it waits for the GUI thread, whose waits are bounded of their own);
    // false once it lost the slot.
    bool SetDeadline(quint64 sequence, Clock::time_point deadline);
    // Takes the slot from its holder, for the reason given, and frees it for the next
    // client.
    void TakeBack(quint64 sequence, const char* why);

    // The holder's request goes to the GUI thread: while it still holds the slot, it
    // becomes the active request (its server thread waits for its reply and its pieces)
    // and the step queues it. False, with nothing done, once it lost the slot.
    template <typename Step>
    bool Admit(quint64 sequence, Step step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder != sequence)
            return false;
        m_active = sequence;
        step();
        return true;
    }
    // Runs the step while the request still holds the slot; false when it did not run.
    template <typename Step>
    bool WhileHolding(quint64 sequence, Step step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holder != sequence)
            return false;
        step();
        return true;
    }
    // The GUI thread's side: runs the first step while the request's server thread still
    // waits for it, the second otherwise. Gives which one ran.
    template <typename Active, typename Otherwise>
    bool WhetherActive(quint64 sequence, Active active, Otherwise otherwise)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_active == sequence) {
            active();
            return true;
        }
        otherwise();
        return false;
    }
    // The request's server thread gives up on it while still holding the slot: it is no
    // longer active, and the step ends whatever waits for it.
    template <typename Step>
    void Abandon(quint64 sequence, Step step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (sequence == 0 || m_holder != sequence)
            return;
        if (m_active == sequence)
            m_active = 0;
        step();
    }
    // The request's server thread has its reply: the request is no longer active.
    void Finish(quint64 sequence);

    // The threads waiting for the slot just now.
    int Waiting();

    // Waiters give up at once, and no request takes the slot until Resume.
    void Interrupt();
    void Resume();
    // Every server thread has ended: the slot is free whoever held it last.
    void Clear();

private:
    void TakeBackLocked(quint64 sequence, const char* why);

    std::function<void()> m_takenBack;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    // The request that holds the slot (0 when free); written under the mutex.
    std::atomic<quint64> m_holder{0};
    // Until when the holder may take over its current piece.
    Clock::time_point m_deadline = Clock::time_point::max();
    // The request whose server thread still waits for its reply and pieces (0 for none).
    quint64 m_active = 0;
    quint64 m_last = 0;
    bool m_stopping = false;
    // The threads waiting for the slot, and the latest time at which one of them wakes on
    // its own (Clock::time_point::min() while none waits).
    int m_waiters = 0;
    Clock::time_point m_latestWake = Clock::time_point::min();
};
