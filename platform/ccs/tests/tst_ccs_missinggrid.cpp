#include "CcsTestHelpers.h"
#include "CoordinateConversionService.h"
#include "TarvellTest.h"

#include <QTemporaryDir>

using namespace MSP::CCS;
using namespace CcsTest;

// A system without PROJ's geoid grid: heights above mean sea level cannot be
// converted and must say so, never come back unconverted. Its own process, so that
// PROJ looks for its data only in an empty directory from the start.
class TestMissingGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_emptyData.isValid());
        qputenv("PROJ_DATA", QFile::encodeName(m_emptyData.path()));
        qputenv("PROJ_LIB", QFile::encodeName(m_emptyData.path()));
    }

    void geoidHeightsFailLoudly_data()
    {
        QTest::addColumn<int>("sourceHeight");
        QTest::addColumn<int>("targetHeight");
        QTest::newRow("from EGM96") << 2 << 1;
        QTest::newRow("to EGM96") << 1 << 2;
        QTest::newRow("to ITALGEO") << 1 << 8;
    }

    void geoidHeightsFailLoudly()
    {
        QFETCH(int, sourceHeight);
        QFETCH(int, targetHeight);
        try {
            ConvertGeodetic("OGB-7", static_cast<HeightType::Enum>(sourceHeight), "WGE",
                            static_cast<HeightType::Enum>(targetHeight), {51.5, -0.12, 40.0});
            QFAIL("converted without the geoid grid");
        } catch (const CoordinateConversionException& e) {
            QVERIFY2(QString::fromUtf8(e.getMessage()).contains(QLatin1String("egm96_15.gtx")), e.getMessage());
        }
    }

    // Datum shifts need no grid and keep working.
    void ellipsoidalHeightsStillConvert()
    {
        const Geo result = ConvertGeodetic("OGB-7", HeightType::ellipsoidHeight, "WGE", HeightType::ellipsoidHeight,
                                           {51.5, -0.12, 40.0});
        QVERIFY(HorizontalGap(result, {51.5, -0.12, 40.0}) > 50.0);
    }

private:
    QTemporaryDir m_emptyData;
};

TARVELL_TEST_MAIN(TestMissingGrid)
#include "tst_ccs_missinggrid.moc"
