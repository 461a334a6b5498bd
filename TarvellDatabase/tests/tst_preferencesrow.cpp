// The preferences row: every preference saved into its column of the Preferences row
// (or of PreferencesPathLength in the second file) and restored into a fresh model
// through the setting's own set operation; stored values no setting can hold; files that
// cannot be used.
#include "DatabaseTestFixture.h"
#include "FakePreferencesModel.h"

#include "TarvellTest.h"

#include <QMap>

#include <unistd.h>

using namespace DatabaseTest;

namespace
{
struct CountingObserver : IModelObserver
{
    // Counts every ModelDidChange this observer receives, from any setting it is subscribed to;
    // tests read it or set it back to 0 to tell whether a restore sent notifications.
    int calls = 0;
    // The model argument is ignored, so one observer subscribed to many settings adds up the
    // notifications of all of them into a single total.
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// Enumerated settings are compared by the key of their current value as decimal text, so a current
// value with key 4 gives "4" whatever object holds it.
QString Key(IEnumeratedSetting* setting)
{
    return QString::number(setting->GetCurrentValue()->KeyValue());
}

// Booleans become the words "true" or "false", which are also the texts the data rows of
// storedValuesNoSettingCanHold expect.
QString Flag(IBooleanSetting* setting)
{
    return setting->GetValue() ? QStringLiteral("true") : QStringLiteral("false");
}

// Seventeen significant digits are enough to tell any two distinct doubles apart, so a value such
// as -0.0123456789012345 that lost digits in a stored column would show as different text.
QString Number(INumericSetting* setting)
{
    return QString::number(setting->GetValue(), 'g', 17);
}

// Every setting of the model as text, by its column name (or, for the settings the row
// does not hold, by the setting's name).
QMap<QString, QString> Snapshot(FakePreferencesModel& m)
{
    // Because every setting becomes one string under one key, comparing two snapshots fails when
    // any single setting differs. Text settings are used as they are, and the integer settings
    // (serial number, CRC, roll precision) go through QString::number, so an unsigned CRC of
    // 4294967294 prints as that number and not as a negative one.
    return {
        {"DistanceUnits", Key(&m.distanceUnits)},
        {"AzimuthOffset", Key(&m.azimuthOffset)},
        {"DateFormat", Key(&m.dateFormat)},
        {"CoordinateFormat", Key(&m.coordinateFormat)},
        {"DatumFormat", Key(&m.datumFormat)},
        {"HeightSource", Key(&m.heightSource)},
        {"AutoShutoffDelay", Key(&m.autoShutOffDelay)},
        {"ShowCrosshairs", Flag(&m.showCrosshairs)},
        {"ShowTarget", Flag(&m.showTargetBullseye)},
        {"CameraEnabled", Flag(&m.cameraEnabled)},
        {"BluetoothEnabled", Key(&m.bluetoothMode)},
        {"AzimuthThreshold", Number(&m.azimuthThreshold)},
        {"TiltThreshold", Number(&m.tiltThreshold)},
        {"RollThreshold", Number(&m.rollThreshold)},
        {"AccelerometerXOffset", Number(&m.accelerometerXOffset)},
        {"AccelerometerYOffset", Number(&m.accelerometerYOffset)},
        {"CalibrationDate", m.calibrationDate.GetValue()},
        {"SerialNumber", QString::number(m.serialNumber.GetValue())},
        {"TimeZone", Key(&m.timeZone)},
        {"SerialNumberValid", Flag(&m.serialNumberValid)},
        {"SoundEnabled", Flag(&m.soundEnabled)},
        {"AccelerometerXGain", Number(&m.accelerometerXGain)},
        {"DaylightSavingsEnabled", Flag(&m.daylightSavingsEnabled)},
        {"AccelerometerZOffset", Number(&m.accelerometerZOffset)},
        {"AccelerometerZGain", Number(&m.accelerometerZGain)},
        {"AccelerometerCalibrated", Flag(&m.accelerometerCalibrationValid)},
        {"GNSSFileCRC", QString::number(m.gnssFileCrc.GetValue())},
        {"TiltIndicatorEnabled", Flag(&m.tiltIndicatorEnabled)},
        {"RollIndicatorEnabled", Flag(&m.rollIndicatorEnabled)},
        {"TiltInversionEnabled", Flag(&m.tiltDisplayInverted)},
        {"BluetoothDisplayName", m.bluetoothDisplayName.GetValue()},
        {"RollPrecision", QString::number(m.rollPrecision.GetValue())},
        {"GeoidFormat", Key(&m.geoidFormat)},
        {"UserTechId", m.techId.GetValue()},
        {"PathLengthThresholdEnabled", Flag(&m.pathLengthThresholdEnabled)},
        {"PathLengthThreshold", Number(&m.pathLengthThreshold)},
        {"GNSS Firmware Version", m.gnssFirmwareVersion.GetValue()},
        {"camera file device string", m.cameraDevice.GetValue()},
        {"Azimuth indicator enabled", Flag(&m.azimuthIndicatorEnabled)},
        {"Job Manager Enable", Flag(&m.jobManagerEnable)},
        {"Logging Enabled", Flag(&m.loggingEnabled)},
    };
}

// Sets every stored setting to a value that is neither its default nor what a stored 0,
// empty text or cut-off number would give, so that any setting a restore leaves alone
// shows.
void SetMarkers(FakePreferencesModel& m)
{
    // AzimuthOffset and the settings outside the row get no marker: a restore never changes them,
    // so a marker there would stay and break the comparisons with Snapshot(defaults) in
    // storedValuesNoSettingCanHold.
    m.distanceUnits.AssignValueWithKey(0);
    m.dateFormat.AssignValueWithKey(0);
    m.coordinateFormat.AssignValueWithKey(2);
    m.datumFormat.AssignValueWithKey(3);
    m.heightSource.AssignValueWithKey(2);
    m.autoShutOffDelay.AssignValueWithKey(2);
    m.timeZone.AssignValueWithKey(5);
    m.bluetoothMode.AssignValueWithKey(1);
    m.geoidFormat.AssignValueWithKey(1);
    m.showCrosshairs.SetValue(false);
    m.showTargetBullseye.SetValue(false);
    m.cameraEnabled.SetValue(false);
    m.soundEnabled.SetValue(false);
    m.serialNumberValid.SetValue(true);
    // The thresholds 7.5, 8.5 and 9.5 are exact in binary, so they print the same before and after
    // a trip through a real column. Tests read 8.5 back from the main row to see that the marker
    // save reached it.
    m.azimuthThreshold.SetValue(7.5);
    m.tiltThreshold.SetValue(8.5);
    m.rollThreshold.SetValue(9.5);
    m.accelerometerXOffset.SetValue(0.75);
    m.accelerometerYOffset.SetValue(-0.75);
    m.accelerometerZOffset.SetValue(0.125);
    m.accelerometerXGain.SetValue(1.125);
    m.accelerometerZGain.SetValue(1.25);
    // A date unlike any the cases store, so a restore that left this setting alone keeps this text
    // and shows up in the snapshot.
    m.calibrationDate.SetValue(QStringLiteral("06/15/2031"));
    m.serialNumber.SetValue(555);
    m.daylightSavingsEnabled.SetValue(true);
    m.accelerometerCalibrationValid.SetValue(true);
    // A small CRC well inside the signed range, unlike the 4294967295 case, so this marker does
    // not depend on how the top half is stored.
    m.gnssFileCrc.SetValue(77);
    m.tiltIndicatorEnabled.SetValue(false);
    m.rollIndicatorEnabled.SetValue(false);
    m.tiltDisplayInverted.SetValue(true);
    m.bluetoothDisplayName.SetValue(QStringLiteral("marker"));
    m.rollPrecision.SetValue(3);
    m.techId.SetValue(QStringLiteral("marker"));
    m.pathLengthThresholdEnabled.SetValue(true);
    // 42.0 is the marker the tests look for in PreferencesPathLength to tell whether a save
    // reached the second file.
    m.pathLengthThreshold.SetValue(42.0);
}

// One preference changed away from its default, the column that holds it and the value
// the column then holds.
struct PreferenceCase
{
    // Used both as the column name in the SELECT and as the Snapshot key, so it has to match the
    // column exactly.
    const char* label;
    // "Preferences" sends the check to the main file; any other table name sends it to the second
    // file.
    const char* table;
    // Turns a default model into one that differs from the defaults in this one setting only.
    void (*change)(FakePreferencesModel&);
    // Gives back the setting object itself, so a test can subscribe an observer to just this
    // setting. ObservedModel also builds its list of settings from it.
    IObservableModel* (*setting)(FakePreferencesModel&);
    // The value the column must hold after a save. Its QVariant type also picks the SQLite storage
    // class the test expects: a string means text, a double means real and anything else means
    // integer. Booleans are expected as 0 or 1.
    QVariant stored;
};

// Mixes Latin, CJK and an emoji outside the Basic Multilingual Plane, so a text column that does
// not keep every character intact fails the comparison.
const QString kUnicodeName = QStringLiteral("Tärvell-Nord 北塔 📡");
const QString kUnicodeTechId = QStringLiteral("техник-07 «Ωμέγα»");

// One entry for each setting that is both saved and restored, in the order the data rows run.
// Capture-free lambdas convert to the plain function pointers PreferenceCase holds. AzimuthOffset
// has no entry because a restore does not apply it.
const PreferenceCase kCases[] = {
    {"DistanceUnits", "Preferences", [](FakePreferencesModel& m) { m.distanceUnits.AssignValueWithKey(0); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.distanceUnits; }, qlonglong(0)},
    {"DateFormat", "Preferences", [](FakePreferencesModel& m) { m.dateFormat.AssignValueWithKey(0); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.dateFormat; }, qlonglong(0)},
    {"CoordinateFormat", "Preferences", [](FakePreferencesModel& m) { m.coordinateFormat.AssignValueWithKey(4); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.coordinateFormat; }, qlonglong(4)},
    {"DatumFormat", "Preferences", [](FakePreferencesModel& m) { m.datumFormat.AssignValueWithKey(6); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.datumFormat; }, qlonglong(6)},
    {"HeightSource", "Preferences", [](FakePreferencesModel& m) { m.heightSource.AssignValueWithKey(4); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.heightSource; }, qlonglong(4)},
    {"AutoShutoffDelay", "Preferences", [](FakePreferencesModel& m) { m.autoShutOffDelay.AssignValueWithKey(0); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.autoShutOffDelay; }, qlonglong(0)},
    {"ShowCrosshairs", "Preferences", [](FakePreferencesModel& m) { m.showCrosshairs.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.showCrosshairs; }, qlonglong(0)},
    {"ShowTarget", "Preferences", [](FakePreferencesModel& m) { m.showTargetBullseye.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.showTargetBullseye; }, qlonglong(0)},
    {"CameraEnabled", "Preferences", [](FakePreferencesModel& m) { m.cameraEnabled.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.cameraEnabled; }, qlonglong(0)},
    {"BluetoothEnabled", "Preferences", [](FakePreferencesModel& m) { m.bluetoothMode.AssignValueWithKey(2); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.bluetoothMode; }, qlonglong(2)},
    {"AzimuthThreshold", "Preferences", [](FakePreferencesModel& m) { m.azimuthThreshold.SetValue(0.25); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.azimuthThreshold; }, 0.25},
    {"TiltThreshold", "Preferences", [](FakePreferencesModel& m) { m.tiltThreshold.SetValue(0.375); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.tiltThreshold; }, 0.375},
    {"RollThreshold", "Preferences", [](FakePreferencesModel& m) { m.rollThreshold.SetValue(2.5); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.rollThreshold; }, 2.5},
    {"AccelerometerXOffset", "Preferences",
     [](FakePreferencesModel& m) { m.accelerometerXOffset.SetValue(-0.0123456789012345); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerXOffset; }, -0.0123456789012345},
    {"AccelerometerYOffset", "Preferences", [](FakePreferencesModel& m) { m.accelerometerYOffset.SetValue(0.03125); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerYOffset; }, 0.03125},
    {"CalibrationDate", "Preferences",
     [](FakePreferencesModel& m) { m.calibrationDate.SetValue(QStringLiteral("12/31/2029")); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.calibrationDate; }, QStringLiteral("12/31/2029")},
    {"SerialNumber", "Preferences", [](FakePreferencesModel& m) { m.serialNumber.SetValue(87654321); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.serialNumber; }, qlonglong(87654321)},
    {"TimeZone", "Preferences", [](FakePreferencesModel& m) { m.timeZone.AssignValueWithKey(67); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.timeZone; }, qlonglong(67)},
    {"SerialNumberValid", "Preferences", [](FakePreferencesModel& m) { m.serialNumberValid.SetValue(true); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.serialNumberValid; }, qlonglong(1)},
    {"SoundEnabled", "Preferences", [](FakePreferencesModel& m) { m.soundEnabled.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.soundEnabled; }, qlonglong(0)},
    {"AccelerometerXGain", "Preferences", [](FakePreferencesModel& m) { m.accelerometerXGain.SetValue(1.0625); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerXGain; }, 1.0625},
    {"DaylightSavingsEnabled", "Preferences", [](FakePreferencesModel& m) { m.daylightSavingsEnabled.SetValue(true); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.daylightSavingsEnabled; }, qlonglong(1)},
    {"AccelerometerZOffset", "Preferences", [](FakePreferencesModel& m) { m.accelerometerZOffset.SetValue(-0.5); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerZOffset; }, -0.5},
    {"AccelerometerZGain", "Preferences", [](FakePreferencesModel& m) { m.accelerometerZGain.SetValue(0.984375); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerZGain; }, 0.984375},
    {"AccelerometerCalibrated", "Preferences",
     [](FakePreferencesModel& m) { m.accelerometerCalibrationValid.SetValue(true); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.accelerometerCalibrationValid; }, qlonglong(1)},
    // The whole 32-bit range survives: the top half is stored as negative 32-bit integers.
    {"GNSSFileCRC", "Preferences", [](FakePreferencesModel& m) { m.gnssFileCrc.SetValue(4294967295UL); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.gnssFileCrc; }, qlonglong(-1)},
    {"TiltIndicatorEnabled", "Preferences", [](FakePreferencesModel& m) { m.tiltIndicatorEnabled.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.tiltIndicatorEnabled; }, qlonglong(0)},
    {"RollIndicatorEnabled", "Preferences", [](FakePreferencesModel& m) { m.rollIndicatorEnabled.SetValue(false); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.rollIndicatorEnabled; }, qlonglong(0)},
    {"TiltInversionEnabled", "Preferences", [](FakePreferencesModel& m) { m.tiltDisplayInverted.SetValue(true); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.tiltDisplayInverted; }, qlonglong(1)},
    {"BluetoothDisplayName", "Preferences", [](FakePreferencesModel& m) { m.bluetoothDisplayName.SetValue(kUnicodeName); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.bluetoothDisplayName; }, kUnicodeName},
    {"RollPrecision", "Preferences", [](FakePreferencesModel& m) { m.rollPrecision.SetValue(2); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.rollPrecision; }, qlonglong(2)},
    {"GeoidFormat", "Preferences", [](FakePreferencesModel& m) { m.geoidFormat.AssignValueWithKey(1); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.geoidFormat; }, qlonglong(1)},
    {"UserTechId", "Preferences", [](FakePreferencesModel& m) { m.techId.SetValue(kUnicodeTechId); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.techId; }, kUnicodeTechId},
    {"PathLengthThresholdEnabled", "PreferencesPathLength",
     [](FakePreferencesModel& m) { m.pathLengthThresholdEnabled.SetValue(true); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.pathLengthThresholdEnabled; }, qlonglong(1)},
    {"PathLengthThreshold", "PreferencesPathLength",
     [](FakePreferencesModel& m) { m.pathLengthThreshold.SetValue(2500.5); },
     [](FakePreferencesModel& m) -> IObservableModel* { return &m.pathLengthThreshold; }, 2500.5},
};

// Every setting of the model with one counting observer.
struct ObservedModel
{
    // Every setting in Settings() is subscribed to the one observer, so the total counts
    // notifications from the whole restorable set. Settings outside the row are not observed.
    ObservedModel()
    {
        for (IObservableModel* setting : Settings())
            setting->SubscribeForChangeNotifications(&observer);
    }
    // Unsubscribes exactly the list the constructor subscribed, which is the same because
    // Settings() builds it from the same member model each time.
    ~ObservedModel()
    {
        for (IObservableModel* setting : Settings())
            setting->UnSubscribeFromChangeNotifications(&observer);
    }
    // The list is built again on every call from kCases, plus azimuthOffset, which no case covers.
    QList<IObservableModel*> Settings()
    {
        QList<IObservableModel*> settings;
        for (const PreferenceCase& c : kCases)
            settings << c.setting(model);
        settings << &model.azimuthOffset;
        return settings;
    }
    // Declared before the observer, so both exist when the constructor body subscribes.
    FakePreferencesModel model;
    CountingObserver observer;
};

// The Preferences row of the main file as another tool would rebuild it: the same
// columns without their constraints, so that NULLs can be stored.
QString Unconstrain(const QString& mainPath)
{
    // CREATE TABLE AS SELECT copies the columns and the single row but none of the column
    // constraints. The three statements run in turn through one Execute call, and an empty
    // returned string means they succeeded.
    return Execute(mainPath, QStringLiteral("CREATE TABLE Loose AS SELECT * FROM Preferences; DROP TABLE Preferences; "
                                            "ALTER TABLE Loose RENAME TO Preferences;"));
}
} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data supplies rows for the
// slot of the same name, which then runs once for each row.
class TestPreferencesRow : public QObject
{
    Q_OBJECT

private slots:
    void eachPreferenceIsStoredInItsColumnAndRestored_data();
    void eachPreferenceIsStoredInItsColumnAndRestored();
    void azimuthOffsetIsStoredButNotRestored();
    void settingsOutsideTheRowKeepTheirValues();
    void savingAgainReplacesTheSingleRows();
    void restoreWithoutRowChangesNothing();
    void storedValuesNoSettingCanHold_data();
    void storedValuesNoSettingCanHold();
    void secondFileWithoutRowKeepsPathLengthSettings();
    void bothRowsInOneFile();
    void unusableMainFile_data();
    void unusableMainFile();
    void unusableSecondFile_data();
    void unusableSecondFile();
    void secondFileHeldByReaderCostsTheMainRowNothing();
    void nullModelIsRefused();
};

void TestPreferencesRow::eachPreferenceIsStoredInItsColumnAndRestored_data()
{
    // One row for each kCases entry, named after its label, so a failure names the column
    // involved.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sizeof(kCases) / sizeof(kCases[0])); ++i)
        QTest::newRow(kCases[i].label) << i;
}

// One preference away from its default at a time: a column written into another's place,
// or restored into another setting, shows as a wrong value there.
void TestPreferencesRow::eachPreferenceIsStoredInItsColumnAndRestored()
{
    QFETCH(int, index);
    const PreferenceCase& c = kCases[index];
    Files files;

    // The defaults model serves only the check below. Without that check, a case that left its
    // setting at the default would pass even if its column were never written.
    FakePreferencesModel defaults;
    FakePreferencesModel saved;
    c.change(saved);
    const QMap<QString, QString> expected = Snapshot(saved);
    QVERIFY2(expected.value(c.label) != Snapshot(defaults).value(c.label), "the case must leave the default");

    QVERIFY(files.database->SavePreferences(&saved));
    // The Preferences row lives in the main file, and the PreferencesPathLength row in the second
    // file.
    const QString& path = QLatin1String(c.table) == QLatin1String("Preferences") ? files.mainPath : files.secondPath;
    // typeof returns the storage class SQLite actually used. %1 fills both the column and its
    // typeof argument, and RowID = 1 picks the single row.
    const QList<QVariantList> row =
        Rows(path, QStringLiteral("SELECT %1, typeof(%1) FROM %2 WHERE RowID = 1").arg(c.label, c.table));
    QCOMPARE(row.size(), 1);
    QCOMPARE(row.first().at(0), c.stored);
    // The class expected follows from the case's value, e.g. 0.25 is a Double and gives "real",
    // kUnicodeName gives "text", and qlonglong(1) gives "integer".
    QCOMPARE(row.first().at(1).toString(), c.stored.type() == QVariant::String   ? QStringLiteral("text")
                                           : c.stored.type() == QVariant::Double ? QStringLiteral("real")
                                                                                  : QStringLiteral("integer"));

    // restored counts notifications from every setting; thisSetting counts only those from the
    // setting under test.
    ObservedModel restored;
    CountingObserver thisSetting;
    c.setting(restored.model)->SubscribeForChangeNotifications(&thisSetting);
    QVERIFY(files.database->RestorePreferences(&restored.model));
    // Unsubscribing right after the restore makes thisSetting.calls count only what
    // RestorePreferences sent to this setting.
    c.setting(restored.model)->UnSubscribeFromChangeNotifications(&thisSetting);
    QCOMPARE(Snapshot(restored.model), expected);
    // Exactly one notification: the changed setting must be set once, neither skipped nor set
    // twice.
    QCOMPARE(thisSetting.calls, 1);
    // Neither the save nor the restore may leave a descriptor open on either file.
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

void TestPreferencesRow::azimuthOffsetIsStoredButNotRestored()
{
    Files files;
    FakePreferencesModel saved;
    // Key 4 is expected in the AzimuthOffset column right after the save, as qlonglong 4.
    QVERIFY(saved.azimuthOffset.AssignValueWithKey(4));
    QVERIFY(files.database->SavePreferences(&saved));
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT AzimuthOffset FROM Preferences")), QVariant(qlonglong(4)));

    // Changed after the save: the restore leaves the offset as it is now.
    QVERIFY(saved.azimuthOffset.AssignValueWithKey(1));
    // The model still holds key 1 from just before. Seeing 1 rather than the stored 4 shows the
    // column is not read back.
    QVERIFY(files.database->RestorePreferences(&saved));
    QCOMPARE(saved.azimuthOffset.GetCurrentValue()->KeyValue(), 1u);

    FakePreferencesModel fresh;
    QVERIFY(files.database->RestorePreferences(&fresh));
    // Compares the value object itself with DefaultSetting(), so the fresh model must still hold
    // that very object, not just one with the same key.
    QCOMPARE(fresh.azimuthOffset.GetCurrentValue(), static_cast<IEnumeratedSettingValue*>(AzimuthOffsetSetting::DefaultSetting()));
}

void TestPreferencesRow::settingsOutsideTheRowKeepTheirValues()
{
    Files files;
    FakePreferencesModel saved;
    // Five settings moved away from their defaults, none of which has a column in either row.
    saved.gnssFirmwareVersion.SetValue(QStringLiteral("4.2.1"));
    saved.cameraDevice.SetValue(QStringLiteral("/dev/video3"));
    saved.azimuthIndicatorEnabled.SetValue(false);
    saved.jobManagerEnable.SetValue(true);
    saved.loggingEnabled.SetValue(true);
    QVERIFY(files.database->SavePreferences(&saved));
    // The Language column holds 0 after the save even though the model has no setting for it.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT Language FROM Preferences")), QVariant(qlonglong(0)));

    FakePreferencesModel defaults;
    FakePreferencesModel restored;
    QVERIFY(files.database->RestorePreferences(&restored));
    // A fresh model restored from this file equals a default one, so none of the five values above
    // was stored where a restore could pick it up.
    QCOMPARE(Snapshot(restored), Snapshot(defaults));
}

void TestPreferencesRow::savingAgainReplacesTheSingleRows()
{
    Files files;
    FakePreferencesModel model;
    // The first save creates the rows. The second, with every marker set, must overwrite them
    // rather than add rows beside them.
    QVERIFY(files.database->SavePreferences(&model));
    SetMarkers(model);
    QVERIFY(files.database->SavePreferences(&model));

    // A single row with RowID 1 that holds the marker 8.5 shows the main row was replaced; the
    // 42.0 below shows the same for the second file.
    QCOMPARE(Rows(files.mainPath, QStringLiteral("SELECT RowID, TiltThreshold FROM Preferences")),
             (QList<QVariantList>{{qlonglong(1), 8.5}}));
    QCOMPARE(Rows(files.secondPath, QStringLiteral("SELECT RowID, PathLengthThreshold FROM PreferencesPathLength")),
             (QList<QVariantList>{{qlonglong(1), 42.0}}));
    FakePreferencesModel restored;
    QVERIFY(files.database->RestorePreferences(&restored));
    QCOMPARE(Snapshot(restored), Snapshot(model));
}

// A new database has no row until the first save: every setting keeps its value and no
// observer hears anything.
void TestPreferencesRow::restoreWithoutRowChangesNothing()
{
    Files files;
    ObservedModel restored;
    SetMarkers(restored.model);
    const QMap<QString, QString> before = Snapshot(restored.model);
    // SetMarkers may already have notified the observer, so the count starts from zero here and
    // counts only the restore.
    restored.observer.calls = 0;

    // RestorePreferences returns false when no row has been saved yet.
    QVERIFY(!files.database->RestorePreferences(&restored.model));
    QCOMPARE(Snapshot(restored.model), before);
    QCOMPARE(restored.observer.calls, 0);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
}

void TestPreferencesRow::storedValuesNoSettingCanHold_data()
{
    // The text after SET in an UPDATE of the main row; label names the affected column and
    // Snapshot key.
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("label");
    // Empty: the setting keeps the value it had before the restore.
    QTest::addColumn<QString>("expected");

    QTest::newRow("date format key no value has") << "DateFormat = 99" << "DateFormat" << QString();
    QTest::newRow("height source key in the gap") << "HeightSource = 3" << "HeightSource" << QString();
    QTest::newRow("negative distance units key") << "DistanceUnits = -1" << "DistanceUnits" << QString();
    // 4294967296 is 2^32, one more than any 32-bit key can hold.
    QTest::newRow("time zone key beyond 32 bits") << "TimeZone = 4294967296" << "TimeZone" << QString();
    // Any non-zero integer reads as true; the -1 row below checks this for a negative value.
    QTest::newRow("boolean 2 is true") << "ShowCrosshairs = 2" << "ShowCrosshairs" << "true";
    QTest::newRow("boolean -1 is true") << "SoundEnabled = -1" << "SoundEnabled" << "true";
    QTest::newRow("null boolean") << "CameraEnabled = NULL" << "CameraEnabled" << QString();
    QTest::newRow("null threshold") << "AzimuthThreshold = NULL" << "AzimuthThreshold" << QString();
    QTest::newRow("null enumerated") << "GeoidFormat = NULL" << "GeoidFormat" << QString();
    QTest::newRow("null text") << "UserTechId = NULL" << "UserTechId" << QString();
    QTest::newRow("null serial number") << "SerialNumber = NULL" << "SerialNumber" << QString();
    QTest::newRow("serial number beyond 32 bits") << "SerialNumber = 4294967296" << "SerialNumber" << QString();
    // -2147483648 is the smallest signed 32-bit value, so it is still a serial number the setting
    // can hold.
    QTest::newRow("negative serial number") << "SerialNumber = -2147483648" << "SerialNumber" << "-2147483648";
    QTest::newRow("null unsigned") << "RollPrecision = NULL" << "RollPrecision" << QString();
    // -2147483649 is one below the signed 32-bit range, so it matches no unsigned CRC either.
    QTest::newRow("crc below the 32-bit range") << "GNSSFileCRC = -2147483649" << "GNSSFileCRC" << QString();
    // A stored -2 is read as the 32-bit pattern 2^32 - 2 = 4294967294, just as the kCases entry
    // stores 4294967295 as -1.
    QTest::newRow("crc stored as -2") << "GNSSFileCRC = -2" << "GNSSFileCRC" << "4294967294";
    // An integer put in a text column comes back as its decimal text.
    QTest::newRow("text stored as a number") << "CalibrationDate = 20170101" << "CalibrationDate" << "20170101";
}

// Rows written by other tools or damaged: whatever a column holds, the restore is defined
// and the other columns are still applied.
void TestPreferencesRow::storedValuesNoSettingCanHold()
{
    QFETCH(QString, assignment);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    Files files;
    FakePreferencesModel defaults;
    // Saving the defaults first gives the file a row to damage, and makes every column other than
    // the damaged one hold a default.
    QVERIFY(files.database->SavePreferences(&defaults));
    // The constraints go first, so the UPDATE below may store NULL or values of any type.
    QCOMPARE(Unconstrain(files.mainPath), QString());
    QCOMPARE(Execute(files.mainPath, QStringLiteral("UPDATE Preferences SET ") + assignment), QString());

    FakePreferencesModel restored;
    // Markers make a column that is skipped visible: the setting keeps its marker instead of
    // taking a default.
    SetMarkers(restored);
    const QString before = Snapshot(restored).value(label);
    QVERIFY(files.database->RestorePreferences(&restored));

    QMap<QString, QString> wanted = Snapshot(defaults);
    // E.g. "DateFormat = 99" expects the marker key "0" that SetMarkers gave, while
    // "ShowCrosshairs = 2" expects "true" in place of the marker false.
    wanted[label] = expected.isEmpty() ? before : expected;
    QCOMPARE(Snapshot(restored), wanted);
}

void TestPreferencesRow::secondFileWithoutRowKeepsPathLengthSettings()
{
    Files files;
    FakePreferencesModel saved;
    saved.tiltThreshold.SetValue(0.5);
    QVERIFY(files.database->SavePreferences(&saved));
    // Only the second file loses its row; the main row with TiltThreshold 0.5 stays.
    QCOMPARE(Execute(files.secondPath, QStringLiteral("DELETE FROM PreferencesPathLength")), QString());

    FakePreferencesModel restored;
    restored.pathLengthThresholdEnabled.SetValue(true);
    restored.pathLengthThreshold.SetValue(750.0);
    // The restore still reports success. The main row is applied (0.5), while the path-length
    // settings keep the 750.0 and true they had before, not defaults.
    QVERIFY(files.database->RestorePreferences(&restored));
    QCOMPARE(restored.tiltThreshold.GetValue(), 0.5);
    QCOMPARE(restored.pathLengthThresholdEnabled.GetValue(), true);
    QCOMPARE(restored.pathLengthThreshold.GetValue(), 750.0);
}

// The second file opened on its own holds every table in one file: both rows go there.
void TestPreferencesRow::bothRowsInOneFile()
{
    // The temporary directory and its file are removed when dir goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvell_pathlength.sqlite"));
    // Passing the same path twice puts the Preferences and PreferencesPathLength tables in one
    // file.
    std::unique_ptr<AlignmentDatabaseVersion7> database(AlignmentDatabaseVersion7::Create(path, path));
    FakePreferencesModel saved;
    SetMarkers(saved);
    QVERIFY(database->SavePreferences(&saved));
    // Both rows are checked in the one file: one Preferences row, and the marker 42.0 in
    // PreferencesPathLength.
    QCOMPARE(Count(path, QStringLiteral("Preferences")), 1);
    QCOMPARE(Value(path, QStringLiteral("SELECT PathLengthThreshold FROM PreferencesPathLength")), QVariant(42.0));

    FakePreferencesModel restored;
    QVERIFY(database->RestorePreferences(&restored));
    QCOMPARE(Snapshot(restored), Snapshot(saved));
}

void TestPreferencesRow::unusableMainFile_data()
{
    // kind names the damage Damage applies. restoreLine is the log text the restore must write,
    // and it is left empty where the restore succeeds.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("restoreLine");
    QTest::newRow("missing") << "missing" << "Failed to open database in RestorePreferences";
    QTest::newRow("not a database") << "text" << "Failed to prepare statement in prefernces statement";
    QTest::newRow("truncated") << "truncated" << "Failed to prepare statement in prefernces statement";
    QTest::newRow("locked by another writer") << "locked" << "Failed to prepare statement in prefernces statement";
    // A read-only file cannot take a save but can still be read, so its restore succeeds and no
    // log line is checked.
    QTest::newRow("read-only") << "readonly" << QString();
}

// The save reports failure and leaves the file byte for byte as it was (a missing file is
// not created); the restore reports failure and changes no setting; no connection stays.
void TestPreferencesRow::unusableMainFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, restoreLine);
    Files files;
    const PermissionsBind permissions;
    FakePreferencesModel stored;
    // A row of defaults is saved before the damage, so a file that can still be read has something
    // to give back.
    QVERIFY(files.database->SavePreferences(&stored));
    // Damage receives locker, and locker is reset only near the end of the test.
    OwnConnection locker;
    QVERIFY(Damage(files.mainPath, kind, "SiteIdentifier,Sector\nNorth,A\n", &locker));
    // The bytes after the damage are the reference. Neither the failing save nor the restore may
    // change them.
    const QByteArray before = FileBytes(files.mainPath);

    FakePreferencesModel changed;
    SetMarkers(changed);
    {
        LogCapture log;
        QVERIFY(!files.database->SavePreferences(&changed));
    }
    // A missing file must still be missing after the failed save.
    QCOMPARE(QFileInfo::exists(files.mainPath), kind != QLatin1String("missing"));
    QCOMPARE(FileBytes(files.mainPath), before);

    ObservedModel restored;
    // The defaults are read from the fresh model before the restore, for comparison afterwards.
    const QMap<QString, QString> defaults = Snapshot(restored.model);
    {
        LogCapture log;
        // Only the read-only file lets the restore succeed; every other kind must report failure.
        QCOMPARE(files.database->RestorePreferences(&restored.model), kind == QLatin1String("readonly"));
        if (!restoreLine.isEmpty())
            QVERIFY2(log.Contains(restoreLine), qPrintable(log.Lines().join(QLatin1Char('\n'))));
    }
    // A read-only file still gives back what it holds: the defaults saved above.
    QCOMPARE(Snapshot(restored.model), defaults);
    // A read-only restore applies the stored row, so its notifications are not checked. Every
    // other kind must send none.
    if (kind != QLatin1String("readonly"))
        QCOMPARE(restored.observer.calls, 0);
    QCOMPARE(QFileInfo::exists(files.mainPath), kind != QLatin1String("missing"));
    // SQLite keeps a closed connection's descriptor while another connection of the
    // process holds a lock on the file; it goes with that lock.
    locker.reset();
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    // Checked again after the restore and the lock release, so reading the file did not change it
    // either.
    QCOMPARE(FileBytes(files.mainPath), before);
}

void TestPreferencesRow::unusableSecondFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("restoreLine");
    // The rows name the function whose open or prepare failed, so the check confirms the failure
    // came from the path-length read.
    QTest::newRow("missing") << "missing" << "Failed to open database in RestorePreferenceThresholds";
    QTest::newRow("not a database") << "text" << "Failed to prepare statement in prefernces threshold statement";
    QTest::newRow("locked by another writer") << "locked"
                                              << "Failed to prepare statement in prefernces threshold statement";
}

// Without a usable second file the other preferences are still written and read, the
// failure is reported, the second file is left as it was and no empty file takes the
// place of a missing one.
void TestPreferencesRow::unusableSecondFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, restoreLine);
    Files files;
    OwnConnection locker;
    // Only the second file is damaged; the main file stays usable for the whole test.
    QVERIFY(Damage(files.secondPath, kind, "PathLengthThreshold=1000\n", &locker));
    const QByteArray before = FileBytes(files.secondPath);

    FakePreferencesModel saved;
    SetMarkers(saved);
    {
        LogCapture log;
        // The save reports failure because the path-length row cannot be written.
        QVERIFY(!files.database->SavePreferences(&saved));
    }
    // The main row still took the marker 8.5 from the failed save.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT TiltThreshold FROM Preferences")), QVariant(8.5));

    FakePreferencesModel restored;
    {
        LogCapture log;
        QVERIFY(!files.database->RestorePreferences(&restored));
        QVERIFY2(log.Contains(restoreLine), qPrintable(log.Lines().join(QLatin1Char('\n'))));
    }
    // The main row's 8.5 reaches the model, while the path-length threshold is not the 42.0 from
    // the failed save.
    QCOMPARE(restored.tiltThreshold.GetValue(), 8.5);
    QCOMPARE(restored.pathLengthThreshold.GetValue(), 1000.0);

    // As in unusableMainFile, the lock is dropped before the descriptor and byte checks.
    locker.reset();
    QCOMPARE(QFileInfo::exists(files.secondPath), kind != QLatin1String("missing"));
    QCOMPARE(FileBytes(files.secondPath), before);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);
}

// Each file takes its own row: while another reader holds the second file, the
// path-length row cannot be written, but the main row is, and the save reports the
// failure. The second file stays as it was.
void TestPreferencesRow::secondFileHeldByReaderCostsTheMainRowNothing()
{
    Files files;
    FakePreferencesModel stored;
    QVERIFY(files.database->SavePreferences(&stored));
    const QByteArray secondBefore = FileBytes(files.secondPath);

    // A separate raw connection plays the other reader. OwnConnection takes ownership of it, and
    // reset() closes it.
    sqlite3* opened = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(files.secondPath).constData(), &opened), SQLITE_OK);
    OwnConnection reader(opened);
    // The read transaction is left open after the SELECT, so its read lock on the second file is
    // held until reader is reset.
    QCOMPARE(sqlite3_exec(reader.get(), "BEGIN; SELECT COUNT(*) FROM PreferencesPathLength;", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    FakePreferencesModel changed;
    SetMarkers(changed);
    {
        LogCapture log;
        QVERIFY(!files.database->SavePreferences(&changed));
        // Only the start of the message is matched, since the SQLite error that follows it varies.
        QVERIFY2(log.Contains(QStringLiteral("SQL Save Preferences Thresholds failed with ")),
                 qPrintable(log.Lines().join(QLatin1Char('\n'))));
    }
    // Closing the reader ends its transaction and releases the lock before the checks below.
    reader.reset();

    // The main file, which the reader never touched, took the marker row.
    QCOMPARE(Value(files.mainPath, QStringLiteral("SELECT TiltThreshold FROM Preferences")), QVariant(8.5));
    // The second file is byte for byte as before, so the failed write left nothing behind.
    QCOMPARE(FileBytes(files.secondPath), secondBefore);
    QCOMPARE(OpenDescriptors(files.mainPath), 0);
    QCOMPARE(OpenDescriptors(files.secondPath), 0);

    // Once the reader is gone both rows go in again.
    QVERIFY(files.database->SavePreferences(&changed));
    // The marker 42.0 in PreferencesPathLength shows the second row was written this time.
    QCOMPARE(Value(files.secondPath, QStringLiteral("SELECT PathLengthThreshold FROM PreferencesPathLength")),
             QVariant(42.0));
}

void TestPreferencesRow::nullModelIsRefused()
{
    Files files;
    FakePreferencesModel model;
    // A row saved first gives the file fixed bytes against which the refused calls are checked.
    QVERIFY(files.database->SavePreferences(&model));
    const QByteArray before = FileBytes(files.mainPath);
    // A null model is refused by both calls, each returning false.
    QVERIFY(!files.database->SavePreferences(nullptr));
    QVERIFY(!files.database->RestorePreferences(nullptr));
    // The refused save wrote nothing to the main file.
    QCOMPARE(FileBytes(files.mainPath), before);
}

TARVELL_TEST_MAIN(TestPreferencesRow)
#include "tst_preferencesrow.moc"
