/*
 * Tests the help manual model against PDFs the test writes itself. Each test writes a Letter-size
 * manual into a fresh TestRoot at the instrument path, and only then constructs the model. The
 * checks cover page navigation, the size of a rendering and which page a rendering shows. Every
 * page is filled with its own colour, so the centre pixel of a render identifies the page. A
 * missing file, or one that is not a PDF, must leave the model with no pages and null renderings,
 * and navigation must stay at page 0.
 */
#include "HelpPdfModel.h"
#include "TarvellTest.h"
#include "TestRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace
{
// The model is given no path; test files are put at this instrument path inside the test root.
const QString kManualFile = QStringLiteral("/etc/Tarvell/tarvell_manual.pdf");

// Each page of the test manual is filled with its own colour, so a rendering tells
// which page it shows.
QColor PageColour(int page)
{
    // Page 0 is (0, 250, 100) and page 9 is (180, 70, 100). Neighbouring pages differ by 20 in red
    // and green, far beyond CloseTo's tolerance, and every channel stays in range up to page 12.
    return QColor(20 * page, 250 - 20 * page, 100);
}

// Writes a US-letter manual of the given number of pages at the manual's instrument path.
bool WriteManual(const TestRoot& root, int pages)
{
    const QString path = root.HostPath(kManualFile);
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with one page open, so a new page is begun only before the second and
        // later ones.
        if (page > 0)
            writer.newPage();
        // Well past the page on every side, so that the whole sheet is covered.
        painter.fillRect(QRect(-1000, -1000, 20000, 20000), PageColour(page));
    }
    // end() finishes the document, and its result reports whether writing succeeded.
    return painter.end();
}

bool CloseTo(const QColor& actual, const QColor& expected)
{
    // Allows a drift of up to 3 in each channel between the colour painted and the colour rendered
    // back.
    return qAbs(actual.red() - expected.red()) <= 3 && qAbs(actual.green() - expected.green()) <= 3
           && qAbs(actual.blue() - expected.blue()) <= 3;
}

QColor CentreColour(const QImage& image)
{
    // The centre lies well away from any page edge.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}
}

class TestHelpPdfModel : public QObject
{
    Q_OBJECT

private slots:
    void navigatesWithinTheManual()
    {
        TestRoot root;
        QVERIFY(WriteManual(root, 10));
        HelpPdfModel model;
        // Pages are numbered from 0, so ten pages end at 9, and a new model starts on the first.
        QCOMPARE(model.LastPage(), 9);
        QCOMPARE(model.CurrentPage(), 0);

        // Steps past either end, and GoToPage outside 0 to 9, leave the page where it was, as the
        // check after each step shows.
        model.GoToPreviousPage();
        QCOMPARE(model.CurrentPage(), 0);
        model.GoToNextPage();
        model.GoToNextPage();
        QCOMPARE(model.CurrentPage(), 2);
        model.GoToPage(9);
        model.GoToNextPage();
        QCOMPARE(model.CurrentPage(), 9);
        model.GoToPage(10);
        QCOMPARE(model.CurrentPage(), 9);
        model.GoToPage(-1);
        QCOMPARE(model.CurrentPage(), 9);
        model.GoToPreviousPage();
        QCOMPARE(model.CurrentPage(), 8);
        model.GoToPage(0);
        // NoOperation leaves the current page untouched.
        model.NoOperation();
        QCOMPARE(model.CurrentPage(), 0);
    }

    void rendersTheCurrentPage()
    {
        TestRoot root;
        QVERIFY(WriteManual(root, 10));
        HelpPdfModel model;
        for (int page : {0, 3, 9}) {
            model.GoToPage(page);
            // Half of 850 by 1100, which is the Letter sheet at 100 dpi.
            const QImage image = model.RenderCurrentPage(425, 550);
            QVERIFY(!image.isNull());
            QVERIFY2(CloseTo(CentreColour(image), PageColour(page)),
                     qPrintable(QStringLiteral("page %1 shows %2").arg(page).arg(CentreColour(image).name())));
        }
    }

    // Letter is 8.5 by 11 inches: the width sets the horizontal resolution exactly, the
    // height a whole number of dots per inch.
    void renderSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("100 by 100 dpi") << 850 << 1100 << QSize(850, 1100);
        // 1099 / 11 is 99.9 dpi, cut to 99, and 99 × 11 gives the 1089 rows expected.
        QTest::newRow("height remainder dropped: 100 by 99 dpi") << 850 << 1099 << QSize(850, 1089);
        QTest::newRow("fractional horizontal resolution") << 425 << 550 << QSize(425, 550);
    }

    void renderSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, expected);
        TestRoot root;
        // One page is enough, since only the current page, the first, is rendered.
        QVERIFY(WriteManual(root, 1));
        HelpPdfModel model;
        QCOMPARE(model.RenderCurrentPage(width, height).size(), expected);
    }

    void nothingToRender_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 1100;
        QTest::newRow("zero height") << 850 << 0;
        // A zero or negative size gives a null image.
        QTest::newRow("negative") << -850 << -1100;
    }

    void nothingToRender()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        TestRoot root;
        QVERIFY(WriteManual(root, 1));
        HelpPdfModel model;
        QVERIFY(model.RenderCurrentPage(width, height).isNull());
    }

    void missingOrDamagedManual_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("present");
        // With present false nothing is written, so the manual is absent from the test root.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a PDF") << QByteArray("this is not a manual") << true;
    }

    void missingOrDamagedManual()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, present);
        TestRoot root;
        if (present)
            QVERIFY(root.WriteFile(kManualFile, contents));
        HelpPdfModel model;
        // With no document the last page is -1 while the current page stays 0, and neither
        // navigation nor rendering changes that.
        QCOMPARE(model.LastPage(), -1);
        QVERIFY(model.RenderCurrentPage(850, 1100).isNull());
        model.GoToNextPage();
        model.GoToPage(0);
        QCOMPARE(model.CurrentPage(), 0);
        model.GoToPreviousPage();
        QCOMPARE(model.CurrentPage(), 0);
        QVERIFY(model.RenderCurrentPage(850, 1100).isNull());
    }
};

TARVELL_TEST_MAIN(TestHelpPdfModel)
#include "tst_helppdfmodel.moc"
