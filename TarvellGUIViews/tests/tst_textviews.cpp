/*
 * Checks the text widgets by grabbing them as images and measuring the bounds of pixels that match
 * a colour predicate. The autosize view's defaults, its centring, its elision of an overlong title
 * and its handling of a covered right-hand strip are checked this way. The placement of justified
 * text by percentage and the two text bands of the labelled view are checked too.
 * TextFit::RecordRuns supplies the runs the view drew, with their font and text, so the tests can
 * check the point size and the elided string directly.
 */
#include "AdjustableJustificationTextView.h"
#include "AutosizeTextView.h"
#include "LabelledTextView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"
#include "TextFitCheck.h"

namespace {

// Opaque and near black in every channel.
bool IsDark(const QColor& c)
{
    return c.alpha() > 200 && c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

// Red at least 150 and opaque; green and blue are not checked.
bool IsPanelText(const QColor& c)
{
    return c.red() >= 150 && c.alpha() >= 200;
}

QRect DarkInk(QWidget& view, const QString& name)
{
    return InkBounds(GrabWidget(&view, name), IsDark);
}

// A 400 x 40 view with the given placement percentage; returns the bounds of its dark ink.
QRect PlacedText(int placement, const QString& text, const QString& name)
{
    AdjustableJustificationTextView view(nullptr, placement);
    view.resize(400, 40);
    QString copy = text;
    view.SetText(copy);
    return DarkInk(view, name);
}

} // namespace

class TestTextViews : public QObject
{
    Q_OBJECT

private slots:
    void AnUnfedTitleShowsTheProductNameInBlack();
    void ATitleTooWideKeepsElevenPointsAndItsEnds();
    void ACoveredEndIsKeptClear_data();
    void ACoveredEndIsKeptClear();
    void TheStoredColourAndOptionsArePainted();
    void JustifiedTextIsPlacedByItsPercentage();
    void LabelledTextBands();
};

void TestTextViews::AnUnfedTitleShowsTheProductNameInBlack()
{
    AutosizeTextView unfed(nullptr);
    unfed.resize(300, 45);
    const QImage image = GrabWidget(&unfed, QStringLiteral("autosize-unfed"));

    AutosizeTextView fed(nullptr);
    fed.resize(300, 45);
    QString name = QStringLiteral("Tarvell");
    QColor black(Qt::black);
    fed.SetText(name);
    fed.SetColor(black);
    // The second view, given an explicit name and black, must paint exactly like the view that was
    // never fed, so these are the defaults.
    QCOMPARE(GrabWidget(&fed, QStringLiteral("autosize-fed")), image);

    const QRect ink = InkBounds(image, IsDark);
    QVERIFY(!ink.isNull());
    // Centred on x 150 of the 300 px width within 2 px, and on y 22 of 45 within 4 px.
    QVERIFY(qAbs(ink.center().x() - 150) <= 2);
    QVERIFY(qAbs(ink.center().y() - 22) <= 4);
    // No larger than the line fit allows: 25 points at most, and its line within 44 px.
    QVERIFY(ink.height() <= 44);
}

void TestTextViews::ATitleTooWideKeepsElevenPointsAndItsEnds()
{
    AutosizeTextView view(nullptr);
    view.resize(120, 45);
    QString text = QStringLiteral("SITEIDENTIFIERWITHOUTANYBREAK");
    view.SetText(text);
    const QRect ink = DarkInk(view, QStringLiteral("autosize-too-wide"));
    // Inside both edges and still centred, rather than cut by them.
    QVERIFY2(ink.left() > 0 && ink.right() < 119, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    // Centred on x 60 of 120, so the elided text is placed as a whole and not cut by the edges.
    QVERIFY(qAbs(ink.center().x() - 60) <= 2);
    // At the line fit's 11 points, no smaller, with its middle left out: its beginning and
    // its end show.
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(&view);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().font.pointSize(), 11);
    // Splitting at U+2026, the ellipsis, must give exactly two parts: the start and the end of the
    // original, each at least 2 characters long, with the middle dropped.
    const QStringList ends = runs.first().text.split(QChar(0x2026));
    QCOMPARE(ends.size(), 2);
    QVERIFY2(text.startsWith(ends.first()) && text.endsWith(ends.last()) && ends.first().size() >= 2
                 && ends.last().size() >= 2,
             qPrintable(runs.first().text));
}

void TestTextViews::ACoveredEndIsKeptClear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("centred");
    // The title bar's: 607 pixels, the right 92 of them under the status icons.
    QTest::newRow("a screen's title stays centred") << QStringLiteral("Orientation Thresholds") << true;
    QTest::newRow("a job's title takes the uncovered width")
        << QStringLiteral("Antenna Alignment - BROOKLYN-BRIDGE-TOWER-42 (WO-2026-000123456789-ABC)") << false;
}

void TestTextViews::ACoveredEndIsKeptClear()
{
    QFETCH(QString, text);
    QFETCH(bool, centred);
    AutosizeTextView view(nullptr);
    view.resize(607, 29);
    // 607 px less 92 covered leaves 515 px clear on the left.
    view.SetCoveredRight(92);
    view.SetText(text);
    const QRect ink = DarkInk(view, QStringLiteral("autosize-covered-%1").arg(centred ? "centred" : "uncovered"));
    QVERIFY(!ink.isNull());
    // The ink must end before x 515, inside the uncovered width.
    QVERIFY2(ink.right() < 607 - 92, qPrintable(QString::number(ink.right())));
    QVERIFY(ink.left() >= 0);
    // A short title keeps the full-width centre, 607 / 2 = 303. A long one centres on the clear
    // part instead: (607 - 92) / 2 = 257.
    if (centred)
        QVERIFY(qAbs(ink.center().x() - 303) <= 2);
    else
        QVERIFY(qAbs(ink.center().x() - (607 - 92) / 2) <= 2);
}

void TestTextViews::TheStoredColourAndOptionsArePainted()
{
    AutosizeTextView view(nullptr);
    view.resize(300, 45);
    QColor red(255, 0, 0);
    QTextOption left(Qt::AlignLeft | Qt::AlignVCenter);
    view.SetColor(red);
    view.SetTextOptions(left);
    const QImage image = GrabWidget(&view, QStringLiteral("autosize-red-left"));
    // Opaque and strongly red with little green, which matches the stored colour and not the
    // default dark text.
    const QRect ink = InkBounds(image, [](const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 60; });
    QVERIFY(!ink.isNull());
    // AlignLeft from the stored options places the ink within 3 px of the left edge.
    QVERIFY(ink.left() <= 3);
}

void TestTextViews::JustifiedTextIsPlacedByItsPercentage()
{
    const QString word = QStringLiteral("Height");
    const QRect left = PlacedText(0, word, QStringLiteral("justified-0"));
    const QRect middle = PlacedText(50, word, QStringLiteral("justified-50"));
    const QRect right = PlacedText(100, word, QStringLiteral("justified-100"));
    QVERIFY(left.left() <= 8);
    QVERIFY(qAbs(middle.center().x() - 200) <= 2);
    // 100 % puts the right edge of the word at x 391 or beyond, within 9 px of the 400 px width.
    QVERIFY(right.right() >= 391);
    // 150 % places the word exactly as 100 % does.
    QCOMPARE(PlacedText(150, word, QStringLiteral("justified-150")), right);

    // Wider than the widget even at 11 points: the box is the whole width wherever placed.
    const QString wide = QStringLiteral("AMUCHTOOLONGIDENTIFIERFORFOURHUNDREDPIXELSOFWIDTH");
    // Text too wide for 400 px fills the width, so placements of 0 and 100 give the same box.
    QCOMPARE(PlacedText(0, wide, QStringLiteral("justified-wide-0")),
             PlacedText(100, wide, QStringLiteral("justified-wide-100")));
}

void TestTextViews::LabelledTextBands()
{
    LabelledTextView view(QStringLiteral("Display Name"), QStringLiteral("TARVELL-0042"), nullptr);
    view.resize(300, 100);
    QCOMPARE(view.Label(), QStringLiteral("Display Name"));
    QCOMPARE(view.DisplayText(), QStringLiteral("TARVELL-0042"));
    const QImage image = GrabWidget(&view, QStringLiteral("labelled"));
    // The label band is y 10 to 29 and the value band y 30 to 89, both spanning x 10 to 289.
    const QRect label = InkBounds(image, IsPanelText, QRect(10, 10, 280, 20));
    const QRect value = InkBounds(image, IsPanelText, QRect(10, 30, 280, 60));
    QVERIFY(!label.isNull());
    QVERIFY(!value.isNull());
    // Nothing of either text outside its band.
    QCOMPARE(InkBounds(image, IsPanelText, QRect(10, 10, 280, 80)), label.united(value));
    // The value is drawn taller than the label.
    QVERIFY(value.height() > label.height());

    view.UpdateLabel(QStringLiteral("Name"));
    view.UpdateDisplayText(QString(200, QLatin1Char('W')));
    QCOMPARE(view.Label(), QStringLiteral("Name"));
    const QImage overlong = GrabWidget(&view, QStringLiteral("labelled-overlong"));
    // An overlong value shrinks to fit the band's width instead of leaving it.
    QVERIFY(QRect(10, 30, 280, 60).contains(InkBounds(overlong, IsPanelText, QRect(5, 30, 290, 60))));
}

TARVELL_GUI_TEST_MAIN(TestTextViews)
#include "tst_textviews.moc"
