/*
 * Tests the administrator screen (DebugScreen) and the password screen on the test model, plus one
 * run through a real ViewManager. AdminRig gives the model a REST server that logs into the same
 * QStringList the settings observers append to, so one comparison checks the order of saves and
 * server calls. PasswordRig types a code into the box and taps Accept, and the tests then read
 * back the recorded view-manager calls and command executions.
 */
#include "AdminPasswordScreen.h"
#include "DebugScreen.h"
#include "ViewManager.h"

#include "DebugCapture.h"
#include "GrabWidget.h"
#include "IIntegerSetting.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "PreferencesModel.h"
#include "ScriptedServiceModels.h"
#include "ServiceScreenRig.h"
#include "TarvellTest.h"
#include "TextPopupView.h"

#include <QLineEdit>
#include <QToolButton>

namespace
{
// Writes a line into a shared log whenever the watched model changes.
class NamedObserver : public IModelObserver
{
public:
    NamedObserver(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
    }
    // Appends only the name, not which model changed, so the log records order alone.
    void ModelDidChange(IObservableModel*) override { m_log->append(m_name); }

private:
    QString m_name;
    QStringList* m_log;
};

// The REST server's switch, written into the same log as the settings.
class LoggingRestServer : public RecordingRestServerModel
{
public:
    explicit LoggingRestServer(QStringList* log)
        : m_log(log)
    {
    }
    void Start() override
    {
        RecordingRestServerModel::Start();
        m_log->append(QStringLiteral("server start"));
    }
    void Stop() override
    {
        RecordingRestServerModel::Stop();
        m_log->append(QStringLiteral("server stop"));
    }

private:
    QStringList* m_log;
};

// Counts how often a widget is shown.
class ShowCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false lets the show go ahead. A show() on a widget that is already visible
        // sends no Show event, so the count tells how many times the widget actually appeared.
        return false;
    }
    int shows = 0;
};

// AdminRig lists this as its first base, so the log and server exist before ServiceScreenRig's
// constructor stores the server's address and constructs the screen.
struct AdminParts
{
    QStringList log;
    LoggingRestServer server{&log};
};

struct AdminRig : AdminParts, ServiceScreenRig<DebugScreen>
{
    // The lambda runs inside the ServiceScreenRig constructor; server is already valid there only
    // because AdminParts is an earlier base.
    AdminRig()
        : ServiceScreenRig([this](GuiTestApplicationModel& m) { m.restServerModel = &server; })
    {
    }
    QLineEdit* Edit(const char* name) const { return screen.findChild<QLineEdit*>(QLatin1String(name)); }
};

struct PasswordRig : ServiceScreenRig<AdminPasswordScreen>
{
    QLineEdit* Box() const { return screen.findChild<QLineEdit*>(QStringLiteral("PasswordTextBox")); }
    void Type(const QString& text)
    {
        Box()->clear();
        QTest::keyClicks(Box(), text);
    }
    void Accept() { QTest::mouseClick(Button("AcceptButton"), Qt::LeftButton); }
};
}

class TestAdminScreens : public QObject
{
    Q_OBJECT

private slots:
    void AdminShowsTheStoredValues();
    void TheSerialNumberCannotBeErased();
    void AdminSaveStoresDateSerialThenStartsTheServer();
    void AdminSaveNeedsAValidDate_data();
    void AdminSaveNeedsAValidDate();
    void SelfTestSwitchesPowerOffOffAndStopsTheServer();
    void AdminBackLandsOnTheMainMenu();
    void AccessCodes_data();
    void AccessCodes();
    void CodesCannotGrowPast24Characters();
};

void TestAdminScreens::AdminShowsTheStoredValues()
{
    AdminRig rig;
    // These values are set after the screen is constructed, so the test expects the screen to read
    // them when it appears.
    rig.model.preferences->GetCalibrationDateSetting()->SetValue(QStringLiteral("03/15/2017"));
    rig.model.preferences->GetSerialNumberSetting()->SetValue(4711);
    rig.Appear();
    QCOMPARE(rig.Edit("CalibrationEdit")->text(), QStringLiteral("03/15/2017"));
    QCOMPARE(rig.Edit("SerialNumberEdit")->text(), QStringLiteral("4711"));
    QVERIFY(rig.Edit("SerialNumberEdit")->isReadOnly());
    QVERIFY(rig.Button("SaveButton")->isEnabled());
    QCOMPARE(rig.Label("SNRValue")->text(), QStringLiteral("---"));
    QCOMPARE(rig.screen.ScreenTitle(), QStringLiteral("Administrator"));
    GrabWidget(&rig.screen, QStringLiteral("administrator"), true);
}

// The serial number is shown, not edited: no clear button on it, and a tap where one
// would sit leaves the number and Save as they were.
void TestAdminScreens::TheSerialNumberCannotBeErased()
{
    AdminRig rig;
    rig.model.preferences->GetSerialNumberSetting()->SetValue(4711);
    rig.Appear();
    QLineEdit* serial = rig.Edit("SerialNumberEdit");
    QVERIFY(serial && serial->isReadOnly());
    QCOMPARE(serial->text(), QStringLiteral("4711"));
    const QList<QToolButton*> buttons = serial->findChildren<QToolButton*>();
    // A read-only edit still owns exactly one tool button, its clear button, and that button must
    // be hidden.
    QCOMPARE(buttons.size(), 1);
    QVERIFY(!buttons.first()->isVisible());
    // The calibration date, which the technician edits, keeps its button.
    QToolButton* dateClear = rig.Edit("CalibrationEdit")->findChild<QToolButton*>();
    QVERIFY(dateClear && dateClear->isVisible());

    const QPoint buttonPlace = buttons.first()->geometry().center();
    // childAt skips the hidden button, so the click lands on whatever lies under that point, or on
    // the edit itself, in that widget's own coordinates.
    QWidget* under = serial->childAt(buttonPlace);
    QTest::mouseClick(under ? under : serial, Qt::LeftButton, Qt::NoModifier,
                      under ? under->mapFrom(serial, buttonPlace) : buttonPlace);
    // The tick lets any tick-driven controller react before the text and Save are checked.
    rig.Tick();
    QCOMPARE(serial->text(), QStringLiteral("4711"));
    QVERIFY(rig.Button("SaveButton")->isEnabled());
    GrabWidget(&rig.screen, QStringLiteral("administrator-serial-number"), true);
}

void TestAdminScreens::AdminSaveStoresDateSerialThenStartsTheServer()
{
    AdminRig rig;
    NamedObserver date(QStringLiteral("date"), &rig.log);
    NamedObserver serial(QStringLiteral("serial"), &rig.log);
    ITextSetting* dateSetting = rig.model.preferences->GetCalibrationDateSetting();
    IIntegerSetting* serialSetting = rig.model.preferences->GetSerialNumberSetting();
    dateSetting->SubscribeForChangeNotifications(&date);
    serialSetting->SubscribeForChangeNotifications(&serial);
    rig.Appear();
    rig.Edit("CalibrationEdit")->setText(QStringLiteral("12/31/2018"));
    QTest::mouseClick(rig.Button("SaveButton"), Qt::LeftButton);
    // Date, then serial, then server start: both settings are stored before the server starts.
    QCOMPARE(rig.log, QStringList({"date", "serial", "server start"}));
    QCOMPARE(dateSetting->GetValue(), QStringLiteral("12/31/2018"));
    // Save must be registered with the buzzer exactly once.
    QCOMPARE(rig.model.buzzer.validWidgets.count(rig.Button("SaveButton")), 1);
    dateSetting->UnSubscribeFromChangeNotifications(&date);
    serialSetting->UnSubscribeFromChangeNotifications(&serial);
}

void TestAdminScreens::AdminSaveNeedsAValidDate_data()
{
    QTest::addColumn<QString>("date");
    // The rejected forms are a date without leading zeros, a day that does not exist and a month
    // past 12.
    QTest::newRow("no leading zeros") << "1/1/2017";
    QTest::newRow("30 February") << "02/30/2017";
    QTest::newRow("month 13") << "13/01/2017";
}

void TestAdminScreens::AdminSaveNeedsAValidDate()
{
    QFETCH(QString, date);
    AdminRig rig;
    rig.Appear();
    rig.Edit("CalibrationEdit")->setText(date);
    QVERIFY(!rig.Button("SaveButton")->isEnabled());
    // A save request anyway stores nothing; the server starts as the button asks.
    QMetaObject::invokeMethod(&rig.screen, "SaveButtonPressed");
    // The stored date is still the test model's starting value.
    QCOMPARE(rig.model.preferences->GetCalibrationDateSetting()->GetValue(), QStringLiteral("01/01/2017"));
}

void TestAdminScreens::SelfTestSwitchesPowerOffOffAndStopsTheServer()
{
    AdminRig rig;
    rig.Appear();
    TextPopupView* popup = rig.screen.findChild<TextPopupView*>(QString(), Qt::FindDirectChildrenOnly);
    // The self-test notice is told apart from the screen's other popups by its geometry, and
    // exactly one popup may match.
    QList<TextPopupView*> popups;
    for (TextPopupView* candidate : rig.screen.findChildren<TextPopupView*>()) {
        if (candidate->geometry() == QRect(160, 91, 480, 92))
            popups.append(candidate);
    }
    QCOMPARE(popups.size(), 1);
    popup = popups.first();
    ShowCounter counter;
    popup->installEventFilter(&counter);
    QTest::mouseClick(rig.Button("SelfTestButton"), Qt::LeftButton);
    QTest::mouseClick(rig.Button("SelfTestButton"), Qt::LeftButton);
    // Two taps run command 34 twice and stop the server twice, yet the notice gets only one Show
    // event, because it stays visible between the taps.
    QCOMPARE(rig.commands[34].executions, 2);
    QCOMPARE(rig.log, QStringList({"server stop", "server stop"}));
    QVERIFY(popup->isVisible());
    QCOMPARE(counter.shows, 1);
    GrabWidget(&rig.screen, QStringLiteral("administrator-selftest"), true);
}

void TestAdminScreens::AdminBackLandsOnTheMainMenu()
{
    GuiTestApplicationModel model;
    ViewManager views;
    model.viewManager = &views;
    // The ViewManager serves as both the view manager and the tick provider.
    model.tickProvider = &views;
    views.Construct(&model);
    views.Show();
    auto* admin = static_cast<DebugScreen*>(views.Screen(Debug));
    QPushButton* back = admin->findChild<QPushButton*>(QStringLiteral("backButton"));
    // Many more visits than the history holds.
    for (int visit = 0; visit < 50; ++visit) {
        views.PresentScreen(Settings);
        views.PresentScreen(AdminPassword);
        views.PresentScreen(Debug);
        QCOMPARE(views.CurrentScreen(), Debug);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(views.CurrentScreen(), MainMenu);
    }
    // Back at the main menu stays there, and presenting still works afterwards, so the history did
    // not fill.
    views.GoBackToPreviousScreen();
    QCOMPARE(views.CurrentScreen(), MainMenu);
    views.PresentScreen(Settings);
    QCOMPARE(views.CurrentScreen(), Settings);
    views.Shutdown();
}

void TestAdminScreens::AccessCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("navigation");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("cleared");
    // The columns are the text typed, the view-manager calls expected, the one of commands 22 and
    // 44 expected to run (-1 for neither), and whether the box is emptied.
    QTest::newRow("administrator") << "$kqd-4719$" << QStringList({"PresentScreen 15"}) << -1 << true;
    QTest::newRow("demonstration") << "PLUX" << QStringList({"GoBackToPreviousScreen"}) << 22 << true;
    QTest::newRow("job manager") << "WEZ" << QStringList({"GoBackToPreviousScreen"}) << 44 << true;
    QTest::newRow("screenshot button") << "HZQ"
                                       << QStringList({"ShowTitleScreenshotButton", "GoBackToPreviousScreen"}) << -1
                                       << true;
    QTest::newRow("satellite logging") << "7BRU" << QStringList({"GoBackToPreviousScreen"}) << -1 << true;
    // Matching is exact: a change of case, a trailing blank or a prefix matches nothing, and the
    // text stays in the box.
    QTest::newRow("other case") << "$KQD-4719$" << QStringList() << -1 << false;
    QTest::newRow("trailing blank") << "$kqd-4719$ " << QStringList() << -1 << false;
    QTest::newRow("part of a code") << "PLU" << QStringList() << -1 << false;
}

void TestAdminScreens::AccessCodes()
{
    QFETCH(QString, code);
    QFETCH(QStringList, navigation);
    QFETCH(int, command);
    QFETCH(bool, cleared);
    PasswordRig rig;
    rig.Appear();
    rig.Type(code);
    rig.Accept();
    QCOMPARE(rig.views.calls, navigation);
    // Only commands 22 and 44 are checked: the row's command must run once and the other not at
    // all.
    for (int id : {22, 44})
        QCOMPARE(rig.commands[id].executions, id == command ? 1 : 0);
    // Satellite logging must be switched on for its own code and for no other.
    QCOMPARE(rig.model.gps.satelliteLogging, code == QLatin1String("7BRU"));
    QCOMPARE(rig.Box()->text(), cleared ? QString() : code);
    QCOMPARE(rig.model.buzzer.validWidgets.count(rig.Button("AcceptButton")), 1);
}

void TestAdminScreens::CodesCannotGrowPast24Characters()
{
    PasswordRig rig;
    rig.Appear();
    rig.Type(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Of the 26 letters typed, the box keeps the first 24.
    QCOMPARE(rig.Box()->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    GrabWidget(&rig.screen, QStringLiteral("password"), true);
    // Without the job screens' command the code only goes back.
    rig.model.commands.remove(44);
    rig.Type(QStringLiteral("WEZ"));
    rig.Accept();
    QCOMPARE(rig.views.calls, QStringList({"GoBackToPreviousScreen"}));
    // DebugCapture collects qDebug output so the exact warning for a null provider can be
    // compared.
    DebugCapture debug;
    rig.screen.SetAnimationTimerProvider(nullptr);
    QCOMPARE(debug.Lines(), QStringList({"Null animation timer provider in: Password"}));
}

TARVELL_GUI_TEST_MAIN(TestAdminScreens)
#include "tst_adminscreens.moc"
