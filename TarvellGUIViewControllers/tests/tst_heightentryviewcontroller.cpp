/*
 * Tests HeightEntryViewController over a NumberLineEditViewController field. HeightForm stores the
 * distance unit and height source in the model's preferences and then calls Construct. The tests
 * restore the shared manual or above-ground height into the field in the chosen unit. They also
 * parse typed text back into metres and check that the accept button follows whether the field
 * holds a usable number.
 */
#include "HeightEntryViewController.h"

#include "GuiTestApplicationModel.h"
#include "HeightSource.h"
#include "NumberLineEditViewController.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QPushButton>

// Registering HeightSource lets it be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(HeightSource)

namespace
{
// Keys given to the distance-units setting in these tests.
enum Units : unsigned int
{
    Metres = 0,
    Feet = 1
};

struct HeightForm
{
    // Units and source are stored before Construct, so the controller works with them from the
    // start.
    HeightForm(unsigned int units, HeightSource source)
        : field(&edit, nullptr)
        , controller(&field, &accept)
    {
        model.preferences->GetDistanceUnitsSetting()->AssignValueWithKey(units);
        model.preferences->GetHeightSourceSetting()->AssignValueWithKey(static_cast<unsigned int>(source));
        controller.Construct(&model);
    }
    GuiTestApplicationModel model;
    QLineEdit edit;
    QPushButton accept;
    NumberLineEditViewController field;
    HeightEntryViewController controller;
};
}

class TestHeightEntryViewController : public QObject
{
    Q_OBJECT

private slots:
    void StoredHeightIsShownInTheUnit_data();
    void StoredHeightIsShownInTheUnit();
    void TypedHeightComesBackInMetres_data();
    void TypedHeightComesBackInMetres();
    void AcceptFollowsTheField();
};

void TestHeightEntryViewController::StoredHeightIsShownInTheUnit_data()
{
    QTest::addColumn<unsigned int>("units");
    QTest::addColumn<HeightSource>("source");
    QTest::addColumn<QString>("shown");
    // 10 m manual height in feet: 10 / 0.3048 = 32.808, shown to one decimal as 32.8; in metres it
    // shows as 10.0.
    QTest::newRow("manual, feet") << unsigned(Feet) << HeightSource::Manual << "32.8";
    QTest::newRow("manual, metres") << unsigned(Metres) << HeightSource::Manual << "10.0";
    QTest::newRow("above ground, metres") << unsigned(Metres) << HeightSource::Agl << "3.5";
    // Heights from GNSS or the rangefinder are not put in the field, which leaves it empty and
    // accept disabled.
    QTest::newRow("GNSS: nothing") << unsigned(Metres) << HeightSource::Gps << "";
    QTest::newRow("rangefinder: nothing") << unsigned(Metres) << HeightSource::Rangefinder << "";
}

void TestHeightEntryViewController::StoredHeightIsShownInTheUnit()
{
    QFETCH(unsigned int, units);
    QFETCH(HeightSource, source);
    QFETCH(QString, shown);
    HeightForm form(units, source);
    form.model.sharedHeight.SetManualHeight(10.0);
    form.model.sharedHeight.SetAGLHeight(3.5);
    form.controller.RestoreHeightValue();
    QCOMPARE(form.edit.text(), shown);
    QCOMPARE(form.accept.isEnabled(), !shown.isEmpty());
}

void TestHeightEntryViewController::TypedHeightComesBackInMetres_data()
{
    QTest::addColumn<unsigned int>("units");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<float>("metres");
    // 32.8 ft × 0.3048 = 9.99744 m, computed in double and rounded to float as the controller's
    // result must be.
    QTest::newRow("feet") << unsigned(Feet) << "32.8" << true << float(32.8 * 0.3048);
    QTest::newRow("metres") << unsigned(Metres) << "12.34" << true << 12.34f;
    QTest::newRow("negative") << unsigned(Metres) << "-2" << true << -2.0f;
    // Not even a stored single-precision height could hold these.
    QTest::newRow("forty nines") << unsigned(Metres) << QString(40, '9') << false << -1.0f;
    QTest::newRow("2e39 ft") << unsigned(Feet) << "2e39" << false << -1.0f;
    QTest::newRow("nan") << unsigned(Metres) << "nan" << false << -1.0f;
    QTest::newRow("inf") << unsigned(Metres) << "inf" << false << -1.0f;
    QTest::newRow("1e400") << unsigned(Metres) << "1e400" << false << -1.0f;
    QTest::newRow("empty") << unsigned(Metres) << "" << false << -1.0f;
}

void TestHeightEntryViewController::TypedHeightComesBackInMetres()
{
    QFETCH(unsigned int, units);
    QFETCH(QString, typed);
    QFETCH(bool, usable);
    QFETCH(float, metres);
    HeightForm form(units, HeightSource::Manual);
    form.edit.setText(typed);
    // Refused rows expect -1, the value set here, so a refused text must leave the output at -1.
    float parsed = -1.0f;
    QCOMPARE(form.controller.GetParsedHeightInformation(&parsed), usable);
    QCOMPARE(parsed, metres);
}

void TestHeightEntryViewController::AcceptFollowsTheField()
{
    HeightForm form(Metres, HeightSource::Manual);
    QTest::keyClicks(&form.edit, "12");
    QVERIFY(form.accept.isEnabled());
    // A null output pointer is allowed when only the validity is wanted.
    QVERIFY(form.controller.GetParsedHeightInformation(nullptr));
    // Appending x makes the text "12x", which no longer parses, so accept is disabled and parsing
    // fails.
    QTest::keyClicks(&form.edit, "x");
    QVERIFY(!form.accept.isEnabled());
    QVERIFY(!form.controller.GetParsedHeightInformation(nullptr));
}

TARVELL_GUI_TEST_MAIN(TestHeightEntryViewController)
#include "tst_heightentryviewcontroller.moc"
