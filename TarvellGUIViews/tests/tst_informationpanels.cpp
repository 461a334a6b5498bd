/*
 * Checks the two information panels of the alignment screen: the site/path panel and the GPS
 * position panel. The tests cover the text lines they build from the model's formatter, their
 * response to taps, how overlong text is fitted, the path-length warning, and the cached picture
 * each panel paints from. Most tests build a GuiTestApplicationModel, set formatter texts and
 * settings, call Construct, then push data and read InformationText, PathText or painted pixels.
 * PathBench sets up the position panel in path mode, with a fix about 1.1 km from the path's far
 * end. overFrame and paintedStraight draw the same panel over the same synthetic frame, once
 * through the widget's paint and picture and once through PaintPanel directly, and
 * largestDifference compares the two.
 */
#include "GpsAlignmentInformationView.h"
#include "SitePathInformationView.h"

#include "AlignmentCalculator.h"
#include "DistanceUnitsSetting.h"
#include "GuiTestApplicationModel.h"
#include "MutableGeolocation.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "SiteInformation.h"
#include "GrabWidget.h"
#include "TarvellTest.h"
#include "TextFitCheck.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>

namespace
{
// The picture of a widget as painted, saved for review under the test's own name.
QImage picture(QWidget* widget, const QString& suffix = QString())
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    return GrabWidget(widget, name);
}

int yellowPixels(const QImage& image)
{
    // This counts pixels near (255, 255, 0) whatever their alpha, so only the warning's yellow
    // text can raise the count much.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80)
                ++count;
        }
    return count;
}

// A camera frame stand-in: colours that change from pixel to pixel, opaque.
QImage cameraFrame(const QSize& size)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * 2 + y * 11) % 256, (x * y) % 256));
    return frame;
}

// The largest difference of any colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Only the colour channels are compared, not alpha. Both images must be at least the size of
    // `a`.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = qMax(largest, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)),
                                                                       qAbs(qBlue(p) - qBlue(q)))));
        }
    return largest;
}

// The panel as the alignment screen shows it over a frame: the view's own paint, through
// its picture.
QImage overFrame(QWidget* panel)
{
    QImage shown = cameraFrame(panel->size());
    // With no render flags, neither the window background nor child widgets are drawn, so only the
    // panel's own paint lands on the frame.
    panel->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    return shown;
}

// The same panel painted straight onto the frame, as every paint did before the picture.
template <class Panel>
QImage paintedStraight(Panel* panel)
{
    QImage shown = cameraFrame(panel->size());
    // A painter on the view itself measures text at the view's resolution and begins with
    // the view's font.
    shown.setDotsPerMeterX(qRound(panel->logicalDpiX() / 0.0254));
    shown.setDotsPerMeterY(qRound(panel->logicalDpiY() / 0.0254));
    QPainter painter(&shown);
    painter.setFont(panel->font());
    // This calls the panel's painting directly and skips the cached picture that the widget's
    // paint goes through.
    panel->PaintPanel(painter);
    return shown;
}

// A path whose far end has no valid position.
class FarEndWithoutPosition : public IPathInformation
{
public:
    const QString& SiteOrPathName() const override { return identifier; }
    const QString& PathIdentifier() const override { return identifier; }
    // The position is a default MutableGeolocation that is never updated. It is mutable because
    // this const getter hands out a pointer that is not const.
    IGeolocation* TargetLocation() const override { return &position; }

    QString identifier = QStringLiteral("LINK-8");
    mutable MutableGeolocation position;
};

// A position panel in path alignment 1 km or so from the far end of the path, with the
// formatter's texts set.
struct PathBench
{
    // The far end is 0.01 degrees of latitude north of the fix set below, about 1.1 km, which is
    // why a test can require a distance above 1000 m.
    PathBench()
        : farEnd(QStringLiteral("LINK-7"), 45.01, -73.0, 30.0)
        , panel(nullptr)
    {
        model.formatter.date = QStringLiteral("12/12/26");
        model.formatter.time = QStringLiteral("4:31:08 PM");
        model.formatter.currentX = QStringLiteral("45.000000");
        model.formatter.currentY = QStringLiteral("-73.000000");
        model.formatter.currentZ = QStringLiteral("30.0 m");
        // Path mode with a path set makes the panel add its path-length line.
        model.aligner.mode = AlignmentInformationType::Path;
        model.aligner.path = &farEnd;
        model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 30.0);
        DistanceUnitsSetting* metres = DistanceUnitsSetting::AllValues().at(0);
        // This picks the first of the distance units and makes it the current one, so the panel's
        // lengths come out in that unit.
        model.preferences->GetDistanceUnitsSetting()->SetCurrentValue(metres);
        panel.resize(203, 111);
        // The size is set before Construct, so the first layout already uses the bench's 203 by
        // 111 pixels.
        panel.Construct(&model);
    }
    double Distance()
    {
        bool ok = false;
        const double metres =
            AlignmentCalculator::CalculatePointToPointDistance(model.gps.GetGeolocation(), farEnd.TargetLocation(), &ok);
        // On failure this returns -1, so a check that the distance exceeds 1000 m fails instead of
        // passing on a garbage value.
        return ok ? metres : -1.0;
    }

    GuiTestApplicationModel model;
    PathInformation farEnd;
    // This is declared after the model and far end it reads, so it is destroyed before them.
    GpsAlignmentInformationView panel;
};
}

class TestInformationPanels : public QObject
{
    Q_OBJECT

private slots:
    void SiteLines();
    void PathLinesFollowTheThirdLabel_data();
    void PathLinesFollowTheThirdLabel();
    void SitePathTapBeepsAndAsksOnce();
    void OverlongTextStaysInsideThePanel();
    void WideIdentifiersKeepTenPointsAndTheirEnds();
    void PositionLinesInAntennaAlignment();
    void PathLengthWithoutWhatItNeeds_data();
    void PathLengthWithoutWhatItNeeds();
    void PathLengthWarningAboveTheThreshold_data();
    void PathLengthWarningAboveTheThreshold();
    void PositionTapAsksForTheHeightOnce();
    void PanelsOverTheFrameAsPaintedStraight_data();
    void PanelsOverTheFrameAsPaintedStraight();
    void PicturePaintedAgainOnlyForAChange();
};

void TestInformationPanels::SiteLines()
{
    GuiTestApplicationModel model;
    SitePathInformationView panel(nullptr);
    panel.Construct(&model);
    SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 10.0f, 0.0f, 0.0f);
    panel.DisplaySiteInformation(&site);
    QCOMPARE(panel.InformationText(), QStringLiteral("Site ID: TVL-1\nSector: A\nAntenna: 2"));
    // A null site brings back the "---" placeholders on all three lines.
    panel.DisplaySiteInformation(nullptr);
    QCOMPARE(panel.InformationText(), QStringLiteral("Site ID: ---\nSector: ---\nAntenna: ---"));
}

void TestInformationPanels::PathLinesFollowTheThirdLabel_data()
{
    QTest::addColumn<QString>("zLabel");
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<QString>("text");
    // The path fields still show the formatter's target texts, and only the ID falls back to
    // "---".
    QTest::newRow("before any data") << "Height" << false
                                     << "Path ID: ---\nLatitude: 45.01\nLongitude: -73\nHeight: 30.0 m";
    QTest::newRow("path, geodetic") << "Height" << true
                                    << "Path ID: LINK-7\nLatitude: 45.01\nLongitude: -73\nHeight: 30.0 m";
    // An empty third label drops the height line and leaves three lines.
    QTest::newRow("path, Lambert") << "" << true << "Path ID: LINK-7\nLatitude: 45.01\nLongitude: -73";
}

void TestInformationPanels::PathLinesFollowTheThirdLabel()
{
    QFETCH(QString, zLabel);
    QFETCH(bool, withPath);
    QFETCH(QString, text);
    GuiTestApplicationModel model;
    model.formatter.targetX = QStringLiteral("45.01");
    model.formatter.targetY = QStringLiteral("-73");
    model.formatter.targetZ = QStringLiteral("30.0 m");
    model.formatter.zLabel = zLabel;
    SitePathInformationView panel(nullptr);
    // Construct shows the path layout with placeholders.
    panel.Construct(&model);
    PathInformation path(QStringLiteral("LINK-7"), 45.01, -73.0, 30.0);
    if (withPath)
        panel.DisplayPathInformation(&path);
    QCOMPARE(panel.InformationText(), text);
}

void TestInformationPanels::SitePathTapBeepsAndAsksOnce()
{
    GuiTestApplicationModel model;
    SitePathInformationView panel(nullptr);
    panel.resize(201, 111);
    panel.Construct(&model);
    // The test expects Construct to have registered the panel, and only the panel, with the
    // model's buzzer.
    QCOMPARE(model.buzzer.silentWidgets, QList<QObject*>({&panel}));
    QSignalSpy requests(&panel, &SitePathInformationView::InformationEditWasRequested);
    // A press alone asks for nothing. Only the release raises one request and one valid beep.
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(requests.count(), 0);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(model.buzzer.validBeeps, 1);
}

void TestInformationPanels::OverlongTextStaysInsideThePanel()
{
    GuiTestApplicationModel model;
    // The 400-digit value and the 61 one-letter label lines together cannot fit at any font size,
    // so clipping must hold the text in.
    model.formatter.targetX = QString(400, QLatin1Char('9'));
    model.formatter.xLabel = QStringLiteral("X\n").repeated(60) + QStringLiteral("X");
    SitePathInformationView panel(nullptr);
    panel.resize(201, 111);
    panel.Construct(&model);
    const QImage shown = picture(&panel);
    // Shrunk to the smallest size and clipped by the rounded panel: its corners stay
    // untouched, and some text was drawn.
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(200, 110)), 0);
    int white = 0;
    for (int y = 10; y < 100; ++y)
        for (int x = 10; x < 190; ++x)
            white += qRed(shown.pixel(x, y)) > 90 ? 1 : 0;
    QVERIFY(white > 0);
}

// The widest identifiers, as the text check sees the panel: each of their lines at 10 points
// with its middle left out, its label and the identifier's two ends in sight, inside the
// text area; a line that fits keeps the size that the panel's height gives all of them.
void TestInformationPanels::WideIdentifiersKeepTenPointsAndTheirEnds()
{
    GuiTestApplicationModel model;
    SitePathInformationView panel(nullptr);
    panel.resize(201, 111);
    panel.Construct(&model);
    const QString wide(24, QLatin1Char('W'));
    // Both the site ID and the antenna are 24 wide characters; the antenna ends in "MI", which is
    // checked below.
    SiteInformation site(wide, QStringLiteral("A"), QStringLiteral("W") + QString(22, QLatin1Char('M')) + QStringLiteral("I"),
                         10.0f, 0.0f, 0.0f);
    panel.DisplaySiteInformation(&site);
    // Grabbing first makes sure the panel has laid out and painted once before its text runs are
    // recorded.
    picture(&panel);

    // The painting of the panel, not its picture.
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(&panel);
    QCOMPARE(runs.size(), 3);
    // This is the 201 by 111 panel less 10 pixels on every side: 181 by 91.
    const QRectF area(10, 10, 181, 91);
    const QStringList whole = panel.InformationText().split(QLatin1Char('\n'));
    for (int line = 0; line < 3; ++line) {
        const TextFit::Run& run = runs.at(line);
        QVERIFY2(area.contains(run.ink), qPrintable(run.text));
        if (line == 1) {
            QCOMPARE(run.text, QStringLiteral("Sector: A"));
            // The sector line fits, so it keeps the 12 points that the panel's height gives all
            // three lines.
            QCOMPARE(run.font.pointSize(), 12);
            continue;
        }
        QCOMPARE(run.font.pointSize(), 10);
        // The cut line is split at the ellipsis character into the kept head and tail.
        const QStringList ends = run.text.split(QChar(0x2026));
        QCOMPARE(ends.size(), 2);
        QVERIFY2(whole.at(line).startsWith(ends.first()) && whole.at(line).endsWith(ends.last()), qPrintable(run.text));
        // The label and a few characters of each end of the identifier.
        QVERIFY2(ends.first().size() >= whole.at(line).indexOf(QLatin1Char(':')) + 4 && ends.last().size() >= 2,
                 qPrintable(run.text));
    }
    QVERIFY(runs.at(2).text.endsWith(QStringLiteral("MI")));
}

void TestInformationPanels::PositionLinesInAntennaAlignment()
{
    PathBench bench;
    bench.model.aligner.mode = AlignmentInformationType::Site;
    // With the aligner in site mode, the update builds the five position lines and no path line.
    bench.panel.UpdateGpsInformation(nullptr);
    QCOMPARE(bench.panel.InformationText(), QStringLiteral("Date: 12/12/26\nTime: 4:31:08 PM\nLatitude: 45.000000\n"
                                                           "Longitude: -73.000000\nHeight: 30.0 m"));
    QCOMPARE(bench.panel.PathText(), QString());
    bench.model.formatter.zLabel.clear();
    bench.panel.UpdateGpsInformation(nullptr);
    // Without the third label the height line goes, leaving four lines joined by three line
    // breaks.
    QCOMPARE(bench.panel.InformationText().count('\n'), 3);
}

void TestInformationPanels::PathLengthWithoutWhatItNeeds_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no path") << "path";
    QTest::newRow("far end without a position") << "far end";
    QTest::newRow("no fix") << "fix";
}

void TestInformationPanels::PathLengthWithoutWhatItNeeds()
{
    QFETCH(QString, missing);
    FarEndWithoutPosition farEndWithoutPosition;
    PathBench bench;
    bench.model.preferences->GetPathLengthThresholdEnabledSetting()->SetValue(true);
    // A threshold of 1 m with the check on would warn for any known length, so a missing warning
    // shows that the length is treated as unknown.
    bench.model.preferences->GetPathLengthThresholdSetting()->SetValue(1.0);
    if (missing == "path")
        bench.model.aligner.path = nullptr;
    else if (missing == "far end")
        bench.model.aligner.path = &farEndWithoutPosition;
    else
        bench.model.gps.geolocation.Invalidate();
    bench.panel.UpdateGpsInformation(nullptr);
    // The path text begins with a line break, which places it under the position lines.
    QCOMPARE(bench.panel.PathText(), QStringLiteral("\nPath Length: ---"));
    QVERIFY(!bench.panel.PathLengthWarning());
}

void TestInformationPanels::PathLengthWarningAboveTheThreshold_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<double>("belowLength");
    QTest::addColumn<bool>("warning");
    // A length equal to the threshold gives no warning; only a length above it does.
    QTest::newRow("equal") << true << 0.0 << false;
    QTest::newRow("one metre longer") << true << 1.0 << true;
    QTest::newRow("check off") << false << 1.0 << false;
}

void TestInformationPanels::PathLengthWarningAboveTheThreshold()
{
    QFETCH(bool, check);
    QFETCH(double, belowLength);
    QFETCH(bool, warning);
    PathBench bench;
    const double distance = bench.Distance();
    QVERIFY(distance > 1000.0);
    bench.model.preferences->GetPathLengthThresholdEnabledSetting()->SetValue(check);
    bench.model.preferences->GetPathLengthThresholdSetting()->SetValue(distance - belowLength);
    bench.panel.UpdateGpsInformation(nullptr);
    const auto* metres = DistanceUnitsSetting::AllValues().at(0);
    // The expected text uses the same unit object's formatting, so the check does not depend on
    // how metres are printed.
    QCOMPARE(bench.panel.PathText(), "\nPath Length: " + metres->GetFormattedPathDistance(distance));
    QCOMPARE(bench.panel.PathLengthWarning(), warning);
    // The line is painted yellow (255, 255, 0) only with the warning.
    QCOMPARE(yellowPixels(picture(&bench.panel)) > 20, warning);
}

void TestInformationPanels::PositionTapAsksForTheHeightOnce()
{
    PathBench bench;
    QSignalSpy requests(&bench.panel, &GpsAlignmentInformationView::HeightEditRequested);
    QTest::mousePress(&bench.panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QCOMPARE(requests.count(), 0);
    QTest::mouseRelease(&bench.panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QCOMPARE(requests.count(), 1);
    // The screen's slot beeps; the panel itself makes no tone.
    QCOMPARE(bench.model.buzzer.validBeeps, 0);
}

void TestInformationPanels::PanelsOverTheFrameAsPaintedStraight_data()
{
    QTest::addColumn<QString>("panel");
    QTest::newRow("site target") << "site";
    QTest::newRow("position with the path-length warning") << "position";
}

// Drawn from its picture over a camera frame, a panel gives the pixels that painting it
// straight onto the frame gives, within a colour level.
void TestInformationPanels::PanelsOverTheFrameAsPaintedStraight()
{
    QFETCH(QString, panel);
    QImage cached;
    QImage straight;
    if (panel == QLatin1String("site")) {
        GuiTestApplicationModel model;
        SitePathInformationView view(nullptr);
        view.resize(201, 111);
        view.Construct(&model);
        SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 10.0f, 0.0f, 0.0f);
        view.DisplaySiteInformation(&site);
        cached = overFrame(&view);
        straight = paintedStraight(&view);
    } else {
        PathBench bench;
        bench.model.preferences->GetPathLengthThresholdEnabledSetting()->SetValue(true);
        bench.model.preferences->GetPathLengthThresholdSetting()->SetValue(1.0);
        bench.panel.UpdateGpsInformation(nullptr);
        QVERIFY(bench.panel.PathLengthWarning());
        cached = overFrame(&bench.panel);
        straight = paintedStraight(&bench.panel);
    }
    // This confirms the panel actually covered part of the frame, so the comparison below is not
    // between two untouched frames.
    QVERIFY(largestDifference(cached, cameraFrame(cached.size())) > 100);
    // The translucent fill is rounded twice through the picture: a pixel of the panel's
    // antialiased rim may come out two levels off.
    QVERIFY2(largestDifference(cached, straight) <= 2, qPrintable(QString::number(largestDifference(cached, straight))));
}

// The picture is painted again when a text, the warning or the size changes, and reused
// for every paint in between, however often the texts are set anew.
void TestInformationPanels::PicturePaintedAgainOnlyForAChange()
{
    PathBench bench;
    bench.model.preferences->GetPathLengthThresholdEnabledSetting()->SetValue(true);
    // A threshold 1 m above the path's length keeps the warning off for the first pictures.
    bench.model.preferences->GetPathLengthThresholdSetting()->SetValue(bench.Distance() + 1.0);
    bench.panel.UpdateGpsInformation(nullptr);
    const QImage first = overFrame(&bench.panel);
    bench.panel.UpdateGpsInformation(nullptr);
    QCOMPARE(overFrame(&bench.panel), first);
    // The second update sets the same texts, and the picture is expected to have been painted only
    // once.
    QCOMPARE(bench.panel.Picture().Paints(), 1);

    bench.model.formatter.time = QStringLiteral("4:31:09 PM");
    bench.panel.UpdateGpsInformation(nullptr);
    QVERIFY(overFrame(&bench.panel) != first);
    QCOMPARE(bench.panel.Picture().Paints(), 2);

    // Lowering the threshold to 1 m turns the warning on, and that alone must repaint the picture
    // with yellow text.
    bench.model.preferences->GetPathLengthThresholdSetting()->SetValue(1.0);
    bench.panel.UpdateGpsInformation(nullptr);
    QVERIFY(yellowPixels(overFrame(&bench.panel)) > 20);
    QCOMPARE(bench.panel.Picture().Paints(), 3);

    bench.panel.resize(250, 130);
    const QImage larger = overFrame(&bench.panel);
    QCOMPARE(larger.size(), QSize(250, 130));
    QCOMPARE(bench.panel.Picture().Paints(), 4);
    // After the resize the repainted picture still matches direct painting at the new size.
    QVERIFY(largestDifference(larger, paintedStraight(&bench.panel)) <= 2);

    GuiTestApplicationModel model;
    SitePathInformationView view(nullptr);
    view.resize(201, 111);
    view.Construct(&model);
    SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 10.0f, 0.0f, 0.0f);
    view.DisplaySiteInformation(&site);
    const QImage target = overFrame(&view);
    view.DisplaySiteInformation(&site);
    QCOMPARE(overFrame(&view), target);
    // Displaying the same site again reuses the picture. A different sector below forces a second
    // paint.
    QCOMPARE(view.Picture().Paints(), 1);
    SiteInformation other(QStringLiteral("TVL-1"), QStringLiteral("B"), QStringLiteral("2"), 10.0f, 0.0f, 0.0f);
    view.DisplaySiteInformation(&other);
    QVERIFY(overFrame(&view) != target);
    QCOMPARE(view.Picture().Paints(), 2);
}

TARVELL_GUI_TEST_MAIN(TestInformationPanels)
#include "tst_informationpanels.moc"
