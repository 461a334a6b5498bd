/*
 * Drives the path information edit controller through real line edits and buttons, checking what
 * it shows, which fields it judges valid, what it stores in the preferences and what path it
 * builds. Each test builds a PathForm, which sets the distance units before the controller exists
 * and then calls Construct, so the units apply from the first value shown. Displayed and typed
 * values are read back as field text, and stored values are read through the preferences in
 * GuiTestApplicationModel. The far end's height is checked against a conversion the test runs
 * itself through the first datum format.
 */
#include "PathInformationEditViewController.h"

#include "BooleanSettingPushbuttonViewController.h"
#include "DatumFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "FakeLogManager.h"
#include "GeolocationLineEditViewController.h"
#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "IdentifierLineEditViewController.h"
#include "INumericSetting.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "RangedNumberLineEditViewController.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{
// Keys for the distance units setting's AssignValueWithKey; the test data carries them as unsigned
// int to match that call.
enum Units : unsigned int
{
    Metres = 0,
    Feet = 1
};

// The path screen's fields with their controller, as the screen makes them. The
// latitude field may be made as wide as a longitude to reach a position that the
// datum service refuses.
struct PathForm
{
    // Units are assigned before the controller is built and constructed, so its first display
    // already uses them.
    explicit PathForm(unsigned int units, bool wideLatitude = false)
    {
        model.preferences->GetDistanceUnitsSetting()->AssignValueWithKey(units);
        auto* unitSetting = dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(
            model.preferences->GetDistanceUnitsSetting());
        // Arguments follow the controller's order: identifier, latitude, longitude, height, the
        // warning switch bound to the threshold-enabled setting, the maximum path field limited to
        // 0 to 1000, the accept button and the units setting.
        controller = std::make_unique<PathInformationEditViewController>(
            new IdentifierLineEditViewController(&pathId, nullptr, IdentifierLineEditSource::GenericIdentifier),
            new GeolocationLineEditViewController(
                &latitude, wideLatitude ? GeolocationType::Longitude : GeolocationType::Latitude, nullptr),
            new GeolocationLineEditViewController(&longitude, GeolocationType::Longitude, nullptr),
            new RangedNumberLineEditViewController(&height, -10000, 10000, nullptr),
            new BooleanSettingPushbuttonViewController(
                model.preferences->GetPathLengthThresholdEnabledSetting(), &warning),
            new RangedNumberLineEditViewController(&maximumPath, 0, 1000, nullptr), &accept,
            unitSetting);
        // Construct must follow creation; every test displays, types or updates only after it.
        controller->Construct(&model);
    }
    // Selects a datum by its position in the setting's list of available values, not by key.
    void SelectDatum(int index)
    {
        IEnumeratedSetting* datum = model.preferences->GetDatumFormatSetting();
        datum->SetCurrentValue(datum->GetAvailableValue(static_cast<unsigned int>(index)));
    }
    // The stored maximum path length is in metres: a stored 1000 shows as "1.0" in the metric rows
    // below.
    INumericSetting* Threshold() { return model.preferences->GetPathLengthThresholdSetting(); }

    GuiTestApplicationModel model;
    QLineEdit pathId, latitude, longitude, height, maximumPath;
    QPushButton warning, accept;
    // Declared last so it is destroyed first, before the line edits, buttons and model it was
    // given.
    std::unique_ptr<PathInformationEditViewController> controller;
};

// Returns the first entry of the datum format list; the far-end test computes its expected height
// through it.
const IDatumFormatSetting* Wgs84()
{
    return DatumFormatSetting::AllValues().first();
}
}

class TestPathInformationEditViewController : public QObject
{
    Q_OBJECT

private slots:
    void MaximumPathIsWrittenOnlyWhenChanged_data();
    void MaximumPathIsWrittenOnlyWhenChanged();
    void TypedFarEndIsStoredInWgs84AndMetres();
    void PathIdentifierIsJudgedAsStored_data();
    void PathIdentifierIsJudgedAsStored();
    void StoredThresholdBeyondTheFieldKeepsAcceptOff();
    void RefusedConversionBuildsNoPathAndShowsNoZeros();
    void NullPathEmptiesTheFieldsAndTurnsAcceptOff();
    void LockLeavesMaximumPathAndSwitchUsable();
};

// Rows trace display and storage: in metres a stored 1000 shows as "1.0" and typing "2.5" stores
// 2500; in feet a stored 5000 shows as "3.1", and typing "1.0" stores one mile, 1609.344 m,
// compared after rounding through float.
void TestPathInformationEditViewController::MaximumPathIsWrittenOnlyWhenChanged_data()
{
    QTest::addColumn<unsigned int>("units");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    // An empty typed value leaves the displayed text in place, so the stored 1000 must come back
    // unchanged.
    QTest::newRow("metres, unchanged") << unsigned(Metres) << 1000.0 << "1.0" << "" << 1000.0;
    QTest::newRow("metres, 2.5 km") << unsigned(Metres) << 1000.0 << "1.0" << "2.5" << 2500.0;
    // Zero is the field's lower bound and is still written.
    QTest::newRow("metres, 0") << unsigned(Metres) << 1000.0 << "1.0" << "0" << 0.0;
    QTest::newRow("feet, 1 mile")
        << unsigned(Feet) << 5000.0 << "3.1" << "1.0" << double(float(1609.344));
}

void TestPathInformationEditViewController::MaximumPathIsWrittenOnlyWhenChanged()
{
    QFETCH(unsigned int, units);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    PathForm form(units);
    // Stored before the display so DisplayPathInformation shows it in the maximum path field.
    form.Threshold()->SetValue(stored);
    PathInformation path("P1", 45.0, 7.0, 100.0);
    form.controller->DisplayPathInformation(&path);
    QCOMPARE(form.maximumPath.text(), shown);
    QVERIFY(form.accept.isEnabled());
    if (!typed.isEmpty())
        form.maximumPath.setText(typed);
    // Writes the maximum path field back to the threshold setting, converting from the display
    // units.
    form.controller->UpdateThresholdSettings();
    QCOMPARE(form.Threshold()->GetValue(), expected);
}

void TestPathInformationEditViewController::TypedFarEndIsStoredInWgs84AndMetres()
{
    // Feet are selected, so the typed height must reach the datum conversion in metres.
    PathForm form(Feet);
    // Typed with blanks around it; the built path must hold the identifier trimmed.
    QTest::keyClicks(&form.pathId, " P7 ");
    QTest::keyClicks(&form.latitude, "45.5");
    QTest::keyClicks(&form.longitude, "7.25");
    QTest::keyClicks(&form.height, "100");
    QTest::keyClicks(&form.maximumPath, "10");
    QVERIFY(form.accept.isEnabled());
    // The test takes the returned path into a unique_ptr; a null return means building failed.
    std::unique_ptr<IPathInformation> path(form.controller->CreateParsedPathInformation());
    QVERIFY(path);
    QCOMPARE(path->PathIdentifier(), QString("P7"));

    // 100 ft enter the conversion as 30.48 m above the geoid.
    KLT_CoordinateSystem_t typed{};
    typed.geodetic.latitude = 45.5;
    typed.geodetic.longitude = 7.25;
    typed.geodetic.height = 30.48f;
    bool valid = false;
    // The expected height goes through the same datum with a GPS height source and the EGM96
    // geoid, so the comparison checks that the controller converted feet and called the datum the
    // same way.
    const KLT_CoordinateSystem_t wgs = Wgs84()->ConvertToWGS84(
        &typed, HeightSource::Gps, MSP::CCS::HeightType::EGM96FifteenMinBilinear, &valid);
    QVERIFY(valid);
    // Latitude and longitude are expected exactly as typed; only the height is compared with the
    // conversion.
    QCOMPARE(path->TargetLocation()->LatitudeInDegreesNorth(), 45.5);
    QCOMPARE(path->TargetLocation()->LongitudeInDegreesEast(), 7.25);
    QCOMPARE(path->TargetLocation()->ElevationInMeters(), double(wgs.geodetic.height));
    // The geoid lies well above the ellipsoid there.
    QVERIFY(path->TargetLocation()->ElevationInMeters() > 60.0);
}

void TestPathInformationEditViewController::PathIdentifierIsJudgedAsStored_data()
{
    // An empty stored value means the identifier must be refused: accept off, the invalid style,
    // and no path built.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Trimmed, the first two would be stored as ".x" and as nothing.
    QTest::newRow("full stop after a blank") << " .x" << QString();
    QTest::newRow("blanks only") << "   " << QString();
    QTest::newRow("blanks around a good identifier") << "  P.7 " << "P.7";
}

void TestPathInformationEditViewController::PathIdentifierIsJudgedAsStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    PathForm form(Metres);
    QTest::keyClicks(&form.pathId, typed);
    QTest::keyClicks(&form.latitude, "45.5");
    QTest::keyClicks(&form.longitude, "7.25");
    QTest::keyClicks(&form.height, "100");
    QTest::keyClicks(&form.maximumPath, "10");
    // Accept follows the identifier alone here, since every other field holds a value in range.
    QCOMPARE(form.accept.isEnabled(), !stored.isEmpty());
    QCOMPARE(form.pathId.styleSheet(), QString(stored.isEmpty() ? LineEditViewController::InvalidStyleSheet
                                                                : LineEditViewController::NormalStyleSheet));
    // A refused identifier makes the builder return null, which compares as an empty identifier.
    std::unique_ptr<IPathInformation> path(form.controller->CreateParsedPathInformation());
    QCOMPARE(path ? path->PathIdentifier() : QString(), stored);
}

void TestPathInformationEditViewController::StoredThresholdBeyondTheFieldKeepsAcceptOff()
{
    PathForm form(Metres);
    // 2,000,000 m is 2000 km, twice the field's upper bound of 1000.
    form.Threshold()->SetValue(2000000.0);
    PathInformation path("P1", 45.0, 7.0, 100.0);
    form.controller->DisplayPathInformation(&path);
    // The out-of-range value is shown as it is and marked invalid, not clipped to the bound.
    QCOMPARE(form.maximumPath.text(), QString("2000.0"));
    QCOMPARE(form.maximumPath.styleSheet(), QString(LineEditViewController::InvalidStyleSheet));
    QVERIFY(!form.accept.isEnabled());
    // Nothing is stored while a field is invalid.
    form.controller->UpdateThresholdSettings();
    QCOMPARE(form.Threshold()->GetValue(), 2000000.0);
}

void TestPathInformationEditViewController::RefusedConversionBuildsNoPathAndShowsNoZeros()
{
    // The wide latitude field accepts 95, so that value gets past the field and reaches the datum
    // conversion.
    PathForm form(Metres, true);
    form.SelectDatum(2);  // OSGB36: the service refuses latitudes beyond the pole
    QTest::keyClicks(&form.pathId, "P1");
    QTest::keyClicks(&form.latitude, "95");
    QTest::keyClicks(&form.longitude, "7");
    QTest::keyClicks(&form.height, "10");
    QTest::keyClicks(&form.maximumPath, "10");
    // Accept turns on because each field is valid by itself; only the conversion refuses the
    // position.
    QVERIFY(form.accept.isEnabled());
    // The refused conversion yields no path and exactly one logged error.
    QVERIFY(!form.controller->CreateParsedPathInformation());
    QCOMPARE(form.model.log.errors.size(), 1);

    // A stored position the datum cannot convert keeps its identifier on screen but leaves the
    // coordinate fields blank rather than zero, and turns accept off.
    PathInformation unreachable("P2", 95.0, 7.0, 10.0);
    form.controller->DisplayPathInformation(&unreachable);
    QCOMPARE(form.pathId.text(), QString("P2"));
    QCOMPARE(form.latitude.text(), QString());
    QCOMPARE(form.longitude.text(), QString());
    QCOMPARE(form.height.text(), QString());
    QVERIFY(!form.accept.isEnabled());
}

void TestPathInformationEditViewController::NullPathEmptiesTheFieldsAndTurnsAcceptOff()
{
    PathForm form(Metres);
    PathInformation path("P1", 45.0, 7.0, 100.0);
    form.controller->DisplayPathInformation(&path);
    // 45.0 is shown without a decimal part.
    QCOMPARE(form.latitude.text(), QString("45"));
    QVERIFY(form.accept.isEnabled());
    // A null path clears every field, the maximum path included.
    form.controller->DisplayPathInformation(nullptr);
    for (QLineEdit* field : {&form.pathId, &form.latitude, &form.longitude, &form.height, &form.maximumPath})
        QCOMPARE(field->text(), QString());
    QVERIFY(!form.accept.isEnabled());
}

void TestPathInformationEditViewController::LockLeavesMaximumPathAndSwitchUsable()
{
    PathForm form(Metres);
    // Locking disables the four path fields but keeps the two controls bound to the threshold
    // settings usable.
    form.controller->SetLock(true);
    for (QLineEdit* field : {&form.pathId, &form.latitude, &form.longitude, &form.height})
        QVERIFY(!field->isEnabled());
    QVERIFY(form.maximumPath.isEnabled());
    QVERIFY(form.warning.isEnabled());
}

TARVELL_GUI_TEST_MAIN(TestPathInformationEditViewController)
#include "tst_pathinformationeditviewcontroller.moc"
