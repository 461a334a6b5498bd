/*
 * Checks where CoordinateConversionLog sends its lines and how ITALGEO heights behave. Without a
 * handler a line goes to Qt's warning output. With a handler, ITALGEO conversions must equal the
 * EGM96 ones exactly and produce exactly one log line naming both.
 */
#include "CcsTestHelpers.h"
#include "CoordinateConversionLog.h"
#include "CoordinateConversionService.h"
#include "TarvellTest.h"

#include <cmath>

using namespace MSP::CCS;
using namespace CcsTest;

// Its own process: the fallback is reported once per process, so no other
// conversion with ITALGEO heights may run before this one.
class TestItalgeoFallback : public QObject
{
    Q_OBJECT

private slots:
    void withoutHandlerLinesGoToWarnings()
    {
        // An empty handler restores the default, and ignoreMessage must be set before the write or
        // the warning counts as unexpected.
        CoordinateConversionLog::setHandler({});
        QTest::ignoreMessage(QtWarningMsg, "geoid line for the warning output");
        CoordinateConversionLog::write(QStringLiteral("geoid line for the warning output"));
    }

    void italgeoUsesEgm96AndIsReportedOnce()
    {
        QStringList lines;
        // The lambda holds lines by reference, so the handler is cleared at the end before lines
        // goes out of scope.
        CoordinateConversionLog::setHandler([&lines](const QString& line) { lines << line; });

        const Geo rome{41.9028, 12.4964, 21.0};
        const Geo egm96 = ConvertGeodetic("EUR-7", HeightType::EGM96FifteenMinBilinear, "WGE", HeightType::ellipsoidHeight, rome);
        // EGM96 itself logs nothing, so any line that appears later comes from ITALGEO.
        QVERIFY(lines.isEmpty());

        const Geo first = ConvertGeodetic("EUR-7", HeightType::ITALGEO, "WGE", HeightType::ellipsoidHeight, rome);
        // The WGS84 position from the first conversion, given an ellipsoidal height of 70, feeds
        // the reverse direction.
        const Geo wgs84Rome{first.latitude, first.longitude, 70.0};
        const Geo second = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "WGE", HeightType::ITALGEO, wgs84Rome);
        const Geo secondEgm96 = ConvertGeodetic("WGE", HeightType::ellipsoidHeight, "WGE", HeightType::EGM96FifteenMinBilinear, wgs84Rome);

        QCOMPARE(first.latitude, egm96.latitude);
        QCOMPARE(first.longitude, egm96.longitude);
        QCOMPARE(first.height, egm96.height);
        QCOMPARE(second.height, secondEgm96.height);
        // And the geoid was applied: Rome's EGM96 undulation is close to +48 m.
        QVERIFY2(std::fabs(second.height - (70.0 - 48.0)) < 2.0, qPrintable(QString::number(second.height)));

        // Two ITALGEO conversions, one in each direction, yet only one line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QLatin1String("ITALGEO")) && lines.first().contains(QLatin1String("EGM96")),
                 qPrintable(lines.first()));
        CoordinateConversionLog::setHandler({});
    }
};

TARVELL_TEST_MAIN(TestItalgeoFallback)
#include "tst_ccs_italgeofallback.moc"
