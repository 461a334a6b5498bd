/*
 * Tests SaveReportsCommand's two-stage save: a capture stage that reports progress 50, then a
 * storage stage that checks free space and saves. The view manager and path manager are subclassed
 * to write into the same log as the report manager and the subscriber, so the interleaving of
 * every call can be compared as one list. The Rig meets every enabling condition, and each test
 * changes one thing. Tests cover the order and result code of each outcome, refusal of re-entry
 * during a save, abandoning the save when the screen changes, and each enabling condition.
 */
#include "SaveReportsCommand.h"

#include "GuiTestApplicationModel.h"
#include "PreferencesModel.h"
#include "RecordingCommandSubscriber.h"
#include "RecordingReportManager.h"
#include "RecordingViewManager.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QSignalSpy>

namespace
{
// One log for the view manager's repaints, the path manager's free-space checks, the
// report manager's calls and the announcements, so that the order of a save shows.
class LoggingViewManager : public RecordingViewManager
{
public:
    explicit LoggingViewManager(QStringList* log)
        : m_log(log)
    {
    }
    // The base is called first so its own recording still happens before the shared log line is
    // added.
    void RepaintScreen(TarvellScreen screen) override
    {
        RecordingViewManager::RepaintScreen(screen);
        m_log->append(QStringLiteral("RepaintScreen %1").arg(static_cast<int>(screen)));
    }

private:
    QStringList* m_log;
};

class LoggingPathManager : public RecordingPathManager
{
public:
    explicit LoggingPathManager(QStringList* log)
        : m_log(log)
    {
    }
    // The answer comes from the base's freeSpace flag, which the tests set to choose the "no
    // space" outcome.
    bool HasFreeSpace() override
    {
        m_log->append(QStringLiteral("HasFreeSpace"));
        return RecordingPathManager::HasFreeSpace();
    }

private:
    QStringList* m_log;
};

// Everything a save needs, met: the alignment screen showing, a site target, valid angles
// and position, the partition available with room.
struct Rig
{
    // The body runs after every member exists. The subscription precedes Construct, so every
    // announcement reaches the log.
    Rig()
    {
        model.viewManager = &views;
        model.pathManager = &paths;
        model.reportManager = &reports;
        views.current = Alignment;
        model.aligner.site = &site;
        model.orientation.orientation.UpdateOrientation(10.0f, 1.0f, 0.5f);
        model.gps.geolocation.UpdateGeolocation(45.0, 7.0, 300.0);
        command.SubscribeToCommand(&subscriber);
        command.Construct(&model);
    }

    // Runs the save to its end, waiting on the announcement.
    bool SaveToTheEnd()
    {
        // The spy is created before Execute, so a finish emitted during the call is not missed.
        // The result is false if no finish arrives within five seconds.
        QSignalSpy finished(&command, &Command::ExecuteFinished);
        command.Execute();
        return finished.wait(5000);
    }

    // Declared first because the loggers and the subscriber all take its address when they are
    // constructed.
    QStringList log;
    GuiTestApplicationModel model;
    LoggingViewManager views{&log};
    LoggingPathManager paths{&log};
    RecordingReportManager reports{&log};
    RecordingCommandSubscriber subscriber{QStringLiteral("s"), &log};
    SiteInformation site{QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("1"), 90.0f, 2.0f, 0.0f};
    SaveReportsCommand command;
};
}

class TestSaveReportsCommand : public QObject
{
    Q_OBJECT

private slots:
    void SaveRunsItsTwoStagesInOrder_data();
    void SaveRunsItsTwoStagesInOrder();
    void ASecondExecuteDuringASaveDoesNothing();
    void LeavingTheScreenBeforeTheCaptureStoresNothing();
    void EnabledOnlyWhenEveryConditionHolds_data();
    void EnabledOnlyWhenEveryConditionHolds();
};

// The capture sequence opens with status 3, runs until the HasFreeSpace check and is shared by all
// rows. A save then ends as saved (finished 0, status 0), refused (finished 1, status 1) or out of
// space (finished 2, status 2, and no SaveMeasurement). The announcement always precedes the final
// status.
void TestSaveReportsCommand::SaveRunsItsTwoStagesInOrder_data()
{
    QTest::addColumn<bool>("freeSpace");
    QTest::addColumn<bool>("saveResult");
    QTest::addColumn<QStringList>("expected");

    const QStringList capture = {QStringLiteral("s started 19"), QStringLiteral("SetSaveStatus 3"),
                                 QStringLiteral("RepaintScreen 2"), QStringLiteral("CaptureMeasurementValues"),
                                 QStringLiteral("CaptureScreenshot"), QStringLiteral("s progress 19 50"),
                                 QStringLiteral("HasFreeSpace")};
    QTest::newRow("saved") << true << true
                           << capture + QStringList{QStringLiteral("SaveMeasurement"), QStringLiteral("s finished 19 0"),
                                                    QStringLiteral("SetSaveStatus 0")};
    QTest::newRow("refused") << true << false
                             << capture + QStringList{QStringLiteral("SaveMeasurement"),
                                                      QStringLiteral("s finished 19 1"),
                                                      QStringLiteral("SetSaveStatus 1")};
    // A full partition ends the save after the capture, with nothing stored.
    QTest::newRow("no space") << false << true
                              << capture + QStringList{QStringLiteral("s finished 19 2"),
                                                       QStringLiteral("SetSaveStatus 2")};
}

void TestSaveReportsCommand::SaveRunsItsTwoStagesInOrder()
{
    QFETCH(bool, freeSpace);
    QFETCH(bool, saveResult);
    QFETCH(QStringList, expected);
    Rig rig;
    rig.paths.freeSpace = freeSpace;
    rig.reports.saveResult = saveResult;

    QVERIFY(rig.command.IsEnabled());
    QVERIFY(rig.SaveToTheEnd());
    QCOMPARE(rig.log, expected);
    // Idle again: the next save can start.
    QVERIFY(rig.command.IsEnabled());
}

// The command reports disabled from the first Execute until it finishes. The calls at the start
// and between the stages are ignored, so there is only one start, one SaveMeasurement and the
// statuses 3 then 0.
void TestSaveReportsCommand::ASecondExecuteDuringASaveDoesNothing()
{
    Rig rig;
    QSignalSpy progress(&rig.command, &Command::ExecuteProgressUpdate);
    QSignalSpy finished(&rig.command, &Command::ExecuteFinished);
    rig.command.Execute();
    QVERIFY(!rig.command.IsEnabled());
    rig.command.Execute();
    QVERIFY(progress.wait(5000));
    // Between the stages.
    QVERIFY(!rig.command.IsEnabled());
    rig.command.Execute();
    QVERIFY(finished.wait(5000));

    QCOMPARE(rig.log.count(QStringLiteral("s started 19")), 1);
    QCOMPARE(rig.log.count(QStringLiteral("SaveMeasurement")), 1);
    QCOMPARE(rig.reports.statuses, QList<int>({3, 0}));
}

// Switching to MainMenu after Execute but before the capture runs ends the save with result 1 and
// status 1, with no capture, no free-space check and no save. The command is then enabled again.
void TestSaveReportsCommand::LeavingTheScreenBeforeTheCaptureStoresNothing()
{
    Rig rig;
    QSignalSpy finished(&rig.command, &Command::ExecuteFinished);
    rig.command.Execute();
    rig.views.current = MainMenu;
    QVERIFY(finished.wait(5000));

    QCOMPARE(rig.log, QStringList({QStringLiteral("s started 19"), QStringLiteral("SetSaveStatus 3"),
                                   QStringLiteral("s finished 19 1"), QStringLiteral("SetSaveStatus 1")}));
    QVERIFY(rig.command.IsEnabled());
}

void TestSaveReportsCommand::EnabledOnlyWhenEveryConditionHolds_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all met") << QString() << true;
    QTest::newRow("not constructed") << "unconstructed" << false;
    QTest::newRow("no measured orientation model") << "no orientation" << false;
    QTest::newRow("no shared height") << "no height" << false;
    QTest::newRow("disabled") << "disabled" << false;
    QTest::newRow("partition exported") << "storage" << false;
    QTest::newRow("no target") << "no target" << false;
    QTest::newRow("tilt invalid") << "tilt" << false;
    QTest::newRow("roll invalid") << "roll" << false;
    QTest::newRow("azimuth invalid") << "azimuth" << false;
    QTest::newRow("position invalid") << "position" << false;
    QTest::newRow("azimuth off, azimuth and position invalid") << "azimuth off" << true;
    QTest::newRow("azimuth off, tilt invalid") << "azimuth off, tilt" << false;
    QTest::newRow("height invalid does not matter") << "height invalid" << true;
}

// Each row breaks one condition of the fully met Rig, or, for "unconstructed", swaps in a command
// that never saw the model.
void TestSaveReportsCommand::EnabledOnlyWhenEveryConditionHolds()
{
    QFETCH(QString, change);
    QFETCH(bool, enabled);
    Rig rig;
    SaveReportsCommand unconstructed;
    ICommand* command = &rig.command;
    MutableOrientation& measured = rig.model.orientation.orientation;
    if (change == "unconstructed")
        command = &unconstructed;
    else if (change == "no orientation")
        rig.model.orientationModel = nullptr;
    else if (change == "no height")
        rig.model.height = nullptr;
    else if (change == "disabled")
        rig.command.Disable();
    else if (change == "storage")
        rig.paths.storageAvailable = false;
    else if (change == "no target")
        rig.model.aligner.site = nullptr;
    else if (change == "tilt")
        measured.InvalidTilt();
    else if (change == "roll")
        measured.InvalidateRoll();
    else if (change == "azimuth")
        measured.InvalidateAzimuth();
    else if (change == "position")
        rig.model.gps.geolocation.Invalidate();
    else if (change.startsWith("azimuth off")) {
        // With the azimuth indicator off, an invalid azimuth and an invalid position no longer
        // block the save, but an invalid tilt still does.
        rig.model.preferences->GetAzimuthIndicatorEnabledSetting()->SetValue(false);
        measured.InvalidateAzimuth();
        rig.model.gps.geolocation.Invalidate();
        if (change.endsWith("tilt"))
            measured.InvalidTilt();
    } else if (change == "height invalid")
        rig.model.sharedHeight.SetActiveHeightSourceByKey(HeightSource::Manual);
    QCOMPARE(command->IsEnabled(), enabled);

    // A disabled save announces nothing.
    if (!enabled) {
        // The subscriber shares the log, so an empty log means no announcement and no manager
        // call.
        command->Execute();
        QVERIFY(rig.log.isEmpty());
    }
}

TARVELL_TEST_MAIN(TestSaveReportsCommand)
#include "tst_savereportscommand.moc"
