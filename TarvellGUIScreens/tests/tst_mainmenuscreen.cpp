/*
 * Exercises MainMenuScreen on the test application model. The tests cover the layout and picture
 * as drawn, the command each button runs, the title and version label, the refusal of a null
 * model, and the log button that is tied to satellite logging and the logging preference. Rig puts
 * recording commands for six ids into the model before Construct, then sizes the menu to 800x480
 * and shows it, so every menu test starts from a built, visible screen. TheWholeWindowAtStart
 * instead builds the whole ViewManager shell and compares pixels of the composed window.
 */
#include "MainMenuScreen.h"
#include "MainWindow.h"
#include "ViewManager.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QPushButton>

namespace
{
// The main menu, constructed on the test kit with a recording command for every button.
struct Rig
{
    Rig()
        : menu(nullptr)
    {
        // The ids go into the model before Construct, so the screen is built with its commands
        // already in place.
        for (int id : {1, 2, 4, 6, 39, 49})
            model.commands.insert(id, &commands[id]);
        menu.resize(800, 480);
        menu.Construct(&model);
        menu.show();
    }

    // findChild searches all descendants by object name and returns null when nothing matches, so
    // a renamed widget fails at the caller's dereference.
    QPushButton* Button(const char* name) const { return menu.findChild<QPushButton*>(QLatin1String(name)); }
    QLabel* Label(const char* name) const { return menu.findChild<QLabel*>(QLatin1String(name)); }

    GuiTestApplicationModel model;
    // The array is indexed by command id, so its 52 entries cover ids up to 51; only the six
    // inserted in the constructor are reachable through the model.
    RecordingCommand commands[52];
    MainMenuScreen menu;
};
}

class TestMainMenuScreen : public QObject
{
    Q_OBJECT

private slots:
    void FormAsDrawn();
    void ButtonsRunTheirCommands_data();
    void ButtonsRunTheirCommands();
    void VersionAndTitle();
    void NeedsAnApplicationModel();
    void LogButtonOnlyWithSatelliteLogging();
    void LogButtonFollowsThePreference();
    void TheWholeWindowAtStart();
};

void TestMainMenuScreen::FormAsDrawn()
{
    Rig rig;
    QCOMPARE(rig.Button("AntennaAlignmentButton")->geometry(), QRect(177, 66, 250, 250));
    QCOMPARE(rig.Button("PointToPointAlignmentButton")->geometry(), QRect(476, 66, 250, 250));
    QCOMPARE(rig.Button("SettingsButton")->geometry(), QRect(15, 376, 82, 82));
    QCOMPARE(rig.Button("LogButton")->geometry(), QRect(360, 380, 171, 51));
    QCOMPARE(rig.Label("JobManagerLabel")->text(), QStringLiteral("Job Manager"));
    QCOMPARE(rig.Label("PointToPointAlignmentLabel")->text(), QStringLiteral("Microwave Alignment"));
    QVERIFY(!rig.Button("AntennaAlignmentButton")->icon().isNull());
    QVERIFY(!rig.Button("ViewReportsButton")->icon().isNull());

    // The grab is taken after the constructor's show, so the pixel checks see the screen as
    // rendered at 800x480.
    const QImage picture = GrabWidget(&rig.menu, QStringLiteral("mainmenu"), true);
    // The blue of the screen, and the darker column on the left.
    QCOMPARE(picture.pixelColor(790, 10), QColor(55, 96, 146));
    const QColor column = picture.pixelColor(5, 10);
    // The column only has to be darker than the screen's (55, 96, 146) in red and blue, not an
    // exact colour.
    QVERIFY(column.red() < 55 && column.blue() < 146);
    // No popup shows.
    for (QWidget* child : rig.menu.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Direct children are matched by their geometry, so any child lying exactly on either
        // rectangle must be hidden.
        if (child->geometry() == QRect(208, 171, 384, 92) || child->geometry() == QRect(112, 125, 576, 184))
            QVERIFY(!child->isVisible());
    }
}

void TestMainMenuScreen::ButtonsRunTheirCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("command");
    // Each row pairs a button's object name with the command id it must run; id 49 has no row
    // because LogButtonFollowsThePreference covers it.
    QTest::newRow("antenna alignment") << "AntennaAlignmentButton" << 1;
    QTest::newRow("microwave alignment") << "PointToPointAlignmentButton" << 2;
    QTest::newRow("reports") << "ViewReportsButton" << 4;
    QTest::newRow("settings") << "SettingsButton" << 6;
    QTest::newRow("job manager") << "JobManagerButton" << 39;
}

void TestMainMenuScreen::ButtonsRunTheirCommands()
{
    QFETCH(QString, button);
    QFETCH(int, command);
    Rig rig;
    QTest::mousePress(rig.menu.findChild<QPushButton*>(button), Qt::LeftButton);
    // Every other inserted command must stay at zero; for the reports row, commands[4] must show
    // one execution and ids 1, 2, 6, 39 and 49 must show none.
    for (int id : {1, 2, 4, 6, 39, 49})
        QCOMPARE(rig.commands[id].executions, id == command ? 1 : 0);
    // The press also gives exactly one valid beep through the model's buzzer.
    QCOMPARE(rig.model.buzzer.validBeeps, 1);
}

void TestMainMenuScreen::VersionAndTitle()
{
    Rig rig;
    QCOMPARE(rig.menu.ScreenTitle(), QStringLiteral("Tarvell"));
    QVERIFY(rig.Label("VersionLabel")->text().startsWith(QStringLiteral("Version 2.12.15")));
    // DebugCapture starts collecting here, so only the line written for the null provider is
    // compared.
    DebugCapture debug;
    rig.menu.SetAnimationTimerProvider(nullptr);
    QCOMPARE(debug.Lines(), QStringList({"Null animation provider given to Tarvell"}));
}

void TestMainMenuScreen::NeedsAnApplicationModel()
{
    // code starts at 0, so a Construct that returns without throwing fails the comparison with
    // 911.
    MainMenuScreen menu(nullptr);
    int code = 0;
    try {
        menu.Construct(nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

void TestMainMenuScreen::LogButtonOnlyWithSatelliteLogging()
{
    Rig rig;
    QPushButton* log = rig.Button("LogButton");
    // The log button follows model.gps.satelliteLogging only when ScreenWillAppear runs, so the
    // flag is set and the screen is shown again before the check.
    rig.menu.ScreenWillAppear(&rig.model);
    QVERIFY(log->isHidden());
    rig.model.gps.satelliteLogging = true;
    rig.menu.ScreenWillAppear(&rig.model);
    QVERIFY(log->isVisible());
    QCOMPARE(log->text(), QStringLiteral("Start Logging"));
    GrabWidget(&rig.menu, QStringLiteral("mainmenu-logging"), true);
}

void TestMainMenuScreen::LogButtonFollowsThePreference()
{
    Rig rig;
    rig.model.gps.satelliteLogging = true;
    rig.menu.ScreenWillAppear(&rig.model);
    QPushButton* log = rig.Button("LogButton");
    IBooleanSetting* logging = rig.model.preferences->GetLoggingEnabledSetting();
    // A press turns the logging preference on and switches the button to "Stop Logging" on red.
    QTest::mousePress(log, Qt::LeftButton);
    QCOMPARE(log->text(), QStringLiteral("Stop Logging"));
    QCOMPARE(log->palette().color(QPalette::Active, QPalette::Button), QColor(Qt::red));
    QVERIFY(logging->GetValue());
    // The command only stands for the press.
    QCOMPARE(rig.commands[49].executions, 0);

    // Still on: the check leaves it.
    rig.menu.CheckLogging();
    QCOMPARE(log->text(), QStringLiteral("Stop Logging"));
    // Switched off elsewhere: the next check puts the button back.
    logging->SetValue(false);
    // CheckLogging reads the preference; once it is off, the button goes back to "Start Logging"
    // on green.
    rig.menu.CheckLogging();
    QCOMPARE(log->text(), QStringLiteral("Start Logging"));
    QCOMPARE(log->palette().color(QPalette::Active, QPalette::Button), QColor(Qt::green));
    QVERIFY(!logging->GetValue());

    // After the shutdown the check does nothing.
    QTest::mousePress(log, Qt::LeftButton);
    logging->SetValue(false);
    // After Shutdown, CheckLogging leaves the button at "Stop Logging" even though the preference
    // was just switched off.
    rig.menu.Shutdown();
    rig.menu.CheckLogging();
    QCOMPARE(log->text(), QStringLiteral("Stop Logging"));
}

void TestMainMenuScreen::TheWholeWindowAtStart()
{
    // The shell as the program shows it: the title bar over the main menu, nothing up.
    GuiTestApplicationModel model;
    // The ViewManager acts as both the view manager and the tick provider, and it builds and shows
    // the main window that is grabbed below.
    ViewManager views;
    model.viewManager = &views;
    model.tickProvider = &views;
    views.Construct(&model);
    views.Show();
    model.battery.Report(76, false, false);
    // A forced timer pass runs before the grab, so the picture is taken after one tick.
    views.Window()->ForceUpdateAnimationTimer();
    const QImage picture = GrabWidget(views.Window(), QStringLiteral("window"), true);
    // The shell window has the same fixed 800x480 as the menu alone.
    QCOMPARE(picture.size(), QSize(800, 480));
    // The title bar's light strip over the menu's blue.
    QCOMPARE(picture.pixelColor(400, 3), QColor(240, 240, 240));
    QCOMPARE(picture.pixelColor(790, 100), QColor(55, 96, 146));
    // The transparent icon buttons of the column show the column through them.
    QCOMPARE(picture.pixelColor(20, 60), picture.pixelColor(5, 60));
    views.Shutdown();
}

TARVELL_GUI_TEST_MAIN(TestMainMenuScreen)
#include "tst_mainmenuscreen.moc"
