#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

// Carries raw pointers between the REST server's civetweb threads and the GUI thread:
// a deque under its own mutex, with a condition variable for whoever waits on it. It
// never deletes what it holds; ownership moves with each item.
//
// Besides the plain hand-over, a queue that carries body pieces keeps track of the
// transfer moving: the side that reads or sends a piece in slices calls NoteProgress,
// and the other side's waits (for a piece, or for the queue to empty) run out only
// after an inactivity limit without progress, or after the floor that bounds one whole
// piece. Progress only notes the time; a waiter looks at it when its limit comes, so
// that a transfer's slices wake nobody. Interrupt wakes every waiter for good (until
// Resume), so that a stopping server never waits on a thread that is itself waiting.
// AbandonTransfer tells the GUI thread's side that the server thread gave up on the
// request it is working for: its waits end at once until the next request's transfer
// starts. The other way round, a wait that ends on abandonment (the GUI thread's, and the
// server thread's wait for a download's next piece) marks the transfer stalled when it
// runs out of time, and marks it asked for when it begins.
template <typename T>
class SharedQueue
{
public:
    using Clock = std::chrono::steady_clock;

    // Whether a wait ends when the transfer is abandoned: always on the GUI thread's
    // side; the server thread's side is the one that abandons.
    enum class Abandon
    {
        EndsWait,
        Ignored
    };

    SharedQueue() = default;
    SharedQueue(const SharedQueue&) = delete;
    SharedQueue& operator=(const SharedQueue&) = delete;

    int size()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_items.size());
    }

    void push_back(T const& item)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.push_back(item);
        }
        m_changed.notify_all();
    }

    // Removes the front item, waiting while the queue is empty; returns at once when
    // interrupted.
    void pop_front()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_items.empty() || m_interrupted; });
            if (m_items.empty())
                return;
            m_items.pop_front();
        }
        m_changed.notify_all();
    }

    // Takes the front item into *out, waiting at most the given time for one to arrive.
    // False when none came in time, when interrupted, or without a place to put it.
    bool FrontWithTimeout(T* out, long long milliseconds)
    {
        return FrontWithTimeoutUnless(out, milliseconds, [] { return false; });
    }

    // As FrontWithTimeout, and gives up as soon as the condition holds (checked under
    // the queue's mutex before an item is taken; whoever makes it true calls Wake).
    template <typename Condition>
    bool FrontWithTimeoutUnless(T* out, long long milliseconds, Condition giveUp)
    {
        if (!out)
            return false;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait_until(lock, deadline, [this, &giveUp] {
                return !m_items.empty() || m_interrupted || m_abandoned || giveUp();
            });
            if (m_items.empty() || m_interrupted || m_abandoned || giveUp())
                return false;
            *out = m_items.front();
            m_items.pop_front();
        }
        m_changed.notify_all();
        return true;
    }

    // Takes the front item into *out without waiting; false when the queue is empty.
    bool TryTakeFront(T* out)
    {
        if (!out)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_items.empty())
                return false;
            *out = m_items.front();
            m_items.pop_front();
        }
        m_changed.notify_all();
        return true;
    }

    // Limits of the streaming waits below: how long a transfer may stand still, and how
    // long one whole piece may take however slowly its bytes trickle.
    void SetStreamLimits(long long inactivityMilliseconds, long long pieceMilliseconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inactivity = std::chrono::milliseconds(inactivityMilliseconds);
        m_pieceLimit = std::chrono::milliseconds(pieceMilliseconds);
    }

    // The bytes of a transfer moved: waiters on this queue give it more time when their
    // limit comes. Wakes nobody.
    void NoteProgress()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastProgress = Clock::now();
    }

    // Takes the next piece of a transfer into *out, waiting while the other side is
    // still moving bytes. False when the transfer stood still for the inactivity limit,
    // the piece took longer than the floor, or the queue was interrupted. A wait that
    // ends on abandonment marks the transfer asked for.
    bool WaitForItem(T* out, Abandon abandon = Abandon::EndsWait)
    {
        return WaitForItemUnless(out, abandon, [] { return false; });
    }

    // As WaitForItem, and gives up as soon as the condition holds (checked under the
    // queue's mutex before an item is taken; whoever makes it true calls Wake).
    template <typename Condition>
    bool WaitForItemUnless(T* out, Abandon abandon, Condition giveUp)
    {
        if (!out)
            return false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (abandon == Abandon::EndsWait && !m_abandoned && !m_interrupted && !m_asked) {
                m_asked = true;
                m_changed.notify_all();
            }
            if (!StreamWait(lock, abandon, [this] { return !m_items.empty(); }, giveUp))
                return false;
            *out = m_items.front();
            m_items.pop_front();
        }
        m_changed.notify_all();
        return true;
    }

    // Waits until the GUI thread has asked for a piece of this transfer, under the same
    // limits as WaitForItem; gives up as soon as the condition holds. True once asked.
    template <typename Condition>
    bool WaitUntilAskedUnless(Condition giveUp)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return StreamWait(lock, Abandon::Ignored, [this] { return m_asked; }, giveUp);
    }

    // Waits until the other side has taken everything queued, under the same limits as
    // WaitForItem. True when the queue is empty.
    bool WaitUntilEmpty(Abandon abandon = Abandon::EndsWait)
    {
        return WaitUntilEmptyUnless(abandon, [] { return false; });
    }

    // As WaitUntilEmpty, and gives up as soon as the condition holds (checked whenever
    // the queue wakes; whoever makes it true calls Wake).
    template <typename Condition>
    bool WaitUntilEmptyUnless(Abandon abandon, Condition giveUp)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return StreamWait(lock, abandon, [this] { return m_items.empty(); }, giveUp);
    }

    // Wakes every waiter to look at its conditions again.
    void Wake()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_changed.notify_all();
    }

    void AbandonTransfer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
    }

    // A new request's transfer begins: not abandoned, not stalled, not asked for yet.
    void StartTransfer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = false;
        m_stalled = false;
        m_asked = false;
        m_lastProgress = Clock::time_point();
    }

    // The server thread's side begins a request: nothing of the one before counts as
    // asked for.
    void ForgetAsked()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asked = false;
    }

    bool TransferAbandoned()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_abandoned;
    }

    // A wait that ends on abandonment ran out of time since the transfer started: the
    // other side stood still, or fell below the floor.
    bool TransferStalled()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stalled;
    }

    // Wakes every waiter and makes every wait fail at once until Resume.
    void Interrupt()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_interrupted = true;
        }
        m_changed.notify_all();
    }

    void Resume()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted = false;
    }

    bool Interrupted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_interrupted;
    }

private:
    template <typename Ready, typename Condition>
    bool StreamWait(std::unique_lock<std::mutex>& lock, Abandon abandon, Ready ready, Condition giveUp)
    {
        const Clock::time_point start = Clock::now();
        const Clock::time_point floor = start + m_pieceLimit;
        for (;;) {
            if (m_interrupted || (abandon == Abandon::EndsWait && m_abandoned))
                return false;
            // Giving up comes first: a thread that may no longer take must not.
            if (giveUp())
                return false;
            if (ready())
                return true;
            const Clock::time_point now = Clock::now();
            const Clock::time_point moved = m_lastProgress > start ? m_lastProgress : start;
            Clock::time_point deadline = moved + m_inactivity;
            if (floor < deadline)
                deadline = floor;
            if (now >= deadline) {
                if (abandon == Abandon::EndsWait)
                    m_stalled = true;
                return false;
            }
            m_changed.wait_until(lock, deadline);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_interrupted = false;
    bool m_abandoned = false;
    bool m_stalled = false;
    bool m_asked = false;
    Clock::time_point m_lastProgress;
    std::chrono::milliseconds m_inactivity{10000};
    std::chrono::milliseconds m_pieceLimit{100000};
};
