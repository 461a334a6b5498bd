/*
 * Checks the navigation commands against a recording view manager and a subscriber that logs each
 * announcement as a line. A static table pairs each command's factory with the identifier it
 * announces and the one view-manager call it should make. Data-driven slots run every table entry
 * through enable-and-execute and through the disabled and unconstructed paths. Further slots cover
 * commands whose enabled state or action depends on the model: the aligner mode, the height source
 * setting, the preload lists and a selected job. Each test builds a fresh Rig, so recorded calls
 * and log lines start empty.
 */
#include "GoBackToPreviousScreenCommand.h"
#include "ResetScreensCommand.h"
#include "ShowAlignerSettingsScreenCommand.h"
#include "ShowAntennaAlignmentScreenCommand.h"
#include "ShowBluetoothDisplayNameScreenCommand.h"
#include "ShowBluetoothSettingsScreenCommand.h"
#include "ShowCalibrationScreenCommand.h"
#include "ShowCalibrationSelectScreenCommand.h"
#include "ShowDeviceInfoScreenCommand.h"
#include "ShowDisplaySettingsScreenCommand.h"
#include "ShowFactoryResetScreenCommand.h"
#include "ShowFirmwareUpgradeScreenCommand.h"
#include "ShowGnssCalibrationScreenCommand.h"
#include "ShowHeightSettingsScreenCommand.h"
#include "ShowJobEditScreenCommand.h"
#include "ShowJobManagerScreenCommand.h"
#include "ShowManualHeightScreenCommand.h"
#include "ShowNoteScreenCommand.h"
#include "ShowPathInformationEntryScreenCommand.h"
#include "ShowPathPreloadScreenCommand.h"
#include "ShowPointToPointScreenCommand.h"
#include "ShowPreferencesScreenCommand.h"
#include "ShowReportFilterScreenCommand.h"
#include "ShowSatelliteSettingsScreenCommand.h"
#include "ShowSettingsScreenCommand.h"
#include "ShowSiteInformationEntryScreenCommand.h"
#include "ShowSitePreloadScreenCommand.h"
#include "ShowTaskManagerScreenCommand.h"
#include "ShowTechIdEntryScreenCommand.h"
#include "ShowTimeZoneScreenCommand.h"
#include "ShowViewReportsScreenCommand.h"

#include "GuiTestApplicationModel.h"
#include "Job.h"
#include "MutableGeolocation.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "PreloadedPath.h"
#include "PreloadedSite.h"
#include "RecordingCommandSubscriber.h"
#include "RecordingViewManager.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <functional>
#include <memory>

namespace
{
using CommandFactory = std::function<std::unique_ptr<Command>()>;

// Returns a factory rather than an instance, so every test run default-constructs a fresh command
// of type T and no state carries over between rows.
template <class T>
CommandFactory Make()
{
    return [] { return std::make_unique<T>(); };
}

// Each navigation command, its identifier and the one call it makes on the view manager
// in a plain set-up (no job selected).
struct NavigationCase
{
    // Used as the QTest row name, so it must be unique within the table.
    const char* name;
    CommandFactory make;
    // The number that appears in the subscriber's "s started <id>" and "s finished <id> <result>"
    // lines.
    int id;
    // The exact string the recording view manager logs; it is compared after Latin-1 conversion.
    // Several commands share one string (for example "PresentScreen 2" and "PresentScreen 33"), so
    // only the identifier tells them apart.
    const char* viewManagerCall;
};

// A function-local static, so the table is built once and reused. Data rows carry only an index
// into it, which keeps the QTest columns to plain ints.
const QVector<NavigationCase>& NavigationCases()
{
    static const QVector<NavigationCase> cases = {
        {"go back", Make<GoBackToPreviousScreenCommand>(), 0, "GoBackToPreviousScreen"},
        {"antenna alignment", Make<ShowAntennaAlignmentScreenCommand>(), 1, "PresentScreen 2"},
        {"point to point", Make<ShowPointToPointScreenCommand>(), 2, "PresentScreen 2"},
        {"aligner settings", Make<ShowAlignerSettingsScreenCommand>(), 3, "PresentScreen 9"},
        {"view reports", Make<ShowViewReportsScreenCommand>(), 4, "PresentScreen 6"},
        {"report filter", Make<ShowReportFilterScreenCommand>(), 5, "PresentScreen 25"},
        {"settings", Make<ShowSettingsScreenCommand>(), 6, "PresentScreen 1"},
        {"bluetooth settings", Make<ShowBluetoothSettingsScreenCommand>(), 7, "PresentScreen 13"},
        {"calibration", Make<ShowCalibrationScreenCommand>(), 8, "PresentScreen 19"},
        {"device info", Make<ShowDeviceInfoScreenCommand>(), 10, "PresentScreen 27"},
        {"display settings", Make<ShowDisplaySettingsScreenCommand>(), 11, "PresentScreen 5"},
        {"factory reset", Make<ShowFactoryResetScreenCommand>(), 12, "PresentScreen 26"},
        {"firmware upgrade", Make<ShowFirmwareUpgradeScreenCommand>(), 13, "PresentScreen 22"},
        {"satellite settings", Make<ShowSatelliteSettingsScreenCommand>(), 14, "PresentScreen 7"},
        {"time zone", Make<ShowTimeZoneScreenCommand>(), 15, "PresentScreen 23"},
        {"height settings", Make<ShowHeightSettingsScreenCommand>(), 16, "PresentScreen 14"},
        {"preferences", Make<ShowPreferencesScreenCommand>(), 17, "PresentScreen 10"},
        {"site entry", Make<ShowSiteInformationEntryScreenCommand>(), 29, "PresentScreen 3"},
        {"path entry", Make<ShowPathInformationEntryScreenCommand>(), 30, "PresentScreen 8"},
        {"bluetooth name", Make<ShowBluetoothDisplayNameScreenCommand>(), 33, "PresentScreen 28"},
        {"site preload", Make<ShowSitePreloadScreenCommand>(), 35, "PresentScreen 29"},
        {"gnss calibration", Make<ShowGnssCalibrationScreenCommand>(), 36, "PresentScreen 30"},
        {"note", Make<ShowNoteScreenCommand>(), 37, "PresentScreen 31"},
        {"calibration select", Make<ShowCalibrationSelectScreenCommand>(), 38, "PresentScreen 32"},
        {"job manager", Make<ShowJobManagerScreenCommand>(), 39, "PresentScreen 33"},
        {"task manager without a job", Make<ShowTaskManagerScreenCommand>(), 40, "PresentScreen 33"},
        {"reset screens", Make<ResetScreensCommand>(), 43, "ResetScreens"},
        {"tech id", Make<ShowTechIdEntryScreenCommand>(), 46, "PresentScreen 35"},
        {"job edit", Make<ShowJobEditScreenCommand>(), 47, "PresentScreen 36"},
        {"path preload", Make<ShowPathPreloadScreenCommand>(), 51, "PresentScreen 37"},
    };
    return cases;
}

// The application model with a recording view manager, and a subscriber's log.
struct Rig
{
    // Runs after every member is constructed, so the model can be pointed at views here even
    // though views is declared after model.
    Rig() { model.viewManager = &views; }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    // Must be declared before subscriber, which is given its address at construction and prefixes
    // each line with "s".
    QStringList log;
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
};

// QVERIFY returns only from this helper on failure; the calling test carries on, so a bad key
// shows up as a failed check here plus whatever follows in the caller.
void SetHeightSource(Rig& rig, unsigned key)
{
    QVERIFY(rig.model.preferences->GetHeightSourceSetting()->AssignValueWithKey(key));
}
}

class TestNavigationCommands : public QObject
{
    Q_OBJECT

private slots:
    void EachCommandNavigatesAndAnnouncesItself_data();
    void EachCommandNavigatesAndAnnouncesItself();
    void DisabledOrUnconstructedDoesNothing_data();
    void DisabledOrUnconstructedDoesNothing();
    void AlignmentCommandsSetTheAlignerModeEvenWhenShowing_data();
    void AlignmentCommandsSetTheAlignerModeEvenWhenShowing();
    void ManualHeightOnlyForManualOrAboveGround_data();
    void ManualHeightOnlyForManualOrAboveGround();
    void PreloadCommandsEnabledByTheirListButExecuteOnTheFlag_data();
    void PreloadCommandsEnabledByTheirListButExecuteOnTheFlag();
    void TaskManagerWithASelectedJobPreparesTheHistory();
};

// One row per table entry, named after the entry.
void TestNavigationCommands::EachCommandNavigatesAndAnnouncesItself_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < NavigationCases().size(); ++i)
        QTest::newRow(NavigationCases().at(i).name) << i;
}

// Worked example: the "settings" row (id 6) must produce exactly ["PresentScreen 1"] and ["s
// started 6", "s finished 6 0"]. Both comparisons are whole lists, so an extra view call or
// announcement fails the row. The subscription is made before Construct, so nothing Construct
// triggers can go unrecorded.
void TestNavigationCommands::EachCommandNavigatesAndAnnouncesItself()
{
    QFETCH(int, index);
    const NavigationCase& c = NavigationCases().at(index);
    Rig rig;
    std::unique_ptr<Command> command = c.make();
    command->SubscribeToCommand(&rig.subscriber);
    command->Construct(&rig.model);
    command->Enable();
    command->Execute();
    QCOMPARE(rig.views.calls, QStringList({QString::fromLatin1(c.viewManagerCall)}));
    QCOMPARE(rig.log, QStringList({QStringLiteral("s started %1").arg(c.id),
                                   QStringLiteral("s finished %1 0").arg(c.id)}));
}

// Two rows per entry: one constructed and then disabled, one never constructed, so its flag stays
// at the default.
void TestNavigationCommands::DisabledOrUnconstructedDoesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("constructed");
    for (int i = 0; i < NavigationCases().size(); ++i) {
        const QByteArray name = NavigationCases().at(i).name;
        QTest::newRow(name + " disabled") << i << true;
        QTest::newRow(name + " not constructed") << i << false;
    }
}

void TestNavigationCommands::DisabledOrUnconstructedDoesNothing()
{
    QFETCH(int, index);
    QFETCH(bool, constructed);
    Rig rig;
    // Every condition that could enable a command is met, but the flag or the model.
    SetHeightSource(rig, 2);
    // A preloaded site enables the site preload command by its list alone (see the preload test).
    // With this entry present, only the cleared flag or the missing model can be what stops the
    // command.
    SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 0, 0, 0);
    MutableGeolocation position;
    PreloadedSite preloaded(&site, &position);
    rig.model.sitePreloader.sites.append(&preloaded);

    // Each row is also subscribed, so any announcement at all would appear in the log.
    std::unique_ptr<Command> command = NavigationCases().at(index).make();
    command->SubscribeToCommand(&rig.subscriber);
    if (constructed) {
        command->Construct(&rig.model);
        // Disable comes after Construct, so nothing Construct sets can re-enable the flag
        // afterwards.
        command->Disable();
    }
    command->Execute();
    QVERIFY(rig.views.calls.isEmpty());
    QVERIFY(rig.log.isEmpty());
    // Alignment commands set the aligner mode on execute, so an empty list shows they did not run
    // even partly.
    QVERIFY(rig.model.aligner.modesSet.isEmpty());
    // IsEnabled is checked only for the unconstructed case. A disabled preload command still
    // reports enabled while its list has entries, so that check would not hold for every row.
    if (!constructed)
        QVERIFY(!command->IsEnabled());
}

void TestNavigationCommands::AlignmentCommandsSetTheAlignerModeEvenWhenShowing_data()
{
    QTest::addColumn<bool>("pointToPoint");
    QTest::newRow("antenna") << false;
    QTest::newRow("microwave") << true;
}

// The alignment screen is already current and the aligner starts in the opposite mode. The command
// must still set the mode exactly once and present the screen again: point-to-point wants Path,
// antenna wants Site.
void TestNavigationCommands::AlignmentCommandsSetTheAlignerModeEvenWhenShowing()
{
    QFETCH(bool, pointToPoint);
    Rig rig;
    rig.views.current = Alignment;
    rig.model.aligner.mode = pointToPoint ? AlignmentInformationType::Site
                                          : AlignmentInformationType::Path;
    std::unique_ptr<Command> command;
    if (pointToPoint)
        command = std::make_unique<ShowPointToPointScreenCommand>();
    else
        command = std::make_unique<ShowAntennaAlignmentScreenCommand>();
    command->Construct(&rig.model);
    command->Execute();
    const AlignmentInformationType wanted =
        pointToPoint ? AlignmentInformationType::Path : AlignmentInformationType::Site;
    // Checks both the recorded sequence of set calls and the resulting mode, so a double set or a
    // set that was not applied both fail.
    QCOMPARE(rig.model.aligner.modesSet, QList<AlignmentInformationType>({wanted}));
    QCOMPARE(rig.model.aligner.GetMode(), wanted);
    QCOMPARE(rig.views.calls, QStringList({"PresentScreen 2"}));
}

// Height-source keys by row name; only keys 2 and 4 enable the command.
void TestNavigationCommands::ManualHeightOnlyForManualOrAboveGround_data()
{
    QTest::addColumn<unsigned>("heightSource");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("rangefinder") << 0u << false;
    QTest::newRow("gnss") << 1u << false;
    QTest::newRow("manual") << 2u << true;
    QTest::newRow("above ground") << 4u << true;
}

// Enabled needs three things: a constructed command, the flag set, and a preferences model whose
// height source is one of the allowed keys.
void TestNavigationCommands::ManualHeightOnlyForManualOrAboveGround()
{
    QFETCH(unsigned, heightSource);
    QFETCH(bool, enabled);
    Rig rig;
    SetHeightSource(rig, heightSource);
    ShowManualHeightScreenCommand command;
    command.SubscribeToCommand(&rig.subscriber);
    // Before Construct the command reports disabled even for an allowed key, because there is no
    // model to read.
    QVERIFY(!command.IsEnabled());
    command.Construct(&rig.model);
    QCOMPARE(command.IsEnabled(), enabled);
    command.Execute();
    QCOMPARE(rig.views.calls, enabled ? QStringList({"PresentScreen 16"}) : QStringList());
    // Two log lines mean one "started" and one "finished" announcement.
    QCOMPARE(rig.log.size(), enabled ? 2 : 0);

    // The flag still counts.
    rig.views.calls.clear();
    command.Disable();
    QVERIFY(!command.IsEnabled());
    command.Execute();
    QVERIFY(rig.views.calls.isEmpty());

    // Without a preferences model there is no height source to allow it.
    command.Enable();
    // Clearing the model's preferences pointer after construction disables the command even though
    // the flag is set, so the check reads the model each time.
    rig.model.preferencesModel = nullptr;
    QVERIFY(!command.IsEnabled());
}

void TestNavigationCommands::PreloadCommandsEnabledByTheirListButExecuteOnTheFlag_data()
{
    QTest::addColumn<bool>("paths");
    QTest::newRow("sites") << false;
    QTest::newRow("paths") << true;
}

// For both preload commands, IsEnabled follows the size of their own list, while Execute follows
// only the flag.
void TestNavigationCommands::PreloadCommandsEnabledByTheirListButExecuteOnTheFlag()
{
    QFETCH(bool, paths);
    Rig rig;
    std::unique_ptr<Command> command;
    if (paths)
        command = std::make_unique<ShowPathPreloadScreenCommand>();
    else
        command = std::make_unique<ShowSitePreloadScreenCommand>();
    const QString shown = paths ? QStringLiteral("PresentScreen 37") : QStringLiteral("PresentScreen 29");
    command->Construct(&rig.model);

    // An empty list: not enabled, yet executing still shows the (empty) list.
    QVERIFY(!command->IsEnabled());
    command->Execute();
    // The flag defaults to set after Construct, so the empty list is presented anyway.
    QCOMPARE(rig.views.calls, QStringList({shown}));

    SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 0, 0, 0);
    PathInformation path(QStringLiteral("P1"), 45.0, 7.0, 10.0);
    MutableGeolocation position;
    PreloadedSite preloadedSite(&site, &position);
    // The same position object backs both preloaded entries; only the list membership matters
    // here.
    PreloadedPath preloadedPath(&path, &position, 0.0);
    rig.model.sitePreloader.sites.append(&preloadedSite);
    rig.model.pathPreloader.paths.append(&preloadedPath);

    // One entry enables it; the flag is not consulted for that answer...
    command->Disable();
    QVERIFY(command->IsEnabled());
    // ...but executing goes by the flag alone.
    rig.views.calls.clear();
    command->Execute();
    // No call is recorded even though IsEnabled said true a moment earlier.
    QVERIFY(rig.views.calls.isEmpty());
}

// With a job selected, the task manager replaces the whole view stack in a single SetViewStack
// call ending on TaskManager, instead of the "PresentScreen 33" made in the no-job table row. It
// announces the same id, 40, in both cases.
void TestNavigationCommands::TaskManagerWithASelectedJobPreparesTheHistory()
{
    Rig rig;
    Job job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("WO-1"),
            QStringLiteral("tvl001"), QDateTime(), QDateTime());
    rig.model.jobs.jobs.append(&job);
    // SelectJob must accept the job, because it has just been appended to the model's job list.
    QVERIFY(rig.model.jobs.SelectJob(&job));
    rig.views.current = Alignment;

    ShowTaskManagerScreenCommand command;
    command.SubscribeToCommand(&rig.subscriber);
    command.Construct(&rig.model);
    command.Execute();
    QCOMPARE(rig.views.calls, QStringList({"SetViewStack 0,33,34"}));
    QCOMPARE(rig.views.CurrentScreen(), TaskManager);
    QCOMPARE(rig.log, QStringList({"s started 40", "s finished 40 0"}));
}

TARVELL_TEST_MAIN(TestNavigationCommands)
#include "tst_navigationcommands.moc"
