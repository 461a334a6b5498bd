/*
 * Exercises ViewManager, which builds every screen as a hidden child of the main window, keeps a
 * history of presented screens, shows and hides the on-screen keyboards and hands out animation
 * ticks. Most tests build a Rig, a constructed and shown view manager over a
 * GuiTestApplicationModel with a counter of its change notifications. They drive it through
 * PresentScreen, GoBackToPreviousScreen, ResetScreens and SetViewStack, then check History,
 * CurrentScreen and widget visibility. Refused requests are caught through CodeOf, which turns a
 * thrown ExceptionCodes value into an int, and are compared against a Snapshot taken beforehand.
 * Screen values come from a table of value, class name and title, and values 20, 21 and 38 have no
 * screen.
 */
#include "ViewManager.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IOnScreenKeyboard.h"
#include "IScreen.h"
#include "MainWindow.h"
#include "OnScreenNumpad.h"
#include "OnScreenQwertyKeyboard.h"
#include "TarvellTest.h"
#include "TickRecorder.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

// Lets TarvellScreen travel through QTest data columns and QFETCH, as the current-screen column of
// ShortViewStacksResetFirst does.
Q_DECLARE_METATYPE(TarvellScreen)

namespace
{
// Counts the view manager's change notifications.
class SwitchCounter : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel*) override { ++switches; }
    // Starts at zero, and Rig subscribes only after Show, so tests read it as the switches made
    // since then.
    int switches = 0;
};

// A screen that writes each hook, and each show and hide, into a shared log.
class RecordingScreen : public IScreen
{
public:
    // The log is not owned, so the caller's list must outlive the screen.
    RecordingScreen(const QString& name, QStringList* log, QWidget* parent)
        : IScreen(parent, false, false, false, false)
        , m_name(name)
        , m_log(log)
    {
    }
    void ScreenWillAppear(IApplicationModel* model) override { Write("will-appear", model); }
    void ScreenDidAppear(IApplicationModel* model) override { Write("did-appear", model); }
    void ScreenWillDisappear(IApplicationModel* model) override { Write("will-disappear", model); }
    void ScreenDidDisappear(IApplicationModel* model) override { Write("did-disappear", model); }
    QString ScreenTitle() override { return m_name; }
    void Construct(IApplicationModel*) override {}
    void Shutdown() override {}
    // Logs before handing on to IScreen, so the show or hide entry lands exactly where the view
    // manager changes visibility among the hooks.
    void setVisible(bool visible) override
    {
        m_log->append(m_name + (visible ? QStringLiteral(" show") : QStringLiteral(" hide")));
        IScreen::setVisible(visible);
    }

    // Runs after each hook has been logged; the hook-order test uses it to record whether a
    // keyboard is up at that moment.
    std::function<void()> onHook;
    // A hook called with any other model gets " (wrong model)" added to its entry, which then
    // fails the exact log comparison.
    IApplicationModel* expectedModel = nullptr;

private:
    void Write(const char* hook, IApplicationModel* model)
    {
        m_log->append(m_name + QLatin1Char(' ') + QLatin1String(hook)
                      + (model == expectedModel ? QString() : QStringLiteral(" (wrong model)")));
        if (onHook)
            onHook();
    }

    const QString m_name;
    QStringList* m_log;
};

// Writes "observers" into the shared log on each change notification, which places the view
// manager's notification among the screen hooks.
class LogObserver : public IModelObserver
{
public:
    explicit LogObserver(QStringList* log)
        : m_log(log)
    {
    }
    void ModelDidChange(IObservableModel*) override { m_log->append(QStringLiteral("observers")); }

private:
    QStringList* m_log;
};

// Runs the call and returns the ExceptionCodes value it throws, or 0 when it returns normally;
// exceptions of any other type pass through. Tests compare the result with 911.
int CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (ExceptionCodes code) {
        return code;
    }
    return 0;
}

// A constructed view manager after Show, with a switch counter.
struct Rig
{
    // The model must point at the view manager, both as view manager and as tick provider, before
    // Construct. The counter subscribes after Show, so whatever Show notifies is not counted and
    // switches start at 0.
    Rig()
    {
        model.viewManager = &views;
        model.tickProvider = &views;
        views.Construct(&model);
        views.Show();
        views.SubscribeForChangeNotifications(&counter);
    }
    // Unsubscribes before Shutdown, so the counter sees none of the shutdown's changes.
    ~Rig()
    {
        views.UnSubscribeFromChangeNotifications(&counter);
        views.Shutdown();
    }

    GuiTestApplicationModel model;
    ViewManager views;
    SwitchCounter counter;
};

// What a refused request must leave untouched.
struct Snapshot
{
    // Records the history, the current screen, the switch count and the current screen's widget at
    // the moment of construction.
    explicit Snapshot(Rig& rig)
        : history(rig.views.History())
        , current(rig.views.CurrentScreen())
        , switches(rig.counter.switches)
        , visible(rig.views.Screen(rig.views.CurrentScreen()))
    {
    }
    // Besides every field matching, the recorded screen must still be visible, so a refusal that
    // hid the current screen without switching is caught.
    bool operator==(const Snapshot& other) const
    {
        return history == other.history && current == other.current && switches == other.switches
               && visible == other.visible && visible->isVisible();
    }
    QVector<TarvellScreen> history;
    TarvellScreen current;
    int switches;
    IScreen* visible;
};

struct ScreenRow
{
    int value;
    const char* className;
    const char* title;
};

// Gives each screen value, the class the view manager must build for it, and the screen's title
// after Construct. Values 20 and 21 are absent, which leaves 36 rows.
const QVector<ScreenRow>& ScreenTable()
{
    static const QVector<ScreenRow> rows = {
        {0, "MainMenuScreen", "Tarvell"},
        {1, "SettingsScreen", "Settings"},
        {2, "AlignmentScreen", "Antenna Alignment"},
        {3, "SiteInformationEntryScreen", "Site Information"},
        {4, "CameraSettingsScreen", "Camera Settings"},
        {5, "DisplaySettingsScreen", "Power Settings"},
        {6, "ReportViewScreen", "Reports"},
        {7, "SatelliteSettingsScreen", "Satellite Settings"},
        {8, "PathInformationEntryScreen", "Path Information"},
        {9, "AlignerSettingsScreen", "Alignment Settings"},
        {10, "PreferencesScreen", "Options"},
        {11, "HelpScreen", "Help"},
        {12, "HelpScreenZoomed", "Zoom"},
        {13, "BluetoothScreen", "Bluetooth"},
        {14, "HeightSettingsScreen", "Height Input"},
        {15, "DebugScreen", "Administrator"},
        {16, "ManualHeightEntryScreen", "Height Entry"},
        {17, "AlignerThresholdScreen", "Orientation Thresholds"},
        {18, "ReportTableScreen", "Report Table"},
        {19, "CalibrationScreen", "Tilt Calibration"},
        {22, "FirmwareUpgradeScreen", "Firmware Upgrade"},
        {23, "TimeZoneScreen", "Time Zone"},
        {24, "AdminPasswordScreen", "Password"},
        {25, "ReportFilterScreen", "Search"},
        {26, "FactoryResetScreen", "Factory Reset"},
        {27, "DeviceInfoScreen", "Device Info"},
        {28, "BluetoothDisplayNameScreen", "Bluetooth Display Name"},
        {29, "SitePreloadScreen", "Site Select"},
        {30, "GnssCalibrationScreen", "Calibration Lite"},
        {31, "NoteScreen", "Notes"},
        {32, "CalibrationSelectScreen", "Calibration"},
        {33, "JobManagerScreen", "Job Manager"},
        {34, "TaskManagerScreen", "Task Manager"},
        {35, "TechIdEntryScreen", "Tech ID"},
        {36, "JobEditScreen", "Add To Job"},
        {37, "PathPreloadScreen", "Path Select"},
    };
    return rows;
}
}

class TestViewManager : public QObject
{
    Q_OBJECT

private slots:
    void EveryScreenValueHasItsScreen_data();
    void EveryScreenValueHasItsScreen();
    void ValuesWithoutAScreenHaveAnEmptySlot();
    void HooksOnASwitchComeInTheirOrder();
    void PresentingAndGoingBackWalkTheHistory();
    void PresentingTheScreenOnShowChangesNothing();
    void HistoryStopsAtThirtyEightScreens();
    void GoingBackFromTheOnlyScreenShowsTheMainMenuAgain();
    void ResetWhileTheMainMenuShowsEmptiesTheHistory();
    void ViewStackBuildsTheHistoryToGoBackThrough();
    void ViewStackMustStartAtTheMainMenu();
    void ShortViewStacksResetFirst_data();
    void ShortViewStacksResetFirst();
    void ValuesWithoutAScreenAreRefusedBeforeAnyChange_data();
    void ValuesWithoutAScreenAreRefusedBeforeAnyChange();
    void RepaintRunsOneTickAndIgnoresValuesWithoutAScreen();
    void ScreenshotsOfTheScreenAreaAndOfTheWholeWindow();
    void OneKeyboardAtATimeInTheLowerHalf();
    void LoweringAndRaisingTheKeyboards();
    void ConstructSilencesTheKeyboardsAndShutdownClearsUp();
    void TickSubscriptionsGoToTheMainWindow();
    void CloseRequestShutsDownOnceWithoutUsingTheDeletedWindow();
};

void TestViewManager::EveryScreenValueHasItsScreen_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    // Row names are the class names, so a failing row names its screen.
    for (const ScreenRow& row : ScreenTable())
        QTest::newRow(row.className) << row.value << row.className << row.title;
}

void TestViewManager::EveryScreenValueHasItsScreen()
{
    QFETCH(int, value);
    QFETCH(QString, className);
    QFETCH(QString, title);
    GuiTestApplicationModel model;
    ViewManager views;
    model.viewManager = &views;
    // A fresh view manager already holds every screen: Screen returns it before Construct,
    // parented, hidden and sized to the full 800 by 480 window.
    IScreen* screen = views.Screen(static_cast<TarvellScreen>(value));
    QVERIFY(screen);
    QCOMPARE(QString::fromLatin1(screen->metaObject()->className()), className);
    QCOMPARE(screen->parentWidget(), views.Window());
    QVERIFY(!screen->isWindow());
    QVERIFY(screen->isHidden());
    QCOMPARE(screen->geometry(), QRect(0, 0, 800, 480));

    views.Construct(&model);
    // The title is checked only after Construct.
    QCOMPARE(screen->ScreenTitle(), title);
    views.PresentScreen(static_cast<TarvellScreen>(value));
    QCOMPARE(views.CurrentScreen(), static_cast<TarvellScreen>(value));
    QCOMPARE(views.CurrentScreenTitle(), title);
    QVERIFY(!screen->isHidden());
    views.Shutdown();
}

void TestViewManager::ValuesWithoutAScreenHaveAnEmptySlot()
{
    ViewManager views;
    QCOMPARE(views.CurrentScreenTitle(), QString());
    QVERIFY(!views.Screen(static_cast<TarvellScreen>(20)));
    QVERIFY(!views.Screen(static_cast<TarvellScreen>(21)));
    QVERIFY(!views.Screen(static_cast<TarvellScreen>(38)));
    int screens = 0;
    // Counts every slot, including those with no screen; 36 hold a screen, which matches the
    // table.
    for (int value = 0; value < TarvellScreenSlotCount; ++value)
        screens += views.Screen(static_cast<TarvellScreen>(value)) ? 1 : 0;
    QCOMPARE(screens, 36);
}

void TestViewManager::HooksOnASwitchComeInTheirOrder()
{
    GuiTestApplicationModel model;
    ViewManager views;
    model.viewManager = &views;
    views.Construct(&model);
    QStringList log;
    LogObserver observer(&log);
    views.SubscribeForChangeNotifications(&observer);
    auto leaving = std::make_unique<RecordingScreen>(QStringLiteral("old"), &log, views.Window());
    auto arriving = std::make_unique<RecordingScreen>(QStringLiteral("new"), &log, views.Window());
    leaving->expectedModel = &model;
    arriving->expectedModel = &model;
    // Makes the old screen current before the keyboard and the hook callbacks are set.
    views.ShowScreen(leaving.get());

    // A keyboard is up while the old screen goes: it is dismissed after the old screen's
    // last hook and before the new screen's first.
    views.PresentOnScreenNumpad();
    leaving->onHook = [&] {
        log.append(views.VisibleKeyboard() ? QStringLiteral("keyboard up")
                                           : QStringLiteral("keyboard down"));
    };
    arriving->onHook = leaving->onHook;
    // Clears what the first switch logged, so only the second switch is compared.
    log.clear();
    views.ShowScreen(arriving.get());
    // Expected order: the old screen will-disappear, hide and did-disappear all happen with the
    // keyboard up. Then the keyboard goes, and the new screen will-appear, show and did-appear
    // follow. The observers are notified once, last.
    QCOMPARE(log, QStringList({"old will-disappear", "keyboard up", "old hide",
                               "old did-disappear", "keyboard up", "new will-appear",
                               "keyboard down", "new show", "new did-appear", "keyboard down",
                               "observers"}));
    QVERIFY(!views.VisibleKeyboard());
    views.UnSubscribeFromChangeNotifications(&observer);
    views.Shutdown();
}

void TestViewManager::PresentingAndGoingBackWalkTheHistory()
{
    Rig rig;
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu}));
    QVERIFY(rig.views.Window()->isVisible());
    QVERIFY(rig.views.Screen(MainMenu)->isVisible());

    rig.views.PresentScreen(Alignment);
    rig.views.PresentScreen(SiteInformationEntry);
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu, Alignment, SiteInformationEntry}));
    // PreviousScreen is the entry just below the top of the history.
    QCOMPARE(rig.views.PreviousScreen(), Alignment);
    QVERIFY(rig.views.Screen(SiteInformationEntry)->isVisible());
    QVERIFY(rig.views.Screen(Alignment)->isHidden());

    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), Alignment);
    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu}));
    QVERIFY(rig.views.Screen(MainMenu)->isVisible());
    // Two presents and two steps back make four notifications.
    QCOMPARE(rig.counter.switches, 4);
}

void TestViewManager::PresentingTheScreenOnShowChangesNothing()
{
    Rig rig;
    rig.views.PresentScreen(Note);
    const int switches = rig.counter.switches;
    // Presenting the screen that is already current neither notifies nor adds a history entry.
    rig.views.PresentScreen(Note);
    QCOMPARE(rig.counter.switches, switches);
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu, Note}));
}

void TestViewManager::HistoryStopsAtThirtyEightScreens()
{
    Rig rig;
    // Alternates two screens because presenting the current one again is ignored. 37 presents on
    // top of the main menu give 38 entries, and i = 36 is even, so Settings is last.
    for (int i = 0; i < 37; ++i)
        rig.views.PresentScreen(i % 2 == 0 ? Settings : Preferences);
    QCOMPARE(rig.views.History().size(), 38);
    QCOMPARE(rig.views.CurrentScreen(), Settings);

    const int switches = rig.counter.switches;
    // At the cap a present is dropped without a throw, a switch or a notification.
    rig.views.PresentScreen(Note);
    QCOMPARE(rig.views.CurrentScreen(), Settings);
    QVERIFY(rig.views.Screen(Settings)->isVisible());
    QVERIFY(rig.views.Screen(Note)->isHidden());
    QCOMPARE(rig.views.History().size(), 38);
    QCOMPARE(rig.counter.switches, switches);

    // Going back makes room again.
    rig.views.GoBackToPreviousScreen();
    rig.views.PresentScreen(Note);
    QCOMPARE(rig.views.CurrentScreen(), Note);
}

void TestViewManager::GoingBackFromTheOnlyScreenShowsTheMainMenuAgain()
{
    Rig rig;
    QCOMPARE(rig.views.History().size(), 1);
    rig.views.GoBackToPreviousScreen();
    // Going back from the only entry still counts as one switch. It shows the main menu again and
    // leaves its entry in place.
    QCOMPARE(rig.counter.switches, 1);
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
    QVERIFY(rig.views.Screen(MainMenu)->isVisible());
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu}));
}

void TestViewManager::ResetWhileTheMainMenuShowsEmptiesTheHistory()
{
    Rig rig;
    // On the main menu a reset empties the history without a notification.
    rig.views.ResetScreens();
    QVERIFY(rig.views.History().isEmpty());
    QCOMPARE(rig.counter.switches, 0);

    // With an empty history, the first present becomes the only entry.
    rig.views.PresentScreen(Help);
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({Help}));
    // Nothing below the help screen: the main menu, and the history stays.
    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
    QVERIFY(rig.views.Screen(MainMenu)->isVisible());
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({Help}));

    // From elsewhere a reset switches to the main menu.
    rig.views.PresentScreen(Settings);
    rig.views.ResetScreens();
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu}));
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
}

void TestViewManager::ViewStackBuildsTheHistoryToGoBackThrough()
{
    Rig rig;
    rig.views.PresentScreen(Alignment);
    // Replaces the whole history, including the Alignment entry, and shows the last entry of the
    // stack.
    rig.views.SetViewStack({MainMenu, JobManager, TaskManager});
    QCOMPARE(rig.views.History(), QVector<TarvellScreen>({MainMenu, JobManager, TaskManager}));
    QCOMPARE(rig.views.CurrentScreen(), TaskManager);
    QVERIFY(rig.views.Screen(TaskManager)->isVisible());
    QVERIFY(rig.views.Screen(Alignment)->isHidden());
    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), JobManager);
    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
}

void TestViewManager::ViewStackMustStartAtTheMainMenu()
{
    Rig rig;
    rig.views.PresentScreen(Alignment);
    const Snapshot before(rig);
    DebugCapture debug;
    // This refusal is a debug line, not an exception; the snapshot shows nothing changed.
    rig.views.SetViewStack({JobManager, TaskManager});
    QCOMPARE(debug.Lines(), QStringList({"FIRST STACK ELEMENT NOT MAIN MENU, ABORTING"}));
    QVERIFY(Snapshot(rig) == before);
}

void TestViewManager::ShortViewStacksResetFirst_data()
{
    QTest::addColumn<QVector<TarvellScreen>>("stack");
    QTest::addColumn<QVector<TarvellScreen>>("history");
    QTest::addColumn<TarvellScreen>("current");
    QTest::newRow("empty") << QVector<TarvellScreen>() << QVector<TarvellScreen>({MainMenu})
                           << MainMenu;
    // Reset, then the main menu again on top of nothing: the history ends up empty, as
    // after a reset on the main menu.
    QTest::newRow("main menu alone")
        << QVector<TarvellScreen>({MainMenu}) << QVector<TarvellScreen>() << MainMenu;
    // Reset, then refused for its first entry: the main menu shows, from the reset.
    QTest::newRow("another screen alone")
        << QVector<TarvellScreen>({Note}) << QVector<TarvellScreen>({MainMenu}) << MainMenu;
}

void TestViewManager::ShortViewStacksResetFirst()
{
    QFETCH(QVector<TarvellScreen>, stack);
    QFETCH(QVector<TarvellScreen>, history);
    QFETCH(TarvellScreen, current);
    Rig rig;
    // Starting from Settings gives the reset that each row begins with a screen to switch away
    // from.
    rig.views.PresentScreen(Settings);
    rig.views.SetViewStack(stack);
    QCOMPARE(rig.views.History(), history);
    QCOMPARE(rig.views.CurrentScreen(), current);
    QVERIFY(rig.views.Screen(current)->isVisible());
}

void TestViewManager::ValuesWithoutAScreenAreRefusedBeforeAnyChange_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVector<int>>("values");
    QTest::newRow("present 20") << "present" << QVector<int>({20});
    QTest::newRow("present 21") << "present" << QVector<int>({21});
    QTest::newRow("present 38") << "present" << QVector<int>({38});
    QTest::newRow("present -1") << "present" << QVector<int>({-1});
    // Bad values sit last, in the middle, alone and first, so the whole stack must be checked
    // before anything changes.
    QTest::newRow("stack ending in 21") << "stack" << QVector<int>({0, 33, 21});
    QTest::newRow("stack through 20") << "stack" << QVector<int>({0, 20, 34});
    QTest::newRow("stack of 20 alone") << "stack" << QVector<int>({20});
    QTest::newRow("stack from 21") << "stack" << QVector<int>({21, 34});
    // 39 entries, each with a screen (the main menu, then value 1), one more than the 38-entry
    // history allows.
    QVector<int> tooLong(39, 1);
    tooLong[0] = 0;
    QTest::newRow("stack longer than the history") << "stack" << tooLong;
}

void TestViewManager::ValuesWithoutAScreenAreRefusedBeforeAnyChange()
{
    QFETCH(QString, call);
    QFETCH(QVector<int>, values);
    Rig rig;
    rig.views.PresentScreen(Alignment);
    const Snapshot before(rig);
    QVector<TarvellScreen> stack;
    for (int value : values)
        stack.append(static_cast<TarvellScreen>(value));

    const int code = CodeOf([&] {
        if (call == QLatin1String("present"))
            rig.views.PresentScreen(stack.first());
        else
            rig.views.SetViewStack(stack);
    });
    // Both PresentScreen and SetViewStack refuse by throwing 911, with the snapshot unchanged.
    QCOMPARE(code, 911);
    QVERIFY(Snapshot(rig) == before);

    // The history is sound afterwards.
    rig.views.GoBackToPreviousScreen();
    QCOMPARE(rig.views.CurrentScreen(), MainMenu);
}

void TestViewManager::RepaintRunsOneTickAndIgnoresValuesWithoutAScreen()
{
    Rig rig;
    QStringList log;
    TickRecorder recipient(QStringLiteral("tick"), &log);
    rig.views.SubscribeForAnimationTimerTicks(&recipient);
    // Values without a screen, including 40 beyond the table, are ignored without a tick or a
    // throw.
    rig.views.RepaintScreen(static_cast<TarvellScreen>(20));
    rig.views.RepaintScreen(static_cast<TarvellScreen>(21));
    rig.views.RepaintScreen(static_cast<TarvellScreen>(40));
    QVERIFY(log.isEmpty());
    rig.views.RepaintScreen(Alignment);
    // Repainting a real screen delivers exactly one tick to subscribers, which the recorder logs
    // as "tick 200".
    QCOMPARE(log, QStringList({"tick 200"}));
    rig.views.UnSubscribeFromAnimationTimerTicks(&recipient);
}

void TestViewManager::ScreenshotsOfTheScreenAreaAndOfTheWholeWindow()
{
    Rig rig;
    rig.views.PresentScreen(Settings);
    // Both images come back as raw pointers, and the unique_ptrs take ownership of them.
    std::unique_ptr<QImage> screen(rig.views.TakeScreenshot());
    std::unique_ptr<QImage> full(rig.views.TakeFullScreenshot());
    QVERIFY(screen && full);
    QCOMPARE(screen->size(), QSize(690, 480));
    QCOMPARE(full->size(), QSize(800, 480));
    // The screen area is the window right of the 110-pixel menu column.
    QCOMPARE(*screen, full->copy(110, 0, 690, 480));
    // A copy from the left edge differs, which shows the screen area really is offset from the
    // menu column.
    QVERIFY(*screen != full->copy(0, 0, 690, 480));
}

void TestViewManager::OneKeyboardAtATimeInTheLowerHalf()
{
    Rig rig;
    QVERIFY(!rig.views.VisibleKeyboard());
    IOnScreenKeyboard* numpad = rig.views.PresentOnScreenNumpad();
    QVERIFY(numpad);
    QCOMPARE(rig.views.VisibleKeyboard(), numpad);
    QVERIFY(qobject_cast<OnScreenNumpad*>(numpad->KeyboardWidget()));
    QVERIFY(numpad->KeyboardWidget()->isVisible());
    // Keyboards cover the lower half of the 800 by 480 window: y 240, height 240.
    QCOMPARE(numpad->KeyboardWidget()->geometry(), QRect(0, 240, 800, 240));

    // Presenting the second keyboard hides the first, and VisibleKeyboard reports only the latest.
    IOnScreenKeyboard* qwerty = rig.views.PresentOnScreenQwertyKeyboard();
    QVERIFY(qobject_cast<OnScreenQwertyKeyboard*>(qwerty->KeyboardWidget()));
    QVERIFY(numpad->KeyboardWidget()->isHidden());
    QVERIFY(qwerty->KeyboardWidget()->isVisible());
    QCOMPARE(qwerty->KeyboardWidget()->geometry(), QRect(0, 240, 800, 240));
    QCOMPARE(rig.views.VisibleKeyboard(), qwerty);

    // Both keyboards wear the instrument's key style.
    const QString style = QStringLiteral(
        "QPushButton{border:2px solid white;border-radius:8px;background-color:rgb(50,50,50);"
        "font:Arial;font-size:30px;color:white;}QPushButton:pressed{border:2px solid white;"
        "border-radius:8px;background-color:rgb(80,80,80);font:Arial;font-size:30px;"
        "color:rgb(255,255,255)}");
    QCOMPARE(qwerty->KeyboardWidget()->styleSheet(), style);
    QCOMPARE(numpad->KeyboardWidget()->styleSheet(), style);

    // A screen switch dismisses it.
    rig.views.PresentScreen(Note);
    QVERIFY(!rig.views.VisibleKeyboard());
    QVERIFY(qwerty->KeyboardWidget()->isHidden());
    // Dismissing when no keyboard is up is also called here, and must not throw.
    rig.views.DismissKeyboard();
}

void TestViewManager::LoweringAndRaisingTheKeyboards()
{
    Rig rig;
    QWidget* numpad = rig.views.PresentOnScreenNumpad()->KeyboardWidget();
    QWidget* qwerty = rig.views.PresentOnScreenQwertyKeyboard()->KeyboardWidget();
    // A live reference to the window's child list. Qt keeps children in stacking order and lower
    // and raise reorder it, so the indexes below are read after each call.
    const QObjectList& stacking = rig.views.Window()->children();
    QWidget* screen = rig.views.Screen(MainMenu);

    rig.views.LowerKeyboard();
    QVERIFY(rig.views.KeyboardLowered());
    QVERIFY(stacking.indexOf(numpad) < stacking.indexOf(screen));
    QVERIFY(stacking.indexOf(qwerty) < stacking.indexOf(screen));

    rig.views.RaiseKeyboard();
    QVERIFY(!rig.views.KeyboardLowered());
    QVERIFY(stacking.indexOf(numpad) > stacking.indexOf(screen));
    QVERIFY(stacking.indexOf(qwerty) > stacking.indexOf(screen));
}

void TestViewManager::ConstructSilencesTheKeyboardsAndShutdownClearsUp()
{
    GuiTestApplicationModel model;
    ViewManager views;
    model.viewManager = &views;
    // Construct with a null model throws 911, and the view manager can still be constructed with a
    // real model afterwards.
    QCOMPARE(CodeOf([&] { views.Construct(nullptr); }), 911);
    views.Construct(&model);
    QWidget* numpad = views.PresentOnScreenNumpad()->KeyboardWidget();
    QWidget* qwerty = views.PresentOnScreenQwertyKeyboard()->KeyboardWidget();
    QVERIFY(model.buzzer.silentWidgets.size() >= 2);
    // The two keyboards are the last two widgets silenced on the buzzer, qwerty before numpad.
    QCOMPARE(model.buzzer.silentWidgets.mid(model.buzzer.silentWidgets.size() - 2),
             QList<QObject*>({qwerty, numpad}));
    // Their keys give the valid tone (beside the buttons of the screens' system popups).
    int keys = 0;
    for (QObject* widget : model.buzzer.validWidgets) {
        if (widget->parent() == numpad || widget->parent() == qwerty)
            ++keys;
    }
    QVERIFY(keys > 0);

    views.Show();
    views.PresentScreen(Note);
    QStringList log;
    TickRecorder recipient(QStringLiteral("tick"), &log);
    views.SubscribeForAnimationTimerTicks(&recipient);
    // Shutdown after a present and with a live tick subscription still empties the history, hides
    // both keyboards, forgets the visible one and stops every timer the window registered.
    views.Shutdown();
    QVERIFY(views.History().isEmpty());
    QVERIFY(numpad->isHidden() && qwerty->isHidden());
    QVERIFY(!views.VisibleKeyboard());
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(views.Window()).isEmpty());
}

void TestViewManager::TickSubscriptionsGoToTheMainWindow()
{
    Rig rig;
    QStringList log;
    TickRecorder recipient(QStringLiteral("tick"), &log);
    // Subscribing through the model reaches the main window's timer, and ForceUpdateAnimationTimer
    // fires that timer once.
    rig.model.SubscribeForAnimationTimerTicks(&recipient);
    rig.views.Window()->ForceUpdateAnimationTimer();
    QCOMPARE(log, QStringList({"tick 200"}));
    // Both a null recipient and one that was never subscribed throw 911.
    QCOMPARE(CodeOf([&] { rig.views.SubscribeForAnimationTimerTicks(nullptr); }), 911);
    TickRecorder stranger(QStringLiteral("stranger"), &log);
    QCOMPARE(CodeOf([&] { rig.views.UnSubscribeFromAnimationTimerTicks(&stranger); }), 911);
    rig.model.UnSubscribeFromAnimationTimerTicks(&recipient);
}

namespace
{
// Shuts down as the application object does: the view manager, which owns the main
// window, is shut down and deleted.
class DeletingApplicationModel : public GuiTestApplicationModel
{
public:
    // Counts every request, but only the first one deletes the view manager; later ones find owned
    // null and return. viewManager is cleared before the delete, so the model never points at a
    // destroyed view manager.
    void ShutdownApplication() override
    {
        ++shutdownRequests;
        if (!owned)
            return;
        owned->Shutdown();
        viewManager = nullptr;
        delete owned;
        owned = nullptr;
    }
    ViewManager* owned = nullptr;
};
}

void TestViewManager::CloseRequestShutsDownOnceWithoutUsingTheDeletedWindow()
{
    DeletingApplicationModel model;
    model.owned = new ViewManager();
    model.viewManager = model.owned;
    model.owned->Construct(&model);
    model.owned->Show();
    // A guarded pointer, so the test can see the window being deleted without touching it.
    QPointer<MainWindow> window = model.owned->Window();

    // Closed twice. The window still exists after both closes and is gone only once pending events
    // run, by which time a single shutdown request has deleted the view manager.
    window->close();
    window->close();
    QVERIFY(window);
    QCoreApplication::processEvents();
    QVERIFY(!window);
    QVERIFY(!model.owned);
    QCOMPARE(model.shutdownRequests, 1);
}

TARVELL_GUI_TEST_MAIN(TestViewManager)
#include "tst_viewmanager.moc"
