/*
 * Checks a single-pole low-pass filter with Qt data-driven tests, where each _data slot fills a
 * table and its matching slot runs once per row. The rows fix which alpha values the constructor
 * rejects and the recurrence applied to each sample. They also check how Reset makes the next
 * sample restart the output.
 */
#include "SinglePoleIIRLowPassFilter.h"
#include "TarvellTest.h"

#include <QException>

#include <cmath>
#include <limits>

class TestLowPassFilter : public QObject
{
    Q_OBJECT

private slots:
    void alphaOutsideTheRangeThrows_data()
    {
        // The rejected set covers everything outside [0, 1): one itself, anything above it, the
        // smallest step below zero, and the non-finite values. NaN must be rejected as well, even
        // though it fails every ordered comparison.
        QTest::addColumn<double>("alpha");
        QTest::newRow("one") << 1.0;
        QTest::newRow("above one") << 1.5;
        QTest::newRow("just below zero") << -1e-12;
        QTest::newRow("minus one") << -1.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    void alphaOutsideTheRangeThrows()
    {
        QFETCH(double, alpha);
        // The macro builds the filter inside its own try block, so the row passes only if a
        // QException, or a type derived from it, escapes the constructor.
        QVERIFY_EXCEPTION_THROWN(SinglePoleIIRLowPassFilter filter(alpha), QException);
    }

    void alphaInsideTheRangeIsAccepted_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::newRow("zero") << 0.0;
        // Negative zero compares equal to zero, so it sits on the accepted lower edge.
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("half") << 0.5;
        // The largest double below one is accepted, which shows that the upper bound is exclusive.
        QTest::newRow("just below one") << std::nextafter(1.0, 0.0);
    }

    void alphaInsideTheRangeIsAccepted()
    {
        QFETCH(double, alpha);
        SinglePoleIIRLowPassFilter filter(alpha);
        // Before any sample the output reads zero, and the first sample comes back unchanged
        // whatever alpha is.
        QCOMPARE(filter.FilteredOutput(), 0.0);
        QCOMPARE(filter.Filter(3.0), 3.0);
    }

    // Each row: alpha, the samples, and the output after each sample.
    void filtersSamples_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QVector<double>>("samples");
        QTest::addColumn<QVector<double>>("outputs");
        QTest::newRow("alpha 0 passes samples")
            << 0.0 << QVector<double>{5.0, -3.0, 100.0} << QVector<double>{5.0, -3.0, 100.0};
        // Each later output is alpha times the previous output plus (1 - alpha) times the sample:
        // 0.5*10 + 0.5*0 = 5, then 2.5, then 0.5*2.5 + 0.5*4 = 3.25.
        QTest::newRow("alpha 0.5")
            << 0.5 << QVector<double>{10.0, 0.0, 0.0, 4.0} << QVector<double>{10.0, 5.0, 2.5, 3.25};
        // A higher alpha weights the old output more, so the step climbs slowly: 0.25*8 = 2, then
        // 0.75*2 + 0.25*8 = 3.5.
        QTest::newRow("alpha 0.75 step")
            << 0.75 << QVector<double>{0.0, 8.0, 8.0} << QVector<double>{0.0, 2.0, 3.5};
        QTest::newRow("first sample is taken whole")
            << 0.9 << QVector<double>{-42.0} << QVector<double>{-42.0};
    }

    void filtersSamples()
    {
        QFETCH(double, alpha);
        QFETCH(QVector<double>, samples);
        QFETCH(QVector<double>, outputs);
        SinglePoleIIRLowPassFilter filter(alpha);
        for (int i = 0; i < samples.size(); ++i) {
            // Both the return value and the stored output are checked after every sample, so the
            // two must always agree.
            QCOMPARE(filter.Filter(samples.at(i)), outputs.at(i));
            QCOMPARE(filter.FilteredOutput(), outputs.at(i));
        }
    }

    void resetRestartsWithTheNextSample()
    {
        SinglePoleIIRLowPassFilter filter(0.5);
        filter.Filter(10.0);
        filter.Filter(20.0);
        QCOMPARE(filter.FilteredOutput(), 15.0);
        // Reset leaves the stored output at 15 but makes the next sample be taken whole, so 100
        // comes back, and then 0.5*100 + 0.5*0 = 50.
        filter.Reset();
        QCOMPARE(filter.FilteredOutput(), 15.0);
        QCOMPARE(filter.Filter(100.0), 100.0);
        QCOMPARE(filter.Filter(0.0), 50.0);
    }
};

TARVELL_TEST_MAIN(TestLowPassFilter)
#include "tst_lowpassfilter.moc"
