#include "RestServerRequestSlot.h"
#include "TarvellTest.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
using Clock = RestServerRequestSlot::Clock;
using std::chrono::milliseconds;

// Waits, without sleeping for a race, until the slot has the number of waiters given.
bool WaitForWaiters(RestServerRequestSlot* slot, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (slot->Waiting() != count) {
        if (clock.elapsed() > 10000)
            return false;
        std::this_thread::yield();
    }
    return true;
}
}

// The REST server's one request slot: requests take it in turn, none is lost while
// several wait, and a holder whose client falls below the floor loses it at its deadline,
// whenever that deadline was set.
class tst_RestServerRequestSlot : public QObject
{
    Q_OBJECT

private slots:
    void everyWaiterIsServedInTurn();
    void deadlineSetWhileWaitingIsKept_data();
    void deadlineSetWhileWaitingIsKept();
    void waiterWokenLateGoesByTheEarlierTime_data();
    void waiterWokenLateGoesByTheEarlierTime();
    void interruptEndsEveryWait();
};

void tst_RestServerRequestSlot::everyWaiterIsServedInTurn()
{
    // Eight clients, as the office's sync tool may open, each taking the slot again and
    // again: a release wakes one waiter, and no waiter is left asleep on a free slot. The
    // slot promises no order among its waiters, only that the slot never stays free while
    // one of them waits: a client that asked before a holder released is admitted soon
    // after that release, the first one it waited through, not after a later one (which
    // would hide a wake lost on the first) nor when its own patience runs out.
    const int clientCount = 8;
    const int requestsEach = 200;
    std::atomic<int> takenBack{0};
    RestServerRequestSlot slot([&takenBack] { ++takenBack; });
    const milliseconds patience(10000);
    const milliseconds admittedWithin(2000);
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> refusals{0};
    // When each release came, in order, and how many came so far (written by each holder
    // in turn); the longest a client waited to be admitted after the first release it
    // waited through.
    std::vector<std::atomic<Clock::rep>> releases(size_t(clientCount * requestsEach));
    std::atomic<int> released{0};
    std::atomic<Clock::rep> longestAfterRelease{0};
    std::vector<std::future<void>> clients;
    for (int client = 0; client < clientCount; ++client) {
        clients.push_back(std::async(std::launch::async, [&] {
            for (int request = 0; request < requestsEach; ++request) {
                // A release counted from here on came while this client waited.
                const int releasedBefore = released.load();
                const quint64 sequence = slot.Acquire(patience);
                const Clock::time_point admitted = Clock::now();
                if (!sequence) {
                    ++refusals;
                    continue;
                }
                if (++holders != 1)
                    ++overlaps;
                const int releasedSince = released.load();
                if (releasedSince > releasedBefore) {
                    const Clock::time_point firstWaitedThrough{
                        Clock::duration(releases[size_t(releasedBefore)].load())};
                    const Clock::rep after = (admitted - firstWaitedThrough).count();
                    if (after > longestAfterRelease.load())
                        longestAfterRelease = after;
                }
                // The holder moves its body and its reply, each under a deadline.
                slot.SetDeadline(sequence, Clock::now() + milliseconds(100000));
                slot.SetDeadline(sequence, Clock::time_point::max());
                --holders;
                releases[size_t(releasedSince)] = Clock::now().time_since_epoch().count();
                released = releasedSince + 1;
                slot.Release(sequence);
            }
        }));
    }
    for (auto& client : clients)
        client.get();
    const auto longest = std::chrono::duration_cast<milliseconds>(Clock::duration(longestAfterRelease.load()));
    QVERIFY2(longest < admittedWithin, qPrintable(QStringLiteral("%1 ms after a release").arg(longest.count())));
    QCOMPARE(refusals.load(), 0);
    QCOMPARE(overlaps.load(), 0);
    QCOMPARE(takenBack.load(), 0);
    QCOMPARE(slot.Waiting(), 0);
}

void tst_RestServerRequestSlot::deadlineSetWhileWaitingIsKept_data()
{
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("patienceMs");

    // The waiter would sleep until it gives up, long after the deadline: it is woken.
    QTest::newRow("deadline before the waiter gives up") << 300 << 8000;
    // The waiter gives up first: the slot stays taken.
    QTest::newRow("deadline after the waiter gives up") << 8000 << 300;
}

void tst_RestServerRequestSlot::deadlineSetWhileWaitingIsKept()
{
    QFETCH(int, deadlineMs);
    QFETCH(int, patienceMs);
    std::atomic<int> takenBack{0};
    RestServerRequestSlot slot([&takenBack] { ++takenBack; });
    const quint64 holder = slot.Acquire(milliseconds(0));
    QVERIFY(holder);

    // The waiter arrives while the holder waits for the GUI thread (no deadline); the
    // holder's next piece then begins, with its floor.
    QElapsedTimer clock;
    clock.start();
    auto waiter =
        std::async(std::launch::async, [&slot, patienceMs] { return slot.Acquire(milliseconds(patienceMs)); });
    QVERIFY(WaitForWaiters(&slot, 1));
    QVERIFY(slot.SetDeadline(holder, Clock::now() + milliseconds(deadlineMs)));
    const quint64 next = waiter.get();
    const qint64 elapsed = clock.elapsed();

    if (deadlineMs < patienceMs) {
        QVERIFY(next);
        QVERIFY(!slot.Holds(holder));
        QCOMPARE(takenBack.load(), 1);
        QVERIFY2(elapsed >= deadlineMs && elapsed < deadlineMs + 2000, qPrintable(QString::number(elapsed)));
    } else {
        QCOMPARE(next, quint64(0));
        QVERIFY(slot.Holds(holder));
        QCOMPARE(takenBack.load(), 0);
        QVERIFY2(elapsed >= patienceMs && elapsed < patienceMs + 2000, qPrintable(QString::number(elapsed)));
    }
}

void tst_RestServerRequestSlot::waiterWokenLateGoesByTheEarlierTime_data()
{
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("patienceMs");
    QTest::addColumn<bool>("takesTheSlot");

    // Its patience ran out while the holder was within its floor: a refusal, as if it had
    // woken in time.
    QTest::newRow("patience ran out first") << 600 << 300 << false;
    QTest::newRow("deadline passed first") << 300 << 600 << true;
}

void tst_RestServerRequestSlot::waiterWokenLateGoesByTheEarlierTime()
{
    QFETCH(int, deadlineMs);
    QFETCH(int, patienceMs);
    QFETCH(bool, takesTheSlot);
    std::atomic<int> takenBack{0};
    RestServerRequestSlot slot([&takenBack] { ++takenBack; });
    const quint64 holder = slot.Acquire(milliseconds(0));
    QVERIFY(holder);
    // The time meant to come second starts after the other one, so that their order holds
    // however late the waiter's thread starts.
    const bool deadlineFirst = deadlineMs < patienceMs;
    if (deadlineFirst)
        QVERIFY(slot.SetDeadline(holder, Clock::now() + milliseconds(deadlineMs)));
    auto waiter =
        std::async(std::launch::async, [&slot, patienceMs] { return slot.Acquire(milliseconds(patienceMs)); });
    QVERIFY(WaitForWaiters(&slot, 1));
    if (!deadlineFirst)
        QVERIFY(slot.SetDeadline(holder, Clock::now() + milliseconds(deadlineMs)));
    // A busy machine that runs the waiter only after both times: the slot's mutex stays
    // taken until then, so that the waiter cannot look sooner (unless this thread came
    // too late for that itself, when the waiter went by its time as it woke).
    const Clock::time_point bothPassed = Clock::now() + milliseconds(qMax(deadlineMs, patienceMs) + 100);
    slot.WhileHolding(holder, [bothPassed] { std::this_thread::sleep_until(bothPassed); });
    const quint64 next = waiter.get();

    QCOMPARE(next != 0, takesTheSlot);
    QCOMPARE(slot.Holds(holder), !takesTheSlot);
    QCOMPARE(takenBack.load(), takesTheSlot ? 1 : 0);
}

void tst_RestServerRequestSlot::interruptEndsEveryWait()
{
    RestServerRequestSlot slot([] {});
    const quint64 holder = slot.Acquire(milliseconds(0));
    QVERIFY(holder);
    std::vector<std::future<quint64>> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.push_back(std::async(std::launch::async, [&slot] { return slot.Acquire(milliseconds(20000)); }));
    QVERIFY(WaitForWaiters(&slot, 3));
    QElapsedTimer clock;
    clock.start();
    slot.Interrupt();
    for (auto& waiter : waiters)
        QCOMPARE(waiter.get(), quint64(0));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // A stopped server's slot is free again once it resumes.
    slot.Clear();
    slot.Resume();
    QVERIFY(slot.Acquire(milliseconds(0)));
}

TARVELL_TEST_MAIN(tst_RestServerRequestSlot)
#include "tst_restserverrequestslot.moc"
