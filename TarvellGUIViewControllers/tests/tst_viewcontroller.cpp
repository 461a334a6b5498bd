/*
 * Tests the base view controller through a subclass that only counts calls. A null model must make
 * the constructor throw 911. Model notifications reach UpdateView, which just sets a dirty flag,
 * so any number of changes give one refresh on the next AnimationTimerFired. Disconnect must clear
 * the held model, stop notifications and direct calls, allow repeated calls, and not throw when
 * the model has already dropped the controller.
 */
#include "ViewController.h"

#include "ExceptionCodes.h"
#include "ObservableModel.h"
#include "TarvellTest.h"

namespace
{
// A controller of the usual kind: a change only marks it dirty, and the tick pushes the
// model into the view once, however many changes came.
class DirtyFlagController : public ViewController
{
public:
    using ViewController::ViewController;

    // Runs once per model notification; it only counts and flags, so the view work waits for the
    // tick.
    void UpdateView() override
    {
        ++updates;
        m_dirty = true;
    }
    // Clearing the flag makes later ticks without new changes do nothing: two changes then two
    // ticks give updates 2 and refreshes 1.
    void AnimationTimerFired(unsigned int) override
    {
        if (!m_dirty)
            return;
        ++refreshes;
        m_dirty = false;
    }
    // Lets the tests see whether Disconnect released the model.
    IObservableModel* Held() const { return Model(); }

    int updates = 0;
    int refreshes = 0;
};

// Brings NotifyObserversOfChange into public reach so the tests can fire changes themselves.
class Model : public ObservableModel
{
public:
    using ObservableModel::NotifyObserversOfChange;
};
}

class TestViewController : public QObject
{
    Q_OBJECT

private slots:
    void NullModelThrows();
    void ChangesBecomeOneRefreshPerTick();
    void DisconnectStopsEveryNotificationAndIsIdempotent();
    void DisconnectAfterTheModelDroppedItDoesNotThrow();
};

void TestViewController::NullModelThrows()
{
    // Stays 0 if nothing throws, so the comparison fails unless the constructor throws 911.
    int code = 0;
    try {
        DirtyFlagController controller(nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

void TestViewController::ChangesBecomeOneRefreshPerTick()
{
    Model model;
    DirtyFlagController controller(&model);
    // The flag starts false, so a tick before any change must not refresh.
    controller.AnimationTimerFired(200);
    QCOMPARE(controller.refreshes, 0);

    model.NotifyObserversOfChange();
    model.NotifyObserversOfChange();
    QCOMPARE(controller.updates, 2);
    controller.AnimationTimerFired(200);
    controller.AnimationTimerFired(200);
    QCOMPARE(controller.refreshes, 1);
    controller.Disconnect();
}

void TestViewController::DisconnectStopsEveryNotificationAndIsIdempotent()
{
    Model model;
    DirtyFlagController controller(&model);
    controller.Disconnect();
    QVERIFY(!controller.Held());
    model.NotifyObserversOfChange();
    QCOMPARE(controller.updates, 0);
    // A direct call after the disconnection does nothing either.
    controller.ModelDidChange(&model);
    QCOMPARE(controller.updates, 0);
    controller.Disconnect();

    // The model really let the controller go: removing it again is refused.
    int code = 0;
    try {
        // A second removal throwing 911 shows that Disconnect had already unsubscribed the
        // controller.
        model.UnSubscribeFromChangeNotifications(&controller);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

void TestViewController::DisconnectAfterTheModelDroppedItDoesNotThrow()
{
    Model model;
    DirtyFlagController controller(&model);
    // The model drops the controller first; Disconnect must then neither throw nor keep the model.
    model.UnSubscribeFromChangeNotifications(&controller);
    controller.Disconnect();
    QVERIFY(!controller.Held());
}

TARVELL_TEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
