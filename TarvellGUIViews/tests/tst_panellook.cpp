/*
 * Tests the PanelLook helpers that popups paint with. These cover fitting a font to a box, to a
 * line judged by a callback, or to a width followed by elision; eliding the middles of long words;
 * drawing the translucent panel; and making icon-only buttons. The fit tests confirm each returned
 * size against QFontMetrics by trying the next larger size, so they hold for whatever metrics the
 * platform's Arial gives. The elision tests measure candidates in characters through the callback,
 * so the expected strings are exact.
 */
#include "PanelLook.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

namespace {

// A bare panel with one fitted text in its content rectangle, as the popups paint it.
class PanelProbe : public QWidget
{
public:
    // This is the text the probe paints, fitted into the panel's content rectangle with both
    // height and width counting.
    QString text;
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The panel is drawn first, and the fitted text is then drawn over it inside the content
        // rectangle.
        PanelLook::BeginPanel(painter, width(), height());
        const QRect content = PanelLook::ContentRect(width(), height());
        painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, content, Qt::TextExpandTabs, text,
                                            PanelLook::FitExtent::HeightAndWidth));
        painter.drawText(QRectF(content), text, QTextOption(Qt::AlignCenter));
        // Clipping is switched off only after the text is drawn, so any clip the panel painting
        // set still applies to the text.
        painter.setClipping(false);
    }
};

} // namespace

class TestPanelLook : public QObject
{
    Q_OBJECT

private slots:
    void TheBoxFitShrinksUntilTheTextFits_data();
    void TheBoxFitShrinksUntilTheTextFits();
    void TheLineFitStopsAtElevenPoints();
    void ElisionLeavesOutTheMiddlesOfTheLongestWords_data();
    void ElisionLeavesOutTheMiddlesOfTheLongestWords();
    void IdentifiersDifferingAtEitherEndStayApart();
    void TheWidthFitStopsAtTenPointsThenElides_data();
    void TheWidthFitStopsAtTenPointsThenElides();
    void ThePanelIsTranslucentDarkWithAWhiteOutline();
    void IconButtonsShowOnlyTheirIcon();
};

void TestPanelLook::TheBoxFitShrinksUntilTheTextFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("widthCounts");
    QTest::addColumn<QRect>("target");

    // One 30-pixel-high band is shared by most rows, and the start size is 22 points.
    const QRect band(10, 10, 280, 30);
    const int plain = Qt::TextExpandTabs;
    const int wrapped = Qt::TextWordWrap | Qt::TextExpandTabs;
    QTest::newRow("short keeps its size") << QStringLiteral("Saved") << plain << true << band;
    QTest::newRow("empty") << QString() << plain << true << band;
    QTest::newRow("wide, width counts") << QStringLiteral("A rather long report title for one band") << plain
                                        << true << band;
    // With height only, the same long title may keep a size whose width overflows the band.
    QTest::newRow("wide, height only") << QStringLiteral("A rather long report title for one band") << plain
                                       << false << band;
    QTest::newRow("wrapped, height only")
        << QStringLiteral("The data partition is almost full: remove old reports") << wrapped << false
        << QRect(10, 10, 200, 40);
    QTest::newRow("unicode") << QStringLiteral("Höhe über Grund ±0.5° – 高さ") << plain << true << band;
    // A 3×1 box fits no size, so this row exercises the 1-point fallback.
    QTest::newRow("fits nowhere") << QString(400, QLatin1Char('W')) << plain << true << QRect(0, 0, 3, 1);
}

void TestPanelLook::TheBoxFitShrinksUntilTheTextFits()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(bool, widthCounts);
    QFETCH(QRect, target);
    const auto extent = widthCounts ? PanelLook::FitExtent::HeightAndWidth : PanelLook::FitExtent::HeightOnly;

    const QFont font = PanelLook::FitToBox(22, PanelLook::kWeightBlack, target, flags, text, extent);
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.weight(), int(PanelLook::kWeightBlack));
    const int size = font.pointSize();
    // The result must be between 1 point and the 22-point start.
    QVERIFY(size >= 1 && size <= 22);

    auto fits = [&](int points) {
        const QRect measured = QFontMetrics(PanelLook::ArialFont(points, PanelLook::kWeightBlack))
                                   .boundingRect(target, flags, text);
        return measured.height() <= target.height() && (!widthCounts || measured.width() <= target.width());
    };
    // The largest size that fits, never above the start; 1 point when none does.
    if (size > 1 || fits(1))
        QVERIFY(fits(size));
    // Every size above the result, up to the start, must fail. This proves the result is the
    // largest size that fits.
    for (int larger = size + 1; larger <= 22; ++larger)
        QVERIFY2(!fits(larger), qPrintable(QString::number(larger)));
}

void TestPanelLook::TheLineFitStopsAtElevenPoints()
{
    int asked = 0;
    // The predicate never accepts, so every size from 25 down to 11 is tried: 15 calls, ending at
    // 11 points.
    const QFont never = PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics&) {
        ++asked;
        return false;
    });
    QCOMPARE(never.pointSize(), 11);
    QCOMPARE(asked, 15); // 25 down to 11

    const QString title = QStringLiteral("GPS");
    const QFont fitted = PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics& metrics) {
        // Here a size fits when its advance, scaled by 1.2, stays under 40 pixels.
        return metrics.horizontalAdvance(title) * 1.2 < 40;
    });
    QVERIFY(QFontMetrics(fitted).horizontalAdvance(title) * 1.2 < 40);
    // One point larger must fail the same test, which proves the search returned the largest
    // fitting size.
    QVERIFY(QFontMetrics(PanelLook::ArialFont(fitted.pointSize() + 1, PanelLook::kWeightBold)).horizontalAdvance(title) * 1.2
            >= 40);
}

// Counted in characters, so that what is left out is exact: the fit holds while the text
// has at most `room` of them.
void TestPanelLook::ElisionLeavesOutTheMiddlesOfTheLongestWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shown");
    // U+2026 is the single-character ellipsis that marks the part left out.
    const QString e(QChar(0x2026));
    QTest::newRow("a text that fits stays whole") << "Site ID: TVL-1" << 14 << "Site ID: TVL-1";
    // The identifier is 24 characters and 12 are allowed. The result keeps 6 from the start and 5
    // from the end around the ellipsis: 6 + 1 + 5 = 12.
    QTest::newRow("one identifier keeps both ends") << "BROOKLYN-BRIDGE-TOWER-42" << 12 << "BROOKL" + e + "ER-42";
    QTest::newRow("the label stays, the identifier gives way")
        << "Site ID: BROOKLYN-BRIDGE-TOWER-42" << 20 << "Site ID: BROOK" + e + "ER-42";
    QTest::newRow("two identifiers give way alike")
        << "Antenna Alignment - BROOKLYN-BRIDGE-TOWER-42 (WO-2026-000123456789-ABC)" << 50
        << "Antenna Alignment - BROOKLY" + e + "WER-42 (WO-202" + e + "9-ABC)";
    QTest::newRow("a coordinate keeps its digits, its label gives way")
        << "Longitude: W 173° 59' 59.99\"" << 25 << "Lon" + e + "de: W 173° 59' 59.99\"";
    QTest::newRow("short words only: the whole text's ends")
        << "ab cd ef gh ij kl" << 7 << "ab " + e + " kl";
    // With no room at all, only the ellipsis is left.
    QTest::newRow("nothing fits: only the ellipsis") << "WWWW" << 0 << e;
}

void TestPanelLook::ElisionLeavesOutTheMiddlesOfTheLongestWords()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(QString, shown);
    int asked = 0;
    const QString elided = PanelLook::ElideToFit(text, [&](const QString& candidate) {
        ++asked;
        return candidate.size() <= room;
    });
    QCOMPARE(elided, shown);
    // Halving, not a character at a time.
    QVERIFY2(asked <= 16, qPrintable(QString::number(asked)));
}

void TestPanelLook::IdentifiersDifferingAtEitherEndStayApart()
{
    const auto shorten = [](const QString& text) {
        return PanelLook::ElideToFit(text, [](const QString& candidate) { return candidate.size() <= 12; });
    };
    // The 22 W's make each 24-character text twice the 12-character room.
    const QString wide(22, QLatin1Char('W'));
    const QString differingAtTheEnd[] = {wide + QStringLiteral("-1"), wide + QStringLiteral("-2")};
    const QString differingAtTheStart[] = {QStringLiteral("1-") + wide, QStringLiteral("2-") + wide};
    // Both ends are kept, so texts differing only in their first or last characters still shorten
    // to different strings.
    QVERIFY(shorten(differingAtTheEnd[0]) != shorten(differingAtTheEnd[1]));
    QVERIFY(shorten(differingAtTheStart[0]) != shorten(differingAtTheStart[1]));
    for (const QString& text : {differingAtTheEnd[0], differingAtTheStart[1]}) {
        const QStringList ends = shorten(text).split(QChar(0x2026));
        QCOMPARE(ends.size(), 2);
        // Each shortened text splits into exactly a start and an end of the original.
        QVERIFY(text.startsWith(ends.first()) && text.endsWith(ends.last()));
    }
}

void TestPanelLook::TheWidthFitStopsAtTenPointsThenElides_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    const QFont points = PanelLook::ArialFont(18, PanelLook::kWeightNormal);
    QFont pixels(QStringLiteral("Arial"));
    // A font sized in pixels checks that the 10-point floor also holds when the font has no point
    // size.
    pixels.setPixelSize(22);
    const QString wide(24, QLatin1Char('W'));
    QTest::newRow("fits at its own size") << points << QStringLiteral("TVL-1") << 300 << true;
    QTest::newRow("fits once smaller") << points << QStringLiteral("BROOKLYN-BRIDGE-TOWER-42") << 260 << true;
    QTest::newRow("too wide at 10 points") << points << wide << 150 << false;
    QTest::newRow("too wide at 10 points in pixels") << pixels << wide << 150 << false;
}

void TestPanelLook::TheWidthFitStopsAtTenPointsThenElides()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, whole);
    QWidget device;
    const PanelLook::FittedText fitted = PanelLook::FitLineToWidth(font, text, width, &device);
    const QFontMetrics metrics(fitted.font, &device);
    QVERIFY(metrics.horizontalAdvance(fitted.text) <= width);
    // The floor is 10 points converted to pixels, about 13.3 pixels at 96 dpi.
    const qreal floorPixels = 10 * device.logicalDpiY() / 72.0;
    // A pixel-sized font reports pixelSize; a point-sized font reports -1 there, so its points are
    // converted at the device's logical dpi.
    const qreal pixels = fitted.font.pixelSize() > 0 ? fitted.font.pixelSize()
                                                     : fitted.font.pointSizeF() * device.logicalDpiY() / 72.0;
    // Half a pixel of slack allows for rounding in the point-to-pixel conversion.
    QVERIFY2(pixels >= floorPixels - 0.5, qPrintable(QString::number(pixels)));
    if (whole) {
        QCOMPARE(fitted.text, text);
        // The largest size that fits: one step larger does not.
        if (fitted.font != font) {
            QFont larger = fitted.font;
            larger.setPointSize(fitted.font.pointSize() + 1);
            QVERIFY(QFontMetrics(larger, &device).horizontalAdvance(text) > width);
        }
        return;
    }
    // At the floor, no smaller, with its middle left out.
    QVERIFY(!PanelLook::AboveWidthFitFloor(fitted.font, &device));
    QVERIFY(qAbs(pixels - floorPixels) <= 0.5);
    const QStringList ends = fitted.text.split(QChar(0x2026));
    QCOMPARE(ends.size(), 2);
    // Both kept ends must be non-empty parts of the original text.
    QVERIFY(text.startsWith(ends.first()) && text.endsWith(ends.last()) && !ends.first().isEmpty()
            && !ends.last().isEmpty());
}

void TestPanelLook::ThePanelIsTranslucentDarkWithAWhiteOutline()
{
    PanelProbe probe;
    probe.resize(200, 80);
    // Three hundred M's cannot fit even at 1 point, so the probe also checks clipping.
    probe.text = QString(300, QLatin1Char('M'));
    const QImage image = GrabWidget(&probe, QStringLiteral("panel"));
    // Outside the rounded corner nothing is painted; inside, the fill; on the edge the outline.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // The centre shows the panel fill at alpha 200, with no text drawn there.
    QCOMPARE(image.pixelColor(100, 40).alpha(), 200);
    const QColor fill = image.pixelColor(6, 40);
    // The fill is a grey with red near 50 and red equal to blue, at alpha 200.
    QVERIFY2(qAbs(fill.red() - 50) <= 1 && fill.red() == fill.blue() && fill.alpha() == 200,
             qPrintable(fill.name(QColor::HexArgb)));
    const QColor outline = image.pixelColor(100, 2);
    QVERIFY2(outline.red() > 200 && outline.alpha() >= 200, qPrintable(outline.name(QColor::HexArgb)));
    // A text that fits nowhere is clipped by the panel: nothing left of it.
    for (int y = 0; y < 80; ++y)
        QCOMPARE(image.pixelColor(0, y).alpha(), 0);
}

void TestPanelLook::IconButtonsShowOnlyTheirIcon()
{
    QWidget parent;
    // The button is built from a resource icon with a 72-pixel icon size and the given parent.
    QPushButton* button = PanelLook::CreateIconButton(&parent, QStringLiteral(":/icons/Apps-Dialog-Close-icon-72.png"), 72);
    QCOMPARE(button->parentWidget(), &parent);
    QCOMPARE(button->iconSize(), QSize(72, 72));
    QVERIFY(!button->icon().isNull());
    // The style sheet makes the button background transparent and removes its border and focus
    // outline, so only the icon shows.
    QCOMPARE(button->styleSheet(),
             QStringLiteral("background-color:rgba(0,0,0,0);border-style:none;border: none;outline: none;"));
}

TARVELL_GUI_TEST_MAIN(TestPanelLook)
#include "tst_panellook.moc"
