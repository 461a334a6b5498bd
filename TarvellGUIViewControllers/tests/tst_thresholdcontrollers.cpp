/*
 * Checks the two threshold controllers against the test kit's real preferences.
 * OrientationThresholdViewController shows a NumericSetting in a label with a degree sign,
 * refreshing only on the animation tick after a change. OrientationThresholdEditViewController
 * fills the azimuth, tilt and roll fields from the stored thresholds and writes them back on
 * UpdateThresholdSettings only when all three entries are valid. ThresholdForm builds that edit
 * screen and counts every write to the three settings, so tests can show that displaying never
 * writes and an invalid entry writes nothing. Both constructors throw code 911 for the null
 * arguments tested.
 */
#include "OrientationThresholdEditViewController.h"
#include "OrientationThresholdViewController.h"

#include "DebugCapture.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "INumericSetting.h"
#include "IntegerLineEditViewController.h"
#include "NumericSetting.h"
#include "PreferencesModel.h"
#include "RangedIntegerLineEditViewController.h"
#include "RangedNumberLineEditViewController.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <limits>

namespace
{
// The three threshold fields of the entry screen with their ranges, joined by the edit
// controller, on the test kit's real preferences.
struct ThresholdForm
{
    // Members are built in declaration order. Azimuth and roll take integers from 0 to 20 and tilt
    // takes numbers from 0.0 to 20.0. Every widget and field controller is parented to form, which
    // deletes them.
    ThresholdForm()
        : azimuthEdit(new QLineEdit(&form))
        , tiltEdit(new QLineEdit(&form))
        , rollEdit(new QLineEdit(&form))
        , accept(new QPushButton(&form))
        , azimuth(new RangedIntegerLineEditViewController(azimuthEdit, 0, 20, &form))
        , tilt(new RangedNumberLineEditViewController(tiltEdit, 0.0f, 20.0f, &form))
        , roll(new RangedIntegerLineEditViewController(rollEdit, 0, 20, &form))
        , edit(azimuth, tilt, roll, accept)
    {
        edit.Construct(&model);
        // Any SetValue on the three settings from here on bumps writes.count.
        for (INumericSetting* setting : Thresholds())
            setting->SubscribeForChangeNotifications(&writes);
    }
    ~ThresholdForm()
    {
        for (INumericSetting* setting : Thresholds())
            setting->UnSubscribeFromChangeNotifications(&writes);
    }

    QList<INumericSetting*> Thresholds()
    {
        return {model.preferences->GetAzimuthThresholdSetting(), model.preferences->GetTiltThresholdSetting(),
                model.preferences->GetRollThresholdSetting()};
    }
    void Store(double azimuthValue, double tiltValue, double rollValue)
    {
        model.preferences->GetAzimuthThresholdSetting()->SetValue(azimuthValue);
        model.preferences->GetTiltThresholdSetting()->SetValue(tiltValue);
        model.preferences->GetRollThresholdSetting()->SetValue(rollValue);
        // Resetting the count after storing means only writes made by the controller are counted.
        writes.count = 0;
    }
    QStringList Fields() const { return {azimuthEdit->text(), tiltEdit->text(), rollEdit->text()}; }
    QList<double> Stored()
    {
        QList<double> values;
        for (INumericSetting* setting : Thresholds())
            values.append(setting->GetValue());
        return values;
    }

    struct WriteCounter : IModelObserver
    {
        void ModelDidChange(IObservableModel*) override { ++count; }
        int count = 0;
    };

    GuiTestApplicationModel model;
    QWidget form;
    QLineEdit* azimuthEdit;
    QLineEdit* tiltEdit;
    QLineEdit* rollEdit;
    QPushButton* accept;
    RangedIntegerLineEditViewController* azimuth;
    RangedNumberLineEditViewController* tilt;
    RangedIntegerLineEditViewController* roll;
    OrientationThresholdEditViewController edit;
    WriteCounter writes;
};
}

class TestThresholdControllers : public QObject
{
    Q_OBJECT

private slots:
    void LabelShowsDegreesOnTheTickAfterAChange_data();
    void LabelShowsDegreesOnTheTickAfterAChange();
    void StoredThresholdsFillTheFields_data();
    void StoredThresholdsFillTheFields();
    void AcceptStoresAbsoluteValuesAllOrNothing();
    void InvalidEntriesStoreNothing_data();
    void InvalidEntriesStoreNothing();
    void WithoutAModelTheFieldsAreEmptied();
    void NullEntriesAreRefused();
};

void TestThresholdControllers::LabelShowsDegreesOnTheTickAfterAChange_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole, no decimals") << 1.0 << 0 << QString::fromUtf8("1°");
    QTest::newRow("whole, one decimal") << 1.0 << 1 << QString::fromUtf8("1.0°");
    QTest::newRow("half a degree") << 0.5 << 1 << QString::fromUtf8("0.5°");
    QTest::newRow("rounded, no decimals") << 2.4 << 0 << QString::fromUtf8("2°");
    QTest::newRow("three") << 3.0 << 0 << QString::fromUtf8("3°");
}

void TestThresholdControllers::LabelShowsDegreesOnTheTickAfterAChange()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, shown);
    GuiTestApplicationModel model;
    // The setting starts at 7.0, so the first tick shows "7°" or "7.0°" depending on precision.
    NumericSetting setting(QStringLiteral("Tilt Threshold"), 7.0);
    QLabel label;
    OrientationThresholdViewController controller(&setting, &label, precision);
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    QCOMPARE(label.text(), QString::number(7.0, 'f', precision) + QString::fromUtf8("°"));

    setting.SetValue(value);
    // Nothing before the tick, the value on it, and an idle tick leaves the label alone.
    QCOMPARE(label.text(), QString::number(7.0, 'f', precision) + QString::fromUtf8("°"));
    controller.AnimationTimerFired(200);
    QCOMPARE(label.text(), shown);
    label.setText(QStringLiteral("untouched"));
    // With no change since the last tick, the label keeps whatever text it has.
    controller.AnimationTimerFired(200);
    QCOMPARE(label.text(), QStringLiteral("untouched"));

    // After Disconnect, a later change never reaches the label, even on a tick.
    controller.Disconnect();
    setting.SetValue(9.0);
    controller.AnimationTimerFired(200);
    QCOMPARE(label.text(), QStringLiteral("untouched"));
}

void TestThresholdControllers::StoredThresholdsFillTheFields_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("redField");
    // Tilt is shown with one decimal, while azimuth and roll are whole numbers.
    QTest::newRow("defaults") << QList<double>{1, 1, 1} << QStringList{"1", "1.0", "1"} << true << QString();
    // 2.9 becomes "2": azimuth and roll are truncated, not rounded.
    QTest::newRow("fractions cut off") << QList<double>{2.9, 1.5, 2.0} << QStringList{"2", "1.5", "2"} << true
                                       << QString();
    // -0.9 truncates towards zero to "0", which lies within the range.
    QTest::newRow("negative fraction towards zero")
        << QList<double>{-0.9, 0.0, 20.0} << QStringList{"0", "0.0", "20"} << true << QString();
    // An out-of-range 25 is still shown, but the field turns red and Accept goes off.
    QTest::newRow("roll beyond the range shows, refused")
        << QList<double>{1, 1, 25} << QStringList{"1", "1.0", "25"} << false << QString("roll");
    // NaN, infinities and values beyond an int leave their field empty and Accept off, with no
    // field red.
    QTest::newRow("not a number") << QList<double>{nan, 1, 1} << QStringList{"", "1.0", "1"} << false << QString();
    QTest::newRow("infinite") << QList<double>{1, inf, -inf} << QStringList{"1", "", ""} << false << QString();
    QTest::newRow("beyond an int") << QList<double>{1e12, 1, -3e9} << QStringList{"", "1.0", ""} << false
                                   << QString();
}

void TestThresholdControllers::StoredThresholdsFillTheFields()
{
    QFETCH(QList<double>, stored);
    QFETCH(QStringList, fields);
    QFETCH(bool, acceptable);
    QFETCH(QString, redField);
    ThresholdForm form;
    // What an earlier visit left is replaced.
    form.azimuthEdit->setText(QStringLiteral("7"));
    form.tiltEdit->setText(QStringLiteral("7"));
    form.rollEdit->setText(QStringLiteral("7"));
    QVERIFY(form.accept->isEnabled());
    form.Store(stored[0], stored[1], stored[2]);
    form.edit.DisplayThresholdInformation();
    QCOMPARE(form.Fields(), fields);
    QCOMPARE(form.accept->isEnabled(), acceptable);
    const QLineEdit* edits[] = {form.azimuthEdit, form.tiltEdit, form.rollEdit};
    const QString names[] = {"azimuth", "tilt", "roll"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(edits[i]->styleSheet() == LineEditViewController::InvalidStyleSheet, names[i] == redField);
    // Displaying writes nothing to the settings.
    QCOMPARE(form.writes.count, 0);
}

void TestThresholdControllers::AcceptStoresAbsoluteValuesAllOrNothing()
{
    ThresholdForm form;
    // The azimuth of 1.9 is displayed as "1".
    form.Store(1.9, 1.0, 1.0);
    form.edit.DisplayThresholdInformation();
    DebugCapture debug;
    form.edit.UpdateThresholdSettings();
    // Accepted unchanged: the truncated azimuth goes back as a whole degree.
    QCOMPARE(form.Stored(), (QList<double>{1.0, 1.0, 1.0}));
    // Each setting is written once, even when its value is unchanged.
    QCOMPARE(form.writes.count, 3);
    QCOMPARE(debug.Lines(), (QStringList{"Azimuth:  1", "Tilt:  1", "Roll:  1"}));

    form.azimuthEdit->setText(QStringLiteral("3"));
    form.tiltEdit->setText(QStringLiteral("2.5"));
    form.rollEdit->setText(QStringLiteral("20"));
    form.edit.UpdateThresholdSettings();
    QCOMPARE(form.Stored(), (QList<double>{3.0, 2.5, 20.0}));
}

void TestThresholdControllers::InvalidEntriesStoreNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("red");
    // Azimuth and roll refuse fractions and anything outside 0 to 20, while tilt allows decimals
    // within 0.0 to 20.0.
    QTest::newRow("azimuth 21") << "azimuth" << "21" << true;
    QTest::newRow("azimuth 2.5") << "azimuth" << "2.5" << true;
    QTest::newRow("azimuth -1") << "azimuth" << "-1" << true;
    QTest::newRow("roll 21") << "roll" << "21" << true;
    QTest::newRow("roll 2.5") << "roll" << "2.5" << true;
    QTest::newRow("roll -1") << "roll" << "-1" << true;
    QTest::newRow("tilt 20.1") << "tilt" << "20.1" << true;
    QTest::newRow("tilt -0.5") << "tilt" << "-0.5" << true;
    QTest::newRow("tilt letters") << "tilt" << "abc" << true;
    QTest::newRow("azimuth letters") << "azimuth" << "1a" << true;
    QTest::newRow("tilt nan") << "tilt" << "nan" << true;
    // An empty field is not red but still keeps Accept off.
    QTest::newRow("azimuth empty") << "azimuth" << "" << false;
    QTest::newRow("tilt empty") << "tilt" << "" << false;
    QTest::newRow("roll empty") << "roll" << "" << false;
}

void TestThresholdControllers::InvalidEntriesStoreNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, red);
    ThresholdForm form;
    form.Store(1.0, 1.0, 1.0);
    form.edit.DisplayThresholdInformation();
    QVERIFY(form.accept->isEnabled());
    QLineEdit* edit = field == "azimuth" ? form.azimuthEdit : field == "tilt" ? form.tiltEdit : form.rollEdit;
    edit->setText(text);
    QVERIFY(!form.accept->isEnabled());
    QCOMPARE(edit->styleSheet() == LineEditViewController::InvalidStyleSheet, red);
    // With any entry invalid, the update writes none of the three settings.
    form.edit.UpdateThresholdSettings();
    QCOMPARE(form.writes.count, 0);
    QCOMPARE(form.Stored(), (QList<double>{1.0, 1.0, 1.0}));
    // A valid value again turns Accept back on.
    edit->setText(QStringLiteral("20"));
    QVERIFY(form.accept->isEnabled());
}

void TestThresholdControllers::WithoutAModelTheFieldsAreEmptied()
{
    ThresholdForm form;
    form.edit.DisplayThresholdInformation();
    QVERIFY(form.accept->isEnabled());
    // Construct(nullptr) drops the model, so display empties the fields and the update writes
    // nothing.
    form.edit.Construct(nullptr);
    form.edit.DisplayThresholdInformation();
    QCOMPARE(form.Fields(), (QStringList{"", "", ""}));
    QVERIFY(!form.accept->isEnabled());
    form.edit.UpdateThresholdSettings();
    QCOMPARE(form.writes.count, 0);
}

void TestThresholdControllers::NullEntriesAreRefused()
{
    QLineEdit field;
    IntegerLineEditViewController entry(&field, nullptr);
    int code = 0;
    try {
        // One integer controller fills both the azimuth and roll places, while tilt and the button
        // are null.
        OrientationThresholdEditViewController edit(&entry, nullptr, &entry, nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
    code = 0;
    try {
        OrientationThresholdViewController label(nullptr, nullptr, 0);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

TARVELL_GUI_TEST_MAIN(TestThresholdControllers)
#include "tst_thresholdcontrollers.moc"
