#include "SharedQueue.h"
#include "TarvellTest.h"

#include <QElapsedTimer>

#include <sys/resource.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
// CPU time the whole process used so far, in milliseconds.
qint64 ProcessCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

void SleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
}

// The hand-over between the server's threads and the GUI thread: waits that block
// rather than spin, end on time, follow a transfer's progress and end at once when the
// server stops or gives a transfer up.
class tst_SharedQueue : public QObject
{
    Q_OBJECT

private slots:
    void timedWaitBlocksWithoutSpinning();
    void timedWaitWakesOnArrival();
    void keepsOrderAndNeverDeletes();
    void streamWaitFollowsProgress_data();
    void streamWaitFollowsProgress();
    void waitUntilEmptyEndsWhenTaken();
    void interruptAndAbandonEndWaits();
    void askedStalledAndGivingUp();
};

void tst_SharedQueue::timedWaitBlocksWithoutSpinning()
{
    SharedQueue<int*> queue;
    int* out = nullptr;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = ProcessCpuMilliseconds();
    QVERIFY(!queue.FrontWithTimeout(&out, 400));
    const qint64 cpu = ProcessCpuMilliseconds() - cpuBefore;
    QVERIFY2(clock.elapsed() >= 390, qPrintable(QString::number(clock.elapsed())));
    // A polling wait would have burnt the whole 400 ms.
    QVERIFY2(cpu < 100, qPrintable(QStringLiteral("CPU %1 ms while waiting").arg(cpu)));
    QVERIFY(!out);
    QVERIFY(!queue.FrontWithTimeout(nullptr, 0));
}

void tst_SharedQueue::timedWaitWakesOnArrival()
{
    SharedQueue<int*> queue;
    int item = 7;
    auto producer = std::async(std::launch::async, [&] {
        SleepMs(100);
        queue.push_back(&item);
    });
    int* out = nullptr;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(queue.FrontWithTimeout(&out, 5000));
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(out, &item);
    QCOMPARE(queue.size(), 0);
    producer.get();
}

void tst_SharedQueue::keepsOrderAndNeverDeletes()
{
    SharedQueue<int*> queue;
    int a = 1, b = 2, c = 3;
    queue.push_back(&a);
    queue.push_back(&b);
    queue.push_back(&c);
    QCOMPARE(queue.size(), 3);
    queue.pop_front();
    int* out = nullptr;
    QVERIFY(queue.TryTakeFront(&out));
    QCOMPARE(out, &b);
    QVERIFY(queue.WaitForItem(&out));
    QCOMPARE(out, &c);
    QVERIFY(!queue.TryTakeFront(&out));
    QCOMPARE(a + b + c, 6);
}

void tst_SharedQueue::streamWaitFollowsProgress_data()
{
    QTest::addColumn<int>("progressEveryMs");
    QTest::addColumn<int>("itemAfterMs");
    QTest::addColumn<bool>("arrives");

    // Inactivity 200 ms, floor 1000 ms.
    QTest::newRow("piece arrives while bytes move") << 50 << 600 << true;
    QTest::newRow("transfer stands still") << 0 << 600 << false;
    QTest::newRow("bytes trickle past the floor") << 50 << 1500 << false;
    QTest::newRow("prompt piece needs no progress") << 0 << 50 << true;
}

void tst_SharedQueue::streamWaitFollowsProgress()
{
    QFETCH(int, progressEveryMs);
    QFETCH(int, itemAfterMs);
    QFETCH(bool, arrives);

    SharedQueue<int*> queue;
    queue.SetStreamLimits(200, 1000);
    int item = 1;
    std::atomic<bool> done{false};
    auto producer = std::async(std::launch::async, [&] {
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < itemAfterMs) {
            SleepMs(progressEveryMs > 0 ? progressEveryMs : 10);
            if (progressEveryMs > 0)
                queue.NoteProgress();
        }
        if (!done)
            queue.push_back(&item);
    });
    int* out = nullptr;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(queue.WaitForItem(&out), arrives);
    done = true;
    producer.get();
    if (!arrives) {
        // It gave up at the inactivity limit or the floor, not at once and not later.
        const qint64 limit = progressEveryMs > 0 ? 1000 : 200;
        QVERIFY2(clock.elapsed() >= limit - 20 && clock.elapsed() < limit + 400,
                 qPrintable(QString::number(clock.elapsed())));
    }
}

void tst_SharedQueue::waitUntilEmptyEndsWhenTaken()
{
    SharedQueue<int*> queue;
    queue.SetStreamLimits(2000, 5000);
    int item = 1;
    queue.push_back(&item);
    auto consumer = std::async(std::launch::async, [&] {
        SleepMs(100);
        int* out = nullptr;
        return queue.TryTakeFront(&out);
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(queue.WaitUntilEmpty());
    QVERIFY(clock.elapsed() < 1500);
    QVERIFY(consumer.get());
    QVERIFY(queue.WaitUntilEmpty());
}

void tst_SharedQueue::interruptAndAbandonEndWaits()
{
    SharedQueue<int*> queue;
    queue.SetStreamLimits(5000, 10000);
    int* out = nullptr;

    auto stopper = std::async(std::launch::async, [&] {
        SleepMs(100);
        queue.Interrupt();
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!queue.FrontWithTimeout(&out, 5000));
    QVERIFY(clock.elapsed() < 2000);
    stopper.get();
    QVERIFY(!queue.WaitForItem(&out, SharedQueue<int*>::Abandon::Ignored));
    queue.pop_front(); // returns at once on an empty, interrupted queue
    queue.Resume();

    // A transfer given up by the server's thread ends the GUI thread's waits, not its own.
    queue.AbandonTransfer();
    QVERIFY(queue.TransferAbandoned());
    QVERIFY(!queue.WaitForItem(&out));
    QVERIFY(!queue.FrontWithTimeout(&out, 1000));
    int item = 1;
    queue.push_back(&item);
    QVERIFY(!queue.WaitUntilEmpty());
    QVERIFY(queue.WaitForItem(&out, SharedQueue<int*>::Abandon::Ignored));
    QCOMPARE(out, &item);
    queue.StartTransfer();
    QVERIFY(queue.WaitUntilEmpty());
}

void tst_SharedQueue::askedStalledAndGivingUp()
{
    SharedQueue<int*> queue;
    queue.SetStreamLimits(1000, 5000);
    int* out = nullptr;

    // The server thread waits until the GUI thread asks for a piece; the GUI thread's
    // wait, with nothing coming, runs out and marks the transfer stalled.
    auto asker = std::async(std::launch::async, [&] {
        SleepMs(50);
        int* taken = nullptr;
        return queue.WaitForItem(&taken);
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(queue.WaitUntilAskedUnless([] { return false; }));
    QVERIFY(clock.elapsed() < 900);
    QVERIFY(!asker.get());
    QVERIFY(queue.TransferStalled());

    // A new transfer: nothing asked for, nothing stalled; the server thread's own wait
    // running out stalls nothing.
    queue.StartTransfer();
    QVERIFY(!queue.TransferStalled());
    QVERIFY(!queue.WaitUntilAskedUnless([] { return false; }));
    QVERIFY(!queue.TransferStalled());
    QVERIFY(!queue.WaitUntilAskedUnless([] { return true; }));

    // A thread that must give up takes nothing, even with an item waiting.
    int item = 1;
    queue.push_back(&item);
    QVERIFY(!queue.FrontWithTimeoutUnless(&out, 1000, [] { return true; }));
    QVERIFY(!queue.WaitForItemUnless(&out, SharedQueue<int*>::Abandon::Ignored, [] { return true; }));
    QCOMPARE(queue.size(), 1);
    QVERIFY(queue.FrontWithTimeoutUnless(&out, 1000, [] { return false; }));
    QCOMPARE(out, &item);
}

TARVELL_TEST_MAIN(tst_SharedQueue)
#include "tst_sharedqueue.moc"
