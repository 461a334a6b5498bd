/*
 * Exercises three popup controllers against small widgets: the timed PopupViewController, the
 * two-button ChoicePromptViewController and the DismissiblePopupViewController. The timed
 * controller shows at once and hides on its own timer, while prompt and dismissible requests to
 * show, and reject or clear requests to hide, take effect only on AnimationTimerFired, which the
 * tests call by hand. PromptRig and the dismissible test put a RecordingViewManager in the model
 * so keyboard lowering can be read back, and the model's buzzer records which widgets each
 * controller registers. Missing pieces either throw an ExceptionCodes value or write a debug line,
 * which CodeOf and DebugCapture observe.
 */
#include "ChoicePromptViewController.h"
#include "DismissiblePopupViewController.h"
#include "PopupViewController.h"

#include "ChoicePromptView.h"
#include "DebugCapture.h"
#include "DismissiblePopupView.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "RecordingCommand.h"
#include "RecordingPopupView.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace
{
// Runs the action and returns the ExceptionCodes value it threw as an int, or 0 when it returns
// normally; exceptions of other types pass through.
int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (ExceptionCodes code) {
        return static_cast<int>(code);
    }
    return 0;
}

// A command that presses the prompt's accept button again while it runs.
class PressingCommand : public RecordingCommand
{
public:
    // Counts the run first, then presses the button from inside the command, so a controller that
    // handled that press would count a second execution.
    void Execute() override
    {
        RecordingCommand::Execute();
        if (button)
            QTest::mousePress(button, Qt::LeftButton);
    }
    // Null unless a test sets it; then Execute only records the run.
    QPushButton* button = nullptr;
};

// A choice prompt on an 800 x 480 screen with its controller, constructed.
struct PromptRig
{
    // The view gets the screen as parent, and the controller is initialised after view and command
    // because it is declared after them.
    PromptRig()
        : view(new ChoicePromptView(&screen, QStringLiteral("Delete?")))
        , controller(view, &command)
    {
        // A fixed screen size lets the dimming and the prompt be compared with its full rectangle.
        screen.resize(800, 480);
        screen.show();
        // The view manager must be in the model before Construct so keyboard lowering is recorded.
        model.viewManager = &views;
        controller.Construct(&model);
    }

    // Returns the first QLabel that is a direct child of the screen, which the tests take as the
    // dimming, or null when there is none.
    QLabel* Dimming() const
    {
        for (QLabel* label : screen.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            return label;
        return nullptr;
    }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QWidget screen;
    PressingCommand command;
    ChoicePromptView* view;
    // Declared last so it is destroyed before the view and command it uses.
    ChoicePromptViewController controller;
};
}

class TestPopupViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void TimedPopupShowsThenHides();
    void ASecondRequestWhileShowingChangesNothing();
    void AbortHidesAtOnce();
    void NullPopupOnlyWritesItsLine();
    void PromptNeedsAViewAndACommand();
    void PromptComesOnTheTickOverADimmedScreen();
    void AcceptBeforeTheShowingTickIsIgnored();
    void AcceptHidesAtOnceThenExecutesOnce();
    void RejectHidesOnTheNextTickWithoutTheCommand();
    void DismissiblePopupComesAndGoesOnTheTick();
};

void TestPopupViewControllers::TimedPopupShowsThenHides()
{
    QWidget screen;
    screen.show();
    RecordingPopupView popup(&screen);
    popup.hide();
    // A 30 ms timeout; QTRY_VERIFY below polls until the timer has hidden the popup.
    PopupViewController controller(&popup, 30);
    QVERIFY(!controller.TimeoutInProgress());
    // The flag passed reaches the popup as its result, here success.
    controller.ScheduleTimeout(true);
    QVERIFY(controller.TimeoutInProgress());
    QVERIFY(popup.isVisible());
    QVERIFY(popup.result);
    QTRY_VERIFY(!controller.TimeoutInProgress());
    QVERIFY(popup.isHidden());
    // Idle again: the next request shows it again.
    controller.ScheduleTimeout(false);
    QVERIFY(popup.isVisible());
    QVERIFY(!popup.result);
}

void TestPopupViewControllers::ASecondRequestWhileShowingChangesNothing()
{
    QWidget screen;
    screen.show();
    RecordingPopupView popup(&screen);
    // A one-minute timeout keeps the first request in progress for the whole test.
    PopupViewController controller(&popup, 60000);
    controller.ScheduleTimeout(false);
    // The second request neither shows again nor changes the result: the log keeps only the first.
    controller.ScheduleTimeout(true);
    QCOMPARE(popup.log, QStringList({"result 0"}));
    QVERIFY(!popup.result);
    QVERIFY(controller.TimeoutInProgress());
    // The texts go through to the popup.
    controller.SetPopupSuccessText(QStringLiteral("Report Saved"));
    controller.SetPopupFailText(QStringLiteral("Save Failed"));
    QCOMPARE(popup.successText, QStringLiteral("Report Saved"));
    QCOMPARE(popup.failText, QStringLiteral("Save Failed"));
}

void TestPopupViewControllers::AbortHidesAtOnce()
{
    QWidget screen;
    screen.show();
    RecordingPopupView popup(&screen);
    PopupViewController controller(&popup, 20);
    controller.ScheduleTimeout(true);
    // Aborting hides the popup and clears the in-progress flag at once.
    controller.AbortTimeout();
    QVERIFY(!controller.TimeoutInProgress());
    QVERIFY(popup.isHidden());
    // The stopped timer shows nothing later.
    QTest::qWait(50);
    QVERIFY(popup.isHidden());
}

void TestPopupViewControllers::NullPopupOnlyWritesItsLine()
{
    // With no popup each of the four calls writes the same debug line, giving a count of four, and
    // nothing is left in progress.
    PopupViewController controller(nullptr, 100);
    DebugCapture debug;
    controller.ScheduleTimeout(true);
    controller.AbortTimeout();
    controller.SetPopupSuccessText(QStringLiteral("a"));
    controller.SetPopupFailText(QStringLiteral("b"));
    QCOMPARE(debug.Count(QStringLiteral("Null popup passed to popup view controller")), 4);
    QVERIFY(!controller.TimeoutInProgress());
}

void TestPopupViewControllers::PromptNeedsAViewAndACommand()
{
    QWidget screen;
    ChoicePromptView view(&screen, QStringLiteral("Delete?"));
    RecordingCommand command;
    // Each construction throws the same code when its view or command is missing.
    QCOMPARE(CodeOf([&] { ChoicePromptViewController(nullptr, &command); }), 911);
    QCOMPARE(CodeOf([&] { ChoicePromptViewController(&view, nullptr); }), 911);
    QCOMPARE(CodeOf([] { DismissiblePopupViewController(nullptr); }), 911);

    // Without a parent the dimming has none either, and the controller says so.
    ChoicePromptView orphan(nullptr, QStringLiteral("Exit Job?"));
    DebugCapture debug;
    ChoicePromptViewController controller(&orphan, &command);
    QCOMPARE(debug.Count(QStringLiteral("No parent provided for background, using default of no parent")), 1);
}

void TestPopupViewControllers::PromptComesOnTheTickOverADimmedScreen()
{
    PromptRig rig;
    // After construction the prompt is hidden and its accept and reject buttons are registered for
    // the valid tone.
    QVERIFY(rig.view->isHidden());
    QCOMPARE(rig.model.buzzer.validWidgets,
             QList<QObject*>({rig.view->GetAcceptButton(), rig.view->GetRejectButton()}));
    QLabel* dimming = rig.Dimming();
    QVERIFY(dimming);
    QCOMPARE(dimming->geometry(), QRect(0, 0, 800, 480));
    QVERIFY(dimming->isHidden());

    // TriggerPrompt only requests the prompt; it appears on the next animation tick.
    rig.controller.TriggerPrompt();
    QVERIFY(rig.view->isHidden());
    rig.controller.AnimationTimerFired(200);
    QVERIFY(rig.view->isVisible());
    QVERIFY(dimming->isVisible());
    // On the tick the prompt covers the whole 800 x 480 screen and the keyboard is lowered.
    QCOMPARE(rig.view->geometry(), QRect(0, 0, 800, 480));
    QVERIFY(rig.views.keyboardLowered);
    // The prompt above the dimming, the dimming above the rest of the screen.
    const QObjectList stacking = rig.screen.children();
    // Among siblings, a later place in the parent's children list is drawn on top.
    QVERIFY(stacking.indexOf(rig.view) > stacking.indexOf(dimming));
}

void TestPopupViewControllers::AcceptBeforeTheShowingTickIsIgnored()
{
    PromptRig rig;
    rig.controller.TriggerPrompt();
    // This press comes before the tick that shows the prompt, so the command does not run, and the
    // tick still shows it.
    QTest::mousePress(rig.view->GetAcceptButton(), Qt::LeftButton);
    QCOMPARE(rig.command.executions, 0);
    rig.controller.AnimationTimerFired(200);
    QVERIFY(rig.view->isVisible());
}

void TestPopupViewControllers::AcceptHidesAtOnceThenExecutesOnce()
{
    PromptRig rig;
    bool hiddenWhenRun = false;
    // The command will press accept again from inside Execute.
    rig.command.button = rig.view->GetAcceptButton();
    rig.controller.TriggerPrompt();
    rig.controller.AnimationTimerFired(200);
    // Connected after Construct, so Qt runs it after the controller's own slot for each press, the
    // nested one included, recording whether the prompt was hidden and the keyboard restored by
    // then.
    QObject::connect(rig.view->GetAcceptButton(), &QPushButton::pressed, [&] {
        hiddenWhenRun = rig.view->isHidden() && !rig.views.keyboardLowered;
    });
    QTest::mousePress(rig.view->GetAcceptButton(), Qt::LeftButton);
    // The command pressed once more while it ran: that press was ignored.
    QCOMPARE(rig.command.executions, 1);
    QVERIFY(rig.view->isHidden());
    QVERIFY(rig.Dimming()->isHidden());
    QVERIFY(!rig.views.keyboardLowered);
    QVERIFY(hiddenWhenRun);
    // Later ticks and presses change nothing.
    rig.controller.AnimationTimerFired(200);
    QTest::mousePress(rig.view->GetAcceptButton(), Qt::LeftButton);
    QCOMPARE(rig.command.executions, 1);
    QVERIFY(rig.view->isHidden());
}

void TestPopupViewControllers::RejectHidesOnTheNextTickWithoutTheCommand()
{
    PromptRig rig;
    rig.controller.TriggerPrompt();
    rig.controller.AnimationTimerFired(200);
    // Reject only requests the hide; the prompt stays until the next tick.
    QTest::mousePress(rig.view->GetRejectButton(), Qt::LeftButton);
    QVERIFY(rig.view->isVisible());
    rig.controller.AnimationTimerFired(200);
    QVERIFY(rig.view->isHidden());
    QVERIFY(rig.Dimming()->isHidden());
    QVERIFY(!rig.views.keyboardLowered);
    QCOMPARE(rig.command.executions, 0);
}

void TestPopupViewControllers::DismissiblePopupComesAndGoesOnTheTick()
{
    GuiTestApplicationModel model;
    RecordingViewManager views;
    model.viewManager = &views;
    QWidget screen;
    screen.show();
    // Shown on purpose, to check that the controller's constructor hides it.
    auto* view = new DismissiblePopupView(QStringLiteral("WARNING!"), QStringLiteral("s"),
                                          QStringLiteral("f"), &screen);
    view->show();
    DismissiblePopupViewController controller(view);
    QVERIFY(view->isHidden());
    // Nothing before Construct.
    controller.DisplayView();
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
    // The request made before Construct was kept: the first tick after Construct shows the view.
    controller.Construct(&model);
    // Only the clear button is registered for the valid tone.
    QCOMPARE(model.buzzer.validWidgets, QList<QObject*>({view->ClearButton()}));
    controller.AnimationTimerFired(200);
    QVERIFY(view->isVisible());
    QVERIFY(view->ClearButton()->isVisible());
    QVERIFY(views.keyboardLowered);

    // Clearing only requests the hide; the view goes on the next tick, and the keyboard is
    // restored with it.
    QTest::mouseClick(view->ClearButton(), Qt::LeftButton);
    QVERIFY(view->isVisible());
    controller.AnimationTimerFired(200);
    QVERIFY(view->isHidden());
    QVERIFY(!views.keyboardLowered);
    // Each request is applied once: a keyboard lowered by someone else stays so.
    views.keyboardLowered = true;
    controller.AnimationTimerFired(200);
    QVERIFY(views.keyboardLowered);
    QVERIFY(view->isHidden());
}

TARVELL_GUI_TEST_MAIN(TestPopupViewControllers)
#include "tst_popupviewcontrollers.moc"
