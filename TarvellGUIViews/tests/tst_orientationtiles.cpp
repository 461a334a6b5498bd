/*
 * Tests the azimuth, tilt and roll tiles through their shared OrientationView base. It covers the
 * texts and colours each tile shows for given values, the azimuth offset row, the calibration
 * mark, the roll precision setting, and where each tile places the box that responds to clicks.
 * Each test builds parentless tiles, drives them through their setters, and reads back texts,
 * colours or the hot-spot rectangle. Checks of the hot spot or of pixels first paint the tile
 * through picture(), because the tests treat the box as unknown until a paint. expectedBox
 * recomputes the box size from font metrics, so the comparisons follow whatever fonts the platform
 * supplies.
 */
#include "AzimuthIndicatorView.h"
#include "RollIndicatorView.h"
#include "TiltIndicatorView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"
#include "ULongSetting.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QSignalSpy>

#include <climits>
#include <functional>
#include <limits>

namespace
{
// The picture of a widget as painted, saved for review under the test's own name.
QImage picture(QWidget* widget, const QString& suffix = QString())
{
    // The name joins the test function, the data tag and the suffix with hyphens, so each saved
    // picture gets its own name.
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    // Each run of characters other than letters, digits and hyphens becomes one underscore. For
    // example, "AClearedValueIsWhite-azimuth, its own axis-aligned" becomes
    // "AClearedValueIsWhite-azimuth_its_own_axis-aligned".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    // The test gets back the image that GrabWidget makes of the widget under that name, for pixel
    // checks.
    return GrabWidget(widget, name);
}

const QColor kWhite(255, 255, 255, 255);
const QColor kGreen(0, 255, 0, 255);

// Bold Arial at the given point size; expectedBox uses 20 points for the value font and 12 for the
// target font.
QFont tileFont(int points)
{
    QFont font(QStringLiteral("Arial"), points);
    font.setWeight(QFont::Bold);
    return font;
}

// The box a tile computes for itself: the widest value a tile shows, "-280.1°", in the
// value font, beside the wider of the title and "Target:".
QSize expectedBox(const QString& title, int targetRows, QWidget* tile)
{
    // Metrics are taken against the tile, so they use the same device resolution as the tile's own
    // painting.
    const QFontMetrics value(tileFont(20), tile);
    const QFontMetrics target(tileFont(12), tile);
    const QRect area(0, 0, 100, 30);
    // Word wrap is on, so each bounding rectangle is measured as laid out inside the
    // 100-pixel-wide area.
    const int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRect sample = value.boundingRect(area, flags, QStringLiteral("-280.1\u00B0"));
    // The label column is as wide as the wider of the title in the value font and "Target:" in the
    // target font.
    const int label = qMax(value.boundingRect(area, flags, title).width(),
                           target.boundingRect(area, flags, QStringLiteral("Target:")).width());
    // One target row adds 8 pixels of spacing and two rows add 12.
    const int extra = targetRows == 2 ? 12 : 8;
    // With label width L, sample width S, sample height H and target-line height T, two rows give
    // a box of (L + S + 12) by (H + 2T + 12).
    return QSize(label + sample.width() + 12, sample.height() + targetRows * target.height() + extra);
}
}

class TestOrientationTiles : public QObject
{
    Q_OBJECT

private slots:
    void Texts_data();
    void Texts();
    void AzimuthOffsetRow_data();
    void AzimuthOffsetRow();
    void AClearedValueIsWhite_data();
    void AClearedValueIsWhite();
    void CalibrationMarkLastsUntilTheNextValue();
    void RollPrecisionIsReadForEveryValue();
    void BoxesSitWhereTheirTileDrawsThem();
    void ClickOnlyInsideThePaintedBox();
};

using TileCall = std::function<void(AzimuthIndicatorView&, TiltIndicatorView&, RollIndicatorView&)>;
// Declaring the metatype lets a std::function travel in a data column, so each row carries the
// call that sets up its tile.
Q_DECLARE_METATYPE(TileCall)

void TestOrientationTiles::Texts_data()
{
    QTest::addColumn<TileCall>("call");
    // "azimuth", "tilt" or "roll"; "value" or "target".
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");

    // Every row gets all three tiles, and each lambda touches only the one tile its row checks.
    auto add = [](const char* name, const QString& tile, const QString& row, const QString& text, TileCall call) {
        QTest::newRow(name) << call << tile << row << text;
    };
    add("azimuth 359.99", "azimuth", "value", "359.99°",
        [](auto& a, auto&, auto&) { a.setAzimuthDisplay(359.99f, kWhite); });
    // Six significant digits: 123.4567 is shown rounded to three decimals.
    add("azimuth six digits", "azimuth", "value", "123.457°",
        [](auto& a, auto&, auto&) { a.setAzimuthDisplay(123.4567f, kWhite); });
    // Azimuth wraps into [0, 360): 360 shows as 0, 390 as 30 and -10 as 350.
    add("azimuth 360", "azimuth", "value", "0°", [](auto& a, auto&, auto&) { a.setAzimuthDisplay(360.0f, kWhite); });
    add("azimuth with offset", "azimuth", "value", "30°",
        [](auto& a, auto&, auto&) { a.setAzimuthDisplay(390.0f, kWhite); });
    add("azimuth below 0", "azimuth", "value", "350°",
        [](auto& a, auto&, auto&) { a.setAzimuthDisplay(-10.0f, kWhite); });
    add("azimuth target", "azimuth", "target", "45°",
        [](auto& a, auto&, auto&) { a.setTargetAzimuthDisplay(45.0f, kWhite); });
    // A NaN azimuth has no number to show, so the tile shows "---".
    add("azimuth not a number", "azimuth", "value", "---",
        [](auto& a, auto&, auto&) { a.setAzimuthDisplay(std::numeric_limits<float>::quiet_NaN(), kWhite); });
    // Tilt is shown to one decimal, and -0.04 rounds to "0.0°" without a minus sign.
    add("tilt negative zero", "tilt", "value", "0.0°",
        [](auto&, auto& t, auto&) { t.setTiltDisplay(-0.04f, kWhite, false); });
    // The inverted flag flips the sign of both the value and the target: 3.2 shows as -3.2 and
    // -1.0 as 1.0.
    add("tilt inverted", "tilt", "value", "-3.2°", [](auto&, auto& t, auto&) { t.setTiltDisplay(3.2f, kWhite, true); });
    add("tilt target inverted", "tilt", "target", "1.0°",
        [](auto&, auto& t, auto&) { t.setTargetTiltDisplay(-1.0f, kWhite, true); });
    // Roll defaults to whole degrees, so 1.6 rounds to 2, and -0.4 rounds to "0°" without a minus
    // sign.
    add("roll whole degrees", "roll", "value", "2°", [](auto&, auto&, auto& r) { r.setRollDisplay(1.6f, kWhite); });
    add("roll negative zero", "roll", "value", "0°", [](auto&, auto&, auto& r) { r.setRollDisplay(-0.4f, kWhite); });
    add("roll target", "roll", "target", "-3°", [](auto&, auto&, auto& r) { r.setTargetRollDisplay(-3.0f, kWhite); });
}

void TestOrientationTiles::Texts()
{
    QFETCH(TileCall, call);
    QFETCH(QString, tile);
    QFETCH(QString, row);
    QFETCH(QString, text);
    AzimuthIndicatorView azimuth(nullptr);
    TiltIndicatorView tilt(nullptr);
    RollIndicatorView roll(nullptr);
    call(azimuth, tilt, roll);
    // Any tile name other than "azimuth" or "tilt" selects roll.
    OrientationView* shown = tile == "azimuth" ? static_cast<OrientationView*>(&azimuth)
                             : tile == "tilt"  ? static_cast<OrientationView*>(&tilt)
                                               : static_cast<OrientationView*>(&roll);
    QCOMPARE(row == "value" ? shown->ValueText() : shown->TargetText(), text);
}

void TestOrientationTiles::AzimuthOffsetRow_data()
{
    QTest::addColumn<float>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0f << QString();
    QTest::newRow("-45") << -45.0f << "315°";
    QTest::newRow("-90") << -90.0f << "270°";
    QTest::newRow("-180") << -180.0f << "180°";
    QTest::newRow("45") << 45.0f << "45°";
    QTest::newRow("90") << 90.0f << "90°";
}

void TestOrientationTiles::AzimuthOffsetRow()
{
    QFETCH(float, offset);
    QFETCH(QString, text);
    AzimuthIndicatorView azimuth(nullptr);
    // The tile is given its usual size so that the paint below lays out the box.
    azimuth.resize(227, 220);
    azimuth.setAzimuthOffset(offset);
    // An offset of 0 hides the row. Other offsets are shown wrapped into [0, 360), so -45 shows as
    // 315.
    QCOMPARE(azimuth.OffsetShown(), !text.isEmpty());
    QCOMPARE(azimuth.OffsetText(), text);
    // Two rows or three, the box keeps the height of three.
    picture(&azimuth);
    // The box is compared against two target rows whether or not the offset row is shown.
    QCOMPARE(azimuth.ClickHotSpot().size(), expectedBox("Azimuth:", 2, &azimuth));
}

namespace
{
// Pixels of the picture that are drawn in the aligned green (text edges blend it with the
// box, so a pixel counts when green dominates it clearly).
int greenPixels(const QImage& image)
{
    // A pixel counts only when it is not fully transparent and its green is above 200 while its
    // red and blue stay below 100.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 0 && colour.green() > 200 && colour.red() < 100 && colour.blue() < 100)
                ++count;
        }
    }
    return count;
}
}

using TileClear = std::function<void(OrientationView&)>;
Q_DECLARE_METATYPE(TileClear)

// A value that is gone was compared with nothing: its "---" is white, whatever colour the
// last comparison gave; the target row stays as it was.
void TestOrientationTiles::AClearedValueIsWhite_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<TileClear>("clear");
    QTest::newRow("azimuth, its own axis") << "azimuth" << TileClear([](OrientationView& v) { v.ClearAzimuthDisplay(); });
    QTest::newRow("tilt, its own axis") << "tilt" << TileClear([](OrientationView& v) { v.ClearTiltDisplay(); });
    QTest::newRow("roll, its own axis") << "roll" << TileClear([](OrientationView& v) { v.ClearRollDisplay(); });
    QTest::newRow("tilt, the whole display")
        << "tilt" << TileClear([](OrientationView& v) { v.ClearOrientationDisplay(); });
}

void TestOrientationTiles::AClearedValueIsWhite()
{
    QFETCH(QString, tile);
    QFETCH(TileClear, clear);
    AzimuthIndicatorView azimuth(nullptr);
    TiltIndicatorView tilt(nullptr);
    RollIndicatorView roll(nullptr);
    azimuth.resize(227, 220);
    tilt.resize(242, 73);
    roll.resize(242, 73);
    // The values are set in green so that the "aligned" picture has green pixels for the later
    // zero count to be measured against.
    azimuth.setAzimuthDisplay(123.0f, kGreen);
    tilt.setTiltDisplay(0.5f, kGreen, false);
    roll.setRollDisplay(0.0f, kGreen);
    azimuth.setTargetAzimuthDisplay(123.0f, kWhite);
    tilt.setTargetTiltDisplay(0.0f, kWhite, false);
    roll.setTargetRollDisplay(0.0f, kWhite);
    OrientationView* shown = tile == "azimuth" ? static_cast<OrientationView*>(&azimuth)
                             : tile == "tilt"  ? static_cast<OrientationView*>(&tilt)
                                               : static_cast<OrientationView*>(&roll);
    // The target text is saved so the test can confirm that clearing the value leaves it
    // unchanged.
    const QString target = shown->TargetText();
    QVERIFY(greenPixels(picture(shown, QStringLiteral("aligned"))) > 0);

    // The row's clear call runs on the selected tile. The last row clears the whole display
    // through the tilt tile.
    clear(*shown);
    QCOMPARE(shown->ValueText(), QStringLiteral("---"));
    QCOMPARE(shown->ValueColour(), kWhite);
    QCOMPARE(shown->TargetText(), target);
    QCOMPARE(shown->TargetColour(), kWhite);
    // After the clear, no green is left anywhere in the painted tile.
    QCOMPARE(greenPixels(picture(shown, QStringLiteral("cleared"))), 0);

    // A target cleared keeps its colour (the controller gives targets white).
    azimuth.setTargetAzimuthDisplay(10.0f, kGreen);
    // Only the target row is cleared here. Its green, set just above, must survive the clear.
    azimuth.ClearTargetDisplay();
    QCOMPARE(azimuth.TargetText(), QStringLiteral("---"));
    QCOMPARE(azimuth.TargetColour(), kGreen);
}

void TestOrientationTiles::CalibrationMarkLastsUntilTheNextValue()
{
    TiltIndicatorView tilt(nullptr);
    RollIndicatorView roll(nullptr);
    for (OrientationView* tile : {static_cast<OrientationView*>(&tilt), static_cast<OrientationView*>(&roll)}) {
        // Each of the two tiles shows "CAL" after it is marked as having invalid calibration.
        tile->IndicateInvalidCalibration(kWhite);
        QCOMPARE(tile->ValueText(), QStringLiteral("CAL"));
    }
    // The mark is replaced by a new value on tilt and by a clear on roll.
    tilt.setTiltDisplay(1.0f, kGreen, false);
    roll.ClearRollDisplay();
    QCOMPARE(tilt.ValueText(), QStringLiteral("1.0°"));
    QCOMPARE(roll.ValueText(), QStringLiteral("---"));
}

void TestOrientationTiles::RollPrecisionIsReadForEveryValue()
{
    RollIndicatorView roll(nullptr);
    // With no precision setting attached, roll shows whole degrees.
    roll.setRollDisplay(1.6f, kWhite);
    QCOMPARE(roll.ValueText(), QStringLiteral("2°"));
    ULongSetting precision(QStringLiteral("Roll precision"), 0);
    roll.SetPrecisionSetting(&precision);
    // Changing the setting does not redraw the current text. The precision is read only when the
    // next value arrives, so the text stays "2°" until setRollDisplay gives "1.6°".
    precision.SetValue(1);
    QCOMPARE(roll.ValueText(), QStringLiteral("2°"));
    roll.setRollDisplay(1.6f, kWhite);
    QCOMPARE(roll.ValueText(), QStringLiteral("1.6°"));
    // A stored precision far beyond what a float carries still gives a text.
    precision.SetValue(ULONG_MAX);
    roll.setRollDisplay(1.5f, kWhite);
    QVERIFY(roll.ValueText().startsWith(QStringLiteral("1.5000")));
}

void TestOrientationTiles::BoxesSitWhereTheirTileDrawsThem()
{
    AzimuthIndicatorView azimuth(nullptr);
    azimuth.resize(227, 220);
    picture(&azimuth);
    const QSize azimuthBox = expectedBox("Azimuth:", 2, &azimuth);
    // The box is centred using integer halves and its top is 219 - h - 4, so its bottom row is 219
    // - 5 = 214. With width 227 the left edge is 113 - w/2.
    QCOMPARE(azimuth.ClickHotSpot(),
             QRect(227 / 2 - azimuthBox.width() / 2, 219 - azimuthBox.height() - 4, azimuthBox.width(),
                   azimuthBox.height()));
    // Centred and 4 pixels above the bottom whatever the size.
    azimuth.resize(400, 300);
    picture(&azimuth);
    QCOMPARE(azimuth.ClickHotSpot().left(), 200 - azimuthBox.width() / 2);
    // The same 5-pixel gap from the last row, 299, holds at the larger size.
    QCOMPARE(azimuth.ClickHotSpot().bottom(), 299 - 5);

    TiltIndicatorView tilt(nullptr);
    tilt.resize(242, 73);
    picture(&tilt);
    const QSize tiltBox = expectedBox("Tilt:", 1, &tilt);
    // Ends 10 pixels left of the right edge, vertically centred.
    QCOMPARE(tilt.ClickHotSpot(), QRect(241 - 9 - tiltBox.width(), 36 - tiltBox.height() / 2, tiltBox.width(),
                                        tiltBox.height()));

    RollIndicatorView roll(nullptr);
    roll.resize(242, 73);
    picture(&roll);
    const QSize rollBox = expectedBox("Roll:", 1, &roll);
    // Roll places its box at x = 10, vertically centred like tilt.
    QCOMPARE(roll.ClickHotSpot(), QRect(10, 36 - rollBox.height() / 2, rollBox.width(), rollBox.height()));
}

void TestOrientationTiles::ClickOnlyInsideThePaintedBox()
{
    TiltIndicatorView tilt(nullptr);
    tilt.resize(242, 73);
    // The spy counts each emission of the base class's clicked signal.
    QSignalSpy clicks(&tilt, &OrientationView::clicked);
    // No box before the first paint.
    QTest::mouseRelease(&tilt, Qt::LeftButton, Qt::NoModifier, QPoint(200, 36));
    QCOMPARE(clicks.count(), 0);

    picture(&tilt);
    const QRect box = tilt.ClickHotSpot();
    // The press starts outside the box and the release lands inside it, and this counts as a
    // click. Only the release position decides.
    QTest::mousePress(&tilt, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(&tilt, Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(clicks.count(), 1);
    QTest::mousePress(&tilt, Qt::LeftButton, Qt::NoModifier, box.center());
    // A press inside the box followed by a release 2 pixels left of it does not count.
    QTest::mouseRelease(&tilt, Qt::LeftButton, Qt::NoModifier, QPoint(box.left() - 2, box.center().y()));
    QCOMPARE(clicks.count(), 1);
}

TARVELL_GUI_TEST_MAIN(TestOrientationTiles)
#include "tst_orientationtiles.moc"
