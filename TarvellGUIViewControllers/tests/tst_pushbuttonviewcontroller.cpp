/*
 * Checks that a press on a PushButtonViewController's button sounds the valid tone through the
 * model's buzzer and executes its command once, on press rather than release. Construct must run
 * first: it registers the button as silent with the buzzer and gives the controller the model it
 * beeps through. A missing button, command or model is reported by debug lines, not by a throw,
 * and an exception from the command does not leave the press.
 */
#include "PushButtonViewController.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "RecordingCommand.h"
#include "TarvellTest.h"

#include <QPushButton>

namespace
{
// A command with a programming error behind it.
class ThrowingCommand : public RecordingCommand
{
public:
    // Records the run before throwing, so the test can tell the command was reached.
    void Execute() override
    {
        RecordingCommand::Execute();
        throw ExceptionCodeBadArgument;
    }
};
}

class TestPushButtonViewController : public QObject
{
    Q_OBJECT

private slots:
    void PressBeepsOnceAndExecutesOnce_data();
    void PressBeepsOnceAndExecutesOnce();
    void ConstructRegistersTheButtonAsSilent();
    void MissingPiecesOnlyWriteTheirLine_data();
    void MissingPiecesOnlyWriteTheirLine();
    void ACommandThatThrowsDoesNotEscapeThePress();
};

void TestPushButtonViewController::PressBeepsOnceAndExecutesOnce_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled command") << true;
    // The command decides itself; the controller presses on regardless.
    QTest::newRow("disabled command") << false;
}

void TestPushButtonViewController::PressBeepsOnceAndExecutesOnce()
{
    QFETCH(bool, enabled);
    GuiTestApplicationModel model;
    RecordingCommand command;
    command.enabled = enabled;
    QPushButton button;
    PushButtonViewController controller(&button, &command);
    controller.Construct(&model);
    // Command() returns the command given to the constructor.
    QCOMPARE(controller.Command(), &command);

    // The finger going down is enough.
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(model.buzzer.validBeeps, 1);
    QCOMPARE(command.executions, 1);
    // The release adds no second execution.
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(command.executions, 1);
    // The button stays enabled whatever the command's enabled flag.
    QVERIFY(button.isEnabled());
}

void TestPushButtonViewController::ConstructRegistersTheButtonAsSilent()
{
    GuiTestApplicationModel model;
    RecordingCommand command;
    QPushButton button;
    PushButtonViewController controller(&button, &command);
    QVERIFY(model.buzzer.silentWidgets.isEmpty());
    controller.Construct(&model);
    // The button is registered as silent, yet the press test above still counts one valid beep, so
    // that beep comes through the model.
    QCOMPARE(model.buzzer.silentWidgets, QList<QObject*>({&button}));
}

void TestPushButtonViewController::MissingPiecesOnlyWriteTheirLine_data()
{
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<bool>("withCommand");
    QTest::addColumn<bool>("constructed");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("executions");
    QTest::addColumn<QStringList>("lines");
    // Without a button the press on the local button reaches nothing: no beep, no execution, and
    // these two lines in order.
    QTest::newRow("no button") << false << true << true << 0 << 0
                               << QStringList({"Button passed to PushButtonViewController is null",
                                               "Either button or application model are null"});
    // Without a command the press still beeps once but executes nothing, and two lines are
    // written.
    QTest::newRow("no command") << true << false << true << 1 << 0
                                << QStringList({"Null command passed to push button view controller",
                                                "Command is null"});
    // A press before Construct executes the command but cannot beep, since there is no model yet,
    // and writes one line.
    QTest::newRow("press before construct")
        << true << true << false << 0 << 1 << QStringList({"Application model is null"});
}

void TestPushButtonViewController::MissingPiecesOnlyWriteTheirLine()
{
    QFETCH(bool, withButton);
    QFETCH(bool, withCommand);
    QFETCH(bool, constructed);
    QFETCH(int, beeps);
    QFETCH(int, executions);
    QFETCH(QStringList, lines);

    GuiTestApplicationModel model;
    RecordingCommand command;
    QPushButton button;
    DebugCapture debug;
    // DebugCapture is made before the controller so lines from its constructor are caught.
    PushButtonViewController controller(withButton ? &button : nullptr,
                                        withCommand ? &command : nullptr);
    if (constructed)
        controller.Construct(&model);
    // The press always targets the local button, which the controller was given only in the rows
    // that pass it.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);

    QCOMPARE(model.buzzer.validBeeps, beeps);
    QCOMPARE(command.executions, executions);
    QCOMPARE(debug.Lines(), lines);
}

void TestPushButtonViewController::ACommandThatThrowsDoesNotEscapeThePress()
{
    GuiTestApplicationModel model;
    ThrowingCommand command;
    QPushButton button;
    PushButtonViewController controller(&button, &command);
    controller.Construct(&model);
    // The press returns normally although Execute throws, and the beep is still counted.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(command.executions, 1);
    QCOMPARE(model.buzzer.validBeeps, 1);
}

TARVELL_GUI_TEST_MAIN(TestPushButtonViewController)
#include "tst_pushbuttonviewcontroller.moc"
