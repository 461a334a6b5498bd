/*
 * Tests that SiteReportRow and PathReportRow read named fields from a list of text cells by fixed
 * position. A site row uses 20 text cells followed by 3 warning flags (23 cells); a path row uses
 * 21 text cells followed by 3 flags (24 cells). NumberedCells gives each cell a distinct text, so
 * a getter reading the wrong position fails the comparison. The rows show that a flag is raised
 * only by the exact text "true", that too few cells throw a bad-argument code, and that cells past
 * the last used one are ignored.
 */
#include "ExceptionCodes.h"
#include "PathReportRow.h"
#include "SiteReportRow.h"
#include "TarvellTest.h"

namespace
{
// Distinct cell texts "c0", "c1", ... so that a cell read from the wrong position shows.
QStringList NumberedCells(int count)
{
    QStringList cells;
    for (int i = 0; i < count; ++i)
        cells << QStringLiteral("c%1").arg(i);
    return cells;
}

// Returns true only when f throws ExceptionCodeBadArgument. Other codes and a normal return give
// false.
template <class F>
bool ThrowsBadArgument(F f)
{
    try {
        f();
    } catch (ExceptionCodes code) {
        return code == ExceptionCodeBadArgument;
    }
    return false;
}
}

class TestReportRows : public QObject
{
    Q_OBJECT

private slots:
    // The 20 text getters must return cells 0 through 19 in this order. Cells 20 to 22 are the
    // flags.
    void siteRowReadsEveryTextCellFromItsPosition()
    {
        const QStringList cells = NumberedCells(23);
        const SiteReportRow row(cells);
        const QStringList read{row.Sector(), row.Antenna(), row.TargetAzimuth(), row.TargetTilt(),
                               row.TargetRoll(), row.MeasuredAzimuth(), row.MeasuredTilt(),
                               row.MeasuredRoll(), row.Height(), row.HeightType(), row.Latitude(),
                               row.Longitude(), row.Date(), row.Time(), row.ImageName(), row.SerialNo(),
                               row.GNSSFW(), row.AzimuthThreshold(), row.TiltThreshold(),
                               row.RollThreshold()};
        QCOMPARE(read, cells.mid(0, 20));
    }

    // The 21 text getters must return cells 0 through 20 in this order. Cells 21 to 23 are the
    // flags.
    void pathRowReadsEveryTextCellFromItsPosition()
    {
        const QStringList cells = NumberedCells(24);
        const PathReportRow row(cells);
        const QStringList read{row.PathId(), row.TargetLatitude(), row.TargetLongitude(),
                               row.TargetHeight(), row.TargetAzimuth(), row.TargetTilt(),
                               row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredHeight(),
                               row.HeightType(), row.MeasuredLatitude(), row.MeasuredLongitude(),
                               row.Date(), row.Time(), row.ImageName(), row.SerialNo(), row.GNSSFW(),
                               row.PathLength(), row.AzimuthThreshold(), row.TiltThreshold(),
                               row.PathLengthThreshold()};
        QCOMPARE(read, cells.mid(0, 21));
    }

    // The three flag cells, in table order; each flag must follow its own cell.
    void warningFlags_data()
    {
        QTest::addColumn<QStringList>("flagCells");
        QTest::addColumn<QList<bool>>("expected");
        // Only the exact lower-case "true" raises a flag, so "TRUE" here, and "True", "1", " true"
        // and "yes" in later rows, all read as false.
        QTest::newRow("true false TRUE") << QStringList{"true", "false", "TRUE"} << QList<bool>{true, false, false};
        QTest::newRow("only the last") << QStringList{"False", "", "true"} << QList<bool>{false, false, true};
        QTest::newRow("only the middle") << QStringList{"1", "true", "True"} << QList<bool>{false, true, false};
        QTest::newRow("padded") << QStringList{" true", "true ", "yes"} << QList<bool>{false, false, false};
        QTest::newRow("all raised") << QStringList{"true", "true", "true"} << QList<bool>{true, true, true};
    }

    void warningFlags()
    {
        QFETCH(QStringList, flagCells);
        QFETCH(QList<bool>, expected);

        // The site flags sit in cells 20, 21 and 22 (azimuth, tilt, roll). The path flags sit one
        // cell later, in cells 21, 22 and 23, in the order path length, azimuth, tilt.
        const SiteReportRow site(NumberedCells(20) + flagCells);
        QCOMPARE((QList<bool>{site.AzimuthWarning(), site.TiltWarning(), site.RollWarning()}), expected);

        const PathReportRow path(NumberedCells(21) + flagCells);
        QCOMPARE((QList<bool>{path.PathLengthWarning(), path.AzimuthWarning(), path.TiltWarning()}), expected);
    }

    void tooFewCellsThrow_data()
    {
        QTest::addColumn<int>("cellCount");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("one short of a site row") << 22;
        QTest::newRow("one short of a path row") << 23;
    }

    void tooFewCellsThrow()
    {
        QFETCH(int, cellCount);
        const QStringList cells = NumberedCells(cellCount);
        // A site row needs 23 cells, so it throws only below that. A path row needs 24, so every
        // row here, including 23 cells, throws for it.
        QCOMPARE(ThrowsBadArgument([&] { SiteReportRow row(cells); }), cellCount < 23);
        QVERIFY(ThrowsBadArgument([&] { PathReportRow row(cells); }));
    }

    void extraCellsAreIgnored()
    {
        // A raised flag after the last used cell must not shift or change anything.
        const PathReportRow path(NumberedCells(21) + QStringList{"false", "true", "false", "true"});
        QCOMPARE(path.PathId(), QStringLiteral("c0"));
        QCOMPARE(path.PathLengthThreshold(), QStringLiteral("c20"));
        QVERIFY(!path.PathLengthWarning());
        QVERIFY(path.AzimuthWarning());
        QVERIFY(!path.TiltWarning());

        const SiteReportRow site(NumberedCells(20) + QStringList{"false", "false", "false", "true", "x"});
        QVERIFY(!site.RollWarning());
        QCOMPARE(site.RollThreshold(), QStringLiteral("c19"));
    }

    // Empty cells read back as empty text, and an empty flag cell is false.
    void emptyCellsStayEmpty()
    {
        QStringList empty;
        for (int i = 0; i < 23; ++i)
            empty << QString("");
        const SiteReportRow site(empty);
        QVERIFY(site.Sector().isEmpty());
        QVERIFY(site.RollThreshold().isEmpty());
        QVERIFY(!site.AzimuthWarning());

        QStringList cells = NumberedCells(24);
        // A null QString at cell 8 reads as empty, and the cell next to it is unaffected.
        cells[8] = QString();
        const PathReportRow path(cells);
        QVERIFY(path.MeasuredHeight().isEmpty());
        QCOMPARE(path.HeightType(), QStringLiteral("c9"));
    }
};

TARVELL_TEST_MAIN(TestReportRows)
#include "tst_reportrows.moc"
