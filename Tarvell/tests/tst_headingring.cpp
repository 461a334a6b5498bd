/*
 * Tests HeadingRing, which averages compass headings. add returns the mean of the headings held so
 * far, in degrees within [0, 360), count reports how many are held, and reset empties the ring.
 * The data-driven slot pairs each added heading with the mean expected right after it.
 */
#include "HeadingRing.h"
#include "TarvellTest.h"

#include <cmath>

class TestHeadingRing : public QObject
{
    Q_OBJECT

private slots:
    // Only the headings received take part: the first ones after start are not pulled
    // toward north by empty slots (90 must read 90, not 18.4).
    void theMeanCoversTheHeadingsReceivedSoFar_data()
    {
        QTest::addColumn<QList<double>>("headings");
        QTest::addColumn<QList<double>>("means");
        QTest::newRow("first heading east") << QList<double>{90.0} << QList<double>{90.0};
        // The ring keeps four headings: adding 50 drops 10, so the mean of 20 to 50 is 35.
        QTest::newRow("filling up and wrapping")
            << QList<double>{10.0, 20.0, 30.0, 40.0, 50.0} << QList<double>{10.0, 15.0, 20.0, 25.0, 35.0};
        QTest::newRow("north stays zero") << QList<double>{0.0, 0.0} << QList<double>{0.0, 0.0};
        // A heading of -90 is normalised to 270.
        QTest::newRow("negative angle becomes 270") << QList<double>{-90.0} << QList<double>{270.0};
        // Headings of 350 and 10 average to 0, not 180, so the mean is taken around the circle.
        QTest::newRow("across north") << QList<double>{350.0, 10.0} << QList<double>{350.0, 0.0};
        QTest::newRow("west of north") << QList<double>{350.0, 340.0, 330.0, 320.0, 310.0}
                                       << QList<double>{350.0, 345.0, 340.0, 335.0, 325.0};
    }

    void theMeanCoversTheHeadingsReceivedSoFar()
    {
        QFETCH(QList<double>, headings);
        QFETCH(QList<double>, means);
        HeadingRing ring;
        for (int i = 0; i < headings.size(); ++i) {
            const double mean = ring.add(headings.at(i));
            QVERIFY2(mean >= 0.0 && mean < 360.0, qPrintable(QString::number(mean)));
            // Across north a mean a hair below 360 and one just above 0 are both north.
            const double difference = std::fabs(std::remainder(mean - means.at(i), 360.0));
            QVERIFY2(difference < 1e-9, qPrintable(QString("heading %1: %2 instead of %3").arg(i).arg(mean).arg(means.at(i))));
        }
        // count is capped at four.
        QCOMPARE(ring.count(), std::min(int(headings.size()), 4));
    }

    void aResetForgetsEveryHeading()
    {
        HeadingRing ring;
        for (double heading : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0})
            ring.add(heading);
        ring.reset();
        QCOMPARE(ring.count(), 0);
        // After reset, earlier headings no longer count: 200 then 220 average to 210.
        QCOMPARE(ring.add(200.0), 200.0);
        QCOMPARE(ring.add(220.0), 210.0);
    }
};

TARVELL_TEST_MAIN(TestHeadingRing)
#include "tst_headingring.moc"
