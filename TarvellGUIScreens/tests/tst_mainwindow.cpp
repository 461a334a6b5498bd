/*
 * Checks MainWindow: a frameless, parentless 800x480 window whose native window carries a fixed
 * name, and its animation timer. The timer is a 200 ms coarse timer that runs only while at least
 * one recipient is subscribed. The tests also cover the order and repetition of tick delivery, the
 * exception thrown for bad subscriptions, changes to the list during a pass, and the path from a
 * close request to a posted shutdown. Each TickRecorder appends "name period" to a shared log on
 * every tick and may run an onTick hook, which lets a recipient subscribe or unsubscribe others in
 * the middle of a pass. Ticks come either from DeliverTimerEvent, which sends a timer event
 * straight to the window, or from ForceUpdateAnimationTimer.
 */
#include "MainWindow.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "TarvellTest.h"
#include "TickRecorder.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

#include <functional>

namespace
{
// The 200 ms timers that the event loop holds for the window: seen from outside, without
// waiting for one to fire.
int AnimationTimers(QObject* window)
{
    int count = 0;
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(window);
    for (const QAbstractEventDispatcher::TimerInfo& timer : timers) {
        // Both the interval and the coarse type must match, so any other timer registered on the
        // window is not counted.
        if (timer.interval == 200 && timer.timerType == Qt::CoarseTimer)
            ++count;
    }
    return count;
}

// Runs the call and returns the ExceptionCodes value it throws, or 0 when it returns normally;
// exceptions of any other type pass through.
int CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (ExceptionCodes code) {
        return code;
    }
    return 0;
}

// One tick as the event loop delivers it.
void DeliverTimerEvent(MainWindow& window)
{
    QTimerEvent tick(1);
    // sendEvent delivers synchronously, so every recipient in the pass has been called by the time
    // it returns.
    QCoreApplication::sendEvent(&window, &tick);
}
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void FramelessFixedSizeWindowThatTheBuzzerKnows();
    void TimerRunsExactlyWhileSomebodyIsSubscribed();
    void RecipientsAreCalledInSubscriptionOrderWithThePeriod();
    void TwiceSubscribedIsCalledTwiceUntilOneUnsubscribe();
    void BadSubscriptionsThrowAndChangeNothing_data();
    void BadSubscriptionsThrowAndChangeNothing();
    void RecipientsAddedDuringAPassAreCalledInIt();
    void RemovalDuringAPassMovesTheLaterOnesDown();
    void ARecipientThatThrowsDoesNotEndTheTick();
    void ShutdownUnsubscribesEveryoneAndForgetsTheModel();
    void CloseRequestPostsTheShutdownOnce();
    void CloseRequestWithoutModelOnlyWritesItsLine();
};

void TestMainWindow::FramelessFixedSizeWindowThatTheBuzzerKnows()
{
    MainWindow window;
    QVERIFY(!window.parent());
    QCOMPARE(window.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(window.minimumSize(), QSize(800, 480));
    QCOMPARE(window.maximumSize(), QSize(800, 480));
    window.show();
    // With the minimum equal to the maximum, the size after show can only be 800x480.
    QCOMPARE(window.size(), QSize(800, 480));
    // The buzzer driver leaves presses on this window quiet by its name.
    QVERIFY(window.windowHandle());
    QCOMPARE(window.windowHandle()->objectName(), QStringLiteral("MainWindowClassWindow"));
}

void TestMainWindow::TimerRunsExactlyWhileSomebodyIsSubscribed()
{
    MainWindow window;
    QStringList log;
    TickRecorder first(QStringLiteral("first"), &log);
    TickRecorder second(QStringLiteral("second"), &log);
    QCOMPARE(AnimationTimers(&window), 0);

    window.SubscribeForAnimationTimerTicks(&first);
    QCOMPARE(AnimationTimers(&window), 1);
    window.SubscribeForAnimationTimerTicks(&second);
    // A second subscriber reuses the running timer, so the count stays at one.
    QCOMPARE(AnimationTimers(&window), 1);

    window.UnSubscribeFromAnimationTimerTicks(&first);
    QCOMPARE(AnimationTimers(&window), 1);
    // The timer stops only when the last subscriber leaves, and the next subscribe starts it
    // again.
    window.UnSubscribeFromAnimationTimerTicks(&second);
    QCOMPARE(AnimationTimers(&window), 0);

    window.SubscribeForAnimationTimerTicks(&second);
    QCOMPARE(AnimationTimers(&window), 1);
    window.UnSubscribeFromAnimationTimerTicks(&second);
    QCOMPARE(AnimationTimers(&window), 0);

    // With nobody subscribed a forced tick reaches nobody.
    window.ForceUpdateAnimationTimer();
    QVERIFY(log.isEmpty());
}

void TestMainWindow::RecipientsAreCalledInSubscriptionOrderWithThePeriod()
{
    MainWindow window;
    QStringList log;
    TickRecorder a(QStringLiteral("a"), &log);
    TickRecorder b(QStringLiteral("b"), &log);
    TickRecorder c(QStringLiteral("c"), &log);
    window.SubscribeForAnimationTimerTicks(&b);
    window.SubscribeForAnimationTimerTicks(&c);
    window.SubscribeForAnimationTimerTicks(&a);
    DeliverTimerEvent(window);
    window.ForceUpdateAnimationTimer();
    // Each recipient receives the period 200 in the order of subscription (b, c, a), and both the
    // timer event and the forced update run one full pass.
    QCOMPARE(log, QStringList({"b 200", "c 200", "a 200", "b 200", "c 200", "a 200"}));
    // Shutdown drops every subscription before the recorders, which are declared after the window,
    // go out of scope.
    window.Shutdown();
}

void TestMainWindow::TwiceSubscribedIsCalledTwiceUntilOneUnsubscribe()
{
    MainWindow window;
    QStringList log;
    TickRecorder twice(QStringLiteral("twice"), &log);
    TickRecorder once(QStringLiteral("once"), &log);
    window.SubscribeForAnimationTimerTicks(&twice);
    window.SubscribeForAnimationTimerTicks(&once);
    window.SubscribeForAnimationTimerTicks(&twice);
    DeliverTimerEvent(window);
    // A duplicate subscription is kept as its own entry, so "twice" is called at both of its
    // places.
    QCOMPARE(log, QStringList({"twice 200", "once 200", "twice 200"}));

    // One unsubscribe removes the first entry only.
    log.clear();
    window.UnSubscribeFromAnimationTimerTicks(&twice);
    DeliverTimerEvent(window);
    // The entry that remains for "twice" is the later one, so it now comes after "once".
    QCOMPARE(log, QStringList({"once 200", "twice 200"}));
    window.Shutdown();
}

void TestMainWindow::BadSubscriptionsThrowAndChangeNothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("subscribe null") << "subscribe null";
    QTest::newRow("unsubscribe null") << "unsubscribe null";
    QTest::newRow("unsubscribe a stranger") << "unsubscribe stranger";
    QTest::newRow("unsubscribe from an empty list") << "unsubscribe empty";
}

void TestMainWindow::BadSubscriptionsThrowAndChangeNothing()
{
    QFETCH(QString, call);
    MainWindow window;
    QStringList log;
    TickRecorder member(QStringLiteral("member"), &log);
    TickRecorder stranger(QStringLiteral("stranger"), &log);
    // In the "unsubscribe empty" row nobody subscribes first, so the stranger is removed from an
    // empty list.
    const bool empty = call == QLatin1String("unsubscribe empty");
    if (!empty)
        window.SubscribeForAnimationTimerTicks(&member);

    const int code = CodeOf([&] {
        if (call == QLatin1String("subscribe null"))
            window.SubscribeForAnimationTimerTicks(nullptr);
        else if (call == QLatin1String("unsubscribe null"))
            window.UnSubscribeFromAnimationTimerTicks(nullptr);
        else
            window.UnSubscribeFromAnimationTimerTicks(&stranger);
    });
    // Each of the four rows expects the same code 911.
    QCOMPARE(code, 911);

    // The list and the timer are as they were.
    QCOMPARE(AnimationTimers(&window), empty ? 0 : 1);
    window.ForceUpdateAnimationTimer();
    // One forced pass reaches member exactly once, so the failed call neither removed it nor added
    // another entry.
    QCOMPARE(log, empty ? QStringList() : QStringList({"member 200"}));
    window.Shutdown();
}

void TestMainWindow::RecipientsAddedDuringAPassAreCalledInIt()
{
    MainWindow window;
    QStringList log;
    TickRecorder first(QStringLiteral("first"), &log);
    TickRecorder latecomer(QStringLiteral("latecomer"), &log);
    TickRecorder last(QStringLiteral("last"), &log);
    // The hook subscribes latecomer on the first tick and then clears itself, so later passes add
    // nothing.
    first.onTick = [&] {
        window.SubscribeForAnimationTimerTicks(&latecomer);
        first.onTick = nullptr;
    };
    window.SubscribeForAnimationTimerTicks(&first);
    window.SubscribeForAnimationTimerTicks(&last);
    DeliverTimerEvent(window);
    // The latecomer is appended behind last and is still called in the same pass, so the pass
    // reads the list as it grows.
    QCOMPARE(log, QStringList({"first 200", "last 200", "latecomer 200"}));
    window.Shutdown();
}

void TestMainWindow::RemovalDuringAPassMovesTheLaterOnesDown()
{
    MainWindow window;
    QStringList log;
    TickRecorder leaver(QStringLiteral("leaver"), &log);
    TickRecorder second(QStringLiteral("second"), &log);
    TickRecorder third(QStringLiteral("third"), &log);
    // leaver unsubscribes itself from inside its own tick.
    leaver.onTick = [&] { window.UnSubscribeFromAnimationTimerTicks(&leaver); };
    window.SubscribeForAnimationTimerTicks(&leaver);
    window.SubscribeForAnimationTimerTicks(&second);
    window.SubscribeForAnimationTimerTicks(&third);
    DeliverTimerEvent(window);
    // The second slipped into the leaver's place and waits for the next pass.
    QCOMPARE(log, QStringList({"leaver 200", "third 200"}));
    log.clear();
    DeliverTimerEvent(window);
    // The next pass runs over the shortened list: second, then third.
    QCOMPARE(log, QStringList({"second 200", "third 200"}));
    window.Shutdown();
}

void TestMainWindow::ARecipientThatThrowsDoesNotEndTheTick()
{
    MainWindow window;
    QStringList log;
    TickRecorder faulty(QStringLiteral("faulty"), &log);
    TickRecorder next(QStringLiteral("next"), &log);
    TickRecorder stranger(QStringLiteral("stranger"), &log);
    // Unsubscribing a stranger throws, as BadSubscriptionsThrowAndChangeNothing shows; the throw
    // does not escape the pass, because next is still called and DeliverTimerEvent returns.
    faulty.onTick = [&] { window.UnSubscribeFromAnimationTimerTicks(&stranger); };
    window.SubscribeForAnimationTimerTicks(&faulty);
    window.SubscribeForAnimationTimerTicks(&next);
    DeliverTimerEvent(window);
    QCOMPARE(log, QStringList({"faulty 200", "next 200"}));
    window.Shutdown();
}

void TestMainWindow::ShutdownUnsubscribesEveryoneAndForgetsTheModel()
{
    GuiTestApplicationModel model;
    MainWindow window;
    window.Construct(&model);
    QStringList log;
    TickRecorder a(QStringLiteral("a"), &log);
    TickRecorder b(QStringLiteral("b"), &log);
    window.SubscribeForAnimationTimerTicks(&a);
    window.SubscribeForAnimationTimerTicks(&b);
    window.SubscribeForAnimationTimerTicks(&a);
    // Shutdown removes all three entries, including both of a's, and stops the timer.
    window.Shutdown();
    QCOMPARE(AnimationTimers(&window), 0);
    window.ForceUpdateAnimationTimer();
    QVERIFY(log.isEmpty());

    // Without its application model a close request asks for no shutdown.
    window.show();
    window.close();
    QCoreApplication::processEvents();
    QCOMPARE(model.shutdownRequests, 0);
}

void TestMainWindow::CloseRequestPostsTheShutdownOnce()
{
    GuiTestApplicationModel model;
    MainWindow window;
    window.Construct(&model);
    window.show();
    DebugCapture debug;

    // The shutdown deletes the window's owner, so it never runs inside the close handler.
    QVERIFY(!window.close());
    // close returns false because the window ignores the event; the shutdown request is only
    // posted and is counted after processEvents.
    QCOMPARE(model.shutdownRequests, 0);
    QVERIFY(window.isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(model.shutdownRequests, 1);

    // A second request, by the window system this time, does nothing more.
    QCloseEvent again;
    QCoreApplication::sendEvent(&window, &again);
    // The second close event is ignored as well, and the shutdown request stays at one.
    QVERIFY(!again.isAccepted());
    QCoreApplication::processEvents();
    QCOMPARE(model.shutdownRequests, 1);
    // Each close event writes the line once, even the one that posts nothing.
    QCOMPARE(debug.Count(QStringLiteral("Received close event")), 2);
    window.Shutdown();
}

void TestMainWindow::CloseRequestWithoutModelOnlyWritesItsLine()
{
    MainWindow window;
    window.show();
    DebugCapture debug;
    // Without a model the close is accepted: close returns true and only the debug line is
    // written.
    QVERIFY(window.close());
    QCoreApplication::processEvents();
    QCOMPARE(debug.Lines(), QStringList({"Received close event"}));
}

TARVELL_GUI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
