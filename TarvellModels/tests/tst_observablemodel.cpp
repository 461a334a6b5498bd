/*
 * Checks ObservableModel's observer list: observers are called in the order they subscribed, and
 * each receives the model that changed. The rows show that bad arguments are refused without
 * altering the list and that a doubled subscription is removed one entry at a time. They also fix
 * how a notification pass behaves when an observer leaves or joins from inside its own callback.
 */
#include "ObservableModel.h"
#include "TarvellTest.h"

#include <functional>

namespace
{
// Counts its calls and runs an optional action inside the callback.
struct Observer : IModelObserver
{
    int calls = 0;
    IObservableModel* lastModel = nullptr;
    // Runs after the counters are updated, so calls already includes the current call when the
    // action reads it.
    std::function<void()> onChange;
    void ModelDidChange(IObservableModel* model) override
    {
        ++calls;
        lastModel = model;
        if (onChange)
            onChange();
    }
};

// Returns true only if f throws an ExceptionCodes value equal to ExceptionCodeBadArgument; no
// throw, or another code, gives false.
template <class F>
bool ThrowsBadArgument(F f)
{
    try {
        f();
    } catch (ExceptionCodes code) {
        return code == ExceptionCodeBadArgument;
    }
    return false;
}
}

class TestObservableModel : public QObject
{
    Q_OBJECT

private slots:
    void notifiesInSubscriptionOrder()
    {
        ObservableModel model;
        QList<int> order;
        Observer a, b;
        a.onChange = [&] { order << 1; };
        b.onChange = [&] { order << 2; };
        model.SubscribeForChangeNotifications(&a);
        model.SubscribeForChangeNotifications(&b);
        model.NotifyObserversOfChange();
        // The call order follows the subscription order, a before b.
        QCOMPARE(order, (QList<int>{1, 2}));
        QCOMPARE(a.lastModel, static_cast<IObservableModel*>(&model));
    }

    void badArgumentsThrowAndKeepTheList()
    {
        ObservableModel model;
        Observer a;
        // A null subscribe, an unsubscribe of a non-member and a null unsubscribe each throw a
        // bad-argument code.
        QVERIFY(ThrowsBadArgument([&] { model.SubscribeForChangeNotifications(nullptr); }));
        QVERIFY(ThrowsBadArgument([&] { model.UnSubscribeFromChangeNotifications(&a); })); // empty list
        model.SubscribeForChangeNotifications(&a);
        Observer stranger;
        QVERIFY(ThrowsBadArgument([&] { model.UnSubscribeFromChangeNotifications(&stranger); }));
        QVERIFY(ThrowsBadArgument([&] { model.UnSubscribeFromChangeNotifications(nullptr); }));
        // After all the refused calls the list still holds just a, which is called once, while the
        // stranger is never called.
        model.NotifyObserversOfChange();
        QCOMPARE(a.calls, 1);
        QCOMPARE(stranger.calls, 0);
    }

    void doubleSubscriptionIsRemovedOneAtATime()
    {
        ObservableModel model;
        Observer a;
        model.SubscribeForChangeNotifications(&a);
        // The same observer can sit in the list twice and is then called twice per notification;
        // one unsubscribe removes only one of those entries.
        model.SubscribeForChangeNotifications(&a);
        model.NotifyObserversOfChange();
        QCOMPARE(a.calls, 2);
        model.UnSubscribeFromChangeNotifications(&a);
        model.NotifyObserversOfChange();
        QCOMPARE(a.calls, 3);
    }

    void observerLeavingDuringWalkSkipsItsSuccessorOnce()
    {
        ObservableModel model;
        Observer leaver, next, last;
        // Removing itself from inside its callback shifts the later entries down while the pass
        // moves on. So next is skipped this time and last still runs, and the second pass sees the
        // shortened list and calls both.
        leaver.onChange = [&] { model.UnSubscribeFromChangeNotifications(&leaver); };
        model.SubscribeForChangeNotifications(&leaver);
        model.SubscribeForChangeNotifications(&next);
        model.SubscribeForChangeNotifications(&last);
        model.NotifyObserversOfChange();
        QCOMPARE(leaver.calls, 1);
        QCOMPARE(next.calls, 0);
        QCOMPARE(last.calls, 1);
        model.NotifyObserversOfChange();
        QCOMPARE(leaver.calls, 1);
        QCOMPARE(next.calls, 1);
        QCOMPARE(last.calls, 2);
    }

    void observerJoiningDuringWalkIsCalledInIt()
    {
        ObservableModel model;
        Observer first, late;
        first.onChange = [&] {
            // Because calls is already 1 during the first callback, late is added only once. An
            // observer added mid-pass is still reached in that same pass, which gives late one
            // call.
            if (first.calls == 1)
                model.SubscribeForChangeNotifications(&late);
        };
        model.SubscribeForChangeNotifications(&first);
        model.NotifyObserversOfChange();
        QCOMPARE(late.calls, 1);
    }
};

TARVELL_TEST_MAIN(TestObservableModel)
#include "tst_observablemodel.moc"
