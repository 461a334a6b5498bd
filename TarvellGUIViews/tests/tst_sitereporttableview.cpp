/*
 * Grabs SiteReportTableView into images to check its grid, the bold text of even rows, the
 * clamping of row and column counts, and wrapping inside a cell. The cases show counts held to 1
 * to 6 rows and 1 to 16 columns, so tables given different counts must paint the same image. A
 * subclass counts paintEvent calls to show that SetCellText on a cell outside the store causes no
 * repaint, while a cell inside it does.
 */
#include "SiteReportTableView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

namespace {

// The white of cell text, brighter than the 200-alpha grid lines.
bool IsCellText(const QColor& c)
{
    return c.red() >= 150 && c.alpha() >= 230;
}

// The grid's thin white lines over the dark panel (antialiased over two pixel columns).
bool IsGridLine(const QColor& c)
{
    return c.red() >= 90;
}

class CountingTable : public SiteReportTableView
{
public:
    using SiteReportTableView::SiteReportTableView;
    // This goes up on each paintEvent before the base class paints, and the test compares it
    // before and after the calls.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        SiteReportTableView::paintEvent(event);
    }
};

// Each call builds a fresh 300 x 120 table, so two grabs differ only by their counts.
QImage GrabTable(int rows, int columns, const QString& name)
{
    SiteReportTableView table(nullptr);
    table.resize(300, 120);
    table.SetRowCount(rows);
    table.SetColumnCount(columns);
    return GrabWidget(&table, name);
}

} // namespace

class TestSiteReportTableView : public QObject
{
    Q_OBJECT

private slots:
    void TheReportLayoutDividesThePanelIntoEqualCells();
    void EvenRowsAreBold();
    void CountsAreKeptWithinTheStore_data();
    void CountsAreKeptWithinTheStore();
    void CellsOutsideTheStoreAreRefusedWithoutARepaint();
    void LongTextWrapsInsideItsCell();
};

void TestSiteReportTableView::TheReportLayoutDividesThePanelIntoEqualCells()
{
    SiteReportTableView table(nullptr);
    table.resize(672, 200);
    table.SetRowCount(4);
    table.SetColumnCount(7);
    const QImage image = GrabWidget(&table, QStringLiteral("table-4x7"));
    // Panel 668 x 196: columns of 95, rows of 49.
    for (int i = 1; i < 7; ++i)
        QVERIFY2(IsGridLine(image.pixelColor(i * 95, 25)), qPrintable(QString::number(i)));
    for (int j = 1; j < 4; ++j)
        QVERIFY2(IsGridLine(image.pixelColor(50, j * 49)), qPrintable(QString::number(j)));
    // 97 and 51 are two pixels past the lines at 95 and 49 and must be plain panel.
    QVERIFY(!IsGridLine(image.pixelColor(97, 25)));
    QVERIFY(!IsGridLine(image.pixelColor(50, 51)));
    // No line at 7 x 95 = 665: the remainder stays empty inside the panel.
    QVERIFY(!IsGridLine(image.pixelColor(665, 100)));
    // The column just right of the 3 leftover pixels is still panel, at alpha 200.
    QCOMPARE(image.pixelColor(666, 100).alpha(), 200);
}

void TestSiteReportTableView::EvenRowsAreBold()
{
    SiteReportTableView table(nullptr);
    table.resize(672, 200);
    table.SetRowCount(4);
    table.SetColumnCount(7);
    for (int row = 0; row < 4; ++row)
        table.SetCellText(QStringLiteral("Azimuth"), row, 0);
    const QImage image = GrabWidget(&table, QStringLiteral("table-bold-rows"));
    auto ink = [&](int row) {
        // The inside of a column-0 cell: 86 x 40 of its 95 x 49, inset 5 pixels.
        const QImage cell = image.copy(5, row * 49 + 5, 86, 40);
        int count = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                count += IsCellText(cell.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // Alike up to the antialiasing of their vertical positions.
    auto alike = [](int a, int b) { return qAbs(a - b) * 20 <= a; };
    // Row 0 has over 10 percent more bright pixels than row 1, which the test takes as bold text.
    QVERIFY(ink(0) > ink(1) * 11 / 10);
    QVERIFY(alike(ink(0), ink(2)));
    QVERIFY(alike(ink(1), ink(3)));
}

void TestSiteReportTableView::CountsAreKeptWithinTheStore_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<int>("shownColumns");
    QTest::newRow("no rows") << 0 << 4 << 1 << 4;
    QTest::newRow("no columns") << 2 << 0 << 2 << 1;
    QTest::newRow("negative") << -3 << -1 << 1 << 1;
    // 9 rows and 40 columns paint as 6 x 16, and zero or negative counts paint as 1.
    QTest::newRow("too many") << 9 << 40 << 6 << 16;
}

void TestSiteReportTableView::CountsAreKeptWithinTheStore()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, shownRows);
    QFETCH(int, shownColumns);
    QCOMPARE(GrabTable(rows, columns, QStringLiteral("table-%1x%2").arg(rows).arg(columns)),
             GrabTable(shownRows, shownColumns, QStringLiteral("table-clamped")));
}

void TestSiteReportTableView::CellsOutsideTheStoreAreRefusedWithoutARepaint()
{
    CountingTable table(nullptr);
    table.resize(300, 120);
    table.SetRowCount(6);
    table.SetColumnCount(16);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Pending paints are flushed first so that the count is steady before the calls.
    QCoreApplication::processEvents();
    const QImage before = GrabWidget(&table, QStringLiteral("table-before"));
    const int paints = table.paints;

    // Row 6, column 16 and the negatives each fall outside a 6 x 16 store; each point gives the
    // row, then the column.
    const QPoint outside[] = {{6, 0}, {0, 16}, {-1, 0}, {0, -1}};
    for (const QPoint& cell : outside)
        table.SetCellText(QStringLiteral("X"), cell.x(), cell.y());
    QCoreApplication::processEvents();
    QCOMPARE(table.paints, paints);
    QCOMPARE(GrabWidget(&table, QStringLiteral("table-after")), before);

    table.SetCellText(QStringLiteral("X"), 5, 15);
    // The last cell in the store, (5, 15), is accepted; QTRY_VERIFY keeps processing events until
    // the repaint arrives.
    QTRY_VERIFY(table.paints > paints);
}

void TestSiteReportTableView::LongTextWrapsInsideItsCell()
{
    SiteReportTableView table(nullptr);
    table.resize(672, 200);
    table.SetRowCount(4);
    table.SetColumnCount(7);
    table.SetCellText(QStringLiteral("SECTORIDENTIFIERWITHOUTBREAKS"), 1, 1);
    const QImage image = GrabWidget(&table, QStringLiteral("table-wrapped"));
    // Broken inside the word over several lines, within its column.
    const QRect ink = InkBounds(image, IsCellText, QRect(97, 52, 92, 44));
    QVERIFY(ink.height() > 20);
    QVERIFY(InkBounds(image, IsCellText, QRect(5, 52, 88, 44)).isNull());
    QVERIFY(InkBounds(image, IsCellText, QRect(192, 52, 94, 44)).isNull());
}

TARVELL_GUI_TEST_MAIN(TestSiteReportTableView)
#include "tst_sitereporttableview.moc"
