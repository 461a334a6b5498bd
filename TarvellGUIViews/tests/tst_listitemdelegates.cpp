/*
 * Tests the list item delegates by painting single rows into images and comparing pixels, ink
 * boxes or recorded text runs with reference drawings. Small fakes of preloaded sites and paths,
 * tasks and a job return fixed values for the delegates to read. PaintRow renders one row the way
 * a list would, over a transparent ground, and saves a PNG of it. Reference draws only the
 * expected text on a plain ground, and InkBounds locates where ink lands. The cases cover
 * backgrounds by distance and selection, row text and icons, blank rows for bad indexes,
 * exceptions on null arguments, debug messages, and how plain rows shrink or elide text in a real
 * QListWidget.
 */
#include "FittedTextListItemDelegate.h"
#include "JobListItemDelegate.h"
#include "PathPreloadListItemDelegate.h"
#include "SitePreloadListItemDelegate.h"
#include "TaskListItemDelegate.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IDateFormatSetting.h"
#include "IEnumeratedSetting.h"
#include "IPreferencesModel.h"
#include "MutableGeolocation.h"
#include "PathInformation.h"
#include "SiteInformation.h"
#include "TarvellTest.h"
#include "TextFitCheck.h"

#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace {

// The green that selected rows are expected to get. It is the same rgb(100,200,100) that the
// plain-list style sheet below uses.
const QColor kSelected(100, 200, 100);
// Expected both as the background of far rows and as the separator line along the bottom of every
// preload and job row.
const QColor kLightGrey(Qt::lightGray);

// Site entry with a fixed distance and validity flag. Geolocation is never available, so
// CalculateDistance ignores its argument and reports the stored distance.
class FakePreloadedSite : public IPreloadedSite
{
public:
    FakePreloadedSite(const QString& site, const QString& sector, const QString& antenna, bool distanceValid,
                      double distance)
        : m_info(site, sector, antenna, 0, 0, 0)
        , m_valid(distanceValid)
        , m_distance(distance)
    {
    }
    // Points into the fake's own member, so it stays usable only while the fake lives.
    ISiteInformation* SiteInformation() override { return &m_info; }
    // Reports an invalid location only when a flag pointer is given.
    IGeolocation* Geolcation(bool* valid) override
    {
        if (valid)
            *valid = false;
        return nullptr;
    }
    double CalculateDistance(IGeolocation*, bool* valid) override { return LastCalculatedDistance(valid); }
    // Writes through valid without checking it, so callers must pass a flag pointer.
    double LastCalculatedDistance(bool* valid) override
    {
        *valid = m_valid;
        return m_distance;
    }

private:
    ::SiteInformation m_info;
    bool m_valid;
    double m_distance;
};

// Path entry whose far-end coordinates come from the constructor. Its distance is always valid at
// 2500, and its length threshold is always invalid.
class FakePreloadedPath : public IPreloadedPath
{
public:
    FakePreloadedPath(const QString& path, double latitude, double longitude)
        : m_info(path, latitude, longitude, 10)
    {
    }
    IPathInformation* PathInformation() override { return &m_info; }
    IGeolocation* Geolcation(bool*) override { return nullptr; }
    double CalculateDistance(IGeolocation*, bool* valid) override { return LastCalculatedDistance(valid); }
    double LastCalculatedDistance(bool* valid) override
    {
        *valid = true;
        // Because this is always valid, path rows never take the dashes case that the site tests
        // check.
        return 2500;
    }
    double PathLengthThreshold(bool* valid) override
    {
        *valid = false;
        return 0;
    }

private:
    ::PathInformation m_info;
};

// Task that holds both a site (S1, A, 2) and a path (P-77). Its type decides which of the two
// SiteInfo and PathInfo return. The Unassigned type makes both report not ok.
class FakeTask : public IAlignmentTask
{
public:
    FakeTask(AlignmentInformationType type, AlignmentTaskStatus status)
        : m_type(type)
        , m_status(status)
        , m_site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), 0, 0, 0)
        , m_path(QStringLiteral("P-77"), 1, 2, 3)
    {
    }
    AlignmentSettings* Settings() const override { return nullptr; }
    AlignmentInformationType Type() const override { return m_type; }
    IAlignmentInformation* Info() const override { return nullptr; }
    // ok is true only for the Site type. The const_cast is needed because the accessors are const
    // but return non-const interface pointers.
    ISiteInformation* SiteInfo(bool* ok) const override
    {
        *ok = m_type == AlignmentInformationType::Site;
        return *ok ? const_cast<::SiteInformation*>(&m_site) : nullptr;
    }
    IPathInformation* PathInfo(bool* ok) const override
    {
        *ok = m_type == AlignmentInformationType::Path;
        return *ok ? const_cast<::PathInformation*>(&m_path) : nullptr;
    }
    AlignmentTaskStatus GetStatus() const override { return m_status; }
    void SetTaskStatus(AlignmentTaskStatus status) override { m_status = status; }

private:
    AlignmentInformationType m_type;
    AlignmentTaskStatus m_status;
    ::SiteInformation m_site;
    ::PathInformation m_path;
};

// Job with public fields that tests change between paints. With the defaults, work order 4711 and
// 2 of 5 tasks done, the top line reads "4711 2/5".
class FakeJob : public IJob
{
public:
    QString workOrder = QStringLiteral("4711");
    QDateTime scheduled;
    int completed = 2;
    int total = 5;
    // Mutable so that the const AlignmentTasks can hand out a non-const pointer to it.
    mutable QVector<IAlignmentTask*> tasks;

    AlignmentInformationType AlignmentInfoType() const override { return AlignmentInformationType::Site; }
    QString WorkOrderId() const override { return workOrder; }
    QString TechId() const override { return QString(); }
    QString SiteOrPathName() const override { return QString(); }
    QDateTime ScheduledDate() const override { return scheduled; }
    QDateTime ModifiedDate() const override { return scheduled; }
    QVector<IAlignmentTask*>* AlignmentTasks() const override { return &tasks; }
    int TotalTasks() const override { return total; }
    int CompletedTasks() const override { return completed; }
    bool Valid() const override { return true; }
};

// Paints one row as a list would: the row rectangle, the list's 22-pixel "Arial" font,
// and the given selection, over a transparent ground.
QImage PaintRow(const QStyledItemDelegate& delegate, const QModelIndex& index, const QSize& size, bool selected,
                const QString& name)
{
    // A transparent fill leaves any pixel the delegate does not paint at zero alpha, which is what
    // IsBlank detects.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(22);
    painter.setFont(font);
    // Only the rectangle and state are set, so the delegate sees a plain enabled row, selected
    // only when asked.
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    delegate.paint(&painter, option, index);
    painter.end();
    // The TARVELL_GRAB_DIR environment variable can redirect the grabs; otherwise they go to a
    // subfolder of the temp directory. mkpath runs first because the folder may not exist yet when
    // the image is saved.
    const QString folder = qEnvironmentVariable("TARVELL_GRAB_DIR", QDir::temp().filePath(QStringLiteral("tarvell-grabs")));
    QDir().mkpath(folder);
    // The name keeps each case's PNG separate, for example "tst_listitemdelegates-site-far.png".
    image.save(QDir(folder).filePath(QStringLiteral("tst_listitemdelegates-") + name + QStringLiteral(".png")));
    return image;
}

// The same text drawn alone into a white row, to compare a part of a painted row with.
QImage Reference(const QSize& size, const std::function<void(QPainter&)>& draw, const QColor& ground = Qt::white)
{
    // The ground defaults to white. Callers pass kLightGrey when the painted row they compare with
    // is expected to be grey.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The font and black pen are set before the callback, so the callback only chooses text and
    // placement.
    draw(painter);
    return image;
}

// True when no pixel has any alpha, meaning the delegate drew nothing at all, not even a
// background.
bool IsBlank(const QImage& image)
{
    return InkBounds(image, [](const QColor& c) { return c.alpha() > 0; }).isNull();
}

// Picks out black text only. White, light grey (192,192,192) and the selection green (100,200,100)
// all fail the test because their red value is not below 100.
bool IsDark(const QColor& c)
{
    return c.alpha() > 0 && c.red() < 100 && c.green() < 100;
}

} // namespace

// QtTest runs the private slots in the order they are declared. Each _data slot supplies the rows
// for the test of the same name.
class TestListItemDelegates : public QObject
{
    Q_OBJECT

private slots:
    void PreloadRowBackgroundByDistanceAndSelection_data();
    void PreloadRowBackgroundByDistanceAndSelection();
    void PreloadRowShowsDistanceOrDashes();
    void PathRowShowsTheFarEndInDegrees();
    void PreloadRowsWithoutAnEntryPaintNothing();
    void PreloadDelegatesNeedTheirList();
    void JobRowShowsWorkOrderAndProgress();
    void JobRowDateLineNeedsAValidDateAndTheFormat();
    void JobRowsWithABadIndexPaintNothing_data();
    void JobRowsWithABadIndexPaintNothing();
    void TaskRowIconByStatus();
    void TaskRowsThatCannotBeShownPaintNothing();
    void PlainRowsShrinkThenKeepTheirEnds_data();
    void PlainRowsShrinkThenKeepTheirEnds();
};

void TestListItemDelegates::PreloadRowBackgroundByDistanceAndSelection_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    // The distance boundary is inclusive on the grey side: 99.9 gives white and 100.0 gives grey.
    // An invalid distance gives white whatever the number is.
    QTest::newRow("99.9 m") << true << 99.9 << false << QColor(Qt::white);
    QTest::newRow("100.0 m") << true << 100.0 << false << kLightGrey;
    QTest::newRow("far") << true << 12000.0 << false << kLightGrey;
    QTest::newRow("no distance") << false << 5000.0 << false << QColor(Qt::white);
    // Selection wins over distance: both a near and a far selected row are green.
    QTest::newRow("selected far") << true << 12000.0 << true << kSelected;
    QTest::newRow("selected near") << true << 10.0 << true << kSelected;
}

void TestListItemDelegates::PreloadRowBackgroundByDistanceAndSelection()
{
    QFETCH(bool, valid);
    QFETCH(double, distance);
    QFETCH(bool, selected);
    QFETCH(QColor, background);
    FakePreloadedSite site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), valid, distance);
    QVector<IPreloadedSite*> entries{&site};
    // Built from the default unit and all allowed units. The delegate formats the distance with
    // it.
    EnumeratedSetting<DistanceUnitsSetting> units(DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues());
    SitePreloadListItemDelegate delegate(&entries, &units);
    QStandardItemModel model(1, 1);
    // The data tag with spaces turned into dashes names the PNG, so "selected far" becomes
    // "selected-far".
    const QImage row = PaintRow(delegate, model.index(0, 0), QSize(400, 100), selected,
                                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    // The top-right corner and the left middle are sampled because no text reaches them, so they
    // show only the fill.
    QCOMPARE(row.pixelColor(395, 3), background);
    QCOMPARE(row.pixelColor(5, 50), background);
    // The separator along the bottom.
    QCOMPARE(row.pixelColor(200, 99), kLightGrey);
}

void TestListItemDelegates::PreloadRowShowsDistanceOrDashes()
{
    // The far row is valid at 2500, so its expected ground is grey. The unknown row is invalid, so
    // its reference stays white.
    FakePreloadedSite far(QStringLiteral("S1"), QStringLiteral("Sector"), QStringLiteral("2"), true, 2500);
    FakePreloadedSite unknown(QStringLiteral("S1"), QStringLiteral("Sector"), QStringLiteral("2"), false, 0);
    QVector<IPreloadedSite*> entries{&far, &unknown};
    EnumeratedSetting<DistanceUnitsSetting> units(DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues());
    SitePreloadListItemDelegate delegate(&entries, &units);
    QStandardItemModel model(2, 1);
    const QSize size(400, 100);
    // The text area is the row inset by 10 pixels on each side: 400 − 2×10 = 380 wide.
    const QRect area(10, 10, 380, 80);
    // The distance half of the row, right of the 200 pixels that the middle line leaves.
    const QRect distanceSide(200, 1, 199, 98);

    // The expected text is formatted through the default unit itself, so the test holds whichever
    // unit is the default.
    const QString formatted = DistanceUnitsSetting::DefaultValue()->GetFormattedPathDistance(2500);
    const QImage farRow = PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("site-far"));
    const QImage farExpected = Reference(size, [&](QPainter& p) {
        p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Distance: ") + formatted);
    }, kLightGrey);
    // Only the right half is compared, so the target lines on the left cannot affect the result.
    QCOMPARE(farRow.copy(distanceSide), farExpected.copy(distanceSide));

    const QImage unknownRow = PaintRow(delegate, model.index(1, 0), size, false, QStringLiteral("site-unknown"));
    const QImage dashes = Reference(size, [&](QPainter& p) {
        p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Distance: ---"));
    });
    QCOMPARE(unknownRow.copy(distanceSide), dashes.copy(distanceSide));

    // The three target lines on the left.
    const QRect left(1, 1, 180, 98);
    const QImage lines = Reference(size, [&](QPainter& p) {
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Site: S1"));
        // The middle line is drawn in a box only 180 wide, ending at x 190, unlike the full-width
        // top and bottom lines.
        p.drawText(QRect(10, 10, 180, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sector: Sector"));
        p.drawText(area, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Antenna: 2"));
    });
    // The strip starts at 1 and stops at 98 in height, so it skips the left edge column and the
    // separator at y 99.
    QCOMPARE(unknownRow.copy(left), lines.copy(left));
}

void TestListItemDelegates::PathRowShowsTheFarEndInDegrees()
{
    FakePreloadedPath path(QStringLiteral("P-1"), 45.5, -73.25);
    QVector<IPreloadedPath*> entries{&path};
    EnumeratedSetting<DistanceUnitsSetting> units(DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues());
    PathPreloadListItemDelegate delegate(&entries, &units);
    QStandardItemModel model(1, 1);
    const QSize size(500, 100);
    const QImage row = PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("path"));
    // The expected coordinates are written with six decimal places, so 45.5 becomes 45.500000.
    const QImage expected = Reference(size, [](QPainter& p) {
        const QRect area(10, 10, 480, 80);
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Path: P-1"));
        // In a 500-wide row the middle line's box is 280 wide.
        p.drawText(QRect(10, 10, 280, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Latitude: 45.500000"));
        p.drawText(area, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Longitude: -73.250000"));
    }, kLightGrey);
    const QRect left(1, 1, 280, 98);
    QCOMPARE(row.copy(left), expected.copy(left));

    // A long middle line is drawn smaller, whole and short of the distance on its right,
    // where the list's size would run it into the distance or cut it.
    FakePreloadedSite longSector(QStringLiteral("S"), QString(60, QLatin1Char('W')), QStringLiteral("1"), false, 0);
    FakePreloadedSite shortSector(QStringLiteral("S"), QStringLiteral("WWW"), QStringLiteral("1"), false, 0);
    QVector<IPreloadedSite*> sites{&longSector, &shortSector};
    SitePreloadListItemDelegate siteDelegate(&sites, &units);
    QStandardItemModel siteModel(2, 1);
    const QImage longRow = PaintRow(siteDelegate, siteModel.index(0, 0), size, false, QStringLiteral("site-long-sector"));
    const QImage shortRow = PaintRow(siteDelegate, siteModel.index(1, 0), size, false, QStringLiteral("site-short-sector"));
    // The distance, right-aligned in the row's right half, the same in both rows.
    const QRect distance = InkBounds(shortRow, IsDark, QRect(250, 34, 250, 32));
    QVERIFY(!distance.isNull());
    // Identical pixels in that box show that the long sector neither moved the distance text nor
    // drew over it.
    QCOMPARE(longRow.copy(distance), shortRow.copy(distance));
    // The middle line, between the top and bottom lines and left of the distance.
    const QRect middle(0, 34, distance.left() - 4, 32);
    // The small letters are thin: any pixel darker than the row counts.
    const auto ink = [](const QColor& c) { return c.alpha() > 0 && c.lightness() < 150; };
    const QRect longLine = InkBounds(longRow, ink, middle);
    const QRect shortLine = InkBounds(shortRow, ink, middle);
    QVERIFY(!longLine.isNull());
    // The line still starts at the left inset, within 2 pixels of x 10.
    QVERIFY(longLine.left() <= 12);
    QVERIFY2(longLine.right() < middle.right(), qPrintable(QStringLiteral("sector ends at %1, distance starts at %2")
                                                              .arg(longLine.right())
                                                              .arg(distance.left())));
    // A shorter ink height shows a smaller font, not a line that was cut off.
    QVERIFY(longLine.height() < shortLine.height());
}

void TestListItemDelegates::PreloadRowsWithoutAnEntryPaintNothing()
{
    FakePreloadedSite site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("2"), true, 5);
    QVector<IPreloadedSite*> entries{&site};
    EnumeratedSetting<DistanceUnitsSetting> units(DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues());
    SitePreloadListItemDelegate delegate(&entries, &units);
    // The model has three rows but there is only one entry, so row 1 has nothing to paint. A
    // default QModelIndex also paints nothing.
    QStandardItemModel model(3, 1);
    QVERIFY(IsBlank(PaintRow(delegate, model.index(1, 0), QSize(400, 100), false, QStringLiteral("site-past-end"))));
    QVERIFY(IsBlank(PaintRow(delegate, QModelIndex(), QSize(400, 100), false, QStringLiteral("site-invalid-index"))));
}

void TestListItemDelegates::PreloadDelegatesNeedTheirList()
{
    QVector<IPreloadedSite*> sites;
    QVector<IPreloadedPath*> paths;
    EnumeratedSetting<DistanceUnitsSetting> units(DistanceUnitsSetting::DefaultValue(), DistanceUnitsSetting::AllValues());
    // Each null argument makes the constructor throw ExceptionCodes.
    QVERIFY_EXCEPTION_THROWN(SitePreloadListItemDelegate(nullptr, &units), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(SitePreloadListItemDelegate(&sites, nullptr), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(PathPreloadListItemDelegate(nullptr, &units), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(PathPreloadListItemDelegate(&paths, nullptr), ExceptionCodes);
}

void TestListItemDelegates::JobRowShowsWorkOrderAndProgress()
{
    FakeJob job;
    QVector<IJob*> jobs{&job};
    JobListItemDelegate delegate(&jobs);
    QStandardItemModel model;
    // The job delegate takes the job's position from the item text "0". The bad-index test below
    // varies this text.
    model.appendRow(new QStandardItem(QStringLiteral("0")));
    const QSize size(300, 60);
    // The top band is two thirds of the row height: 60 × 2 / 3 = 40. The work-order line is
    // bottom-aligned inside it.
    const int top = 60 * 2 / 3;

    const QImage row = PaintRow(delegate, model.index(0, 0), size, true, QStringLiteral("job-selected"));
    // The selected fill is green at the top right, and the separator sits on the last row, y 59.
    QCOMPARE(row.pixelColor(295, 5), kSelected);
    QCOMPARE(row.pixelColor(100, 59), kLightGrey);
    const QImage expected = Reference(size, [&](QPainter& p) {
        // The reference uses an 18-point font (not pixels) with WrapAnywhere, and compares only
        // the boxes of dark ink in the top 40 rows.
        p.setFont(QFont(QStringLiteral("Arial"), 18));
        QTextOption option(Qt::AlignLeft | Qt::AlignBottom);
        option.setWrapMode(QTextOption::WrapAnywhere);
        p.drawText(QRectF(0, 0, 300, top), QStringLiteral("4711 2/5"), option);
    });
    auto darkIn = [](const QImage& image) { return InkBounds(image, IsDark, QRect(0, 0, 300, 40)); };
    QCOMPARE(darkIn(row), darkIn(expected));

    // A work order too long for the top band is drawn smaller and broken inside the word.
    job.workOrder = QString(90, QLatin1Char('9'));
    const QImage small = PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("job-long"));
    const QRect ink = InkBounds(small, IsDark, QRect(0, 0, 300, 59));
    QVERIFY(!ink.isNull());
    // The ink stays above y 40 yet is taller than one small line, so the text was shrunk and
    // wrapped inside the top band.
    QVERIFY(ink.bottom() < top);
    QVERIFY(ink.height() > 12); // more than one line
}

void TestListItemDelegates::JobRowDateLineNeedsAValidDateAndTheFormat()
{
    FakeJob job;
    QVector<IJob*> jobs{&job};
    JobListItemDelegate delegate(&jobs);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("0")));
    const QSize size(300, 60);
    // The date band runs from y 40 to y 58, under the top band and above the separator.
    const QRect dateBand(0, 40, 300, 19);

    // No date format until Construct; no date line without a valid date.
    job.scheduled = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    QVERIFY(InkBounds(PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("job-unconstructed")), IsDark,
                      dateBand)
                .isNull());
    GuiTestApplicationModel application;
    // Construct supplies the application model whose preferences hold the date format. Shutdown at
    // the end pairs with it.
    delegate.Construct(&application);
    const QImage dated = PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("job-dated"));
    QVERIFY(!InkBounds(dated, IsDark, dateBand).isNull());
    // The dynamic_cast checks that the current value really is a date format setting before its
    // formatter is used.
    const auto* format = dynamic_cast<IDateFormatSetting*>(
        application.GetPreferencesModel()->GetDateFormatSetting()->GetCurrentValue());
    QVERIFY(format);
    const QDate date(2026, 3, 14);
    const QImage expected = Reference(size, [&](QPainter& p) {
        p.setFont(QFont(QStringLiteral("Arial"), 10, QFont::Normal));
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAnywhere);
        // The expected line is the formatted date, a space, then the time with two-digit fields,
        // in 10-point text.
        p.drawText(QRectF(0, 40, 300, 20), format->GetFormattedDate(&date) + QStringLiteral(" 09:26:53"), option);
    });
    QCOMPARE(dated.copy(dateBand), expected.copy(dateBand));

    // An invalid date clears the date line even after Construct.
    job.scheduled = QDateTime();
    QVERIFY(InkBounds(PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("job-undated")), IsDark, dateBand)
                .isNull());
    delegate.Shutdown();
}

void TestListItemDelegates::JobRowsWithABadIndexPaintNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("debugLine");
    // Text that cannot be read as a number logs one debug line. Negative or past-the-end numbers
    // paint nothing and log nothing.
    QTest::newRow("not a number") << QStringLiteral("first") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("negative") << QStringLiteral("-1") << false;
    QTest::newRow("past the end") << QStringLiteral("1") << false;
}

void TestListItemDelegates::JobRowsWithABadIndexPaintNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, debugLine);
    FakeJob job;
    QVector<IJob*> jobs{&job};
    JobListItemDelegate delegate(&jobs);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(text));
    DebugCapture debug;
    QVERIFY(IsBlank(PaintRow(delegate, model.index(0, 0), QSize(300, 60), false, QStringLiteral("job-bad"))));
    QCOMPARE(debug.Count(QStringLiteral("Invalid index encoded into job list item text")), debugLine ? 1 : 0);
    // A null job list makes the constructor throw.
    QVERIFY_EXCEPTION_THROWN(JobListItemDelegate(nullptr), ExceptionCodes);
}

void TestListItemDelegates::TaskRowIconByStatus()
{
    FakeJob job;
    // Named by the expected icon: Incomplete shows none, Complete shows the delete icon, and
    // Passed shows the tick icon.
    FakeTask none(AlignmentInformationType::Site, AlignmentTaskStatus::Incomplete);
    FakeTask failed(AlignmentInformationType::Site, AlignmentTaskStatus::Complete);
    FakeTask passed(AlignmentInformationType::Path, AlignmentTaskStatus::Passed);
    job.tasks = {&none, &failed, &passed};
    TaskListItemDelegate delegate;
    delegate.SetSelectedJob(&job);
    QStandardItemModel model(3, 1);
    const QSize size(400, 60);
    // x = 399 - 32 - 9 = 358, y = (60 - 32) / 2 = 14.
    const QRect iconRect(358, 14, 32, 32);
    auto iconPart = [&](const QImage& row) { return row.copy(iconRect); };
    auto drawn = [&](const QString& path) {
        // Draws the icon resource scaled into iconRect on a white ground, then crops it out.
        return Reference(size, [&](QPainter& p) { p.drawPixmap(iconRect, QPixmap(path)); }).copy(iconRect);
    };

    const QImage noIcon = PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("task-none"));
    // With no icon, the icon area matches an empty white reference.
    QCOMPARE(iconPart(noIcon), Reference(size, [](QPainter&) {}).copy(iconRect));
    QCOMPARE(iconPart(PaintRow(delegate, model.index(1, 0), size, false, QStringLiteral("task-failed"))),
             drawn(QStringLiteral(":/icons/Actions-edit-delete-icon-32.png")));
    const QImage passedRow = PaintRow(delegate, model.index(2, 0), size, false, QStringLiteral("task-passed"));
    QCOMPARE(iconPart(passedRow), drawn(QStringLiteral(":/icons/selected-icon-32.png")));

    // "sector - antenna" for a site, the path's name for a path.
    const QImage siteText = Reference(size, [&](QPainter& p) {
        p.drawText(QRect(0, 0, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A - 2"));
    });
    // The left 300×58 area holds the text but neither the icon at x 358 nor the bottom rows.
    QCOMPARE(noIcon.copy(0, 0, 300, 58), siteText.copy(0, 0, 300, 58));
    const QImage pathText = Reference(size, [&](QPainter& p) {
        p.drawText(QRect(0, 0, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("P-77"));
    });
    QCOMPARE(passedRow.copy(0, 0, 300, 58), pathText.copy(0, 0, 300, 58));

    // Selected rows are green whatever the list's style says.
    QCOMPARE(PaintRow(delegate, model.index(0, 0), size, true, QStringLiteral("task-selected")).pixelColor(300, 5),
             kSelected);
}

void TestListItemDelegates::TaskRowsThatCannotBeShownPaintNothing()
{
    TaskListItemDelegate delegate;
    QStandardItemModel model(2, 1);
    const QSize size(400, 60);
    // No job.
    QVERIFY(IsBlank(PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("task-no-job"))));

    FakeJob job;
    FakeTask unassigned(AlignmentInformationType::Unassigned, AlignmentTaskStatus::Passed);
    job.tasks = {&unassigned};
    delegate.SetSelectedJob(&job);
    DebugCapture debug;
    // The model has two rows but the job has one task, so row 1 is out of range and logs exactly
    // one message.
    QVERIFY(IsBlank(PaintRow(delegate, model.index(1, 0), size, false, QStringLiteral("task-past-end"))));
    QCOMPARE(debug.Count(QStringLiteral("Task index out of bounds!")), 1);
    // An Unassigned task has neither a site nor a path to show.
    QVERIFY(IsBlank(PaintRow(delegate, model.index(0, 0), size, false, QStringLiteral("task-unassigned"))));
    QCOMPARE(debug.Count(QStringLiteral("Shouldn't have no type for task")), 1);
}

TARVELL_GUI_TEST_MAIN(TestListItemDelegates)
void TestListItemDelegates::PlainRowsShrinkThenKeepTheirEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("shown"); // "whole", "smaller" or "elided"
    const QString zone = QStringLiteral("(GMT) Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London");
    // A short name fits at 22 pixels. The long zone name beside the 52-pixel tick margin must
    // shrink. Forty-eight W's without selection are too wide even at the smallest size, so they
    // are elided.
    QTest::newRow("a short name at the list's size") << QStringLiteral("(GMT) Azores") << true << "whole";
    QTest::newRow("a long name beside the tick, smaller") << zone << true << "smaller";
    QTest::newRow("the widest identifier, its middle left out") << QString(48, QLatin1Char('W')) << false << "elided";
}

// The rows of a plain list as the setting screens style them: 22 pixels, and a chosen row
// that keeps 52 pixels on its right for its tick.
void TestListItemDelegates::PlainRowsShrinkThenKeepTheirEnds()
{
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(QString, shown);
    QListWidget list;
    // Selected items reserve a 10-pixel border plus 42 pixels of padding, 52 pixels in total.
    // Unselected items keep only 10 pixels of padding.
    list.setStyleSheet(QStringLiteral(
        "QListWidget {background-color:white;border:2px solid gray;font: 22px \"Arial\";}"
        "QListWidget::item {color:black;background-color:white;padding-right:10px;}"
        "QListWidget::item:selected {color:black;background-color:rgb(100,200,100);border-right:10px solid "
        "rgb(100,200,100);padding-right:42px;}"));
    list.setItemDelegate(new FittedTextListItemDelegate(&list));
    // A fixed widget size makes the available row width the same on every run.
    list.resize(561, 241);
    auto* item = new QListWidgetItem(text, &list);
    item->setSizeHint(QSize(0, 50));
    item->setSelected(selected);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    GrabWidget(&list, QStringLiteral("plain-row-%1").arg(shown));

    // The text runs drawn in the viewport are recorded. The single item must give exactly one run.
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(list.viewport());
    QCOMPARE(runs.size(), 1);
    const TextFit::Run& run = runs.first();
    // The smallest allowed size is 10 points in pixels: 10 × dpi / 72. At 96 dpi that is 13.33,
    // which rounds to 13.
    const qreal floorPixels = 10 * list.logicalDpiY() / 72.0;
    const qreal pixels = run.font.pixelSize();
    // The right edge of the ink must stay inside the reserved margin: 52 pixels when selected, 10
    // otherwise.
    QVERIFY2(run.ink.right() < list.viewport()->width() - (selected ? 52 : 10), qPrintable(QString::number(run.ink.right())));
    if (shown == QLatin1String("whole")) {
        QCOMPARE(run.text, text);
        QCOMPARE(pixels, 22.0);
    } else if (shown == QLatin1String("smaller")) {
        QCOMPARE(run.text, text);
        QVERIFY(pixels < 22 && pixels >= qRound(floorPixels));
    } else {
        QCOMPARE(pixels, qreal(qRound(floorPixels)));
        // Splitting on the ellipsis must give exactly two pieces, each of at least 10 characters.
        // This shows the middle of the text was dropped, not its start or its end.
        const QStringList ends = run.text.split(QChar(0x2026));
        QCOMPARE(ends.size(), 2);
        QVERIFY(ends.first().size() >= 10 && ends.last().size() >= 10);
    }
}

#include "tst_listitemdelegates.moc"
