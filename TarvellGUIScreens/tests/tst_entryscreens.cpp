/*
 * Drives the site, path, manual height and note entry screens through typed text and button
 * presses, and checks what each screen stores in the application model and how it leaves. Each
 * test builds an EntryFixture, opens a screen through it, and reads the results back from the
 * aligner, the preferences, the shared height or the kept note. Leaving a screen shows up in one
 * of two counters: the view manager's recorded go-back calls, or the executions of the recorded
 * go-back command. Some tests also grab images of the screen and check its geometry and pixel
 * colours.
 */
#include "ManualHeightEntryScreen.h"
#include "NoteScreen.h"
#include "PathInformationEntryScreen.h"
#include "SiteInformationEntryScreen.h"

#include "ChoicePromptView.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "HeightSource.h"
#include "IBooleanSetting.h"
#include "INoteManager.h"
#include "INumericSetting.h"
#include "ManualTick.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "SanitizerHeap.h"
#include "ScreenChildren.h"
#include "SiteInformation.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

// Needed so that QTest::addColumn and QFETCH can carry HeightSource values in the data-driven
// height test.
Q_DECLARE_METATYPE(HeightSource)

namespace
{
// A note manager that keeps the note as the real one does, without the report side.
class KeptNoteManager : public INoteManager
{
public:
    // valid is written only when a pointer is given, and it is true only when the note holds no
    // comma, line feed or carriage return.
    QString GetNote(bool* valid) override
    {
        if (valid)
            *valid = !note.contains(',') && !note.contains('\n') && !note.contains('\r');
        return note;
    }
    bool SetNote(QString& text) override
    {
        text.truncate(175);
        if (text.contains(',') || text.contains('\n') || text.contains('\r'))
            return false;
        note = text;
        return true;
    }
    void ClearNote() override { note.clear(); }
    QString note;
};

// The application model every entry screen test starts from: a recording view manager
// for the keyboards and the history, and recording navigation commands.
struct EntryFixture
{
    EntryFixture()
    {
        model.viewManager = &views;
        model.noteManager = &notes;
        for (int id : {GoBackToPreviousScreen, ShowNoteScreen, ShowSitePreloadScreen, ShowPathPreloadScreen})
            model.commands.insert(id, &commands[id]);
    }
    // Sizes the screen, constructs it on the model and routes its animations to the manual tick,
    // all before the first ScreenWillAppear. Tests call ScreenWillAppear again later to reload the
    // fields from the model.
    template <class Screen>
    void Open(Screen& screen)
    {
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&tick);
        screen.ScreenWillAppear(&model);
    }
    // Counts only go-backs requested through the view manager; a go-back run as a command is
    // counted in commands[GoBackToPreviousScreen] instead.
    int GoBacks() const { return views.calls.count(QStringLiteral("GoBackToPreviousScreen")); }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    KeptNoteManager notes;
    QMap<int, RecordingCommand> commands;
    ManualTick tick;
};
}

// Each _data slot feeds rows to the test slot of the same name that follows it.
class TestEntryScreens : public QObject
{
    Q_OBJECT

private slots:
    void SiteAcceptStoresTheTypedTargetAndGoesBack();
    void SiteInJobModeIsLockedAndSearchOff();
    void SiteNotesKeepTheEntries();
    void SiteLooksRight();
    void PathFarAwayAsksBeforeGoingBack_data();
    void PathFarAwayAsksBeforeGoingBack();
    void PathInJobModeLeavesMaximumAndSwitch();
    void HeightIsStoredUnderTheChosenSource_data();
    void HeightIsStoredUnderTheChosenSource();
    void HeightCancelStoresNothing();
    void NoteAcceptResetAndCancel();
};

// Accept stays off until all six fields hold text. The leading space in " S1" must not reach the
// stored identifier. Opening the screen must not present the qwerty keyboard.
void TestEntryScreens::SiteAcceptStoresTheTypedTargetAndGoesBack()
{
    EntryFixture fixture;
    SiteInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    QCOMPARE(screen.ScreenTitle(), QString("Site Information"));
    auto* accept = Child<QPushButton>(screen, "AcceptButton");
    QVERIFY(!accept->isEnabled());
    // No preloaded sites: Search is off.
    QVERIFY(!Child<QPushButton>(screen, "SitePreloadButton")->isEnabled());
    QCOMPARE(fixture.views.calls.count("PresentOnScreenQwertyKeyboard"), 0);

    const QList<std::pair<const char*, const char*>> entries = {
        {"SiteIDTextbox", " S1"}, {"SectorTextBox", "A"}, {"AntennaTextBox", "2"},
        {"AzimuthTextbox", "120"}, {"TiltTextBox", "1.5"}, {"RollTextBox", "0"}};
    for (const auto& entry : entries)
        QTest::keyClicks(Child<QLineEdit>(screen, entry.first), entry.second);
    QVERIFY(accept->isEnabled());
    QTest::mousePress(accept, Qt::LeftButton);
    QVERIFY(fixture.model.aligner.site);
    QCOMPARE(fixture.model.aligner.site->SiteIdentifier(), QString("S1"));
    QCOMPARE(fixture.model.aligner.site->TargetOrientation()->AzimuthInDegrees(), 120.0f);
    QCOMPARE(fixture.GoBacks(), 1);

    // The next appearance shows what was accepted; a second Accept makes a second target
    // in place of the first, which goes once the aligner holds the second (the aligner
    // owns none, the screen keeps the last).
    screen.ScreenWillAppear(&fixture.model);
    QCOMPARE(Child<QLineEdit>(screen, "SiteIDTextbox")->text(), QString("S1"));
    QCOMPARE(Child<QLineEdit>(screen, "AzimuthTextbox")->text(), QString("120"));
    // Kept so the second Accept can be shown to replace the target rather than reuse it.
    const ISiteInformation* first = fixture.model.aligner.site;
    QTest::mousePress(accept, Qt::LeftButton);
    QCOMPARE(fixture.GoBacks(), 2);
    QVERIFY(fixture.model.aligner.site && fixture.model.aligner.site != first);
    QCOMPARE(fixture.model.aligner.site->SiteIdentifier(), QString("S1"));
#if defined(TARVELL_ASAN)
    QVERIFY(!IsLiveAllocation(first));
    QVERIFY(IsLiveAllocation(fixture.model.aligner.site));
#endif

    // A cleared aligner empties the fields and turns Accept off.
    fixture.model.aligner.site = nullptr;
    screen.ScreenWillAppear(&fixture.model);
    QCOMPARE(Child<QLineEdit>(screen, "SiteIDTextbox")->text(), QString());
    QVERIFY(!accept->isEnabled());
    screen.Shutdown();
}

void TestEntryScreens::SiteInJobModeIsLockedAndSearchOff()
{
    EntryFixture fixture;
    // The task lives on the stack; the aligner only points at it.
    SiteInformation task("S7", "B", "3", 45.0f, 2.0f, 0.0f);
    fixture.model.aligner.site = &task;
    fixture.model.aligner.jobMode = true;
    SiteInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    // In job mode all six fields are disabled but still show the task's values, and Accept stays
    // on.
    for (const char* name : {"SiteIDTextbox", "SectorTextBox", "AntennaTextBox", "AzimuthTextbox",
                             "TiltTextBox", "RollTextBox"})
        QVERIFY2(!Child<QLineEdit>(screen, name)->isEnabled(), name);
    QCOMPARE(Child<QLineEdit>(screen, "SiteIDTextbox")->text(), QString("S7"));
    QVERIFY(!Child<QPushButton>(screen, "SitePreloadButton")->isEnabled());
    QVERIFY(Child<QPushButton>(screen, "AcceptButton")->isEnabled());
    screen.Shutdown();
}

// A note press stores whatever the fields allow. With only an identifier typed, the site is
// cleared; with all six filled, a site is stored that a later appearance shows again.
void TestEntryScreens::SiteNotesKeepTheEntries()
{
    EntryFixture fixture;
    SiteInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    QTest::keyClicks(Child<QLineEdit>(screen, "SiteIDTextbox"), "S1");
    QTest::mousePress(Child<QPushButton>(screen, "NoteButton"), Qt::LeftButton);
    // The note screen first, then an incomplete entry clears the aligner's target.
    QCOMPARE(fixture.commands[ShowNoteScreen].executions, 1);
    QVERIFY(!fixture.model.aligner.site);

    // setText fills the fields without key events, unlike the keyboard typing in the first test.
    for (const auto& entry : QList<std::pair<const char*, const char*>>{
             {"SiteIDTextbox", "S1"}, {"SectorTextBox", "A"}, {"AntennaTextBox", "2"},
             {"AzimuthTextbox", "9"}, {"TiltTextBox", "0"}, {"RollTextBox", "0"}})
        Child<QLineEdit>(screen, entry.first)->setText(entry.second);
    QTest::mousePress(Child<QPushButton>(screen, "NoteButton"), Qt::LeftButton);
    QVERIFY(fixture.model.aligner.site);
    screen.ScreenWillAppear(&fixture.model);
    QCOMPARE(Child<QLineEdit>(screen, "AntennaTextBox")->text(), QString("2"));
    screen.Shutdown();
}

void TestEntryScreens::SiteLooksRight()
{
    EntryFixture fixture;
    SiteInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    // Fixed geometry for the 800x480 screen size set by the fixture.
    QCOMPARE(Child<QLineEdit>(screen, "SiteIDTextbox")->geometry(), QRect(250, 68, 177, 40));
    QCOMPARE(Child<QPushButton>(screen, "AcceptButton")->geometry(), QRect(700, 50, 72, 72));
    // An azimuth of 400 is refused, and the screen marks that field in colour.
    QTest::keyClicks(Child<QLineEdit>(screen, "AzimuthTextbox"), "400");
    const QImage picture = GrabWidget(&screen, "site-entry", true);
    // The refused azimuth is reddish; the site field next to it is white.
    QCOMPARE(picture.pixelColor(570, 88), QColor(200, 180, 180));
    // The point (262, 73) lies inside the site field's rectangle (250, 68, 177, 40), so it samples
    // that field's background.
    QCOMPARE(picture.pixelColor(262, 73), QColor(Qt::white));
    screen.Shutdown();
}

void TestEntryScreens::PathFarAwayAsksBeforeGoingBack_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("prompt");
    // About 111.3 km per degree of longitude on the equator.
    QTest::newRow("999 km") << 8.975 << false;
    // 8.975 × 111.3 ≈ 999 km and 8.993 × 111.3 ≈ 1,001 km, so the two rows sit on either side of
    // 1,000 km from the origin fix.
    QTest::newRow("1,001 km") << 8.993 << true;
}

void TestEntryScreens::PathFarAwayAsksBeforeGoingBack()
{
    QFETCH(double, longitude);
    QFETCH(bool, prompt);
    EntryFixture fixture;
    // Units key 0 gives metres for the height label and kilometres for the maximum path.
    fixture.model.preferences->GetDistanceUnitsSetting()->AssignValueWithKey(0);
    fixture.model.gps.geolocation.UpdateGeolocation(0.0, 0.0, 0.0);
    PathInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    QCOMPARE(Child<QLabel>(screen, "HeightUnitsLabel")->text(), QString("m"));
    QCOMPARE(Child<QLabel>(screen, "MaxPathUnitsLabel")->text(), QString("Km"));
    Child<QLineEdit>(screen, "PathIDTextBox")->setText("P1");
    Child<QLineEdit>(screen, "LatitudeTextBox")->setText("0");
    Child<QLineEdit>(screen, "LongitudeTextBox")->setText(QString::number(longitude, 'f', 3));
    Child<QLineEdit>(screen, "HeightTextBox")->setText("10");
    Child<QLineEdit>(screen, "MaxPathTextBox")->setText("5");
    QTest::mousePress(Child<QPushButton>(screen, "AcceptButton"), Qt::LeftButton);
    // Stored either way.
    QVERIFY(fixture.model.aligner.path);
    // The maximum path of 5 in kilometres is stored as 5000.0, in metres.
    QCOMPARE(fixture.model.preferences->GetPathLengthThresholdSetting()->GetValue(), 5000.0);
    QCOMPARE(fixture.GoBacks(), prompt ? 0 : 1);
    GrabWidget(&screen, "path-entry", true);
    // The prompt view exists in both rows; only its visibility after the tick shows whether it was
    // raised.
    auto* view = screen.findChild<ChoicePromptView*>();
    QVERIFY(view);
    // Advances the screen's animation so the prompt's visibility has settled before it is checked.
    fixture.tick.Fire();
    QCOMPARE(view->isVisibleTo(&screen), prompt);
    if (prompt) {
        GrabWidget(&screen, "path-distance-prompt", true);
        // Its accept goes back; the path stays stored.
        QTest::mousePress(view->GetAcceptButton(), Qt::LeftButton);
        // Going back from the prompt runs the command, so the view manager's count (0 in this row)
        // does not move.
        QCOMPARE(fixture.commands[GoBackToPreviousScreen].executions, 1);
    }
    screen.Shutdown();
}

void TestEntryScreens::PathInJobModeLeavesMaximumAndSwitch()
{
    EntryFixture fixture;
    PathInformation task("P9", 45.0, 7.0, 100.0);
    fixture.model.aligner.path = &task;
    fixture.model.aligner.jobMode = true;
    PathInformationEntryScreen screen(nullptr);
    fixture.Open(screen);
    // In job mode the four path fields are locked, while the maximum path field and its enable
    // switch stay editable.
    for (const char* name : {"PathIDTextBox", "LatitudeTextBox", "LongitudeTextBox", "HeightTextBox"})
        QVERIFY2(!Child<QLineEdit>(screen, name)->isEnabled(), name);
    QVERIFY(Child<QLineEdit>(screen, "MaxPathTextBox")->isEnabled());
    QVERIFY(Child<QPushButton>(screen, "PathLengthThreshEnableButton")->isEnabled());
    QCOMPARE(Child<QLineEdit>(screen, "PathIDTextBox")->maxLength(), 24);
    screen.Shutdown();
}

void TestEntryScreens::HeightIsStoredUnderTheChosenSource_data()
{
    QTest::addColumn<HeightSource>("source");
    QTest::addColumn<unsigned int>("units");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("manual");
    QTest::addColumn<double>("aboveGround");
    // A manual height of 10 m shows as 32.8 ft (10 × 3.2808 ≈ 32.808). Typing 32.8 ft stores 32.8
    // / 3.2808 ≈ 9.997 m after a round trip through float, and the height above ground keeps 1.0.
    QTest::newRow("manual, feet") << HeightSource::Manual << 1u << "32.8" << "32.8"
                                  << double(float(32.8 / 3.280839895)) << 1.0;
    // In metres the same 10 m shows as "10.0", and typing 15 stores 15.0.
    QTest::newRow("manual, metres") << HeightSource::Manual << 0u << "10.0" << "15" << 15.0 << 1.0;
    // With the above-ground source, 1 m shows as 3.3 ft; typing 10 ft stores 3.048 m there, while
    // the manual height keeps its 10.0.
    QTest::newRow("above ground, feet")
        << HeightSource::Agl << 1u << "3.3" << "10" << 10.0 << double(float(3.048));
}

void TestEntryScreens::HeightIsStoredUnderTheChosenSource()
{
    QFETCH(HeightSource, source);
    QFETCH(unsigned int, units);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, manual);
    QFETCH(double, aboveGround);
    EntryFixture fixture;
    fixture.model.preferences->GetDistanceUnitsSetting()->AssignValueWithKey(units);
    fixture.model.preferences->GetHeightSourceSetting()->AssignValueWithKey(static_cast<unsigned int>(source));
    fixture.model.sharedHeight.SetManualHeight(10.0);
    fixture.model.sharedHeight.SetAGLHeight(1.0);
    ManualHeightEntryScreen screen(nullptr);
    fixture.Open(screen);
    auto* field = Child<QLineEdit>(screen, "HeightTextBox");
    QCOMPARE(field->text(), shown);
    QCOMPARE(Child<QLabel>(screen, "UnitsLabel")->text(), QString(units ? "ft" : "m"));
    field->setText(typed);
    // The data tag keeps one image per row.
    GrabWidget(&screen, QStringLiteral("height-entry-") + QTest::currentDataTag(), true);
    QTest::mousePress(Child<QPushButton>(screen, "AcceptButton"), Qt::LeftButton);
    bool valid = false;
    // A fuzzy compare absorbs float rounding in the unit conversion.
    QVERIFY(qFuzzyCompare(fixture.model.sharedHeight.ManualHeight(&valid), manual));
    QVERIFY(qFuzzyCompare(fixture.model.sharedHeight.AGLHeight(&valid), aboveGround));
    QCOMPARE(fixture.GoBacks(), 1);
}

// Cancel goes back through the command and must not store the typed height.
void TestEntryScreens::HeightCancelStoresNothing()
{
    EntryFixture fixture;
    fixture.model.preferences->GetHeightSourceSetting()->AssignValueWithKey(
        static_cast<unsigned int>(HeightSource::Manual));
    ManualHeightEntryScreen screen(nullptr);
    fixture.Open(screen);
    Child<QLineEdit>(screen, "HeightTextBox")->setText("99");
    QTest::mousePress(Child<QPushButton>(screen, "CancelButton"), Qt::LeftButton);
    QCOMPARE(fixture.commands[GoBackToPreviousScreen].executions, 1);
    // It starts true, so reading false proves the call reported that no manual height was ever
    // set.
    bool valid = true;
    fixture.model.sharedHeight.ManualHeight(&valid);
    QVERIFY(!valid);
}

// A comma turns Accept off. Text longer than 175 characters is cut by the field itself before
// Accept is pressed. Accept stores the text, and Cancel leaves the stored note as it was.
void TestEntryScreens::NoteAcceptResetAndCancel()
{
    EntryFixture fixture;
    fixture.notes.note = "old note";
    NoteScreen screen(nullptr);
    fixture.Open(screen);
    auto* field = Child<QTextEdit>(screen, "NoteTextBox");
    auto* accept = Child<QPushButton>(screen, "AcceptButton");
    QCOMPARE(field->toPlainText(), QString("old note"));
    QVERIFY(accept->isEnabled());

    // A comma: reddish and Accept off.
    field->setPlainText("a,b");
    QVERIFY(!accept->isEnabled());
    GrabWidget(&screen, "note-refused", true);
    field->setPlainText(QString(200, 'n'));
    QCOMPARE(field->toPlainText().length(), 175);
    QTest::mousePress(accept, Qt::LeftButton);
    QCOMPARE(fixture.notes.note, QString(175, 'n'));
    QCOMPARE(fixture.GoBacks(), 1);

    // Cancel keeps the stored note, shown again next time.
    field->setPlainText("typed, then left");
    QTest::mousePress(Child<QPushButton>(screen, "CancelButton"), Qt::LeftButton);
    QCOMPARE(fixture.notes.note, QString(175, 'n'));
    screen.ScreenWillAppear(&fixture.model);
    QCOMPARE(field->toPlainText(), QString(175, 'n'));

    // Reset clears both the field and the stored note, and an empty note leaves Accept off.
    QTest::mousePress(Child<QPushButton>(screen, "ResetButton"), Qt::LeftButton);
    QCOMPARE(field->toPlainText(), QString());
    QCOMPARE(fixture.notes.note, QString());
    QVERIFY(!accept->isEnabled());
}

// Supplies the test's main function for the TestEntryScreens class.
TARVELL_GUI_TEST_MAIN(TestEntryScreens)
#include "tst_entryscreens.moc"
