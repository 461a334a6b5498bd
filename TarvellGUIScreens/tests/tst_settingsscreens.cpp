/*
 * Qt Test cases for the settings screens, run inside the real ViewManager over the test kit's
 * GuiTestApplicationModel, that drive widgets by mouse and keyboard and check stored preferences,
 * beeps, geometry and drawn pixels. Shell registers a NavigationCommand for each navigation
 * command id, so that buttons move between screens through the view manager. It then constructs
 * and shows the views, and it runs the animation tick by hand so that each test chooses when
 * screens catch up with their settings. WriteCounter subscribes to observable settings and counts
 * their notifications, which shows whether a step stored anything. Most tests open a screen from
 * the menu, act on a widget, tick, and compare.
 */
#include "AlignerSettingsScreen.h"
#include "AlignmentSettings.h"
#include "CameraSettingsScreen.h"
#include "DisplaySettingsScreen.h"
#include "MainWindow.h"
#include "ViewManager.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"
#include "IIntegerSetting.h"
#include "INumericSetting.h"
#include "ITextSetting.h"
#include "IULongSetting.h"
#include "LineEditViewController.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "SettingsScreen.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <memory>

namespace
{
// A navigation command as the application has it: presents its screen through the view
// manager, or goes back.
class NavigationCommand : public RecordingCommand
{
public:
    // Neither pointer is owned. A negative screen number means "go back" rather than a screen to
    // present.
    NavigationCommand(IViewManager* views, int screen)
        : m_views(views)
        , m_screen(screen)
    {
    }
    void Execute() override
    {
        // Counts the execution through the base first, so tests can check how many times a button
        // ran its command whatever the navigation does.
        RecordingCommand::Execute();
        // The table in Shell gives -1 only for GoBackToPreviousScreen.
        if (m_screen < 0)
            m_views->GoBackToPreviousScreen();
        else
            m_views->PresentScreen(static_cast<TarvellScreen>(m_screen));
    }

private:
    IViewManager* m_views;
    int m_screen;
};

// Counts the change notifications of the settings it watches: every store notifies.
class WriteCounter : public IModelObserver
{
public:
    // Unsubscribes from every watched model so that none calls back into a destroyed counter. The
    // watched models must therefore still be alive here, which is why the tests declare a counter
    // after the Shell that owns the settings.
    ~WriteCounter()
    {
        for (IObservableModel* model : qAsConst(m_models))
            model->UnSubscribeFromChangeNotifications(this);
    }
    void Watch(IObservableModel* model)
    {
        // Subscribes and remembers the model in the same step, so the destructor undoes exactly
        // the subscriptions made here.
        model->SubscribeForChangeNotifications(this);
        m_models.append(model);
    }
    // Any notification counts, whatever the value. Storing an unchanged value therefore still adds
    // one.
    void ModelDidChange(IObservableModel*) override { ++writes; }
    int writes = 0;

private:
    QList<IObservableModel*> m_models;
};

// The real view manager with every screen, on the test kit's model, with the navigation
// commands that the settings screens use; the tick is run by hand.
struct Shell
{
    Shell()
    {
        // The view manager serves both as the model's view manager and as its tick provider.
        model.viewManager = &views;
        model.tickProvider = &views;
        // Pairs each command id with the screen it presents; -1 marks the command that goes back.
        const std::pair<int, int> navigation[] = {
            {GoBackToPreviousScreen, -1}, {ShowSettingsScreen, Settings},
            {ShowDisplaySettingsScreen, DisplaySettings}, {ShowSatelliteSettingsScreen, SatelliteSettings},
            {ShowAlignerSettingsScreen, AlignerSettings}, {ShowPreferencesScreen, Preferences},
            {ShowHeightSettingsScreen, HeightSettings}, {ShowFactoryResetScreen, FactoryReset},
            {ShowBluetoothSettingsScreen, Bluetooth}, {ShowTimeZoneScreen, TimeZone},
            {ShowFirmwareUpgradeScreen, FirmwareUpgrade}, {ShowCalibrationSelectScreen, CalibrationSelect},
            {ShowTechIdEntryScreen, TechIdEntry}};
        // The map owns each command, and the model's command table gets a non-owning pointer to
        // the same object.
        for (const auto& entry : navigation) {
            commands[entry.first] = std::make_unique<NavigationCommand>(&views, entry.second);
            model.commands.insert(entry.first, commands[entry.first].get());
        }
        // Constructed only after the commands are in the model, so the screens built on it find
        // them.
        views.Construct(&model);
        views.Show();
        // One tick so that the freshly shown screens start from the model's current values.
        Tick();
    }
    // Shuts the views down before the members are destroyed.
    ~Shell() { views.Shutdown(); }

    // Forces the main window's animation timer once instead of waiting for it, so a test decides
    // exactly when screens refresh.
    void Tick() { views.Window()->ForceUpdateAnimationTimer(); }
    // Presents the screen from the settings menu, as the technician reaches it.
    IScreen* Open(TarvellScreen screen)
    {
        // Always passes through the settings menu first, so going back from the opened screen
        // lands on the menu, as it does for the technician. Settings itself is not presented
        // twice.
        views.PresentScreen(Settings);
        if (screen != Settings)
            views.PresentScreen(screen);
        Tick();
        // Returns the screen object whether or not the tick changed anything on it.
        return views.Screen(screen);
    }
    template <class T>
    T* Child(TarvellScreen screen, const QString& name)
    {
        // findChild matches the object name anywhere beneath the screen, not only among direct
        // children.
        T* child = views.Screen(screen)->findChild<T*>(name);
        // qFatal ends the whole run with the missing name and screen number, instead of failing
        // later on a null pointer.
        if (!child)
            qFatal("no %s on screen %d", qPrintable(name), int(screen));
        return child;
    }
    QPushButton* Button(TarvellScreen screen, const QString& name) { return Child<QPushButton>(screen, name); }
    QRadioButton* Radio(TarvellScreen screen, const QString& text)
    {
        // The first radio button whose visible text matches is returned.
        for (QRadioButton* radio : views.Screen(screen)->findChildren<QRadioButton*>()) {
            if (radio->text() == text)
                return radio;
        }
        qFatal("no radio button %s", qPrintable(text));
        // qFatal does not return; the return only completes the function.
        return nullptr;
    }
    QList<QRadioButton*> Radios(TarvellScreen screen, const QStringList& texts)
    {
        QList<QRadioButton*> radios;
        for (const QString& text : texts)
            radios.append(Radio(screen, text));
        return radios;
    }
    PreferencesModel* UserPreferences() { return model.preferences.get(); }
    // The numeric key of the setting's current value, as AssignValueWithKey takes it.
    unsigned int CurrentKey(IEnumeratedSetting* setting) { return setting->GetCurrentValue()->KeyValue(); }
    // Taps the list row with that text where the technician sees it.
    void Tap(QListWidget* list, const QString& text)
    {
        // QVERIFY failing here returns from Tap only: the test is marked failed but its own code
        // carries on.
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        QVERIFY(items.size() == 1);
        // Scrolls first so the row lies inside the viewport and the click lands on it rather than
        // on a hidden position.
        list->scrollToItem(items.first());
        // The row's rectangle is in viewport coordinates, so the click goes to the viewport, at
        // the rectangle's centre.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(items.first()).center());
    }

    // Declared in this order so that the screens go before the commands they hold, and
    // both before the model.
    GuiTestApplicationModel model;
    // Keyed by command id. Owning the commands here keeps them alive for as long as the model's
    // table points to them.
    std::map<int, std::unique_ptr<NavigationCommand>> commands;
    ViewManager views;
};

// The degree sign that the screens append to threshold values.
const QString kDegree = QString::fromUtf8("\u00b0");
}

class TestSettingsScreens : public QObject
{
    Q_OBJECT

private slots:
    void MenuOpensEachSettingsScreen_data();
    void MenuOpensEachSettingsScreen();
    void AlignmentValuesOpenTheThresholdEntry();
    void AlignmentShowsAndStoresItsSettings();
    void AlignmentOffsetRedrawsTheOrientation();
    void ThresholdEntryThroughTheScreens_data();
    void ThresholdEntryThroughTheScreens();
    void OptionsActAtOnce();
    void OptionsHeader_data();
    void OptionsHeader();
    void TimeZoneRowAndPaging();
    void SatelliteListsAndArrows();
    void PowerSliderAndShutOffRow();
    void HeightFollowsTheSettingWhileHidden();
    void IdleTicksChangeNothing();
    void ShutdownTakesTheControllersOffTheTick();
    void ScreensAsDrawn();
    void CameraScreenWithoutAModel();
};

void TestSettingsScreens::MenuOpensEachSettingsScreen_data()
{
    // Each row names the menu button, the screen it should open, and that screen's back button,
    // whose object name differs in case between screens.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("back");
    QTest::newRow("power") << "PowerButton" << int(DisplaySettings) << "backButton";
    QTest::newRow("satellite") << "SatelliteButton" << int(SatelliteSettings) << "backButton";
    QTest::newRow("alignment") << "AlignerSettingsButton" << int(AlignerSettings) << "backButton";
    QTest::newRow("options") << "PreferencesButton" << int(Preferences) << "backButton";
    QTest::newRow("height") << "HeightButton" << int(HeightSettings) << "BackButton";
    QTest::newRow("factory reset") << "FactoryResetButton" << int(FactoryReset) << "BackButton";
    QTest::newRow("bluetooth") << "BluetootButton" << int(Bluetooth) << "BackButton";
}

void TestSettingsScreens::MenuOpensEachSettingsScreen()
{
    QFETCH(QString, button);
    QFETCH(int, screen);
    QFETCH(QString, back);
    Shell shell;
    shell.Open(Settings);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Settings"));
    // Zeroed so only the presses in this test are counted.
    shell.model.buzzer.validBeeps = 0;
    QTest::mousePress(shell.Button(Settings, button), Qt::LeftButton);
    QCOMPARE(int(shell.views.CurrentScreen()), screen);
    // One press, one beep.
    QCOMPARE(shell.model.buzzer.validBeeps, 1);

    // The opened screen's own back button returns to the menu with a second beep.
    QTest::mousePress(shell.Button(TarvellScreen(screen), back), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), Settings);
    QCOMPARE(shell.model.buzzer.validBeeps, 2);
    // And the menu's own back button to where it came from.
    QTest::mousePress(shell.Button(Settings, "backButton"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), MainMenu);
}

void TestSettingsScreens::AlignmentValuesOpenTheThresholdEntry()
{
    Shell shell;
    shell.Open(AlignerSettings);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Alignment Settings"));
    shell.model.buzzer.validBeeps = 0;
    // The caption label beside the value is not a door: it neither navigates nor beeps.
    QTest::mousePress(shell.Child<QLabel>(AlignerSettings, "TiltThresholdLabel"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), AlignerSettings);
    QCOMPARE(shell.model.buzzer.validBeeps, 0);

    // The values beep from the screen, together with opening the entry, not from the
    // buzzer's filter.
    for (const char* name : {"AzimuthValue", "TiltValue", "RollValue"})
        QVERIFY(shell.model.buzzer.silentWidgets.contains(shell.Child<QLabel>(AlignerSettings, name)));
    // Pressing a value opens the threshold entry with exactly one beep.
    QTest::mousePress(shell.Child<QLabel>(AlignerSettings, "TiltValue"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), AlignerThreshold);
    QCOMPARE(shell.model.buzzer.validBeeps, 1);
    // The press goes on to the label.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // eventFilter returning false means the press is not consumed. The current screen stays the
    // threshold entry.
    QVERIFY(!shell.views.Screen(AlignerSettings)->eventFilter(shell.Child<QLabel>(AlignerSettings, "RollValue"), &press));
    QCOMPARE(shell.views.CurrentScreen(), AlignerThreshold);
    // Cancel goes back without storing.
    WriteCounter writes;
    // Watches only the azimuth threshold; a stored entry would notify it even if unchanged.
    writes.Watch(shell.UserPreferences()->GetAzimuthThresholdSetting());
    QTest::mousePress(shell.Button(AlignerThreshold, "RejectButton"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), AlignerSettings);
    QCOMPARE(writes.writes, 0);
}

void TestSettingsScreens::AlignmentShowsAndStoresItsSettings()
{
    Shell shell;
    shell.Open(AlignerSettings);
    PreferencesModel* preferences = shell.UserPreferences();
    auto value = [&shell](const char* name) { return shell.Child<QLabel>(AlignerSettings, name)->text(); };
    // Defaults: azimuth and roll show as whole degrees, tilt with one decimal.
    QCOMPARE(value("AzimuthValue"), "1" + kDegree);
    QCOMPARE(value("TiltValue"), "1.0" + kDegree);
    preferences->GetAzimuthThresholdSetting()->SetValue(3);
    preferences->GetTiltThresholdSetting()->SetValue(0.5);
    preferences->GetRollThresholdSetting()->SetValue(1);
    // The labels refresh only on a tick, not at SetValue.
    shell.Tick();
    QCOMPARE(value("AzimuthValue"), "3" + kDegree);
    QCOMPARE(value("TiltValue"), "0.5" + kDegree);
    QCOMPARE(value("RollValue"), "1" + kDegree);

    // The switches show their defaults and store at once.
    const std::pair<const char*, IBooleanSetting*> switches[] = {
        {"AzimuthEnableButton", preferences->GetAzimuthIndicatorEnabledSetting()},
        {"TiltEnableButton", preferences->GetTiltIndicatorEnabledSetting()},
        {"TiltInvertButton", preferences->GetTiltDisplayInvertedSetting()},
        {"RollEnableButton", preferences->GetRollIndicatorEnabledSetting()}};
    // Each switch starts as its setting, and one click flips the setting with one beep.
    for (const auto& entry : switches) {
        QPushButton* button = shell.Button(AlignerSettings, entry.first);
        const bool before = entry.second->GetValue();
        QCOMPARE(button->isChecked(), before);
        shell.model.buzzer.validBeeps = 0;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(entry.second->GetValue(), !before);
        QCOMPARE(shell.model.buzzer.validBeeps, 1);
    }

    QPushButton* precision = shell.Button(AlignerSettings, "RollPrecisionButton");
    IULongSetting* rollPrecision = preferences->GetRollPrecisionSetting();
    // Roll precision starts at 0, shown off. A click stores 1 and the next stores 0 again.
    QVERIFY(!precision->isChecked());
    QTest::mouseClick(precision, Qt::LeftButton);
    QCOMPARE(rollPrecision->GetValue(), 1ul);
    QTest::mouseClick(precision, Qt::LeftButton);
    QCOMPARE(rollPrecision->GetValue(), 0ul);
    // A value that is neither on nor off shows the switch off.
    rollPrecision->SetValue(1);
    shell.Tick();
    QVERIFY(precision->isChecked());
    // For example 2 is neither 0 nor 1, and the tick shows the switch unchecked.
    rollPrecision->SetValue(2);
    shell.Tick();
    QVERIFY(!precision->isChecked());

    // A job's thresholds put in force while the screen is hidden show on the next tick,
    // and so do the technician's own when they are put back.
    QTest::mousePress(shell.Button(AlignerSettings, "backButton"), Qt::LeftButton);
    AlignmentSettings job;
    job.AzimuthThreshold()->SetValue(5.0);
    job.TiltThreshold()->SetValue(0.2);
    // Puts the job's 5 and 0.2 in force; restoring later brings back the technician's 3 and 0.5
    // set above.
    preferences->ApplyAlignmentSettings(&job);
    shell.Tick();
    // The hidden screen's labels still follow on the tick.
    QCOMPARE(value("AzimuthValue"), "5" + kDegree);
    QCOMPARE(value("TiltValue"), "0.2" + kDegree);
    preferences->RestoreAlignmentSettings();
    shell.Tick();
    QCOMPARE(value("AzimuthValue"), "3" + kDegree);
    QCOMPARE(value("TiltValue"), "0.5" + kDegree);
}

void TestSettingsScreens::AlignmentOffsetRedrawsTheOrientation()
{
    Shell shell;
    shell.Open(AlignerSettings);
    // The six offsets as the radio buttons spell them, in left-to-right order.
    const QStringList offsets = {"-180 \u00b0", "-90 \u00b0", "-45 \u00b0", "None", "45 \u00b0", "+90 \u00b0"};
    const QList<QRadioButton*> row = shell.Radios(AlignerSettings, offsets);
    // Six cells 105 wide from x = 131 on y = 412. For example i = 4, the "45 °" button, starts at
    // 131 + 420 = 551.
    for (int i = 0; i < row.size(); ++i)
        QCOMPARE(row.at(i)->geometry(), QRect(131 + 105 * i, 412, 105, 45));
    // "None" is checked by default.
    QVERIFY(shell.Radio(AlignerSettings, "None")->isChecked());

    IEnumeratedSetting* offset = shell.UserPreferences()->GetAzimuthOffsetSetting();
    WriteCounter redraws;
    // The orientation model's notifications stand for redraws of the orientation.
    redraws.Watch(&shell.model.orientation.orientation);
    shell.model.buzzer.validBeeps = 0;
    // Collects debug output from here on, so only the click's messages are counted.
    DebugCapture debug;
    QTest::mouseClick(shell.Radio(AlignerSettings, offsets[4]), Qt::LeftButton);
    QCOMPARE(offset->GetCurrentValue()->DisplayName(), offsets[4]);
    QCOMPARE(shell.model.buzzer.validBeeps, 1);
    // One click gives one store notification message, one beep and one orientation redraw.
    QCOMPARE(debug.Count("Notifying observers"), 1);
    QCOMPARE(redraws.writes, 1);

    // Left, something else checked by hand, and back: the stored offset shows again.
    QTest::mousePress(shell.Button(AlignerSettings, "backButton"), Qt::LeftButton);
    // Checked by hand on the hidden screen, without touching the setting.
    shell.Radio(AlignerSettings, offsets[0])->setChecked(true);
    QTest::mousePress(shell.Button(Settings, "AlignerSettingsButton"), Qt::LeftButton);
    // Presenting again alone does not restore the row; the tick that follows does.
    QVERIFY(!shell.Radio(AlignerSettings, offsets[4])->isChecked());
    shell.Tick();
    QVERIFY(shell.Radio(AlignerSettings, offsets[4])->isChecked());
}

void TestSettingsScreens::ThresholdEntryThroughTheScreens_data()
{
    // stored is put into the three thresholds beforehand, shown is what the fields show, typed
    // replaces fields where not empty, and acceptable is the accept button's state. storedAfter
    // and values are the thresholds and labels afterwards.
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QList<double>>("storedAfter");
    QTest::addColumn<QStringList>("values");
    const QString d = kDegree;
    QTest::newRow("defaults accepted unchanged")
        << QList<double>{1, 1, 1} << QStringList{"1", "1.0", "1"} << QStringList{} << true
        << QList<double>{1, 1, 1} << QStringList{"1" + d, "1.0" + d, "1" + d};
    QTest::newRow("azimuth 3, tilt 2.5")
        << QList<double>{1, 1, 1} << QStringList{"1", "1.0", "1"} << QStringList{"3", "2.5", ""} << true
        << QList<double>{3, 2.5, 1} << QStringList{"3" + d, "2.5" + d, "1" + d};
    // A stored 2.9 azimuth is shown as "2", and accepting unchanged stores that 2.
    QTest::newRow("stored fraction cut off")
        << QList<double>{2.9, 1, 1} << QStringList{"2", "1.0", "1"} << QStringList{} << true
        << QList<double>{2, 1, 1} << QStringList{"2" + d, "1.0" + d, "1" + d};
    // A stored roll of 25 already disables accept, with nothing typed.
    QTest::newRow("stored roll 25 refused")
        << QList<double>{1, 1, 25} << QStringList{"1", "1.0", "25"} << QStringList{} << false
        << QList<double>{1, 1, 25} << QStringList{"1" + d, "1.0" + d, "25" + d};
    // 20 and 0 are accepted; 21 in the next row is not.
    QTest::newRow("20 and 0 at the ends")
        << QList<double>{1, 1, 1} << QStringList{"1", "1.0", "1"} << QStringList{"20", "0.0", "0"} << true
        << QList<double>{20, 0, 0} << QStringList{"20" + d, "0.0" + d, "0" + d};
    QTest::newRow("azimuth 21 refused")
        << QList<double>{1, 1, 1} << QStringList{"1", "1.0", "1"} << QStringList{"21", "", ""} << false
        << QList<double>{1, 1, 1} << QStringList{"1" + d, "1.0" + d, "1" + d};
}

void TestSettingsScreens::ThresholdEntryThroughTheScreens()
{
    QFETCH(QList<double>, stored);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, typed);
    QFETCH(bool, acceptable);
    QFETCH(QList<double>, storedAfter);
    QFETCH(QStringList, values);
    Shell shell;
    PreferencesModel* preferences = shell.UserPreferences();
    INumericSetting* thresholds[] = {preferences->GetAzimuthThresholdSetting(), preferences->GetTiltThresholdSetting(),
                                     preferences->GetRollThresholdSetting()};
    // Set before the screen opens, so the fields start from these values.
    for (int i = 0; i < 3; ++i)
        thresholds[i]->SetValue(stored[i]);
    // Activates the window and waits for it, so focus and key clicks reach the line edits.
    QApplication::setActiveWindow(shell.views.Window());
    QVERIFY(QTest::qWaitForWindowActive(shell.views.Window()));
    shell.Open(AlignerSettings);
    QTest::mousePress(shell.Child<QLabel>(AlignerSettings, "AzimuthValue"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), AlignerThreshold);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Orientation Thresholds"));
    // The keypad comes up on the azimuth.
    QVERIFY(shell.views.VisibleKeyboard());

    const char* fields[] = {"AzimuthEdit", "TiltEdit", "RollEdit"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shell.Child<QLineEdit>(AlignerThreshold, fields[i])->text(), shown[i]);
    // An empty entry leaves that field as shown; otherwise the field is cleared and typed into key
    // by key.
    for (int i = 0; i < typed.size(); ++i) {
        if (typed[i].isEmpty())
            continue;
        QLineEdit* field = shell.Child<QLineEdit>(AlignerThreshold, fields[i]);
        field->clear();
        QTest::keyClicks(field, typed[i]);
    }
    QPushButton* accept = shell.Button(AlignerThreshold, "AcceptButton");
    QCOMPARE(accept->isEnabled(), acceptable);
    // A picture only when the typing itself made the entry refused.
    if (!acceptable && !typed.isEmpty())
        GrabWidget(shell.views.Window(), "threshold-entry-keypad-refused", true);
    if (!acceptable) {
        // Pressed anyway: nothing stored, back all the same.
        QMetaObject::invokeMethod(shell.views.Screen(AlignerThreshold), "AcceptButtonPressed");
    } else {
        WriteCounter writes;
        for (INumericSetting* threshold : thresholds)
            writes.Watch(threshold);
        QTest::mousePress(accept, Qt::LeftButton);
        // Accepting stores all three thresholds, changed or not, so three notifications come in.
        QCOMPARE(writes.writes, 3);
    }
    // Refused or accepted, the entry returns to the alignment screen.
    QCOMPARE(shell.views.CurrentScreen(), AlignerSettings);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(thresholds[i]->GetValue(), storedAfter[i]);
    // The labels show the stored values only after a tick.
    shell.Tick();
    const char* labels[] = {"AzimuthValue", "TiltValue", "RollValue"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shell.Child<QLabel>(AlignerSettings, labels[i])->text(), values[i]);
}

void TestSettingsScreens::OptionsActAtOnce()
{
    Shell shell;
    shell.Open(Preferences);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Options"));
    IEnumeratedSetting* units = shell.UserPreferences()->GetDistanceUnitsSetting();
    const QList<QRadioButton*> unitRow = shell.Radios(Preferences, {"Meters (m)", "Feet (ft)"});
    const QList<QRadioButton*> dateRow = shell.Radios(Preferences, {"DD/MM/YY", "MM/DD/YY"});
    for (int i = 0; i < 2; ++i) {
        // Two cells 236 wide from x = 288; the units row at y = 126, the date row at y = 191.
        QCOMPARE(unitRow.at(i)->geometry(), QRect(288 + 236 * i, 126, 236, 45));
        QCOMPARE(dateRow.at(i)->geometry(), QRect(288 + 236 * i, 191, 236, 45));
    }
    // The second choice of each row, feet and MM/DD/YY, is the default.
    QVERIFY(unitRow.at(1)->isChecked());
    QVERIFY(dateRow.at(1)->isChecked());

    QTest::mouseClick(unitRow.at(0), Qt::LeftButton);
    QCOMPARE(units->GetCurrentValue()->DisplayName(), QStringLiteral("Meters (m)"));
    // The row shows the stored choice after the tick.
    shell.Tick();
    QVERIFY(unitRow.at(0)->isChecked());
    QVERIFY(!unitRow.at(1)->isChecked());

    // Sound off is stored before the confirmation beep, which a buzzer that honours the
    // preference then keeps quiet; sound on beeps.
    QPushButton* sound = shell.Button(Preferences, "SoundButton");
    IBooleanSetting* soundEnabled = shell.UserPreferences()->GetSoundEnabledSetting();
    QVERIFY(sound->isChecked());
    // Records, at each confirmation beep, whether sound was enabled at that moment.
    struct AudibleBuzzer : RecordingBuzzerDriver
    {
        void ValidBeep() override { audible.append(sound->GetValue()); }
        IBooleanSetting* sound = nullptr;
        QList<bool> audible;
    } buzzer;
    buzzer.sound = soundEnabled;
    shell.model.buzzerDriver = &buzzer;
    // Turning sound off then on gives beeps recorded as false then true. The store therefore comes
    // before each beep.
    QTest::mouseClick(sound, Qt::LeftButton);
    QVERIFY(!soundEnabled->GetValue());
    QTest::mouseClick(sound, Qt::LeftButton);
    QVERIFY(soundEnabled->GetValue());
    QCOMPARE(buzzer.audible, (QList<bool>{false, true}));
    // Puts the kit's buzzer back before the local one goes out of scope.
    shell.model.buzzerDriver = &shell.model.buzzer;

    // The icon buttons lead on; back keeps the choice.
    const std::pair<const char*, TarvellScreen> doors[] = {{"CalibrateButton", CalibrationSelect},
                                                           {"FirmwareUpgradeButton", FirmwareUpgrade},
                                                           {"TimeZoneButton", TimeZone},
                                                           {"TechIdButton", TechIdEntry}};
    // Each icon button presents its screen; going back directly through the view manager returns
    // to the options.
    for (const auto& door : doors) {
        QTest::mousePress(shell.Button(Preferences, door.first), Qt::LeftButton);
        QCOMPARE(shell.views.CurrentScreen(), door.second);
        shell.views.GoBackToPreviousScreen();
        QCOMPARE(shell.views.CurrentScreen(), Preferences);
    }
    QTest::mousePress(shell.Button(Preferences, "backButton"), Qt::LeftButton);
    // The units choice survives leaving the screen.
    QCOMPARE(units->GetCurrentValue()->DisplayName(), QStringLiteral("Meters (m)"));
}

void TestSettingsScreens::OptionsHeader_data()
{
    QTest::addColumn<int>("serialNumber");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("header");
    // Header text is "Options SN: " plus the serial number, " GNSS FW: " and the firmware version.
    // An empty version leaves the header ending after the colon and space.
    QTest::newRow("defaults") << 12345678 << "0.0.0" << "Options SN: 12345678 GNSS FW: 0.0.0";
    QTest::newRow("nothing known") << 0 << "" << "Options SN: 0 GNSS FW: ";
}

void TestSettingsScreens::OptionsHeader()
{
    QFETCH(int, serialNumber);
    QFETCH(QString, firmware);
    QFETCH(QString, header);
    Shell shell;
    shell.UserPreferences()->GetSerialNumberSetting()->SetValue(serialNumber);
    shell.UserPreferences()->GetGnssFirmwareVersionSetting()->SetValue(firmware);
    shell.Open(Preferences);
    QLabel* other = shell.Child<QLabel>(Preferences, "OtherSettingsHeader");
    QCOMPARE(other->text(), header);
    // A change made while the screen shows waits for the next presentation.
    shell.UserPreferences()->GetSerialNumberSetting()->SetValue(42);
    shell.Tick();
    QCOMPARE(other->text(), header);
    // Leaving and presenting again rebuilds the header with the new serial number 42.
    shell.views.GoBackToPreviousScreen();
    shell.views.PresentScreen(Preferences);
    QVERIFY(other->text().startsWith("Options SN: 42 GNSS FW: "));
}

void TestSettingsScreens::TimeZoneRowAndPaging()
{
    Shell shell;
    shell.Open(Preferences);
    QTest::mousePress(shell.Button(Preferences, "TimeZoneButton"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Time Zone"));
    auto* list = shell.Child<QListWidget>(TimeZone, "TimeZoneListView");
    IEnumeratedSetting* zone = shell.UserPreferences()->GetTimeZoneSetting();
    // 68 zones, so the last row is index 67.
    QCOMPARE(list->count(), 68);
    QCOMPARE(list->item(67)->text(), QStringLiteral("(GMT+13:00) Nuku'alofa"));
    QCOMPARE(list->currentRow(), 0);

    shell.model.buzzer.validBeeps = 0;
    QScrollBar* scroll = list->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    // Up at the top leaves the scroll bar at 0.
    QTest::mouseClick(shell.Button(TimeZone, "UpButton"), Qt::LeftButton);
    QCOMPARE(scroll->value(), 0);
    int presses = 0;
    int last = -1;
    // Presses Down until the scroll bar stops moving. The cap of 100 presses ends the loop if it
    // never settles.
    while (scroll->value() != last && presses < 100) {
        last = scroll->value();
        QTest::mouseClick(shell.Button(TimeZone, "DownButton"), Qt::LeftButton);
        ++presses;
    }
    QCOMPARE(scroll->value(), scroll->maximum());
    QVERIFY(scroll->maximum() > 0);
    // At the bottom, the last row lies wholly inside the viewport.
    QVERIFY(list->visualItemRect(list->item(67)).bottom() < list->viewport()->height());
    // Paging moves only the view: neither the stored zone nor the current row changes.
    QCOMPARE(shell.CurrentKey(zone), 0u);
    QCOMPARE(list->currentRow(), 0);
    // The arrows beep through the buzzer's filter, not from the screen.
    QCOMPARE(shell.model.buzzer.validBeeps, 0);
    QVERIFY(shell.model.buzzer.validWidgets.contains(shell.Button(TimeZone, "UpButton")));
    QVERIFY(shell.model.buzzer.validWidgets.contains(list->viewport()));

    // Tapping the last row stores key 67. The list's current row follows only after the tick.
    shell.Tap(list, "(GMT+13:00) Nuku'alofa");
    QCOMPARE(shell.CurrentKey(zone), 67u);
    shell.Tick();
    QCOMPARE(list->currentRow(), 67);
    const QImage picture = GrabWidget(shell.views.Screen(TimeZone), "timezone-nukualofa", true);
    // The row's rectangle is mapped from viewport to screen coordinates so it matches the grabbed
    // picture.
    const QRect row = list->visualItemRect(list->item(67)).translated(list->viewport()->mapTo(shell.views.Screen(TimeZone), QPoint()));
    // Right of the text, left of the check mark, above the bottom line.
    QCOMPARE(picture.pixelColor(row.right() - 80, row.top() + 5), QColor(100, 200, 100));

    // Daylight saving is its own switch.
    QPushButton* daylight = shell.Button(TimeZone, "DaylightSavingsButton");
    QTest::mouseClick(daylight, Qt::LeftButton);
    // Each click flips daylight saving without touching the zone's key.
    QVERIFY(shell.UserPreferences()->GetDaylightSavingsEnabledSetting()->GetValue());
    QTest::mouseClick(daylight, Qt::LeftButton);
    QVERIFY(!shell.UserPreferences()->GetDaylightSavingsEnabledSetting()->GetValue());
    QCOMPARE(shell.CurrentKey(zone), 67u);

    // A zone restored elsewhere moves the row on the next tick.
    zone->AssignValueWithKey(5);
    shell.Tick();
    QCOMPARE(list->currentRow(), 5);
    QTest::mousePress(shell.Button(TimeZone, "BackButton"), Qt::LeftButton);
    QCOMPARE(shell.views.CurrentScreen(), Preferences);
}

void TestSettingsScreens::SatelliteListsAndArrows()
{
    Shell shell;
    shell.Open(SatelliteSettings);
    auto* tabs = shell.Child<QTabWidget>(SatelliteSettings, "tabWidget");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Datum"));
    // The tab bar is registered with the buzzer, so tab changes beep through its filter.
    QVERIFY(shell.model.buzzer.validWidgets.contains(tabs->tabBar()));
    auto* positions = shell.Child<QListWidget>(SatelliteSettings, "PositionList");
    auto* datums = shell.Child<QListWidget>(SatelliteSettings, "DatumList");
    auto* geoids = shell.Child<QListWidget>(SatelliteSettings, "GeoidList");
    // Five position formats and seven datums; ITALGEO is the second geoid.
    QCOMPARE(positions->count(), 5);
    QCOMPARE(datums->count(), 7);
    QCOMPARE(geoids->item(1)->text(), QStringLiteral("ITALGEO"));
    QCOMPARE(datums->currentRow(), 0);

    // The datum list is longer than its page: the arrows page it on its tab.
    tabs->setCurrentIndex(1);
    QScrollBar* datumScroll = datums->verticalScrollBar();
    // The datum list needs scrolling, which the paging below depends on.
    QVERIFY(datumScroll->maximum() > 0);
    // One Down press reaches the end and one Up press the start.
    QTest::mouseClick(shell.Button(SatelliteSettings, "DownButton"), Qt::LeftButton);
    QCOMPARE(datumScroll->value(), datumScroll->maximum());
    QTest::mouseClick(shell.Button(SatelliteSettings, "UpButton"), Qt::LeftButton);
    QCOMPARE(datumScroll->value(), 0);
    shell.Tap(datums, "NAD83");
    QCOMPARE(shell.UserPreferences()->GetDatumFormatSetting()->GetCurrentValue()->DisplayName(), QStringLiteral("NAD83"));

    // On the geoid tab the arrows touch no list.
    QTest::mouseClick(shell.Button(SatelliteSettings, "DownButton"), Qt::LeftButton);
    tabs->setCurrentIndex(2);
    // The geoid tab's arrow presses are checked against this position.
    const int datumAt = datumScroll->value();
    QTest::mouseClick(shell.Button(SatelliteSettings, "DownButton"), Qt::LeftButton);
    QTest::mouseClick(shell.Button(SatelliteSettings, "UpButton"), Qt::LeftButton);
    QCOMPARE(datumScroll->value(), datumAt);
    // The positions list has stayed at the top throughout.
    QCOMPARE(positions->verticalScrollBar()->value(), 0);
    shell.Tap(geoids, "ITALGEO");
    QCOMPARE(shell.UserPreferences()->GetGeoidFormatSetting()->GetCurrentValue()->DisplayName(), QStringLiteral("ITALGEO"));

    // Back keeps the choices, and the screen opens again on the tab it was left on.
    QTest::mousePress(shell.Button(SatelliteSettings, "backButton"), Qt::LeftButton);
    // Presented again directly, the screen keeps tab 2 and the datum choice.
    shell.views.PresentScreen(SatelliteSettings);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(shell.UserPreferences()->GetDatumFormatSetting()->GetCurrentValue()->DisplayName(), QStringLiteral("NAD83"));
}

void TestSettingsScreens::PowerSliderAndShutOffRow()
{
    Shell shell;
    shell.Open(DisplaySettings);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Power Settings"));
    auto* slider = shell.Child<QSlider>(DisplaySettings, "horizontalSlider_2");
    // The slider starts at 50 and runs up to 99.
    QCOMPARE(slider->value(), 50);
    QCOMPARE(slider->maximum(), 99);
    // The slider is silent for the buzzer's filter; its single press beep is counted below.
    QVERIFY(shell.model.buzzer.silentWidgets.contains(slider));

    // Each slider value reaches the power model at once, without a tick.
    slider->setValue(99);
    QCOMPARE(shell.model.power.brightness, 99u);
    slider->setValue(0);
    QCOMPARE(shell.model.power.brightness, 0u);
    // The power model never moves the slider.
    shell.model.power.SetBrightness(70);
    shell.Tick();
    QCOMPARE(slider->value(), 0);

    // A press beeps once; dragging changes the brightness without further beeps.
    shell.model.buzzer.validBeeps = 0;
    // A press 20 pixels from the left, at mid-height.
    const QPoint handle(20, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    QCOMPARE(shell.model.buzzer.validBeeps, 1);
    // The drag is sent as a raw move event with the left button held, to move the handle toward
    // the right end.
    QMouseEvent drag(QEvent::MouseMove, QPointF(slider->width() - 10, slider->height() / 2), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &drag);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 10, slider->height() / 2));
    // After the drag the value is above 80, and the power model holds the same value.
    QVERIFY(slider->value() > 80);
    QCOMPARE(shell.model.power.brightness, unsigned(slider->value()));
    // Still one beep: the drag and release add none.
    QCOMPARE(shell.model.buzzer.validBeeps, 1);

    // The sun icons only frame the slider.
    const unsigned before = shell.model.power.brightness;
    QTest::mouseClick(shell.Button(DisplaySettings, "IncreaseBrightnessButton"), Qt::LeftButton);
    QTest::mouseClick(shell.Button(DisplaySettings, "DecreaseBrightnessButton"), Qt::LeftButton);
    QCOMPARE(shell.model.power.brightness, before);

    // Auto shut-off choices, in left-to-right order.
    const QList<QRadioButton*> row = shell.Radios(DisplaySettings, {"15 min", "30 min", "60 min"});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(row.at(i)->geometry(), QRect(135 + 211 * i, 316, 211, 45));
    // 30 minutes is the default.
    QVERIFY(row.at(1)->isChecked());
    QTest::mouseClick(row.at(2), Qt::LeftButton);
    QCOMPARE(shell.UserPreferences()->GetAutoShutOffDelaySetting()->GetCurrentValue()->DisplayName(),
             QStringLiteral("60 min"));

    // Before Construct the slider reaches no power model.
    GuiTestApplicationModel unused;
    // A screen built without Construct: moving its slider changes no model, so the separate model
    // keeps 50.
    DisplaySettingsScreen bare(nullptr);
    bare.findChild<QSlider*>("horizontalSlider_2")->setValue(10);
    QCOMPARE(unused.power.brightness, 50u);
    DebugCapture debug;
    // A null provider is reported by one debug line, quoted below.
    bare.SetAnimationTimerProvider(nullptr);
    QCOMPARE(debug.Lines(), QStringList{"Null animation provider given to DisplaySettingsScreen"});
}

void TestSettingsScreens::HeightFollowsTheSettingWhileHidden()
{
    Shell shell;
    shell.Open(HeightSettings);
    QCOMPARE(shell.views.CurrentScreenTitle(), QStringLiteral("Height Input"));
    auto* list = shell.Child<QListWidget>(HeightSettings, "HeightList");
    IEnumeratedSetting* source = shell.UserPreferences()->GetHeightSourceSetting();
    // Four height sources, with GPS AMSL Height as the default.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("GPS AMSL Height"));
    shell.Tap(list, "Manual Height");
    QCOMPARE(source->GetCurrentValue()->DisplayName(), QStringLiteral("Manual Height"));
    QTest::mousePress(shell.Button(HeightSettings, "BackButton"), Qt::LeftButton);
    // Back hides the screen; the defaults below are restored while it is hidden.
    QVERIFY(!shell.views.Screen(HeightSettings)->isVisible());

    // Restored defaults while the screen is hidden: the next tick shows them.
    shell.UserPreferences()->RestoreDefaults();
    // The list keeps its old row until the next tick.
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Manual Height"));
    shell.Tick();
    QCOMPARE(list->currentItem()->text(), QStringLiteral("GPS AMSL Height"));
}

void TestSettingsScreens::IdleTicksChangeNothing()
{
    // Counted by the lists' and buttons' signals until the shell is gone (its shutdown
    // clears the lists), so it outlives the shell.
    int reselections = 0;
    Shell shell;
    // Opens each screen once, so all of them are built and registered on the tick.
    for (TarvellScreen screen : {Settings, AlignerSettings, Preferences, TimeZone, SatelliteSettings,
                                 DisplaySettings, HeightSettings})
        shell.Open(screen);
    PreferencesModel* preferences = shell.UserPreferences();
    WriteCounter writes;
    // Watches sixteen settings across the screens; any store on an idle tick would count.
    for (IObservableModel* setting : QList<IObservableModel*>{
             preferences->GetAzimuthThresholdSetting(), preferences->GetTiltThresholdSetting(),
             preferences->GetRollThresholdSetting(), preferences->GetAzimuthOffsetSetting(),
             preferences->GetRollPrecisionSetting(), preferences->GetTiltIndicatorEnabledSetting(),
             preferences->GetDistanceUnitsSetting(), preferences->GetDateFormatSetting(),
             preferences->GetSoundEnabledSetting(), preferences->GetTimeZoneSetting(),
             preferences->GetDaylightSavingsEnabledSetting(), preferences->GetCoordinateFormatSetting(),
             preferences->GetDatumFormatSetting(), preferences->GetGeoidFormatSetting(),
             preferences->GetAutoShutOffDelaySetting(), preferences->GetHeightSourceSetting()})
        writes.Watch(setting);
    // A first tick lets everything settle before the signals are connected.
    shell.Tick();

    for (TarvellScreen screen : {AlignerSettings, Preferences, TimeZone, SatelliteSettings, DisplaySettings,
                                 HeightSettings}) {
        // Counts row changes of every list and toggles of every button on these screens.
        for (QListWidget* list : shell.views.Screen(screen)->findChildren<QListWidget*>())
            connect(list, &QListWidget::currentRowChanged, this, [&reselections] { ++reselections; });
        for (QAbstractButton* button : shell.views.Screen(screen)->findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::toggled, this, [&reselections] { ++reselections; });
    }
    // Fifty idle ticks must store nothing, reselect nothing, and leave the brightness at its
    // default 50.
    for (int i = 0; i < 50; ++i)
        shell.Tick();
    QCOMPARE(writes.writes, 0);
    QCOMPARE(reselections, 0);
    QCOMPARE(shell.model.power.brightness, 50u);
}

void TestSettingsScreens::ShutdownTakesTheControllersOffTheTick()
{
    Shell shell;
    MainWindow* window = shell.views.Window();
    // Controllers each screen releases: thresholds, switches and offset row; the two radio
    // rows; the three lists; the auto shut-off row.
    const std::pair<TarvellScreen, int> released[] = {
        {AlignerSettings, 9}, {Preferences, 2}, {SatelliteSettings, 3}, {DisplaySettings, 1}};
    for (const auto& screen : released) {
        // For example AlignerSettings releases 9, so the recipient count drops by 9 across its
        // shutdown.
        const int before = window->RecipientCount();
        shell.views.Screen(screen.first)->Shutdown();
        QCOMPARE(window->RecipientCount(), before - screen.second);
    }
    // Settings changed afterwards reach no released controller, and the tick runs over
    // none (under the address sanitizer a freed one would end the test here).
    shell.UserPreferences()->GetAzimuthThresholdSetting()->SetValue(4);
    // Changed after the shutdowns, so they reach only screens whose controllers are released.
    shell.UserPreferences()->GetDistanceUnitsSetting()->AssignValueWithKey(0);
    shell.UserPreferences()->GetDatumFormatSetting()->AssignValueWithKey(1);
    shell.UserPreferences()->GetAutoShutOffDelaySetting()->AssignValueWithKey(0);
    shell.Tick();
    // A second shutdown finds nothing left to release.
    const int after = window->RecipientCount();
    // Shutting down again leaves the recipient count where it was.
    for (const auto& screen : released)
        shell.views.Screen(screen.first)->Shutdown();
    QCOMPARE(window->RecipientCount(), after);
    shell.Tick();
}

void TestSettingsScreens::ScreensAsDrawn()
{
    Shell shell;
    const std::pair<TarvellScreen, const char*> screens[] = {
        {Settings, "settings-menu"},         {AlignerSettings, "alignment-settings"},
        {AlignerThreshold, "threshold-entry"}, {Preferences, "options"},
        {TimeZone, "time-zone"},             {SatelliteSettings, "satellite-settings"},
        {DisplaySettings, "power-settings"}, {HeightSettings, "height-settings"},
        {CameraSettings, "camera-settings"}};
    // Each screen is opened through the menu, grabbed from the whole window, and checked to be 800
    // by 480 with the screens' blue at (790, 220).
    for (const auto& screen : screens) {
        shell.Open(screen.first);
        const QImage picture = GrabWidget(shell.views.Window(), screen.second, true);
        QCOMPARE(picture.size(), QSize(800, 480));
        // The screens' blue at the right edge, below the title bar.
        QCOMPARE(picture.pixelColor(790, 220), QColor(55, 96, 146));
    }
    // The threshold entry with a refused azimuth.
    shell.Open(AlignerThreshold);
    QLineEdit* azimuth = shell.Child<QLineEdit>(AlignerThreshold, "AzimuthEdit");
    // Typing is not needed: setting the text to 21 already gives the field the invalid style
    // sheet.
    azimuth->setText("21");
    QCOMPARE(azimuth->styleSheet(), QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
    GrabWidget(shell.views.Window(), "threshold-entry-refused", true);

    // The captions of the menu and the spelling of its Bluetooth button.
    QCOMPARE(shell.Child<QLabel>(Settings, "HeightLabel")->text(), QStringLiteral("Height Input"));
    // Checked by its object name as it stands, at 128 by 128 from (385, 276).
    QCOMPARE(shell.Button(Settings, "BluetootButton")->geometry(), QRect(385, 276, 128, 128));
    QCOMPARE(shell.Child<QLabel>(AlignerSettings, "AzimuthOffsetLabel")->text(), QStringLiteral("Azimuth Offset"));
    QCOMPARE(shell.Child<QLabel>(AlignerThreshold, "AzimuthLabel")->text(), QStringLiteral("Azimuth"));
}

void TestSettingsScreens::CameraScreenWithoutAModel()
{
    CameraSettingsScreen screen(nullptr);
    DebugCapture debug;
    // A null model is reported by one debug line. The screen can then still be resized and shut
    // down.
    screen.Construct(nullptr);
    QCOMPARE(debug.Lines(), QStringList{"Null application model in camera settings screen"});
    screen.resize(800, 480);
    screen.Shutdown();

    GuiTestApplicationModel model;
    RecordingCommand back;
    // Only the back command is registered, which is all this screen's back button needs.
    model.commands.insert(GoBackToPreviousScreen, &back);
    CameraSettingsScreen constructed(nullptr);
    constructed.Construct(&model);
    QPushButton* button = constructed.findChild<QPushButton*>("backButton");
    // The back button is silent for the buzzer's filter. The single beep counted below therefore
    // comes from the screen, together with running the back command.
    QVERIFY(model.buzzer.silentWidgets.contains(button));
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(back.executions, 1);
    QCOMPARE(model.buzzer.validBeeps, 1);
    // The label under the back button reads "Back".
    QCOMPARE(constructed.findChild<QLabel*>("ViewReportsLabel")->text(), QStringLiteral("Back"));
}

TARVELL_GUI_TEST_MAIN(TestSettingsScreens)
#include "tst_settingsscreens.moc"
