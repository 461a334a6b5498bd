/*
 * Checks TimeStamp against the wall clock. It covers building a stamp from a millisecond count or
 * from GetTimeStamp, ElapsedMilliseconds for starts in the past and the future, and CheckTimeout
 * over a table of offsets and time-outs and as real time passes. It also checks that a null start
 * throws ExceptionCodeBadArgument.
 */
#include "ExceptionCodes.h"
#include "TarvellTest.h"
#include "TimeStamp.h"

#include <QDateTime>

class TestTimeStamp : public QObject
{
    Q_OBJECT

private slots:
    void nowIsTheWallClock()
    {
        // Reading the clock before and after the call brackets the stamp, so the test holds
        // however long the call takes.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const TimeStamp now = TimeStamp::GetTimeStamp();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(now.StartTime() >= before);
        QVERIFY(now.StartTime() <= after);
        QCOMPARE(TimeStamp(1234).StartTime(), qint64(1234));
    }

    void elapsedCountsFromTheStart()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        TimeStamp past(now - 60000);
        const qint64 elapsed = TimeStamp::ElapsedMilliseconds(&past);
        // The ten-second window allows for a slow machine, and the message prints the measured
        // value when the check fails.
        QVERIFY2(elapsed >= 60000 && elapsed < 70000, qPrintable(QString::number(elapsed)));

        TimeStamp future(now + 60000);
        // A start 60 s ahead gives a negative elapsed time of about -60000, and the bound leaves
        // 10 s of slack.
        QVERIFY(TimeStamp::ElapsedMilliseconds(&future) <= -50000);
    }

    void checkTimeout_data()
    {
        QTest::addColumn<qint64>("startOffset"); // start relative to now, in ms
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<bool>("expired");
        // The table expects a zero or negative time-out to expire at once. A start 60 s ahead is
        // not expired even with time-out 0, since elapsed is then about -60000.
        QTest::newRow("zero time-out at once") << qint64(0) << qint64(0) << true;
        QTest::newRow("negative time-out") << qint64(0) << qint64(-1) << true;
        QTest::newRow("long time-out just started") << qint64(0) << qint64(60000) << false;
        QTest::newRow("time-out passed") << qint64(-5000) << qint64(1000) << true;
        QTest::newRow("time-out not yet passed") << qint64(-1000) << qint64(60000) << false;
        QTest::newRow("start in the future") << qint64(60000) << qint64(0) << false;
    }

    void checkTimeout()
    {
        QFETCH(qint64, startOffset);
        QFETCH(qint64, timeout);
        QFETCH(bool, expired);
        TimeStamp start(QDateTime::currentMSecsSinceEpoch() + startOffset);
        QCOMPARE(TimeStamp::CheckTimeout(&start, timeout), expired);
    }

    void timeoutExpiresAsTimePasses()
    {
        TimeStamp start = TimeStamp::GetTimeStamp();
        QVERIFY(!TimeStamp::CheckTimeout(&start, 200));
        // Polls the condition until it holds or 2000 ms pass, so the test waits only as long as
        // the 200 ms time-out needs.
        QTRY_VERIFY_WITH_TIMEOUT(TimeStamp::CheckTimeout(&start, 200), 2000);
        QVERIFY(TimeStamp::ElapsedMilliseconds(&start) >= 200);
    }

    void nullStartIsABadArgument()
    {
        bool threw = false;
        try {
            TimeStamp::CheckTimeout(nullptr, 0);
        } catch (ExceptionCodes code) {
            // This is true only when the thrown code is the bad-argument one; any other code
            // leaves the test failing.
            threw = code == ExceptionCodeBadArgument;
        }
        QVERIFY(threw);
    }
};

TARVELL_TEST_MAIN(TestTimeStamp)
#include "tst_timestamp.moc"
