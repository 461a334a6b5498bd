/*
 * Tests ReportSelector, which holds a selected site ID, a selected path ID, a report mode and a
 * current index, and tells subscribed IModelObserver objects about changes. A site or path ID
 * change and an accepted index change notify each observer in subscription order, after the new
 * value is stored. Setting the same value, or setting an empty text over an empty one, notifies no
 * one. The report mode is stored without any notification, and any integer other than 0, 1 or 2
 * becomes None. A negative index is ignored.
 */
#include "ReportSelector.h"
#include "TarvellTest.h"

#include <functional>
#include <limits>

// Needed so that ReportMode can be used as a QTest data column.
Q_DECLARE_METATYPE(ReportMode)

namespace
{
// Counts its calls and records what the selector held at the moment it was told.
struct Observer : IModelObserver
{
    int calls = 0;
    IObservableModel* lastModel = nullptr;
    // An optional hook run during the notification, which lets a test read the selector's state at
    // that moment.
    std::function<void()> onChange;
    void ModelDidChange(IObservableModel* model) override
    {
        ++calls;
        lastModel = model;
        if (onChange)
            onChange();
    }
};
}

class TestReportSelector : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty()
    {
        ReportSelector selector;
        QVERIFY(selector.SelectedSiteID().isEmpty());
        QVERIFY(selector.SelectedPathID().isEmpty());
        QCOMPARE(selector.SelectedReportMode(), ReportMode::Site);
        QCOMPARE(selector.CurrentIndex(), 0);
    }

    void identifiersNotifyOnlyWhenTheyChange()
    {
        ReportSelector selector;
        Observer observer;
        selector.SubscribeForChangeNotifications(&observer);

        // The observer sees the new identifier already stored.
        QString seen;
        // The hook captures the ID at notification time, which proves the new value was stored
        // before observers were told.
        observer.onChange = [&] { seen = selector.SelectedSiteID(); };
        selector.UpdateSelectedSiteID(QStringLiteral("S1"));
        QCOMPARE(observer.calls, 1);
        QCOMPARE(seen, QStringLiteral("S1"));
        QCOMPARE(observer.lastModel, static_cast<IObservableModel*>(&selector));

        selector.UpdateSelectedSiteID(QStringLiteral("S1"));
        QCOMPARE(observer.calls, 1);
        // The comparison is case-sensitive: "s1" differs from "S1" and notifies.
        selector.UpdateSelectedSiteID(QStringLiteral("s1"));
        QCOMPARE(observer.calls, 2);

        observer.onChange = [&] { seen = selector.SelectedPathID(); };
        // The path setter is named UpdatedSelectedPathID, unlike the site setter.
        selector.UpdatedSelectedPathID(QStringLiteral("P-7"));
        QCOMPARE(observer.calls, 3);
        QCOMPARE(seen, QStringLiteral("P-7"));
        selector.UpdatedSelectedPathID(QStringLiteral("P-7"));
        QCOMPARE(observer.calls, 3);

        // Site and path are kept apart.
        QCOMPARE(selector.SelectedSiteID(), QStringLiteral("s1"));
        QCOMPARE(selector.SelectedPathID(), QStringLiteral("P-7"));
    }

    void clearingAnIdentifierNotifies()
    {
        ReportSelector selector;
        Observer observer;
        selector.UpdateSelectedSiteID(QStringLiteral("S1"));
        selector.UpdatedSelectedPathID(QStringLiteral("P1"));
        // Subscribing after the initial values are set means only the two clearing calls are
        // counted. QString() and QString("") both clear a set ID.
        selector.SubscribeForChangeNotifications(&observer);
        selector.UpdateSelectedSiteID(QString());
        selector.UpdatedSelectedPathID(QString(""));
        QCOMPARE(observer.calls, 2);
        QVERIFY(selector.SelectedSiteID().isEmpty());
        QVERIFY(selector.SelectedPathID().isEmpty());
        // An empty text is the same as no text: nothing changes.
        selector.UpdateSelectedSiteID(QString(""));
        QCOMPARE(observer.calls, 2);
    }

    void reportModeIsStoredSilently_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<ReportMode>("stored");
        QTest::newRow("site") << 0 << ReportMode::Site;
        QTest::newRow("path") << 1 << ReportMode::Path;
        QTest::newRow("none") << 2 << ReportMode::None;
        // 5 and -1 lie outside 0 to 2 and are stored as None.
        QTest::newRow("5 means none") << 5 << ReportMode::None;
        QTest::newRow("negative means none") << -1 << ReportMode::None;
    }

    void reportModeIsStoredSilently()
    {
        QFETCH(int, given);
        QFETCH(ReportMode, stored);
        ReportSelector selector;
        // The mode starts as Path, so that storing Site in the first row is a real change that
        // still makes no notification.
        selector.UpdateSelectedReportMode(ReportMode::Path);
        Observer observer;
        selector.SubscribeForChangeNotifications(&observer);
        selector.UpdateSelectedReportMode(static_cast<ReportMode>(given));
        QCOMPARE(selector.SelectedReportMode(), stored);
        QCOMPARE(observer.calls, 0);
    }

    void currentIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("notifications");
        QTest::newRow("new index") << 4 << 4 << 1;
        QTest::newRow("same index") << 3 << 3 << 0;
        QTest::newRow("zero") << 0 << 0 << 1;
        // Negative indices, down to the minimum int, are ignored: the index stays 3 and no one is
        // told. Zero is accepted.
        QTest::newRow("minus one") << -1 << 3 << 0;
        QTest::newRow("most negative") << std::numeric_limits<int>::min() << 3 << 0;
    }

    void currentIndex()
    {
        QFETCH(int, index);
        QFETCH(int, stored);
        QFETCH(int, notifications);
        ReportSelector selector;
        // Starting at 3 makes the "same index" row a no-op.
        selector.SetCurrentIndex(3);
        Observer observer;
        selector.SubscribeForChangeNotifications(&observer);
        selector.SetCurrentIndex(index);
        QCOMPARE(selector.CurrentIndex(), stored);
        QCOMPARE(observer.calls, notifications);
    }

    void everyObserverIsToldInOrder()
    {
        ReportSelector selector;
        Observer first, second;
        QList<int> order;
        first.onChange = [&] { order << 1; };
        second.onChange = [&] { order << 2; };
        selector.SubscribeForChangeNotifications(&first);
        selector.SubscribeForChangeNotifications(&second);
        selector.SetCurrentIndex(1);
        selector.UnSubscribeFromChangeNotifications(&first);
        selector.UpdateSelectedSiteID(QStringLiteral("S9"));
        // The index change reaches first and then second (1, 2). After first unsubscribes, the
        // site change reaches only second (2).
        QCOMPARE(order, (QList<int>{1, 2, 2}));
    }
};

TARVELL_TEST_MAIN(TestReportSelector)
#include "tst_reportselector.moc"
