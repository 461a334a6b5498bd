/*
 * Qt tests for the plain settings (boolean, double, int, unsigned long and text). Each slot runs
 * one template helper that builds a setting from a name and a start value, subscribes a
 * CountingObserver, and checks the stored value and the notification count over three SetValue
 * calls. The value pairs sit at range edges or hold unusual content, and a slot stops after its
 * first case if that case failed.
 */
#include "BooleanSetting.h"
#include "IntegerSetting.h"
#include "NumericSetting.h"
#include "TarvellTest.h"
#include "TextSetting.h"
#include "ULongSetting.h"

#include <limits>

namespace
{
// Counts notifications and keeps the sender of the latest one, so a test can check both how many
// arrived and who sent them.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    IObservableModel* lastModel = nullptr;
    void ModelDidChange(IObservableModel* model) override
    {
        ++calls;
        lastModel = model;
    }
};

// Every plain setting keeps its name and start value, and each SetValue stores and
// notifies once, also when the value is the one already held.
template <class Setting, class Value>
void CheckStoresAndNotifies(const QString& name, const Value& initial, const Value& changed)
{
    Setting setting(name, initial);
    QCOMPARE(setting.Name(), name);
    QCOMPARE(setting.GetValue(), initial);

    CountingObserver observer;
    setting.SubscribeForChangeNotifications(&observer);
    setting.SetValue(changed);
    QCOMPARE(setting.GetValue(), changed);
    QCOMPARE(observer.calls, 1);
    // The cast gives both sides of QCOMPARE the same pointer type, and the sender must be the
    // setting itself.
    QCOMPARE(observer.lastModel, static_cast<IObservableModel*>(&setting));

    setting.SetValue(changed);
    QCOMPARE(setting.GetValue(), changed);
    QCOMPARE(observer.calls, 2);

    // Restoring the start value is the third call, so the count reaches 3. The name is checked
    // again to show that no SetValue changed it.
    setting.SetValue(initial);
    QCOMPARE(setting.GetValue(), initial);
    QCOMPARE(observer.calls, 3);
    QCOMPARE(setting.Name(), name);
    // The observer is declared after the setting, so it is destroyed first at scope end, and it is
    // detached here before that.
    setting.UnSubscribeFromChangeNotifications(&observer);
}
}

class TestPlainSettings : public QObject
{
    Q_OBJECT

private slots:
    void booleanSetting()
    {
        CheckStoresAndNotifies<BooleanSetting, bool>(QStringLiteral("Camera Enabled"), true, false);
        // A failed QCOMPARE inside the helper returns only from the helper, so the slot checks for
        // failure before it runs its second case.
        if (QTest::currentTestFailed())
            return;
        CheckStoresAndNotifies<BooleanSetting, bool>(QStringLiteral("Tilt display inverted"),
                                                     false, true);
    }

    void numericSetting()
    {
        CheckStoresAndNotifies<NumericSetting, double>(QStringLiteral("Azimuth Threshold"), 1.0,
                                                       0.125);
        if (QTest::currentTestFailed())
            return;
        // No validation: whatever is given is kept.
        CheckStoresAndNotifies<NumericSetting, double>(QStringLiteral("Path Length Threshold"),
                                                       1000.0, -1e300);
    }

    void integerSettingKeepsTheFullSignedRange()
    {
        // Start and changed values sit at both ends of int, so each limit must come back
        // unchanged.
        CheckStoresAndNotifies<IntegerSetting, int>(QStringLiteral("Counter"),
                                                    std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
    }

    void ulongSettingKeepsTheFull32BitRange()
    {
        // 4294967295 is the largest 32-bit unsigned value, so going from 0 to it and back covers
        // the whole range.
        CheckStoresAndNotifies<ULongSetting, unsigned long>(QStringLiteral("Roll Precision"), 0UL,
                                                            4294967295UL);
    }

    void textSetting()
    {
        // Goes from a null QString to text with non-ASCII letters, a degree sign and quotes, all
        // of which must be stored as given.
        CheckStoresAndNotifies<TextSetting, QString>(QStringLiteral("Tech ID"), QString(),
                                                     QStringLiteral("Jürgen-07 ° \"x\""));
    }

    // The numeric setting is the one plain setting that its owners delete through the
    // interface.
    void numericSettingIsDeletedThroughItsInterface()
    {
        // Constructs the setting and deletes it only through its INumericSetting pointer.
        INumericSetting* setting = new NumericSetting(QStringLiteral("Tilt Threshold"), 1.0);
        QCOMPARE(setting->Name(), QStringLiteral("Tilt Threshold"));
        delete setting;
    }
};

TARVELL_TEST_MAIN(TestPlainSettings)
#include "tst_plainsettings.moc"
