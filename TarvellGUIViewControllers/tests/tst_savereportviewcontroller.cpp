/*
 * Checks SaveReportViewController, which runs its command from a button and follows the save
 * through the command's started, progress and finished callbacks. The Rig gives it four timed
 * popups and one dismissible warning, all children of one screen: an hourglass, the result, a
 * no-space text and a further popup that one test schedules by hand. Starting a save hides what an
 * earlier save left, progress from 50 shows the hourglass, and finishing hides it and chooses a
 * popup from the outcome and the Bluetooth role. The warning appears only on an animation tick, so
 * Tick must follow the finished callback.
 */
#include "SaveReportViewController.h"

#include "DismissiblePopupView.h"
#include "DismissiblePopupViewController.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "PopupViewController.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "RecordingPopupView.h"
#include "TarvellTest.h"

#include <QPushButton>
#include <memory>

namespace
{
// The save popups of the alignment screen with their controllers, on a parent widget.
struct Rig
{
    // The popups start hidden, and the warning controller is constructed before the save
    // controller that is handed it.
    Rig()
        : warningView(QStringLiteral("WARNING!"), QStringLiteral("Could not save file, please delete old reports"),
                      QStringLiteral("Could not save file, please delete old reports"), &screen)
    {
        screen.resize(800, 480);
        screen.show();
        for (QWidget* popup : {static_cast<QWidget*>(&progressView), static_cast<QWidget*>(&resultView),
                               static_cast<QWidget*>(&noSpaceView), static_cast<QWidget*>(&furtherView)})
            popup->hide();
        warning.Construct(&model);
        controller = std::make_unique<SaveReportViewController>(&button, &command, &progress, &result, &noSpace,
                                                                &warning, &further);
        controller->Construct(&model);
    }

    // Only the dismissible warning waits for ticks; the timed popups show at once.
    void Tick() { warning.AnimationTimerFired(200); }

    void SetPeripheral(bool peripheralMode, bool linkUp)
    {
        // Key 2 is the peripheral role, 1 the central one.
        QVERIFY(model.preferences->GetBluetoothModeSetting()->AssignValueWithKey(peripheralMode ? 2 : 1));
        model.peripheral.connected = linkUp;
    }

    GuiTestApplicationModel model;
    // Declared before the widgets that take it as parent, so it outlives them and each leaves it
    // when destroyed.
    QWidget screen;
    QPushButton button{&screen};
    RecordingCommand command;
    RecordingPopupView progressView{&screen};
    RecordingPopupView resultView{&screen};
    RecordingPopupView noSpaceView{&screen};
    RecordingPopupView furtherView{&screen};
    DismissiblePopupView warningView;
    // Timeouts are in milliseconds; the two-minute progress timeout cannot expire during a test.
    PopupViewController progress{&progressView, 120000};
    PopupViewController result{&resultView, 1500};
    PopupViewController noSpace{&noSpaceView, 3500};
    PopupViewController further{&furtherView, 1500};
    DismissiblePopupViewController warning{&warningView};
    std::unique_ptr<SaveReportViewController> controller;
};
}

class TestSaveReportViewController : public QObject
{
    Q_OBJECT

private slots:
    void NeedsAButtonAndACommand();
    void PressExecutesTheCommandWithTheValidTone();
    void StartHidesEveryPopupOfAnEarlierSave();
    void HourglassFromHalfWayUntilTheEnd();
    void OutcomeChoosesThePopup_data();
    void OutcomeChoosesThePopup();
};

void TestSaveReportViewController::NeedsAButtonAndACommand()
{
    QPushButton button;
    RecordingCommand command;
    QVERIFY_EXCEPTION_THROWN(SaveReportViewController(nullptr, &command, nullptr, nullptr, nullptr, nullptr, nullptr),
                             ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(SaveReportViewController(&button, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                             ExceptionCodes);
    // The popup controllers may all be null; only button and command are required, and the
    // constructor subscribes the controller to the command.
    SaveReportViewController controller(&button, &command, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(command.subscribers, QList<ICommandSubscriber*>({&controller}));
    QCOMPARE(controller.Command(), static_cast<ICommand*>(&command));
}

void TestSaveReportViewController::PressExecutesTheCommandWithTheValidTone()
{
    Rig rig;
    QVERIFY(rig.model.buzzer.validWidgets.contains(&rig.button));
    // Emitting pressed directly, without a mouse event, still executes the command each time.
    rig.button.pressed();
    rig.button.pressed();
    QCOMPARE(rig.command.executions, 2);
}

void TestSaveReportViewController::StartHidesEveryPopupOfAnEarlierSave()
{
    Rig rig;
    // A success finish shows the result popup, and the further popup is shown by hand, as two
    // leftovers of an earlier save.
    rig.controller->ExecuteFinishedCallback(SaveReports, ExecuteResultSuccess);
    rig.further.ScheduleTimeout(true);
    QVERIFY(rig.resultView.isVisible());
    QVERIFY(rig.furtherView.isVisible());

    // Starting a new save hides both and does not show the hourglass yet.
    rig.controller->ExecuteStartedCallback(SaveReports);
    QVERIFY(!rig.resultView.isVisible());
    QVERIFY(!rig.furtherView.isVisible());
    QVERIFY(!rig.progressView.isVisible());
}

void TestSaveReportViewController::HourglassFromHalfWayUntilTheEnd()
{
    Rig rig;
    rig.controller->ExecuteStartedCallback(SaveReports);
    // 49 leaves the hourglass hidden; 50 is the first value that shows it, with a success result
    // flag.
    rig.controller->ExecuteProgressUpdateCallback(SaveReports, 49);
    QVERIFY(!rig.progressView.isVisible());
    rig.controller->ExecuteProgressUpdateCallback(SaveReports, 50);
    QVERIFY(rig.progressView.isVisible());
    QVERIFY(rig.progressView.result);
    // Finishing hides the hourglass.
    rig.controller->ExecuteFinishedCallback(SaveReports, ExecuteResultSuccess);
    QVERIFY(!rig.progressView.isVisible());
}

void TestSaveReportViewController::OutcomeChoosesThePopup_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("peripheralMode");
    QTest::addColumn<bool>("linkUp");
    // "result ok", "result failed", "no space" (timed text) or "warning" (dismissible).
    QTest::addColumn<QString>("shown");
    // Outcome 0 shows the result popup as success, 1 and any unknown value as failure, and 2, no
    // space, shows the timed no-space popup only for a linked peripheral, the dismissible warning
    // otherwise.
    QTest::newRow("success") << 0 << false << false << "result ok";
    QTest::newRow("failure") << 1 << false << false << "result failed";
    QTest::newRow("unknown outcome") << 7 << false << false << "result failed";
    QTest::newRow("no space, central") << 2 << false << true << "warning";
    QTest::newRow("no space, peripheral without link") << 2 << true << false << "warning";
    QTest::newRow("no space, peripheral linked") << 2 << true << true << "no space";
}

void TestSaveReportViewController::OutcomeChoosesThePopup()
{
    QFETCH(int, outcome);
    QFETCH(bool, peripheralMode);
    QFETCH(bool, linkUp);
    QFETCH(QString, shown);
    Rig rig;
    rig.SetPeripheral(peripheralMode, linkUp);
    // Ending before the hourglass showed still works.
    rig.controller->ExecuteStartedCallback(SaveReports);
    rig.controller->ExecuteFinishedCallback(SaveReports, static_cast<Tarvell_ExecuteResult>(outcome));
    // The tick lets the warning appear when the outcome chose it.
    rig.Tick();

    QCOMPARE(rig.resultView.isVisible(), shown.startsWith("result"));
    QCOMPARE(rig.noSpaceView.isVisible(), shown == "no space");
    QCOMPARE(rig.warningView.isVisible(), shown == "warning");
    // The hourglass never stays up after the finish.
    QVERIFY(!rig.progressView.isVisible());
    if (shown == "result ok")
        QVERIFY(rig.resultView.result);
    if (shown == "result failed") {
        QVERIFY(!rig.resultView.result);
        QCOMPARE(rig.resultView.failText, QStringLiteral("Save Failed"));
    }
    if (shown == "no space")
        QVERIFY(!rig.noSpaceView.result);
}

TARVELL_GUI_TEST_MAIN(TestSaveReportViewController)
#include "tst_savereportviewcontroller.moc"
