/*
 * Checks the alignment bundle's twelve member settings along four paths: the values a fresh bundle
 * starts with, ParseFromJson reading a work-order object, LoadFromPreferencesModel copying from a
 * preferences model, and CopyEnumeratedSetting. Helpers turn a bundle into a map of plain values
 * (StateOf), push a map back into settings (Apply), layer maps (Merged) and compare them member by
 * member (CompareStates). kMembers, StateOf, MembersOf and both Apply overloads list the members
 * in one order, which the notification counts rely on. Parsing tests apply Preset() and any row
 * preset first, then expect that start merged with EmptyObjectChanges and the row's changes.
 */
#include "AlignmentSettings.h"
#include "IPreferencesModel.h"
#include "TarvellTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace
{
// Counts ModelDidChange calls so a test can tell how often one member notified; the tests give
// every member its own observer.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel*) override { ++calls; }
};

// The members of a bundle as plain values: enumerations by key (the azimuth offset by its
// name, which says more), the rest by value.
const QStringList kMembers = {
    QStringLiteral("units"),           QStringLiteral("azimuthOffset"),
    QStringLiteral("position"),        QStringLiteral("datum"),
    QStringLiteral("height"),          QStringLiteral("camera"),
    QStringLiteral("azimuthThreshold"), QStringLiteral("tiltThreshold"),
    QStringLiteral("rollThreshold"),   QStringLiteral("tiltInversion"),
    QStringLiteral("azimuthRequired"), QStringLiteral("geoid"),
};

// Reads each member's current value into a map keyed like kMembers: unsigned keys for
// enumerations, the offset's display name, bools for switches and doubles for thresholds; the row
// maps below use the same kinds of value.
QVariantMap StateOf(const AlignmentSettings& s)
{
    return {
        {QStringLiteral("units"), s.DistanceUnitSetting()->GetCurrentValue()->KeyValue()},
        {QStringLiteral("azimuthOffset"), s.AzimuthOffset()->GetCurrentValue()->DisplayName()},
        {QStringLiteral("position"), s.CoordinateFormat()->GetCurrentValue()->KeyValue()},
        {QStringLiteral("datum"), s.DatumFormat()->GetCurrentValue()->KeyValue()},
        {QStringLiteral("height"), s.HeightSoure()->GetCurrentValue()->KeyValue()},
        {QStringLiteral("camera"), s.CameraEnabled()->GetValue()},
        {QStringLiteral("azimuthThreshold"), s.AzimuthThreshold()->GetValue()},
        {QStringLiteral("tiltThreshold"), s.TiltThreshold()->GetValue()},
        {QStringLiteral("rollThreshold"), s.RollThreshold()->GetValue()},
        {QStringLiteral("tiltInversion"), s.TiltInversionEnabled()->GetValue()},
        {QStringLiteral("azimuthRequired"), s.AzimuthRequired()->GetValue()},
        {QStringLiteral("geoid"), s.GeoidFormat()->GetCurrentValue()->KeyValue()},
    };
}

// Lists the members as observable models in kMembers order, so observer i and calls.at(i) belong
// to kMembers.at(i).
QVector<ObservableModel*> MembersOf(const AlignmentSettings& s)
{
    return {s.DistanceUnitSetting(), s.AzimuthOffset(),    s.CoordinateFormat(),
            s.DatumFormat(),         s.HeightSoure(),      s.CameraEnabled(),
            s.AzimuthThreshold(),    s.TiltThreshold(),    s.RollThreshold(),
            s.TiltInversionEnabled(), s.AzimuthRequired(), s.GeoidFormat()};
}

// Picks the first available value whose display name equals name exactly, and stops there.
void SelectOffset(IEnumeratedSetting* setting, const QString& name)
{
    for (unsigned int i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->DisplayName() == name) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return;
        }
    }
    // Reached only when no value has that name; QFAIL marks the test failed and returns from this
    // helper.
    QFAIL(qPrintable(QStringLiteral("no azimuth offset ") + name));
}

// Puts the given values into settings laid out like a bundle.
void Apply(const QVariantMap& state, IEnumeratedSetting* units, IEnumeratedSetting* offset,
           IEnumeratedSetting* position, IEnumeratedSetting* datum, IEnumeratedSetting* height,
           IBooleanSetting* camera, INumericSetting* azimuth, INumericSetting* tilt,
           INumericSetting* roll, IBooleanSetting* inversion, IBooleanSetting* required,
           IEnumeratedSetting* geoid)
{
    // Members are written in kMembers order; every enumeration but the offset is chosen by key,
    // and a failing QVERIFY returns from the helper, leaving the later members at their old
    // values.
    QVERIFY(units->AssignValueWithKey(state.value(QStringLiteral("units")).toUInt()));
    // The offset goes by display name, the form StateOf records it in.
    SelectOffset(offset, state.value(QStringLiteral("azimuthOffset")).toString());
    QVERIFY(position->AssignValueWithKey(state.value(QStringLiteral("position")).toUInt()));
    QVERIFY(datum->AssignValueWithKey(state.value(QStringLiteral("datum")).toUInt()));
    QVERIFY(height->AssignValueWithKey(state.value(QStringLiteral("height")).toUInt()));
    // Switches and thresholds take the value as given, and each SetValue notifies even when
    // nothing changes.
    camera->SetValue(state.value(QStringLiteral("camera")).toBool());
    azimuth->SetValue(state.value(QStringLiteral("azimuthThreshold")).toDouble());
    tilt->SetValue(state.value(QStringLiteral("tiltThreshold")).toDouble());
    roll->SetValue(state.value(QStringLiteral("rollThreshold")).toDouble());
    inversion->SetValue(state.value(QStringLiteral("tiltInversion")).toBool());
    required->SetValue(state.value(QStringLiteral("azimuthRequired")).toBool());
    QVERIFY(geoid->AssignValueWithKey(state.value(QStringLiteral("geoid")).toUInt()));
}

// Hands the bundle's own member settings to the general Apply in kMembers order.
void Apply(const QVariantMap& state, AlignmentSettings& s)
{
    Apply(state, s.DistanceUnitSetting(), s.AzimuthOffset(), s.CoordinateFormat(),
          s.DatumFormat(), s.HeightSoure(), s.CameraEnabled(), s.AzimuthThreshold(),
          s.TiltThreshold(), s.RollThreshold(), s.TiltInversionEnabled(), s.AzimuthRequired(),
          s.GeoidFormat());
}

// base is taken by copy and every key of changes overwrites it; Merged(Preset(), {units: 1u}) is
// Preset() with units 1, and neither caller map changes.
QVariantMap Merged(QVariantMap base, const QVariantMap& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Only the kMembers keys are checked, stopping at the first mismatch; a key missing from both maps
// gives two invalid variants, which compare equal.
void CompareStates(const QVariantMap& actual, const QVariantMap& expected)
{
    for (const QString& member : kMembers) {
        QVERIFY2(actual.value(member) == expected.value(member),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(member, actual.value(member).toString(),
                                     expected.value(member).toString())));
    }
}

// Away from every initial value, so that both a change and a fall-back to the initial
// value show.
QVariantMap Preset()
{
    // Against a fresh bundle: units 0 for 1, offset -45 ° for None, position 2 for 0, datum 3 for
    // 0, height 2 for 1, thresholds 2, 3 and 4 for 1, inversion on for off, geoid 1 for 0. Camera
    // and azimuth requirement are on so that the off that a parsed object writes to them shows.
    return {
        {QStringLiteral("units"), 0u},
        {QStringLiteral("azimuthOffset"), QString::fromUtf8("-45 °")},
        {QStringLiteral("position"), 2u},
        {QStringLiteral("datum"), 3u},
        {QStringLiteral("height"), 2u},
        {QStringLiteral("camera"), true},
        {QStringLiteral("azimuthThreshold"), 2.0},
        {QStringLiteral("tiltThreshold"), 3.0},
        {QStringLiteral("rollThreshold"), 4.0},
        {QStringLiteral("tiltInversion"), true},
        {QStringLiteral("azimuthRequired"), true},
        {QStringLiteral("geoid"), 1u},
    };
}

// What every configuration object does whatever else it holds, unless it says otherwise.
QVariantMap EmptyObjectChanges()
{
    // Every parsed object, even {}, leaves the offset at None and camera and azimuth requirement
    // off unless it names a matching value; rows add their changes on top, so a present but
    // unmatched offset shows as the preset -45 ° again.
    return {{QStringLiteral("azimuthOffset"), QStringLiteral("None")},
            {QStringLiteral("camera"), false},
            {QStringLiteral("azimuthRequired"), false}};
}

// The preferences model as far as a bundle reads it; getters of other preferences have
// nothing to give. With `absent` set, even the bundle's preferences are missing.
class FakePreferences : public IPreferencesModel
{
public:
    // absent defaults to false, so a plain instance hands out every bundle preference it holds.
    explicit FakePreferences(bool absent = false)
        : m_absent(absent)
    {
    }

    // Each getter of a bundle preference returns its member through Give, so an instance built
    // with absent set returns null from all of them.
    IEnumeratedSetting* GetDistanceUnitsSetting() override { return Give(&units); }
    IEnumeratedSetting* GetAzimuthOffsetSetting() override { return Give(&offset); }
    IEnumeratedSetting* GetDateFormatSetting() override { return nullptr; }
    IEnumeratedSetting* GetCoordinateFormatSetting() override { return Give(&position); }
    IEnumeratedSetting* GetAutoShutOffDelaySetting() override { return nullptr; }
    IEnumeratedSetting* GetDatumFormatSetting() override { return Give(&datum); }
    IEnumeratedSetting* GetHeightSourceSetting() override { return Give(&height); }
    IEnumeratedSetting* GetTimeZoneSetting() override { return nullptr; }
    IEnumeratedSetting* GetBluetoothModeSetting() override { return nullptr; }
    // The other boolean getters all share crosshairs, which Set makes the opposite of the azimuth
    // requirement, so reading one in place of the azimuth indicator gives the wrong value.
    IBooleanSetting* GetShowCrosshairsSetting() override { return Give(&crosshairs); }
    IBooleanSetting* GetShowTargetBullseyeSetting() override { return Give(&crosshairs); }
    IBooleanSetting* GetCameraEnabledSetting() override { return Give(&camera); }
    IBooleanSetting* GetSoundEnabledSetting() override { return Give(&crosshairs); }
    IBooleanSetting* GetSerialNumberValidSetting() override { return Give(&crosshairs); }
    INumericSetting* GetAzimuthThresholdSetting() override { return Give(&azimuth); }
    INumericSetting* GetTiltThresholdSetting() override { return Give(&tilt); }
    INumericSetting* GetRollThresholdSetting() override { return Give(&roll); }
    // The other numeric getters share unrelated, which Set makes differ from the azimuth
    // threshold.
    INumericSetting* GetAccelerometerXOffsetSetting() override { return Give(&unrelated); }
    INumericSetting* GetAccelerometerYOffsetSetting() override { return Give(&unrelated); }
    INumericSetting* GetAccelerometerZOffsetSetting() override { return Give(&unrelated); }
    INumericSetting* GetAccelerometerXGainSetting() override { return Give(&unrelated); }
    INumericSetting* GetAccelerometerZGainSetting() override { return Give(&unrelated); }
    ITextSetting* GetCalibrationDateSetting() override { return nullptr; }
    IIntegerSetting* GetSerialNumberSetting() override { return nullptr; }
    ITextSetting* GetGnssFirmwareVersionSetting() override { return nullptr; }
    ITextSetting* GetCameraDeviceSetting() override { return nullptr; }
    IBooleanSetting* GetDaylightSavingsEnabledSetting() override { return Give(&crosshairs); }
    IBooleanSetting* GetAccelerometerCalibrationValidSetting() override { return Give(&crosshairs); }
    IULongSetting* GetGnssFileCrcSetting() override { return nullptr; }
    // Deliberately the opposite of the tilt inversion and the azimuth indicator, so that
    // reading the wrong preference shows.
    IBooleanSetting* GetTiltIndicatorEnabledSetting() override { return Give(&decoyTilt); }
    IBooleanSetting* GetRollIndicatorEnabledSetting() override { return Give(&crosshairs); }
    IBooleanSetting* GetTiltDisplayInvertedSetting() override { return Give(&inversion); }
    ITextSetting* GetBluetoothDisplayNameSetting() override { return nullptr; }
    IBooleanSetting* GetAzimuthIndicatorEnabledSetting() override { return Give(&required); }
    IULongSetting* GetRollPrecisionSetting() override { return nullptr; }
    IEnumeratedSetting* GetGeoidFormatSetting() override { return Give(&geoid); }
    IBooleanSetting* GetJobManagerEnableSetting() override { return Give(&crosshairs); }
    ITextSetting* GetTechIdSetting() override { return nullptr; }
    // These hooks do nothing, and RestoreDefaults returns true without touching any member.
    void ApplyAlignmentSettings(AlignmentSettings*) override {}
    void RestoreAlignmentSettings() override {}
    bool RestoreDefaults() override { return true; }
    IBooleanSetting* GetLoggingEnabledSetting() override { return Give(&crosshairs); }
    void SetLoggingEnabled(bool) override {}
    IBooleanSetting* GetPathLengthThresholdEnabledSetting() override { return Give(&crosshairs); }
    INumericSetting* GetPathLengthThresholdSetting() override { return Give(&unrelated); }

    // Sets the bundle preferences from the map, then sets each decoy from the same map so it
    // differs from the preference it could be mistaken for.
    void Set(const QVariantMap& state)
    {
        Apply(state, &units, &offset, &position, &datum, &height, &camera, &azimuth, &tilt,
              &roll, &inversion, &required, &geoid);
        decoyTilt.SetValue(!state.value(QStringLiteral("tiltInversion")).toBool());
        crosshairs.SetValue(!state.value(QStringLiteral("azimuthRequired")).toBool());
        // Minus the azimuth threshold minus 7: 2.0 gives -9.0 and 0.1 gives -7.1, negative for
        // every threshold the rows use.
        unrelated.SetValue(-state.value(QStringLiteral("azimuthThreshold")).toDouble() - 7.0);
    }

    // Each member is built from its value class's default and full list, like the bundle's own
    // settings, so Set can choose values by the same keys and names.
    EnumeratedSetting<DistanceUnitsSetting> units{DistanceUnitsSetting::DefaultValue(),
                                                  DistanceUnitsSetting::AllValues()};
    EnumeratedSetting<AzimuthOffsetSetting> offset{AzimuthOffsetSetting::DefaultSetting(),
                                                   AzimuthOffsetSetting::AllValues()};
    EnumeratedSetting<CoordinateFormatSetting> position{CoordinateFormatSetting::DefaultValue(),
                                                        CoordinateFormatSetting::AllValues()};
    EnumeratedSetting<DatumFormatSetting> datum{DatumFormatSetting::DefaultValue(),
                                                DatumFormatSetting::AllValues()};
    EnumeratedSetting<HeightSourceSetting> height{HeightSourceSetting::DefaultValue(),
                                                  HeightSourceSetting::AllValues()};
    // The plain members start at a fresh bundle's values: camera on, thresholds 1.0, inversion
    // off, azimuth requirement on.
    BooleanSetting camera{QStringLiteral("Camera Enabled"), true};
    NumericSetting azimuth{QStringLiteral("Azimuth Threshold"), 1.0};
    NumericSetting tilt{QStringLiteral("Tilt Threshold"), 1.0};
    NumericSetting roll{QStringLiteral("Roll Threshold"), 1.0};
    BooleanSetting inversion{QStringLiteral("Tilt display inverted"), false};
    BooleanSetting required{QStringLiteral("Azimuth indicator enabled"), true};
    EnumeratedSetting<GeoidFormatSetting> geoid{GeoidFormatSetting::DefaultValue(),
                                                GeoidFormatSetting::AllValues()};
    // The decoys start on and are reset by Set to the opposites of their neighbours.
    BooleanSetting decoyTilt{QStringLiteral("Tilt indicator enabled"), true};
    BooleanSetting crosshairs{QStringLiteral("Show Crosshairs"), true};
    NumericSetting unrelated{QStringLiteral("Accelerometer X axis offset"), 0.0};

private:
    // A template so each getter returns its own interface type; with m_absent set, every getter
    // gives null.
    template <typename T>
    T* Give(T* setting) const
    {
        return m_absent ? nullptr : setting;
    }

    const bool m_absent;
};
}

// Each slot builds its own bundles; QTest runs each slot once per row of the _data slot of the
// same name.
class TestAlignmentSettings : public QObject
{
    Q_OBJECT

private slots:
    // Pins each member's value right after construction; the name checks below cover what keys
    // alone cannot.
    void freshBundleHoldsTheInitialValues()
    {
        const AlignmentSettings s;
        CompareStates(StateOf(s), {
                                      {QStringLiteral("units"), 1u},
                                      {QStringLiteral("azimuthOffset"), QStringLiteral("None")},
                                      {QStringLiteral("position"), 0u},
                                      {QStringLiteral("datum"), 0u},
                                      {QStringLiteral("height"), 1u},
                                      {QStringLiteral("camera"), true},
                                      {QStringLiteral("azimuthThreshold"), 1.0},
                                      {QStringLiteral("tiltThreshold"), 1.0},
                                      {QStringLiteral("rollThreshold"), 1.0},
                                      {QStringLiteral("tiltInversion"), false},
                                      {QStringLiteral("azimuthRequired"), true},
                                      {QStringLiteral("geoid"), 0u},
                                  });
        // Height-source key 1 is the GPS AMSL height and geoid key 0 is EGM96, tying the bare keys
        // above to the text the technician sees.
        QCOMPARE(s.HeightSoure()->GetCurrentValue()->DisplayName(), QStringLiteral("GPS AMSL Height"));
        QCOMPARE(s.GeoidFormat()->GetCurrentValue()->DisplayName(), QStringLiteral("EGM96"));
        QCOMPARE(s.CameraEnabled()->Name(), QStringLiteral("Camera Enabled"));
        QCOMPARE(s.AzimuthThreshold()->Name(), QStringLiteral("Azimuth Threshold"));
        QCOMPARE(s.TiltThreshold()->Name(), QStringLiteral("Tilt Threshold"));
        QCOMPARE(s.RollThreshold()->Name(), QStringLiteral("Roll Threshold"));
        QCOMPARE(s.TiltInversionEnabled()->Name(), QStringLiteral("Tilt display inverted"));
        // The bundle's name for this switch differs from the name of the preference it is loaded
        // from, "Azimuth indicator enabled".
        QCOMPARE(s.AzimuthRequired()->Name(), QStringLiteral("Azimuth Required"));
        // Each bundle has settings of its own, handed out the same each time.
        const AlignmentSettings other;
        // A getter returns the same pointer on every call, while two bundles hold distinct
        // settings, so changing one bundle never moves another.
        QCOMPARE(s.TiltThreshold(), s.TiltThreshold());
        QVERIFY(s.TiltThreshold() != other.TiltThreshold());
        QVERIFY(s.DatumFormat() != other.DatumFormat());
    }

    void parseFromJson_data()
    {
        // preset overrides Preset() before parsing; changes is laid over Preset() plus
        // EmptyObjectChanges to give the expected state.
        QTest::addColumn<QVariantMap>("preset");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("changes");
        // The empty map: no override, or no change beyond the three always-set members.
        const QVariantMap none;
        auto units = [](unsigned int key) { return QVariantMap{{QStringLiteral("units"), key}}; };
        auto offset = [](const char* name) {
            return QVariantMap{{QStringLiteral("azimuthOffset"), QString::fromUtf8(name)}};
        };
        auto member = [](const char* name, const QVariant& value) {
            return QVariantMap{{QString::fromLatin1(name), value}};
        };

        // With {}, the expected state is Preset() with offset None, camera off and azimuth
        // requirement off.
        QTest::newRow("empty object") << none << QByteArray("{}") << none;
        // Keys must match exactly: Units, datum, Camera and tilt are unknown, and neither
        // tiltInversion nor tiltDisplayInverted is read, so only the three always-set members
        // change.
        QTest::newRow("unknown keys and other cases")
            << none
            << QByteArray(R"json({"Units": "ft", "datum": "NAD83", "Camera": "on", "tilt": 5,
                              "tiltInversion": false, "tiltDisplayInverted": "on"})json")
            << none;

        // Units take the short or the long name; the preset of 1 lets m, giving 0, show as a
        // change.
        QTest::newRow("units m") << units(1) << QByteArray(R"json({"units": "m"})json") << units(0);
        QTest::newRow("units Meters (m)json") << units(1) << QByteArray(R"json({"units": "Meters (m)"})json")
                                          << units(0);
        QTest::newRow("units ft") << none << QByteArray(R"json({"units": "ft"})json") << units(1);
        QTest::newRow("units Feet (ft)json") << none << QByteArray(R"json({"units": "Feet (ft)"})json") << units(1);
        // Wrong case, other words or a leading space leave the units as they were.
        QTest::newRow("units FT") << none << QByteArray(R"json({"units": "FT"})json") << none;
        QTest::newRow("units M") << units(1) << QByteArray(R"json({"units": "M"})json") << none;
        QTest::newRow("units feet") << none << QByteArray(R"json({"units": "feet"})json") << none;
        QTest::newRow("units padded") << none << QByteArray(R"json({"units": " ft"})json") << none;

        // A numeric offset chooses the fixed offset of equal angle: 90 gives +90 °, -180.0 gives
        // -180 °.
        QTest::newRow("offset 90") << none << QByteArray(R"json({"azimuthOffset": 90})json")
                                   << offset("+90 °");
        QTest::newRow("offset -180") << none << QByteArray(R"json({"azimuthOffset": -180.0})json")
                                     << offset("-180 °");
        // 45.000001 still matches 45 while 45.0001 does not, so the tolerance lies between those
        // two gaps; an unmatched number keeps the preset -45 °.
        QTest::newRow("offset 45 within tolerance")
            << none << QByteArray(R"json({"azimuthOffset": 45.000001})json") << offset("45 °");
        QTest::newRow("offset 45 just outside tolerance")
            << none << QByteArray(R"json({"azimuthOffset": 45.0001})json") << offset("-45 °");
        QTest::newRow("offset 30") << none << QByteArray(R"json({"azimuthOffset": 30})json")
                                   << offset("-45 °");
        // 180 matches no offset, not even -180, and a number far out of range keeps the preset
        // too.
        QTest::newRow("offset 180 is not -180") << none << QByteArray(R"json({"azimuthOffset": 180})json")
                                                << offset("-45 °");
        QTest::newRow("offset huge") << none << QByteArray(R"json({"azimuthOffset": 1e308})json")
                                     << offset("-45 °");
        // An offset given as text reads as absent and falls back to None; -0.0 matches zero, which
        // is None as well.
        QTest::newRow("offset as text") << none << QByteArray(R"json({"azimuthOffset": "45"})json")
                                        << offset("None");
        QTest::newRow("offset 0") << none << QByteArray(R"json({"azimuthOffset": -0.0})json")
                                  << offset("None");

        // Coordinate formats match their full display name; the preset 0 lets key 2 show as a
        // change.
        QTest::newRow("position DMS.ss")
            << member("position", 0u) << QByteArray(R"json({"position": "Degrees Minutes Seconds (DMS.ss)"})json")
            << member("position", 2u);
        QTest::newRow("position Lambert")
            << none << QByteArray(R"json({"position": "Lambert Projection (EE.ee NN.nn)"})json")
            << member("position", 4u);
        // An abbreviation alone or lower case matches nothing, so position keeps the preset 2.
        QTest::newRow("position abbreviation") << none << QByteArray(R"json({"position": "(D.dddd)"})json")
                                               << none;
        QTest::newRow("position lower case")
            << none << QByteArray(R"json({"position": "n-s decimal degrees (d.dddd)"})json") << none;

        // The datum comes from the upper-case key DATUM by name: NAD83 is key 6, WGS84 key 0; a
        // library code or lower case keeps the preset 3.
        QTest::newRow("DATUM NAD83") << none << QByteArray(R"json({"DATUM": "NAD83"})json")
                                     << member("datum", 6u);
        QTest::newRow("DATUM WGS84") << none << QByteArray(R"json({"DATUM": "WGS84"})json")
                                     << member("datum", 0u);
        QTest::newRow("DATUM library code") << none << QByteArray(R"json({"DATUM": "NAR-C"})json") << none;
        QTest::newRow("DATUM lower case") << none << QByteArray(R"json({"DATUM": "nad83"})json") << none;

        // Manual gives key 2 but Manual Height matches nothing, so the preset 0 stays; GPS AMSL
        // gives 1, AGL Height 4 and Rangefinder 0.
        QTest::newRow("heightType Manual") << member("height", 0u)
                                           << QByteArray(R"json({"heightType": "Manual"})json")
                                           << member("height", 2u);
        QTest::newRow("heightType Manual Height")
            << member("height", 0u) << QByteArray(R"json({"heightType": "Manual Height"})json") << none;
        QTest::newRow("heightType GPS AMSL") << none << QByteArray(R"json({"heightType": "GPS AMSL"})json")
                                             << member("height", 1u);
        QTest::newRow("heightType AGL Height")
            << none << QByteArray(R"json({"heightType": "AGL Height"})json") << member("height", 4u);
        QTest::newRow("heightType Rangefinder")
            << none << QByteArray(R"json({"heightType": "Rangefinder"})json") << member("height", 0u);

        // Only the exact text on turns the camera on, made visible by the row preset off; ON, true
        // and yes leave the off every object writes.
        QTest::newRow("camera on") << member("camera", false) << QByteArray(R"json({"camera": "on"})json")
                                   << member("camera", true);
        QTest::newRow("camera ON") << none << QByteArray(R"json({"camera": "ON"})json") << none;
        QTest::newRow("camera true") << none << QByteArray(R"json({"camera": true})json") << none;
        QTest::newRow("camera yes") << none << QByteArray(R"json({"camera": "yes"})json") << none;

        // A threshold is taken only when it is a positive number: 0, -1, -0.0 and a number written
        // as text keep the preset.
        QTest::newRow("azimuthThreshold 0") << none << QByteArray(R"json({"azimuthThreshold": 0})json") << none;
        QTest::newRow("azimuthThreshold -1") << none << QByteArray(R"json({"azimuthThreshold": -1})json") << none;
        QTest::newRow("azimuthThreshold 0.25")
            << none << QByteArray(R"json({"azimuthThreshold": 0.25})json") << member("azimuthThreshold", 0.25);
        QTest::newRow("azimuthThreshold as text")
            << none << QByteArray(R"json({"azimuthThreshold": "0.5"})json") << none;
        // Beyond that there is no bound: 1e308 and the smallest subnormal, 5e-324, are stored as
        // they are.
        QTest::newRow("azimuthThreshold huge")
            << none << QByteArray(R"json({"azimuthThreshold": 1e308})json") << member("azimuthThreshold", 1e308);
        QTest::newRow("tiltThreshold 0.5") << none << QByteArray(R"json({"tiltThreshold": 0.5})json")
                                           << member("tiltThreshold", 0.5);
        QTest::newRow("tiltThreshold tiny")
            << none << QByteArray(R"json({"tiltThreshold": 5e-324})json") << member("tiltThreshold", 5e-324);
        QTest::newRow("rollThreshold 10") << none << QByteArray(R"json({"rollThreshold": 10})json")
                                          << member("rollThreshold", 10.0);
        QTest::newRow("rollThreshold -0.0") << none << QByteArray(R"json({"rollThreshold": -0.0})json") << none;

        // Geoid names match exactly: EGM96 is key 0, ITALGEO key 1; lower case keeps the preset 1.
        QTest::newRow("geoid EGM96") << none << QByteArray(R"json({"geoid": "EGM96"})json") << member("geoid", 0u);
        QTest::newRow("geoid ITALGEO") << member("geoid", 0u) << QByteArray(R"json({"geoid": "ITALGEO"})json")
                                       << member("geoid", 1u);
        QTest::newRow("geoid lower case") << none << QByteArray(R"json({"geoid": "egm96"})json") << none;

        // yes in any case sets the azimuth requirement, as YES and Yes show; the word true, JSON
        // true and a padded yes leave it off.
        QTest::newRow("azimuthRequired YES") << none << QByteArray(R"json({"azimuthRequired": "YES"})json")
                                             << member("azimuthRequired", true);
        QTest::newRow("azimuthRequired Yes") << none << QByteArray(R"json({"azimuthRequired": "Yes"})json")
                                             << member("azimuthRequired", true);
        QTest::newRow("azimuthRequired true text")
            << none << QByteArray(R"json({"azimuthRequired": "true"})json") << none;
        QTest::newRow("azimuthRequired true") << none << QByteArray(R"json({"azimuthRequired": true})json")
                                              << none;
        QTest::newRow("azimuthRequired padded")
            << none << QByteArray(R"json({"azimuthRequired": " yes"})json") << none;

        // The object never sets tilt inversion: on leaves the row preset off.
        QTest::newRow("tilt inversion stays off") << member("tiltInversion", false)
                                                  << QByteArray(R"json({"tiltInversion": "on"})json") << none;

        // A full work order sets every member it names, ignores name, and leaves tilt inversion at
        // the preset on, which the changes omit.
        QTest::newRow("whole work order")
            << none
            << QByteArray(R"json({"units": "ft", "azimuthOffset": 45, "position": "Cartesian Coordinates (XX YY ZZ)",
                              "DATUM": "OSGB36", "heightType": "AGL Height", "camera": "on",
                              "azimuthThreshold": 0.5, "tiltThreshold": 0.75, "rollThreshold": 1.5,
                              "geoid": "EGM96", "azimuthRequired": "yes", "name": "Tower 7"})json")
            << QVariantMap{{QStringLiteral("units"), 1u},
                           {QStringLiteral("azimuthOffset"), QString::fromUtf8("45 °")},
                           {QStringLiteral("position"), 3u},
                           {QStringLiteral("datum"), 2u},
                           {QStringLiteral("height"), 4u},
                           {QStringLiteral("camera"), true},
                           {QStringLiteral("azimuthThreshold"), 0.5},
                           {QStringLiteral("tiltThreshold"), 0.75},
                           {QStringLiteral("rollThreshold"), 1.5},
                           {QStringLiteral("geoid"), 0u},
                           {QStringLiteral("azimuthRequired"), true}};
    }
    void parseFromJson()
    {
        QFETCH(QVariantMap, preset);
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, changes);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // A row whose JSON fails to parse stops here with the parser's message instead of parsing
        // an empty object.
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

        AlignmentSettings s;
        // The start is Preset() with the row's overrides, pushed into a fresh bundle before
        // parsing.
        const QVariantMap start = Merged(Preset(), preset);
        Apply(start, s);
        s.ParseFromJson(document.object());
        // Expected: the start, then the three always-set members, then the row's changes.
        CompareStates(StateOf(s), Merged(Merged(start, EmptyObjectChanges()), changes));
    }

    // A member of the wrong JSON type reads as if it were absent; a number that is no
    // angle changes nothing.
    void wrongTypesReadAsAbsent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QVariantMap>("changes");
        // Members read as text get each non-text JSON type plus a number; members read as numbers
        // get each non-number type plus a string.
        const QStringList textKeys = {"units", "position", "DATUM", "heightType", "camera", "geoid",
                                      "azimuthRequired"};
        const QStringList numberKeys = {"azimuthOffset", "azimuthThreshold", "tiltThreshold",
                                        "rollThreshold"};
        // JSON values that are neither string nor number, shared by both groups.
        const QVector<QPair<const char*, QJsonValue>> others = {
            {"null", QJsonValue::Null},
            {"true", true},
            {"false", false},
            {"array", QJsonArray{QStringLiteral("on"), 90}},
            {"object", QJsonObject{{QStringLiteral("value"), QStringLiteral("on")}}},
        };
        const QVariantMap none;
        for (const QString& key : textKeys) {
            for (const auto& other : others)
                QTest::newRow(qPrintable(key + " " + other.first)) << key << other.second << none;
            QTest::newRow(qPrintable(key + " number")) << key << QJsonValue(1.0) << none;
        }
        for (const QString& key : numberKeys) {
            for (const auto& other : others)
                QTest::newRow(qPrintable(key + " " + other.first)) << key << other.second << none;
            // A numeric string is still a string, so "90" as the offset reads as absent and gives
            // None.
            QTest::newRow(qPrintable(key + " text")) << key << QJsonValue(QStringLiteral("90"))
                                                     << none;
        }
        // Not from a parsed file, but an object built in code can carry them: numbers that
        // are no angle. A threshold keeps its value; the offset, which is present, matches
        // no fixed offset and stays as it was.
        const QVariantMap offsetKept = {{QStringLiteral("azimuthOffset"), QString::fromUtf8("-45 °")}};
        // Each numeric member also gets NaN and both infinities; only the offset's expectation
        // differs, restoring the preset -45 ° over the None of EmptyObjectChanges.
        for (const QString& key : numberKeys) {
            const QVariantMap changes = key == QLatin1String("azimuthOffset") ? offsetKept : none;
            QTest::newRow(qPrintable(key + " NaN")) << key << QJsonValue(qQNaN()) << changes;
            QTest::newRow(qPrintable(key + " infinite")) << key << QJsonValue(qInf()) << changes;
            QTest::newRow(qPrintable(key + " minus infinite")) << key << QJsonValue(-qInf()) << changes;
        }
    }
    void wrongTypesReadAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QVariantMap, changes);
        AlignmentSettings s;
        Apply(Preset(), s);
        s.ParseFromJson(QJsonObject{{key, value}});
        // Expected: the state an empty object gives, except the kept offset for non-finite
        // numbers.
        CompareStates(StateOf(s), Merged(Merged(Preset(), EmptyObjectChanges()), changes));
    }

    // Members that the object selects, and camera, azimuth requirement and offset that
    // it always sets, tell their observers once; the rest stay quiet.
    void parseNotifiesWhatItSets_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVector<int>>("calls");
        // calls follow kMembers order: with {}, only offset (1), camera (5) and azimuth
        // requirement (10) notify, once each.
        QTest::newRow("empty") << QByteArray("{}") << QVector<int>{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        // Nothing here matches; the present but unmatched offset is left alone and stays quiet, so
        // only camera and azimuth requirement notify.
        QTest::newRow("unmatched")
            << QByteArray(R"json({"units": "yd", "azimuthOffset": 10, "position": "x", "DATUM": "x",
                              "heightType": "x", "camera": "x", "azimuthThreshold": -2,
                              "tiltThreshold": 0, "rollThreshold": "3", "geoid": "x",
                              "azimuthRequired": "x"})json")
            << QVector<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        // All eleven named members match and notify once; tilt inversion, never read, stays at 0.
        QTest::newRow("all matched")
            << QByteArray(R"json({"units": "m", "azimuthOffset": 0, "position": "Cartesian Coordinates (XX YY ZZ)",
                              "DATUM": "ED50", "heightType": "Manual", "camera": "on",
                              "azimuthThreshold": 2, "tiltThreshold": 3, "rollThreshold": 4,
                              "geoid": "ITALGEO", "azimuthRequired": "yes"})json")
            << QVector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    }
    void parseNotifiesWhatItSets()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVector<int>, calls);
        AlignmentSettings s;
        const QVector<ObservableModel*> members = MembersOf(s);
        // Sized once before any pointer is handed out, because growing the vector would move the
        // observers the members point to.
        std::vector<CountingObserver> observers(static_cast<size_t>(members.size()));
        for (int i = 0; i < members.size(); ++i)
            members.at(i)->SubscribeForChangeNotifications(&observers.at(static_cast<size_t>(i)));
        s.ParseFromJson(QJsonDocument::fromJson(json).object());
        for (int i = 0; i < members.size(); ++i) {
            QVERIFY2(observers.at(static_cast<size_t>(i)).calls == calls.at(i),
                     qPrintable(QStringLiteral("%1: %2 calls").arg(kMembers.at(i)).arg(observers.at(static_cast<size_t>(i)).calls)));
            // Unsubscribed before the slot ends, since the observers are destroyed before the
            // bundle declared above them.
            members.at(i)->UnSubscribeFromChangeNotifications(&observers.at(static_cast<size_t>(i)));
        }
    }

    // After loading, every member equals its preference (tilt inversion and azimuth
    // requirement included), and every member has told its observers once.
    void loadFromPreferencesModel_data()
    {
        QTest::addColumn<QVariantMap>("bundleBefore");
        QTest::addColumn<QVariantMap>("preferences");
        // The initial values come from a fresh bundle that the inner block destroys before the
        // rows are built.
        QVariantMap initial;
        {
            const AlignmentSettings fresh;
            initial = StateOf(fresh);
        }
        // Rows move each member away from its start, back to it, and to a third set of values, so
        // a member that copied nothing fails at least one row.
        QTest::newRow("preferences away from the initial values") << initial << Preset();
        QTest::newRow("preferences at the initial values") << Preset() << initial;
        QTest::newRow("other values")
            << initial
            << QVariantMap{{QStringLiteral("units"), 1u},
                           {QStringLiteral("azimuthOffset"), QString::fromUtf8("-180 °")},
                           {QStringLiteral("position"), 4u},
                           {QStringLiteral("datum"), 6u},
                           {QStringLiteral("height"), 4u},
                           {QStringLiteral("camera"), false},
                           {QStringLiteral("azimuthThreshold"), 0.1},
                           {QStringLiteral("tiltThreshold"), 0.2},
                           {QStringLiteral("rollThreshold"), 0.3},
                           {QStringLiteral("tiltInversion"), true},
                           {QStringLiteral("azimuthRequired"), false},
                           {QStringLiteral("geoid"), 1u}};
    }
    void loadFromPreferencesModel()
    {
        QFETCH(QVariantMap, bundleBefore);
        QFETCH(QVariantMap, preferences);
        FakePreferences model;
        // The model holds the row's preferences, and its decoys hold their opposites.
        model.Set(preferences);
        AlignmentSettings s;
        // The bundle starts from the row's other state, so loading has to change most members.
        Apply(bundleBefore, s);

        const QVector<ObservableModel*> members = MembersOf(s);
        std::vector<CountingObserver> observers(static_cast<size_t>(members.size()));
        for (int i = 0; i < members.size(); ++i)
            members.at(i)->SubscribeForChangeNotifications(&observers.at(static_cast<size_t>(i)));
        s.LoadFromPreferencesModel(&model);
        CompareStates(StateOf(s), preferences);
        for (int i = 0; i < members.size(); ++i) {
            // Exactly one notification per member, even where nothing changes: camera and azimuth
            // requirement are on both before and after in the first two rows.
            QVERIFY2(observers.at(static_cast<size_t>(i)).calls == 1, qPrintable(kMembers.at(i)));
            members.at(i)->UnSubscribeFromChangeNotifications(&observers.at(static_cast<size_t>(i)));
        }
        // The preferences are only read.
        QCOMPARE(model.datum.GetCurrentValue()->KeyValue(), preferences.value(QStringLiteral("datum")).toUInt());
        QCOMPARE(model.camera.GetValue(), preferences.value(QStringLiteral("camera")).toBool());
    }

    void loadWithoutPreferencesChangesNothing()
    {
        AlignmentSettings s;
        Apply(Preset(), s);
        const QVector<ObservableModel*> members = MembersOf(s);
        std::vector<CountingObserver> observers(static_cast<size_t>(members.size()));
        for (int i = 0; i < members.size(); ++i)
            members.at(i)->SubscribeForChangeNotifications(&observers.at(static_cast<size_t>(i)));

        // A null model is accepted and ignored.
        s.LoadFromPreferencesModel(nullptr);
        FakePreferences missing(true);
        // So is a model whose getters all return null: no member changes or notifies.
        s.LoadFromPreferencesModel(&missing);

        CompareStates(StateOf(s), Preset());
        for (int i = 0; i < members.size(); ++i) {
            QCOMPARE(observers.at(static_cast<size_t>(i)).calls, 0);
            members.at(i)->UnSubscribeFromChangeNotifications(&observers.at(static_cast<size_t>(i)));
        }
    }

    void copyEnumeratedSetting()
    {
        EnumeratedSetting<DatumFormatSetting> source(DatumFormatSetting::DefaultValue(),
                                                     DatumFormatSetting::AllValues());
        EnumeratedSetting<DatumFormatSetting> destination(DatumFormatSetting::DefaultValue(),
                                                          DatumFormatSetting::AllValues());
        CountingObserver observer;
        destination.SubscribeForChangeNotifications(&observer);

        // The source is moved to key 6 before copying.
        QVERIFY(source.AssignValueWithKey(6));
        // The destination ends up with the source's own value object, the same pointer, and
        // notifies once.
        AlignmentSettings::CopyEnumeratedSetting(&destination, &source);
        QCOMPARE(destination.GetCurrentValue(), source.GetCurrentValue());
        QCOMPARE(observer.calls, 1);
        // The same value again still tells the observers.
        AlignmentSettings::CopyEnumeratedSetting(&destination, &source);
        // A copy of an unchanged value still counts.
        QCOMPARE(observer.calls, 2);

        QVERIFY(source.AssignValueWithKey(2));
        // With a null destination, source or both, nothing is copied and nothing notifies: the
        // destination keeps 6 though the source moved to 2.
        AlignmentSettings::CopyEnumeratedSetting(nullptr, &source);
        AlignmentSettings::CopyEnumeratedSetting(&destination, nullptr);
        AlignmentSettings::CopyEnumeratedSetting(nullptr, nullptr);
        QCOMPARE(destination.GetCurrentValue()->KeyValue(), 6u);
        QCOMPARE(source.GetCurrentValue()->KeyValue(), 2u);
        QCOMPARE(observer.calls, 2);
        destination.UnSubscribeFromChangeNotifications(&observer);

        // A key the destination's class does not have (height sources know 0, 1, 2
        // and 4) leaves it as it is.
        EnumeratedSetting<HeightSourceSetting> heights(HeightSourceSetting::DefaultValue(),
                                                       HeightSourceSetting::AllValues());
        // Heights sit at key 4, then receive copies of datum keys 3, 5 and 6, none of which height
        // sources have.
        QVERIFY(heights.AssignValueWithKey(4));
        heights.SubscribeForChangeNotifications(&observer);
        for (unsigned int key : {3u, 5u, 6u}) {
            QVERIFY(source.AssignValueWithKey(key));
            AlignmentSettings::CopyEnumeratedSetting(&heights, &source);
        }
        EnumeratedSetting<CoordinateFormatSetting> formats(CoordinateFormatSetting::DefaultValue(),
                                                           CoordinateFormatSetting::AllValues());
        QVERIFY(formats.AssignValueWithKey(3));
        // The copy goes by key even across value classes: coordinate format key 3 has no height
        // source either, so heights stays at 4.
        AlignmentSettings::CopyEnumeratedSetting(&heights, &formats);
        QCOMPARE(heights.GetCurrentValue()->KeyValue(), 4u);
        // The observer's count carries over from the datum checks, so 2 means the height copies
        // added none.
        QCOMPARE(observer.calls, 2);
        heights.UnSubscribeFromChangeNotifications(&observer);
    }
};

// The generated moc file included after this line supplies the meta-object code for the Q_OBJECT
// test class declared in this source file.
TARVELL_TEST_MAIN(TestAlignmentSettings)
#include "tst_alignmentsettings.moc"
