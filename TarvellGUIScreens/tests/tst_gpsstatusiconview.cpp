#include "GpsStatusIconView.h"
#include "MainWindow.h"

#include "ExceptionCodes.h"
#include "TarvellTest.h"

#include <QAbstractEventDispatcher>

#include <memory>

// The satellite-system bars of the title bar on the real main window: they take its tick
// while their system searches and must leave it exactly once, also when the window's
// shutdown has already let go of every recipient.
namespace {

// A bar that counts the ticks it receives.
class CountingBar : public GpsStatusIconView
{
public:
    using GpsStatusIconView::GpsStatusIconView;
    void AnimationTimerFired(unsigned int period) override
    {
        ++ticks;
        GpsStatusIconView::AnimationTimerFired(period);
    }
    int ticks = 0;
};

// Whether the window's 200 ms timer runs, that is whether anybody is subscribed.
bool TickRuns(QObject* window)
{
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(window)) {
        if (timer.interval == 200)
            return true;
    }
    return false;
}

} // namespace

class TestGpsStatusIconView : public QObject
{
    Q_OBJECT

private slots:
    void SearchingStatesTakeTheTickOnce();
    void DeletingTheBarLeavesNoSubscriptionBehind();
    void DeletingTheBarAfterTheWindowsShutdownThrowsNothing();
};

void TestGpsStatusIconView::SearchingStatesTakeTheTickOnce()
{
    MainWindow window;
    CountingBar bar(nullptr, &window);
    const GpsSystemState sequence[] = {GpsSystemStateLocked, GpsSystemStateSearching,
                                       GpsSystemStateSearchingWithTwoAntennas, GpsSystemStateLockedWithTwoAntennas};
    const int ticksAfter[] = {0, 1, 2, 2};
    const bool runsAfter[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        bar.setState(sequence[i]);
        window.ForceUpdateAnimationTimer();
        QCOMPARE(bar.ticks, ticksAfter[i]);
        QCOMPARE(TickRuns(&window), runsAfter[i]);
    }
    // Unsubscribed exactly once: the window no longer knows the bar.
    QVERIFY_EXCEPTION_THROWN(window.UnSubscribeFromAnimationTimerTicks(&bar), ExceptionCodes);
}

void TestGpsStatusIconView::DeletingTheBarLeavesNoSubscriptionBehind()
{
    MainWindow window;
    auto searching = std::make_unique<CountingBar>(nullptr, &window);
    searching->setState(GpsSystemStateSearchingWithTwoAntennas);
    QVERIFY(TickRuns(&window));
    searching.reset();
    QVERIFY(!TickRuns(&window));
    // A tick after the deletion reaches nobody (a stale recipient would be a use after free).
    window.ForceUpdateAnimationTimer();

    auto detached = std::make_unique<CountingBar>(nullptr, &window);
    detached->setState(GpsSystemStateSearching);
    detached->DetachFromAnimationTimer();
    QVERIFY(!TickRuns(&window));
    detached->setState(GpsSystemStateLocked);
    detached->setState(GpsSystemStateSearching);
    QVERIFY(!TickRuns(&window));
    detached.reset();
    window.ForceUpdateAnimationTimer();
}

void TestGpsStatusIconView::DeletingTheBarAfterTheWindowsShutdownThrowsNothing()
{
    MainWindow window;
    auto bar = std::make_unique<CountingBar>(nullptr, &window);
    bar->setState(GpsSystemStateSearching);
    window.Shutdown();
    QVERIFY(!TickRuns(&window));
    bar.reset();
    QVERIFY(!TickRuns(&window));
}

TARVELL_GUI_TEST_MAIN(TestGpsStatusIconView)
#include "tst_gpsstatusiconview.moc"
