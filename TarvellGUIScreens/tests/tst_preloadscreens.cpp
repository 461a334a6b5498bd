/*
 * Drives the site and path preload screens through PreloadFixture: a test model with a recording
 * view manager, preloader fakes that sort by distance, recording commands for four ids, and an
 * instrument at latitude 45.0. Preloads owns every information object, position and preloaded
 * entry, and the raw pointers appended to the preloaders refer into it. Open hands a screen, the
 * model and the manual tick to OpenScreen; Appear calls ScreenWillAppear and then fires the tick
 * once, after which the list is read. The tests cover picking a target and what Accept writes into
 * the model, re-sorting on each appearance, paging with Up and Down, and lists that are empty or
 * lack positions.
 */
#include "PathPreloadScreen.h"
#include "SiteInformationEntryScreen.h"
#include "SitePreloadScreen.h"

#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "INumericSetting.h"
#include "ManualTick.h"
#include "MutableGeolocation.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "PreloadedPath.h"
#include "PreloadedSite.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "ScreenChildren.h"
#include "SiteInformation.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Preloaders that sort as the real ones do: nearest first, by the distance each entry
// computes from the position; entries without a distance keep their place behind.
template <class Entry>
void SortNearestFirst(QVector<Entry*>& entries, IGeolocation* position)
{
    // stable_sort keeps entries that compare equal, including all entries without a distance, in
    // their given order.
    std::stable_sort(entries.begin(), entries.end(), [position](Entry* a, Entry* b) {
        bool validA = false, validB = false;
        const double distanceA = a->CalculateDistance(position, &validA);
        const double distanceB = b->CalculateDistance(position, &validB);
        // An entry with a distance comes before one without: with a valid and b invalid this
        // returns true, so a goes first.
        if (validA != validB)
            return validA;
        // Two entries without a distance compare false both ways and keep their order; two with a
        // distance are ordered by distance.
        return validA && distanceA < distanceB;
    });
}

class SortingSitePreloader : public FakeSitePreloaderModel
{
public:
    void SortByDistance(IGeolocation* position) override
    {
        // The base call runs first, so its own bookkeeping (the sorts count read in
        // EachAppearanceSortsAgainAndDropsThePick) still happens before the list is reordered.
        FakeSitePreloaderModel::SortByDistance(position);
        SortNearestFirst(sites, position);
    }
};

class SortingPathPreloader : public FakePathPreloaderModel
{
public:
    void SortByDistance(IGeolocation* position) override
    {
        FakePathPreloaderModel::SortByDistance(position);
        SortNearestFirst(paths, position);
    }
};

// The preloaded targets of one test, with the objects they point at.
struct Preloads
{
    PreloadedSite* AddSite(const QString& site, double latitude, bool located = true)
    {
        // The information is stored through its base type in informations and recovered with
        // static_cast; the PreloadedSite receives only raw pointers, so informations and positions
        // keep those objects alive.
        informations.push_back(std::make_unique<SiteInformation>(site, "A", "1", 90.0f, 0.0f, 0.0f));
        auto position = std::make_unique<MutableGeolocation>();
        // With located false the position is never updated, which gives a target without a
        // position.
        if (located)
            position->UpdateGeolocation(latitude, -73.0, 10.0);
        sites.push_back(std::make_unique<PreloadedSite>(
            static_cast<SiteInformation*>(informations.back().get()), position.get()));
        positions.push_back(std::move(position));
        return sites.back().get();
    }
    PreloadedPath* AddPath(const QString& path, double latitude, double threshold)
    {
        informations.push_back(std::make_unique<PathInformation>(path, latitude + 0.5, -73.0, 30.0));
        auto position = std::make_unique<MutableGeolocation>();
        position->UpdateGeolocation(latitude, -73.0, 10.0);
        paths.push_back(std::make_unique<PreloadedPath>(
            static_cast<PathInformation*>(informations.back().get()), position.get(), threshold));
        positions.push_back(std::move(position));
        return paths.back().get();
    }

    // Each object sits behind a unique_ptr, so its address stays the same when a vector grows and
    // pointers handed out earlier remain valid.
    std::vector<std::unique_ptr<IAlignmentInformation>> informations;
    std::vector<std::unique_ptr<MutableGeolocation>> positions;
    std::vector<std::unique_ptr<PreloadedSite>> sites;
    std::vector<std::unique_ptr<PreloadedPath>> paths;
};

struct PreloadFixture
{
    PreloadFixture()
    {
        model.viewManager = &views;
        model.sitePreloaderModel = &sitePreloader;
        model.pathPreloaderModel = &pathPreloader;
        // commands[id] default-constructs a RecordingCommand in the map the first time an id is
        // used.
        for (int id : {GoBackToPreviousScreen, ShowNoteScreen, ShowSitePreloadScreen, ShowPathPreloadScreen})
            model.commands.insert(id, &commands[id]);
        model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 10.0);
    }
    template <class Screen>
    void Open(Screen& screen)
    {
        OpenScreen(screen, &model, &tick);
    }
    template <class Screen>
    void Appear(Screen& screen)
    {
        screen.ScreenWillAppear(&model);
        // The tick fires after ScreenWillAppear, so anything the screen defers to its next tick is
        // done before the test reads the list.
        tick.Fire();
    }
    // Counts the GoBackToPreviousScreen requests made to the view manager, kept apart from
    // executions of the command with that id, which Back runs.
    int GoBacks() const { return views.calls.count(QStringLiteral("GoBackToPreviousScreen")); }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    SortingSitePreloader sitePreloader;
    SortingPathPreloader pathPreloader;
    QMap<int, RecordingCommand> commands;
    ManualTick tick;
    Preloads preloads;
};
}

class TestPreloadScreens : public QObject
{
    Q_OBJECT

private slots:
    void SitePickBecomesTheTargetOnTheEntryScreen();
    void EachAppearanceSortsAgainAndDropsThePick();
    void PathThresholdIsTakenOnlyWhenTheRowHasOne_data();
    void PathThresholdIsTakenOnlyWhenTheRowHasOne();
    void PagingLeavesThePick();
    void EmptyListsAndTargetsWithoutPosition();
};

void TestPreloadScreens::SitePickBecomesTheTargetOnTheEntryScreen()
{
    PreloadFixture fixture;
    fixture.preloads.AddSite("Far", 45.2);
    // At 45.001 this site is the nearest to the instrument at 45.0, ahead of Middle at 45.05 and
    // Far at 45.2.
    PreloadedSite* near = fixture.preloads.AddSite("Nord #3 é", 45.001);
    fixture.preloads.AddSite("Middle", 45.05);
    for (auto& site : fixture.preloads.sites)
        fixture.sitePreloader.sites.append(site.get());

    SitePreloadScreen screen(nullptr);
    fixture.Open(screen);
    QCOMPARE(screen.ScreenTitle(), QString("Site Select"));
    QCOMPARE(Child<QLabel>(screen, "SitesLabel")->text(), QString("Sites"));
    fixture.Appear(screen);
    auto* list = Child<QListWidget>(screen, "SitePreloadList");
    auto* accept = Child<QPushButton>(screen, "AcceptButton");
    QCOMPARE(Rows(list), QStringList({"Nord #3 é", "Middle", "Far"}));
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->visualItemRect(list->item(row)).height(), 100);
    // Accept stays disabled until a row is picked.
    QVERIFY(!accept->isEnabled());
    GrabWidget(&screen, "site-select", true);

    TapRow(list, 0);
    QVERIFY(accept->isEnabled());
    // Back leaves the target alone; Accept takes the pick and goes back.
    QTest::mousePress(Child<QPushButton>(screen, "BackButton"), Qt::LeftButton);
    QCOMPARE(fixture.commands[GoBackToPreviousScreen].executions, 1);
    // Back ran its command but left aligner.site null.
    QVERIFY(!fixture.model.aligner.site);
    QTest::mouseClick(accept, Qt::LeftButton);
    // Accept stores the picked entry's SiteInformation pointer in the aligner and asks the view
    // manager to go back once.
    QCOMPARE(fixture.model.aligner.site, near->SiteInformation());
    QCOMPARE(fixture.GoBacks(), 1);

    // The site entry screen the list returns to shows the chosen site as it is.
    SiteInformationEntryScreen entry(nullptr);
    entry.resize(800, 480);
    entry.Construct(&fixture.model);
    entry.ScreenWillAppear(&fixture.model);
    // The entry screen shows the name unchanged, with the "#" and the accented letter, and "90" to
    // match the 90.0f that AddSite passes.
    QCOMPARE(Child<QLineEdit>(entry, "SiteIDTextbox")->text(), QString("Nord #3 é"));
    QCOMPARE(Child<QLineEdit>(entry, "AzimuthTextbox")->text(), QString("90"));
    entry.Shutdown();
}

void TestPreloadScreens::EachAppearanceSortsAgainAndDropsThePick()
{
    PreloadFixture fixture;
    fixture.preloads.AddSite("South", 44.9);
    fixture.preloads.AddSite("North", 45.1);
    for (auto& site : fixture.preloads.sites)
        fixture.sitePreloader.sites.append(site.get());
    // From 44.95 the instrument is 0.05 degrees from South at 44.9 and 0.15 from North at 45.1, so
    // South comes first.
    fixture.model.gps.geolocation.UpdateGeolocation(44.95, -73.0, 10.0);

    SitePreloadScreen screen(nullptr);
    fixture.Open(screen);
    auto* list = Child<QListWidget>(screen, "SitePreloadList");
    auto* accept = Child<QPushButton>(screen, "AcceptButton");
    fixture.Appear(screen);
    // The count after the first appearance is the baseline for the checks below.
    const int sortsAfterFirst = fixture.sitePreloader.sorts;
    QCOMPARE(Rows(list), QStringList({"South", "North"}));
    TapRow(list, 1);
    QVERIFY(accept->isEnabled());

    // Ticks without an appearance change nothing.
    fixture.tick.Fire();
    QCOMPARE(fixture.sitePreloader.sorts, sortsAfterFirst);
    QVERIFY(accept->isEnabled());

    // The instrument moved north: one sort, the new order, no pick, Accept off.
    fixture.model.gps.geolocation.UpdateGeolocation(45.08, -73.0, 10.0);
    fixture.Appear(screen);
    QCOMPARE(fixture.sitePreloader.sorts, sortsAfterFirst + 1);
    // At 45.08 North is 0.02 away and South 0.18, so the order flips.
    QCOMPARE(Rows(list), QStringList({"North", "South"}));
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!accept->isEnabled());
}

void TestPreloadScreens::PathThresholdIsTakenOnlyWhenTheRowHasOne_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("taken");
    // A threshold of 0 counts as a row without a threshold.
    QTest::newRow("none") << 0.0 << false;
    QTest::newRow("750 m") << 750.0 << true;
}

void TestPreloadScreens::PathThresholdIsTakenOnlyWhenTheRowHasOne()
{
    QFETCH(double, threshold);
    QFETCH(bool, taken);
    PreloadFixture fixture;
    PreloadedPath* path = fixture.preloads.AddPath("P 7", 45.0, threshold);
    fixture.pathPreloader.paths.append(path);
    INumericSetting* limit = fixture.model.preferences->GetPathLengthThresholdSetting();
    IBooleanSetting* limitOn = fixture.model.preferences->GetPathLengthThresholdEnabledSetting();
    // Starting values of 123 and off make any overwrite by Accept visible.
    limit->SetValue(123.0);
    limitOn->SetValue(false);

    PathPreloadScreen screen(nullptr);
    fixture.Open(screen);
    QCOMPARE(screen.ScreenTitle(), QString("Path Select"));
    QCOMPARE(Child<QLabel>(screen, "PathLabel")->text(), QString("Paths"));
    fixture.Appear(screen);
    auto* list = Child<QListWidget>(screen, "PathPreloadList");
    QCOMPARE(Rows(list), QStringList({"P 7"}));
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 100);
    TapRow(list, 0);
    QTest::mouseClick(Child<QPushButton>(screen, "AcceptButton"), Qt::LeftButton);

    QCOMPARE(fixture.model.aligner.path, path->PathInformation());
    // With a threshold of 0 both settings keep 123 and off; with 750 both are overwritten.
    QCOMPARE(limit->GetValue(), taken ? 750.0 : 123.0);
    QCOMPARE(limitOn->GetValue(), taken);
    QCOMPARE(fixture.GoBacks(), 1);
}

void TestPreloadScreens::PagingLeavesThePick()
{
    PreloadFixture fixture;
    for (int i = 0; i < 12; ++i)
        fixture.pathPreloader.paths.append(fixture.preloads.AddPath(QString("P%1").arg(i), 45.0 + i * 0.01, 0.0));
    PathPreloadScreen screen(nullptr);
    fixture.Open(screen);
    fixture.Appear(screen);
    auto* list = Child<QListWidget>(screen, "PathPreloadList");
    QScrollBar* bar = list->verticalScrollBar();
    TapRow(list, 1);
    QCOMPARE(bar->value(), 0);

    QTest::mouseClick(Child<QPushButton>(screen, "DownButton"), Qt::LeftButton);
    QVERIFY(bar->value() > 0);
    // Down moves by one page step, capped at the maximum.
    QCOMPARE(bar->value(), qMin(bar->maximum(), bar->pageStep()));
    // Paging moves only the view; the current row and the single selection stay.
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->selectedItems().size(), 1);
    QTest::mouseClick(Child<QPushButton>(screen, "UpButton"), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(Child<QPushButton>(screen, "AcceptButton")->isEnabled());
}

void TestPreloadScreens::EmptyListsAndTargetsWithoutPosition()
{
    PreloadFixture fixture;
    SitePreloadScreen empty(nullptr);
    fixture.Open(empty);
    fixture.Appear(empty);
    QCOMPARE(Child<QListWidget>(empty, "SitePreloadList")->count(), 0);
    QVERIFY(!Child<QPushButton>(empty, "AcceptButton")->isEnabled());
    // Accept cannot be pressed, and a click on the disabled button does nothing.
    QTest::mouseClick(Child<QPushButton>(empty, "AcceptButton"), Qt::LeftButton);
    QCOMPARE(fixture.GoBacks(), 0);

    // Without a position of the instrument the model's order stands and every distance
    // reads "---" (looked at in the picture).
    PreloadFixture unlocated;
    unlocated.model.gps.geolocation.Invalidate();
    unlocated.preloads.AddSite("B", 45.3);
    // A has no position of its own and sits between two located sites.
    unlocated.preloads.AddSite("A", 45.0, false);
    unlocated.preloads.AddSite("C", 45.1);
    for (auto& site : unlocated.preloads.sites)
        unlocated.sitePreloader.sites.append(site.get());
    SitePreloadScreen screen(nullptr);
    unlocated.Open(screen);
    unlocated.Appear(screen);
    // With the instrument's position invalidated, the rows keep the order of insertion: B, A, C.
    QCOMPARE(Rows(Child<QListWidget>(screen, "SitePreloadList")), QStringList({"B", "A", "C"}));
    GrabWidget(&screen, "site-select-no-position", true);
}

TARVELL_GUI_TEST_MAIN(TestPreloadScreens)
#include "tst_preloadscreens.moc"
