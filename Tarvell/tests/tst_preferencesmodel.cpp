/*
 * Tests the preferences model through two tables and a set of alignment scenarios. PlainRows
 * describes each plain preference and EnumeratedRows each enumerated one, and the data-driven
 * tests look settings up by row index, read them with ReadPlain and change them with ChangePlain,
 * both of which pick the interface by Kind. The alignment tests write fixed AlignmentValues into
 * the model or into a job, then call ApplyAlignmentSettings, RestoreAlignmentSettings and
 * RestoreDefaults in various orders. Notifications are counted with CountingObserver, which is
 * subscribed either to single settings, to the six alignment settings through AlignmentObservers,
 * or to the model itself.
 */
#include "AlignmentSettings.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <functional>

namespace
{
// Counts every ModelDidChange call, whichever model sends it, so one observer can be shared by
// several settings and report their total.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};

// Chooses the setting interface that ReadPlain and ChangePlain cast to; it must match the real
// type of the setting or the read yields an invalid variant.
enum class Kind
{
    Boolean,
    Numeric,
    Integer,
    Text,
    ULong
};

// One plain preference: how to reach it, its stored name, its type and default, and
// whether a factory reset puts it back.
struct PlainRow
{
    // Expected result of Name() and also the QTest row label.
    const char* name;
    Kind kind;
    // Held in the literal's own type (bool, double, int or QString); Normalised converts ULong
    // defaults before any comparison.
    QVariant defaultValue;
    // True when RestoreDefaults must return the setting to defaultValue and notify once; false
    // when it must keep a changed value and send nothing.
    bool resetByRestoreDefaults;
    // Returns the model's own setting object; the start-up test checks that two calls give the
    // same pointer.
    std::function<ObservableModel*(IPreferencesModel&)> get;
};

// Built once on the first call as a function-local static, so an index added by a _data function
// names the same row when the test function fetches it.
const QVector<PlainRow>& PlainRows()
{
    using P = IPreferencesModel;
    static const QVector<PlainRow> rows = {
        {"Show Crosshairs", Kind::Boolean, true, true, [](P& p) { return p.GetShowCrosshairsSetting(); }},
        {"Show Target Bullseye", Kind::Boolean, true, true, [](P& p) { return p.GetShowTargetBullseyeSetting(); }},
        {"Camera Enabled", Kind::Boolean, true, true, [](P& p) { return p.GetCameraEnabledSetting(); }},
        {"Sound Enabled", Kind::Boolean, true, true, [](P& p) { return p.GetSoundEnabledSetting(); }},
        {"Serial Number Valid", Kind::Boolean, false, true, [](P& p) { return p.GetSerialNumberValidSetting(); }},
        {"Azimuth Threshold", Kind::Numeric, 1.0, true, [](P& p) { return p.GetAzimuthThresholdSetting(); }},
        {"Tilt Threshold", Kind::Numeric, 1.0, true, [](P& p) { return p.GetTiltThresholdSetting(); }},
        {"Roll Threshold", Kind::Numeric, 1.0, true, [](P& p) { return p.GetRollThresholdSetting(); }},
        {"Accelerometer X axis offset", Kind::Numeric, 0.0, false, [](P& p) { return p.GetAccelerometerXOffsetSetting(); }},
        {"Accelerometer Y axis offset", Kind::Numeric, 0.0, false, [](P& p) { return p.GetAccelerometerYOffsetSetting(); }},
        {"Accelerometer Z axis offset", Kind::Numeric, 0.0, false, [](P& p) { return p.GetAccelerometerZOffsetSetting(); }},
        {"Accelerometer X Gain", Kind::Numeric, 0.0, false, [](P& p) { return p.GetAccelerometerXGainSetting(); }},
        {"Accelerometer Z Gain", Kind::Numeric, 0.0, false, [](P& p) { return p.GetAccelerometerZGainSetting(); }},
        {"Calibration Date", Kind::Text, QStringLiteral("01/01/2017"), false, [](P& p) { return p.GetCalibrationDateSetting(); }},
        {"Serial Number", Kind::Integer, 12345678, false, [](P& p) { return p.GetSerialNumberSetting(); }},
        {"GNSS Firmware Version", Kind::Text, QStringLiteral("0.0.0"), false, [](P& p) { return p.GetGnssFirmwareVersionSetting(); }},
        {"camera file device string", Kind::Text, QStringLiteral("/dev/video0"), false, [](P& p) { return p.GetCameraDeviceSetting(); }},
        {"Daylight Savings Enabled", Kind::Boolean, false, true, [](P& p) { return p.GetDaylightSavingsEnabledSetting(); }},
        {"Accelerometer Calibration Valid", Kind::Boolean, false, false, [](P& p) { return p.GetAccelerometerCalibrationValidSetting(); }},
        {"GNSS File CRC", Kind::ULong, 0, true, [](P& p) { return p.GetGnssFileCrcSetting(); }},
        {"Tilt indicator enabled", Kind::Boolean, true, true, [](P& p) { return p.GetTiltIndicatorEnabledSetting(); }},
        {"Roll indicator enabled", Kind::Boolean, true, true, [](P& p) { return p.GetRollIndicatorEnabledSetting(); }},
        {"Tilt display inverted", Kind::Boolean, false, true, [](P& p) { return p.GetTiltDisplayInvertedSetting(); }},
        {"Bluetotoh Display Name", Kind::Text, QStringLiteral("Tarvell"), true, [](P& p) { return p.GetBluetoothDisplayNameSetting(); }},
        {"Azimuth indicator enabled", Kind::Boolean, true, true, [](P& p) { return p.GetAzimuthIndicatorEnabledSetting(); }},
        {"Roll precision", Kind::ULong, 0, true, [](P& p) { return p.GetRollPrecisionSetting(); }},
        {"Job Manager Enable", Kind::Boolean, false, false, [](P& p) { return p.GetJobManagerEnableSetting(); }},
        {"Tech ID", Kind::Text, QStringLiteral("tvl001"), false, [](P& p) { return p.GetTechIdSetting(); }},
        {"Logging Enabled", Kind::Boolean, false, false, [](P& p) { return p.GetLoggingEnabledSetting(); }},
        {"Path Length Threshold Enabled", Kind::Boolean, false, true, [](P& p) { return p.GetPathLengthThresholdEnabledSetting(); }},
        {"Path Length Threshold", Kind::Numeric, 1000.0, true, [](P& p) { return p.GetPathLengthThresholdSetting(); }},
    };
    return rows;
}

// Reads the setting through the interface of its kind; a setting of another type reads
// as an invalid variant, so a wrong type fails the comparison.
QVariant ReadPlain(ObservableModel* setting, Kind kind, QString* name)
{
    switch (kind) {
    case Kind::Boolean:
        if (auto* s = dynamic_cast<IBooleanSetting*>(setting)) {
            *name = s->Name();
            return s->GetValue();
        }
        break;
    case Kind::Numeric:
        if (auto* s = dynamic_cast<INumericSetting*>(setting)) {
            *name = s->Name();
            return s->GetValue();
        }
        break;
    case Kind::Integer:
        if (auto* s = dynamic_cast<IIntegerSetting*>(setting)) {
            *name = s->Name();
            return s->GetValue();
        }
        break;
    case Kind::Text:
        if (auto* s = dynamic_cast<ITextSetting*>(setting)) {
            *name = s->Name();
            return s->GetValue();
        }
        break;
    case Kind::ULong:
        if (auto* s = dynamic_cast<IULongSetting*>(setting)) {
            *name = s->Name();
            // Widened to qulonglong so the variant has the same type as Normalised(defaultValue)
            // for ULong rows.
            return static_cast<qulonglong>(s->GetValue());
        }
        break;
    }
    // Reached when the cast fails; the invalid variant trips the isValid check in the start-up
    // test and fails every comparison elsewhere.
    return QVariant();
}

// For callers that need only the value; the name is read into a local and dropped.
QVariant ReadPlain(ObservableModel* setting, Kind kind)
{
    QString name;
    return ReadPlain(setting, kind, &name);
}

// Gives the setting a value different from its default and returns that value.
QVariant ChangePlain(ObservableModel* setting, Kind kind)
{
    // Every fixed value differs from each default in PlainRows: 0.25 against 0.0, 1.0 and 1000.0;
    // 87654321 against 12345678; "changed" against each text default; 42 against 0.
    switch (kind) {
    case Kind::Boolean: {
        auto* s = dynamic_cast<IBooleanSetting*>(setting);
        // Flipping works whatever the default is: a default of true becomes false, a default of
        // false becomes true.
        s->SetValue(!s->GetValue());
        return s->GetValue();
    }
    case Kind::Numeric:
        dynamic_cast<INumericSetting*>(setting)->SetValue(0.25);
        return 0.25;
    case Kind::Integer:
        dynamic_cast<IIntegerSetting*>(setting)->SetValue(87654321);
        return 87654321;
    case Kind::Text: {
        QString text = QStringLiteral("changed");
        dynamic_cast<ITextSetting*>(setting)->SetValue(text);
        return text;
    }
    case Kind::ULong:
        dynamic_cast<IULongSetting*>(setting)->SetValue(42UL);
        return qulonglong(42);
    }
    return QVariant();
}

// Only ULong rows are converted, so a default written as the int literal 0 becomes qulonglong 0,
// the type ReadPlain returns for that kind; other kinds pass through unchanged.
QVariant Normalised(const QVariant& value, Kind kind)
{
    return kind == Kind::ULong ? QVariant(value.toULongLong()) : value;
}

// One enumerated preference: how to reach it, the family's default and its value list.
struct EnumeratedRow
{
    // QTest row name.
    const char* label;
    std::function<IEnumeratedSetting*(IPreferencesModel&)> get;
    // Returns the family's default object; tests compare it by pointer with the setting's current
    // value.
    std::function<IEnumeratedSettingValue*()> defaultValue;
    // Number of values the family lists, compared with the setting's AvailableValueCount.
    std::function<int()> valueCount;
};

// T is deduced from the return type of the default function, so one call binds the getter, upcasts
// the default to IEnumeratedSettingValue* and reads the count from T::AllValues.
template <typename T>
EnumeratedRow Row(const char* label, IEnumeratedSetting* (IPreferencesModel::*getter)(),
                  T* (*defaultValue)())
{
    return {label, [getter](IPreferencesModel& p) { return (p.*getter)(); },
            [defaultValue]() -> IEnumeratedSettingValue* { return defaultValue(); },
            []() { return T::AllValues().size(); }};
}

// A static table for the same reason as PlainRows; azimuth offset takes DefaultSetting where every
// other family takes DefaultValue.
const QVector<EnumeratedRow>& EnumeratedRows()
{
    using P = IPreferencesModel;
    static const QVector<EnumeratedRow> rows = {
        Row("distance units", &P::GetDistanceUnitsSetting, &DistanceUnitsSetting::DefaultValue),
        Row("azimuth offset", &P::GetAzimuthOffsetSetting, &AzimuthOffsetSetting::DefaultSetting),
        Row("date format", &P::GetDateFormatSetting, &DateFormatSetting::DefaultValue),
        Row("coordinate format", &P::GetCoordinateFormatSetting, &CoordinateFormatSetting::DefaultValue),
        Row("auto shut-off delay", &P::GetAutoShutOffDelaySetting, &AutoShutOffDelaySetting::DefaultValue),
        Row("datum", &P::GetDatumFormatSetting, &DatumFormatSetting::DefaultValue),
        Row("height source", &P::GetHeightSourceSetting, &HeightSourceSetting::DefaultValue),
        Row("time zone", &P::GetTimeZoneSetting, &TimeZoneSetting::DefaultValue),
        Row("Bluetooth mode", &P::GetBluetoothModeSetting, &BluetoothModeSetting::DefaultValue),
        Row("geoid", &P::GetGeoidFormatSetting, &GeoidFormatSetting::DefaultValue),
    };
    return rows;
}

// The six preferences that a job's alignment settings replace.
struct AlignmentValues
{
    bool camera;
    double azimuthThreshold;
    double tiltThreshold;
    double rollThreshold;
    bool tiltInverted;
    bool azimuthIndicator;

    // Snapshots the six preferences in field order for comparison with the constants below.
    static AlignmentValues Of(IPreferencesModel& p)
    {
        return {p.GetCameraEnabledSetting()->GetValue(), p.GetAzimuthThresholdSetting()->GetValue(),
                p.GetTiltThresholdSetting()->GetValue(), p.GetRollThresholdSetting()->GetValue(),
                p.GetTiltDisplayInvertedSetting()->GetValue(),
                p.GetAzimuthIndicatorEnabledSetting()->GetValue()};
    }
    // Sets up the technician's values before a job is applied, or disturbs the model while a job
    // is in force.
    void WriteTo(IPreferencesModel& p) const
    {
        p.GetCameraEnabledSetting()->SetValue(camera);
        p.GetAzimuthThresholdSetting()->SetValue(azimuthThreshold);
        p.GetTiltThresholdSetting()->SetValue(tiltThreshold);
        p.GetRollThresholdSetting()->SetValue(rollThreshold);
        p.GetTiltDisplayInvertedSetting()->SetValue(tiltInverted);
        p.GetAzimuthIndicatorEnabledSetting()->SetValue(azimuthIndicator);
    }
    // Maps the fields onto the job's names: tiltInverted goes to TiltInversionEnabled and
    // azimuthIndicator to AzimuthRequired, the pairs the tests expect apply to carry into the
    // model.
    void WriteTo(AlignmentSettings& job) const
    {
        job.CameraEnabled()->SetValue(camera);
        job.AzimuthThreshold()->SetValue(azimuthThreshold);
        job.TiltThreshold()->SetValue(tiltThreshold);
        job.RollThreshold()->SetValue(rollThreshold);
        job.TiltInversionEnabled()->SetValue(tiltInverted);
        job.AzimuthRequired()->SetValue(azimuthIndicator);
    }
    // Doubles are compared exactly because the tests only write fixed values and read them back.
    bool operator==(const AlignmentValues& o) const
    {
        return camera == o.camera && azimuthThreshold == o.azimuthThreshold
            && tiltThreshold == o.tiltThreshold && rollThreshold == o.rollThreshold
            && tiltInverted == o.tiltInverted && azimuthIndicator == o.azimuthIndicator;
    }
};

// The technician's own values: every one differs from the defaults and from the job's.
const AlignmentValues kUserValues {true, 2.0, 3.0, 4.0, true, false};
// A job with the camera off, thresholds of 0.5, no tilt inversion, azimuth required.
const AlignmentValues kJobValues {false, 0.5, 0.5, 0.5, false, true};
// Differs from kJobValues in everything but the azimuth indicator, and from kUserValues in all
// thresholds, so both the second apply and the later restore are visible.
const AlignmentValues kOtherJobValues {true, 0.75, 0.75, 0.75, true, true};
// Matches the PlainRows defaults of the six: camera on, thresholds 1.0, tilt display not inverted,
// azimuth indicator on.
const AlignmentValues kDefaultValues {true, 1.0, 1.0, 1.0, false, true};

// Counts the notifications of the six alignment preferences together.
struct AlignmentObservers
{
    // One shared counter on all six settings, so an apply or restore that writes each once adds 6.
    explicit AlignmentObservers(IPreferencesModel& p)
        : settings {p.GetCameraEnabledSetting(), p.GetAzimuthThresholdSetting(),
                    p.GetTiltThresholdSetting(), p.GetRollThresholdSetting(),
                    p.GetTiltDisplayInvertedSetting(), p.GetAzimuthIndicatorEnabledSetting()}
    {
        for (ObservableModel* s : settings)
            s->SubscribeForChangeNotifications(&observer);
    }
    // Unsubscribes in the destructor, so the member observer does not stay registered once the
    // test's scope ends.
    ~AlignmentObservers()
    {
        for (ObservableModel* s : settings)
            s->UnSubscribeFromChangeNotifications(&observer);
    }
    QVector<ObservableModel*> settings;
    CountingObserver observer;
};
}

Q_DECLARE_METATYPE(Kind)

class TestPreferencesModel : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot adds one row per table entry, and Qt runs the matching test slot once per
    // row.
    void plainSettingsStartWithNameAndDefault_data();
    void plainSettingsStartWithNameAndDefault();
    void enumeratedSettingsStartAtTheirFamilyDefault_data();
    void enumeratedSettingsStartAtTheirFamilyDefault();

    // These reuse the same rows, so a new entry in PlainRows or EnumeratedRows is checked both at
    // start-up and after RestoreDefaults.
    void restoreDefaultsResetsOnlyUserPreferences_data();
    void restoreDefaultsResetsOnlyUserPreferences();
    void restoreDefaultsResetsEveryEnumeratedPreference_data();
    void restoreDefaultsResetsEveryEnumeratedPreference();

    // These expect apply to save the technician's six values and write the job's, and restore to
    // write the saved values back once.
    void jobSettingsAreAppliedAndTheUsersRestored();
    void onlyTheSixAlignmentPreferencesFollowTheJob();
    void restoreWithoutApplyChangesNothing();
    void applyingNoBundleStillPutsTheUsersValuesBack();
    void secondJobKeepsTheUsersValuesToRestore();
    void restoreDefaultsWhileAJobIsApplied();

    // These contrast notifications on single settings with those on the model's own observers.
    void setLoggingEnabledNotifies();
    void theModelsOwnObserversAreNeverTold();
};

void TestPreferencesModel::plainSettingsStartWithNameAndDefault_data()
{
    // Only the index goes into the test data; the rows hold std::function members and are read
    // from the static table.
    QTest::addColumn<int>("row");
    for (int i = 0; i < PlainRows().size(); ++i)
        QTest::newRow(PlainRows().at(i).name) << i;
}

void TestPreferencesModel::plainSettingsStartWithNameAndDefault()
{
    QFETCH(int, row);
    const PlainRow& r = PlainRows().at(row);
    // A fresh model per row, so no earlier row's changes carry over.
    PreferencesModel model;
    ObservableModel* setting = r.get(model);
    QVERIFY(setting);
    QString name;
    const QVariant value = ReadPlain(setting, r.kind, &name);
    // Checked first, so a wrong Kind reports this message instead of a confusing mismatch in name
    // or value.
    QVERIFY2(value.isValid(), "the setting is not of the expected type");
    QCOMPARE(name, QString::fromUtf8(r.name));
    QCOMPARE(value, Normalised(r.defaultValue, r.kind));
    // The getter hands out the model's own object, not a new one.
    QCOMPARE(r.get(model), setting);
}

void TestPreferencesModel::enumeratedSettingsStartAtTheirFamilyDefault_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < EnumeratedRows().size(); ++i)
        QTest::newRow(EnumeratedRows().at(i).label) << i;
}

void TestPreferencesModel::enumeratedSettingsStartAtTheirFamilyDefault()
{
    QFETCH(int, row);
    const EnumeratedRow& r = EnumeratedRows().at(row);
    PreferencesModel model;
    IEnumeratedSetting* setting = r.get(model);
    QVERIFY(setting);
    QVERIFY(r.defaultValue());
    // Pointer comparison: the current value must be the very object the family returns as its
    // default.
    QCOMPARE(setting->GetCurrentValue(), r.defaultValue());
    // AvailableValueCount is unsigned, so it is cast to int to match valueCount for QCOMPARE.
    QCOMPARE(int(setting->AvailableValueCount()), r.valueCount());
}

void TestPreferencesModel::restoreDefaultsResetsOnlyUserPreferences_data()
{
    // Same rows as the start-up test.
    plainSettingsStartWithNameAndDefault_data();
}

void TestPreferencesModel::restoreDefaultsResetsOnlyUserPreferences()
{
    QFETCH(int, row);
    const PlainRow& r = PlainRows().at(row);
    PreferencesModel model;
    ObservableModel* setting = r.get(model);
    const QVariant changed = ChangePlain(setting, r.kind);
    // Guards the test itself, since a row whose change equalled its default could not tell a reset
    // from a kept value.
    QVERIFY(changed != Normalised(r.defaultValue, r.kind));
    CountingObserver observer;
    // Subscribed after the change, so only what RestoreDefaults sends is counted.
    setting->SubscribeForChangeNotifications(&observer);

    QVERIFY(model.RestoreDefaults());

    // For example, Camera Enabled flips to false and returns to true with one notification, while
    // Serial Number stays 87654321 with none.
    if (r.resetByRestoreDefaults) {
        QCOMPARE(ReadPlain(setting, r.kind), Normalised(r.defaultValue, r.kind));
        QCOMPARE(observer.calls, 1);
    } else {
        QCOMPARE(ReadPlain(setting, r.kind), changed);
        QCOMPARE(observer.calls, 0);
    }
    setting->UnSubscribeFromChangeNotifications(&observer);
}

void TestPreferencesModel::restoreDefaultsResetsEveryEnumeratedPreference_data()
{
    enumeratedSettingsStartAtTheirFamilyDefault_data();
}

void TestPreferencesModel::restoreDefaultsResetsEveryEnumeratedPreference()
{
    QFETCH(int, row);
    const EnumeratedRow& r = EnumeratedRows().at(row);
    PreferencesModel model;
    IEnumeratedSetting* setting = r.get(model);
    // Takes the first available value that is not the default, so the setting leaves its default
    // before the restore.
    for (unsigned int i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i) != r.defaultValue()) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            break;
        }
    }
    // Fails if the family offers no value besides its default.
    QVERIFY(setting->GetCurrentValue() != r.defaultValue());
    CountingObserver observer;
    setting->SubscribeForChangeNotifications(&observer);

    QVERIFY(model.RestoreDefaults());

    QCOMPARE(setting->GetCurrentValue(), r.defaultValue());
    QCOMPARE(observer.calls, 1);
    setting->UnSubscribeFromChangeNotifications(&observer);
}

void TestPreferencesModel::jobSettingsAreAppliedAndTheUsersRestored()
{
    PreferencesModel model;
    kUserValues.WriteTo(model);
    AlignmentSettings job;
    kJobValues.WriteTo(job);
    AlignmentObservers observers(model);

    // Six notifications, one for each alignment preference written from the job.
    model.ApplyAlignmentSettings(&job);
    QVERIFY(AlignmentValues::Of(model) == kJobValues);
    QCOMPARE(observers.observer.calls, 6);

    model.RestoreAlignmentSettings();
    QVERIFY(AlignmentValues::Of(model) == kUserValues);
    // Restore writes all six back, adding six more for 12 in total.
    QCOMPARE(observers.observer.calls, 12);

    // The flag is clear: a second restore puts nothing back.
    model.GetCameraEnabledSetting()->SetValue(false);
    // Counted before the second restore, which must add nothing.
    const int calls = observers.observer.calls;
    model.RestoreAlignmentSettings();
    QCOMPARE(model.GetCameraEnabledSetting()->GetValue(), false);
    QCOMPARE(observers.observer.calls, calls);
}

void TestPreferencesModel::onlyTheSixAlignmentPreferencesFollowTheJob()
{
    PreferencesModel model;
    IEnumeratedSetting* units = model.GetDistanceUnitsSetting();
    IEnumeratedSetting* datum = model.GetDatumFormatSetting();
    // The technician's own picks, indices 0 and 3, plus the tilt indicator off, none of which is
    // among the six alignment preferences.
    IEnumeratedSettingValue* userUnits = units->GetAvailableValue(0);
    IEnumeratedSettingValue* userDatum = datum->GetAvailableValue(3);
    units->SetCurrentValue(userUnits);
    datum->SetCurrentValue(userDatum);
    model.GetTiltIndicatorEnabledSetting()->SetValue(false);

    AlignmentSettings job;
    // The job sets its own unit and datum keys; the test expects them never to reach the model,
    // neither on apply nor on restore.
    job.DistanceUnitSetting()->AssignValueWithKey(1);
    job.DatumFormat()->AssignValueWithKey(0);
    model.ApplyAlignmentSettings(&job);

    QCOMPARE(units->GetCurrentValue(), userUnits);
    QCOMPARE(datum->GetCurrentValue(), userDatum);
    QCOMPARE(model.GetTiltIndicatorEnabledSetting()->GetValue(), false);
    model.RestoreAlignmentSettings();
    QCOMPARE(units->GetCurrentValue(), userUnits);
    QCOMPARE(datum->GetCurrentValue(), userDatum);
}

void TestPreferencesModel::restoreWithoutApplyChangesNothing()
{
    PreferencesModel model;
    kUserValues.WriteTo(model);
    AlignmentObservers observers(model);

    // No apply came first, so nothing was saved and restore must write nothing.
    model.RestoreAlignmentSettings();

    QVERIFY(AlignmentValues::Of(model) == kUserValues);
    QCOMPARE(observers.observer.calls, 0);
}

void TestPreferencesModel::applyingNoBundleStillPutsTheUsersValuesBack()
{
    PreferencesModel model;
    kUserValues.WriteTo(model);

    // A null job must leave all six values as they are while still saving them for the later
    // restore.
    model.ApplyAlignmentSettings(nullptr);
    QVERIFY(AlignmentValues::Of(model) == kUserValues);

    // Something changes the preferences while the (empty) job is in force; the restore
    // still puts the technician's values back.
    kJobValues.WriteTo(model);
    model.RestoreAlignmentSettings();
    QVERIFY(AlignmentValues::Of(model) == kUserValues);
}

void TestPreferencesModel::secondJobKeepsTheUsersValuesToRestore()
{
    PreferencesModel model;
    kUserValues.WriteTo(model);
    AlignmentSettings firstJob;
    kJobValues.WriteTo(firstJob);
    AlignmentSettings secondJob;
    kOtherJobValues.WriteTo(secondJob);

    model.ApplyAlignmentSettings(&firstJob);
    // The second apply must not replace the saved technician's values with the first job's.
    model.ApplyAlignmentSettings(&secondJob);
    QVERIFY(AlignmentValues::Of(model) == kOtherJobValues);

    // What goes back (and is saved at shutdown) is the technician's, not the first job's.
    model.RestoreAlignmentSettings();
    QVERIFY(AlignmentValues::Of(model) == kUserValues);
}

void TestPreferencesModel::restoreDefaultsWhileAJobIsApplied()
{
    PreferencesModel model;
    kUserValues.WriteTo(model);
    // Distance units set to its first value, which RestoreDefaults must bring back to the family
    // default.
    model.GetDistanceUnitsSetting()->SetCurrentValue(model.GetDistanceUnitsSetting()->GetAvailableValue(0));
    AlignmentSettings job;
    kJobValues.WriteTo(job);
    model.ApplyAlignmentSettings(&job);

    // RestoreDefaults resets the six even while a job is in force, giving kDefaultValues.
    QVERIFY(model.RestoreDefaults());
    QVERIFY(AlignmentValues::Of(model) == kDefaultValues);
    QCOMPARE(model.GetDistanceUnitsSetting()->GetCurrentValue(),
             static_cast<IEnumeratedSettingValue*>(DistanceUnitsSetting::DefaultValue()));

    AlignmentObservers observers(model);
    // The test expects RestoreDefaults also to drop what apply saved: restoring afterwards must
    // leave the defaults and tell no observer.
    model.RestoreAlignmentSettings();
    QVERIFY(AlignmentValues::Of(model) == kDefaultValues);
    QCOMPARE(observers.observer.calls, 0);
}

void TestPreferencesModel::setLoggingEnabledNotifies()
{
    PreferencesModel model;
    IBooleanSetting* logging = model.GetLoggingEnabledSetting();
    CountingObserver observer;
    logging->SubscribeForChangeNotifications(&observer);

    // Sets the value through the model rather than through the setting object.
    model.SetLoggingEnabled(true);
    QCOMPARE(logging->GetValue(), true);
    QCOMPARE(observer.calls, 1);
    // Also when the value does not change.
    model.SetLoggingEnabled(true);
    QCOMPARE(observer.calls, 2);
    // Switching back must change the value and notify a third time.
    model.SetLoggingEnabled(false);
    QCOMPARE(logging->GetValue(), false);
    QCOMPARE(observer.calls, 3);
    logging->UnSubscribeFromChangeNotifications(&observer);
}

void TestPreferencesModel::theModelsOwnObserversAreNeverTold()
{
    PreferencesModel model;
    CountingObserver observer;
    // Subscribed to the model itself, not to any of its settings.
    model.SubscribeForChangeNotifications(&observer);
    AlignmentSettings job;
    kJobValues.WriteTo(job);

    model.ApplyAlignmentSettings(&job);
    model.RestoreAlignmentSettings();
    model.SetLoggingEnabled(true);
    // All four calls change settings, yet the model's own observers must get no notification.
    model.RestoreDefaults();

    QCOMPARE(observer.calls, 0);
    model.UnSubscribeFromChangeNotifications(&observer);
}

// Expands to the test main for this class; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
TARVELL_TEST_MAIN(TestPreferencesModel)
#include "tst_preferencesmodel.moc"
