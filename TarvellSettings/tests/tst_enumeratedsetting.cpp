/*
 * Runs one set of checks over ten enumerated setting classes through the IEnumeratedSetting
 * interface. ValueClasses describes each class once: a factory for an EnumeratedSetting over its
 * values, a copy of its value list, the address of that list's storage, its default, the keys in
 * list order and keys it must refuse. Each data-driven test gets a row index from AddClassRows,
 * named from kClassNames, and checks defaults, key assignment, notifications to an IModelObserver,
 * refusal of foreign values and sharing of value objects between settings. A last test restores a
 * height source from the key of another setting.
 */
#include "AutoShutOffDelaySetting.h"
#include "AzimuthOffsetSetting.h"
#include "BluetoothModeSetting.h"
#include "CoordinateFormatSetting.h"
#include "DatumFormatSetting.h"
#include "DateFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "GeoidFormatSetting.h"
#include "HeightSourceSetting.h"
#include "TarvellTest.h"
#include "TimeZoneSetting.h"

#include <functional>
#include <memory>

namespace
{
struct CountingObserver : IModelObserver
{
    // Counts every notification, including those for a value that did not change.
    int calls = 0;
    // The model passed with the latest notification, compared with the setting that was
    // subscribed.
    IObservableModel* lastModel = nullptr;
    void ModelDidChange(IObservableModel* model) override
    {
        ++calls;
        lastModel = model;
    }
};

// A value of no real value class, with a key that every class uses.
struct StrayValue : IEnumeratedSettingValue
{
    QString name = QStringLiteral("Stray");
    const QString& DisplayName() const override { return name; }
    // Key 0 exists in every class, so a setting can reject this value only by its identity, not by
    // its key.
    unsigned int KeyValue() const override { return 0; }
    const QString& AsciiMetadataName() const override { return name; }
};

// One value class seen through the setting interfaces, so that every class runs the
// same checks.
struct ValueClass
{
    // Each call makes a fresh setting that starts on the class default.
    std::function<std::shared_ptr<IEnumeratedSetting>()> makeSetting;
    std::function<QVector<IEnumeratedSettingValue*>()> allValues;
    // Address of the class list's element storage, compared across calls to show the same list
    // data is returned.
    std::function<const void*()> listStorage;
    std::function<IEnumeratedSettingValue*()> defaultValue;
    // Keys in the order of AllValues; for HeightSourceSetting the sequence skips 3.
    QVector<unsigned int> keys;
    unsigned int defaultKey = 0;
    // Keys AssignValueWithKey must refuse; Describe always adds 0xFFFFFFFF to them.
    QVector<unsigned int> unknownKeys;
};

// Wraps value class T in type-erased callables, so classes whose default accessors differ in name,
// such as DefaultSetting, fit one table.
template <class T>
ValueClass Describe(T* (*defaultValue)(), QVector<unsigned int> keys, unsigned int defaultKey,
                    QVector<unsigned int> unknownKeys)
{
    ValueClass c;
    c.makeSetting = [defaultValue] {
        // The shared pointer deletes through the template, which has the virtual destructor.
        return std::shared_ptr<IEnumeratedSetting>(
            std::make_shared<EnumeratedSetting<T>>(defaultValue(), T::AllValues()));
    };
    c.allValues = [] {
        // Copies the typed pointers into a vector of the base interface, since QVector<T*> does
        // not convert to QVector<IEnumeratedSettingValue*>.
        QVector<IEnumeratedSettingValue*> values;
        for (T* value : T::AllValues())
            values.append(value);
        return values;
    };
    c.listStorage = [] { return static_cast<const void*>(T::AllValues().constData()); };
    c.defaultValue = [defaultValue]() -> IEnumeratedSettingValue* { return defaultValue(); };
    c.keys = keys;
    c.defaultKey = defaultKey;
    // The largest unsigned key, refused by every class besides the first key past its list.
    unknownKeys.append(0xFFFFFFFFu);
    c.unknownKeys = unknownKeys;
    return c;
}

QVector<unsigned int> Range(unsigned int count)
{
    QVector<unsigned int> keys;
    // Range(3) gives 0, 1, 2.
    for (unsigned int key = 0; key < count; ++key)
        keys.append(key);
    return keys;
}

const QVector<ValueClass>& ValueClasses()
{
    // Built once on first use. The third argument is the expected default key and the last lists
    // the keys past or between the valid ones; the order must match kClassNames.
    static const QVector<ValueClass> classes = {
        Describe<DistanceUnitsSetting>(&DistanceUnitsSetting::DefaultValue, Range(2), 1, {2}),
        Describe<AzimuthOffsetSetting>(&AzimuthOffsetSetting::DefaultSetting, Range(6), 3, {6}),
        Describe<AutoShutOffDelaySetting>(&AutoShutOffDelaySetting::DefaultValue, Range(3), 1,
                                          {3}),
        Describe<DateFormatSetting>(&DateFormatSetting::DefaultValue, Range(2), 1, {2}),
        Describe<HeightSourceSetting>(&HeightSourceSetting::DefaultValue, {0, 1, 2, 4}, 1,
                                      {3, 5}),
        Describe<BluetoothModeSetting>(&BluetoothModeSetting::DefaultValue, Range(3), 0, {3}),
        Describe<GeoidFormatSetting>(&GeoidFormatSetting::DefaultValue, Range(2), 0, {2}),
        Describe<TimeZoneSetting>(&TimeZoneSetting::DefaultValue, Range(68), 0, {68}),
        Describe<CoordinateFormatSetting>(&CoordinateFormatSetting::DefaultValue, Range(5), 0,
                                          {5}),
        Describe<DatumFormatSetting>(&DatumFormatSetting::DefaultValue, Range(7), 0, {7}),
    };
    return classes;
}

// Indexed by the same position as ValueClasses; a class added there needs a name here too, because
// AddClassRows reads this array by that index.
const char* const kClassNames[] = {"distance units", "azimuth offset", "auto shut-off delay",
                                   "date format",    "height source",  "Bluetooth mode",
                                   "geoid",          "time zone",      "coordinate format",
                                   "datum"};
}

class TestEnumeratedSetting : public QObject
{
    Q_OBJECT

private:
    static void AddClassRows()
    {
        QTest::addColumn<int>("index");
        // One row per class, carrying only its index.
        for (int i = 0; i < ValueClasses().size(); ++i)
            QTest::newRow(kClassNames[i]) << i;
    }

private slots:
    void freshSettingShowsTheDefaultAndTheWholeList_data() { AddClassRows(); }
    void freshSettingShowsTheDefaultAndTheWholeList()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> setting = c.makeSetting();
        const QVector<IEnumeratedSettingValue*> all = c.allValues();

        QVERIFY(setting->GetCurrentValue() != nullptr);
        // A new setting starts on the default value object itself, the same pointer the class
        // hands out.
        QCOMPARE(setting->GetCurrentValue(), c.defaultValue());
        QCOMPARE(setting->GetCurrentValue()->KeyValue(), c.defaultKey);
        QCOMPARE(setting->AvailableValueCount(), static_cast<unsigned int>(c.keys.size()));
        QCOMPARE(all.size(), c.keys.size());
        for (unsigned int i = 0; i < setting->AvailableValueCount(); ++i) {
            // The available values are the same pointers as AllValues, in the same order.
            QCOMPARE(setting->GetAvailableValue(i), all.at(static_cast<int>(i)));
            QCOMPARE(setting->GetAvailableValue(i)->KeyValue(), c.keys.at(static_cast<int>(i)));
            QVERIFY(!setting->GetAvailableValue(i)->DisplayName().isEmpty());
            QVERIFY(!setting->GetAvailableValue(i)->AsciiMetadataName().isEmpty());
        }
        // Past the end there is nothing to read.
        QCOMPARE(setting->GetAvailableValue(setting->AvailableValueCount()),
                 static_cast<IEnumeratedSettingValue*>(nullptr));
    }

    void classWideListIsBuiltOnce_data() { AddClassRows(); }
    void classWideListIsBuiltOnce()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const QVector<IEnumeratedSettingValue*> first = c.allValues();
        const void* storage = c.listStorage();
        {
            // Settings take the list and drop it again without touching the values.
            const std::shared_ptr<IEnumeratedSetting> a = c.makeSetting();
            const std::shared_ptr<IEnumeratedSetting> b = c.makeSetting();
            // Picking the last key moves b off the default before both settings are destroyed.
            QVERIFY(b->AssignValueWithKey(c.keys.last()));
        }
        // After the settings are gone the list still holds the same pointers in the same storage,
        // so settings neither own nor rebuild the values.
        QCOMPARE(c.allValues(), first);
        QCOMPARE(c.listStorage(), storage);
        // The default accessor returns the same object on each call.
        QCOMPARE(c.defaultValue(), c.defaultValue());
        // Reads each value after the settings are destroyed, relying on the values outliving them.
        for (IEnumeratedSettingValue* value : first)
            QVERIFY(!value->DisplayName().isEmpty());
    }

    void assignValueWithKeySelectsAndNotifiesEvenWhenUnchanged_data() { AddClassRows(); }
    void assignValueWithKeySelectsAndNotifiesEvenWhenUnchanged()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> setting = c.makeSetting();
        CountingObserver observer;
        setting->SubscribeForChangeNotifications(&observer);

        int expectedCalls = 0;
        for (int i = 0; i < c.keys.size(); ++i) {
            const unsigned int key = c.keys.at(i);
            // Each key is assigned twice; the second assignment changes nothing but must still
            // notify.
            for (int repeat = 0; repeat < 2; ++repeat) {
                QVERIFY(setting->AssignValueWithKey(key));
                ++expectedCalls;
                QCOMPARE(setting->GetCurrentValue(), c.allValues().at(i));
                QCOMPARE(setting->GetCurrentValue()->KeyValue(), key);
                QCOMPARE(observer.calls, expectedCalls);
                // The observer receives the setting itself as the model.
                QCOMPARE(observer.lastModel, static_cast<IObservableModel*>(setting.get()));
            }
        }
        setting->UnSubscribeFromChangeNotifications(&observer);
    }

    void unknownKeyIsRejectedSilently_data() { AddClassRows(); }
    void unknownKeyIsRejectedSilently()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> setting = c.makeSetting();
        // Start away from the default so that a fall-back to the default would show.
        QVERIFY(setting->AssignValueWithKey(c.keys.last()));
        IEnumeratedSettingValue* const before = setting->GetCurrentValue();
        CountingObserver observer;
        setting->SubscribeForChangeNotifications(&observer);

        // The first key past the list, any gap, and 0xFFFFFFFF must each return false and leave
        // the value where it was.
        for (unsigned int key : c.unknownKeys) {
            QVERIFY2(!setting->AssignValueWithKey(key), qPrintable(QString::number(key)));
            QCOMPARE(setting->GetCurrentValue(), before);
        }
        // A refused key sends no notification.
        QCOMPARE(observer.calls, 0);
        setting->UnSubscribeFromChangeNotifications(&observer);
    }

    void setCurrentValueNotifiesEvenWhenUnchanged_data() { AddClassRows(); }
    void setCurrentValueNotifiesEvenWhenUnchanged()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> setting = c.makeSetting();
        CountingObserver observer;
        setting->SubscribeForChangeNotifications(&observer);

        // Setting the value it already holds still sends one notification.
        setting->SetCurrentValue(setting->GetCurrentValue());
        QCOMPARE(observer.calls, 1);
        QCOMPARE(setting->GetCurrentValue(), c.defaultValue());

        for (unsigned int i = 0; i < setting->AvailableValueCount(); ++i) {
            IEnumeratedSettingValue* const value = setting->GetAvailableValue(i);
            setting->SetCurrentValue(value);
            QCOMPARE(setting->GetCurrentValue(), value);
            // One notification per call: after the repeat above, value i brings the count to i +
            // 2.
            QCOMPARE(observer.calls, 2 + static_cast<int>(i));
        }
        setting->UnSubscribeFromChangeNotifications(&observer);
    }

    // Another class's values (each class in turn offered to every other), a value of no
    // class at all and null are all ignored without a notification.
    void valuesOfOtherClassesAreIgnored_data() { AddClassRows(); }
    void valuesOfOtherClassesAreIgnored()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> setting = c.makeSetting();
        QVERIFY(setting->AssignValueWithKey(c.keys.last()));
        IEnumeratedSettingValue* const before = setting->GetCurrentValue();
        CountingObserver observer;
        setting->SubscribeForChangeNotifications(&observer);

        // Every other class's values are offered in turn; they share keys with this class, so the
        // setting must reject them by object, not by key.
        for (int other = 0; other < ValueClasses().size(); ++other) {
            if (other == index)
                continue;
            for (IEnumeratedSettingValue* foreign : ValueClasses().at(other).allValues()) {
                setting->SetCurrentValue(foreign);
                QCOMPARE(setting->GetCurrentValue(), before);
            }
        }
        StrayValue stray;
        setting->SetCurrentValue(&stray);
        // Null is ignored the same way as a foreign value.
        setting->SetCurrentValue(nullptr);
        QCOMPARE(setting->GetCurrentValue(), before);
        QCOMPARE(observer.calls, 0);
        setting->UnSubscribeFromChangeNotifications(&observer);
    }

    void settingsOfOneClassShareTheValueObjects_data() { AddClassRows(); }
    void settingsOfOneClassShareTheValueObjects()
    {
        QFETCH(int, index);
        const ValueClass& c = ValueClasses().at(index);
        const std::shared_ptr<IEnumeratedSetting> a = c.makeSetting();
        const std::shared_ptr<IEnumeratedSetting> b = c.makeSetting();
        // Both fresh settings start on the same default object.
        QCOMPARE(a->GetCurrentValue(), b->GetCurrentValue());
        for (unsigned int key : c.keys) {
            QVERIFY(a->AssignValueWithKey(key));
            QVERIFY(b->AssignValueWithKey(key));
            QCOMPARE(a->GetCurrentValue(), b->GetCurrentValue());
        }
        // A value picked from one setting's list is accepted by the other.
        b->SetCurrentValue(a->GetAvailableValue(0));
        QCOMPARE(b->GetCurrentValue(), a->GetAvailableValue(0));
    }

    // Observers see the changed value when they are called, and a setting is restored
    // from the key that was stored for it.
    void storedKeyRestoresTheSameValue()
    {
        EnumeratedSetting<HeightSourceSetting> saved(HeightSourceSetting::DefaultValue(),
                                                     HeightSourceSetting::AllValues());
        // Key 4 is the last height source key, after the gap at 3.
        QVERIFY(saved.AssignValueWithKey(4));
        // The key is all that passes from the saved setting to the restored one.
        const unsigned int stored = saved.GetCurrentValue()->KeyValue();

        EnumeratedSetting<HeightSourceSetting> restored(HeightSourceSetting::DefaultValue(),
                                                        HeightSourceSetting::AllValues());
        struct Reader : IModelObserver
        {
            EnumeratedSetting<HeightSourceSetting>* setting = nullptr;
            QString seen;
            void ModelDidChange(IObservableModel*) override
            {
                // Reading the setting inside the callback shows that the new value is already
                // current when observers are called.
                seen = setting->GetCurrentValue()->DisplayName();
            }
        } reader;
        reader.setting = &restored;
        restored.SubscribeForChangeNotifications(&reader);
        QVERIFY(restored.AssignValueWithKey(stored));
        QCOMPARE(reader.seen, QStringLiteral("AGL Height"));
        // Both settings end on the same shared value object.
        QCOMPARE(restored.GetCurrentValue(), saved.GetCurrentValue());
        // Unsubscribed before reader, declared after restored, is destroyed first.
        restored.UnSubscribeFromChangeNotifications(&reader);
    }
};

// Runner main for this class, with the moc include the Q_OBJECT class in this .cpp needs.
TARVELL_TEST_MAIN(TestEnumeratedSetting)
#include "tst_enumeratedsetting.moc"
