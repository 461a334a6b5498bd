/*
 * Tests the line-edit controller family through one table of factories keyed by name, each
 * wrapping a fresh QLineEdit in one member. The data-driven cases put a text into the field and
 * check that the controller's cached verdict (IsContentValid) and a fresh check (ValidateText)
 * both match the expected one. The other cases cover how SetValue formats numbers, how TryParse
 * and GetValue fill their out-parameters, maximum lengths, refused bounds, the invalid style and
 * its drawn colours, and how many notifications observers receive. They also cover Clear and
 * SetLock. Each test declares its field before its controller, so the controller is destroyed
 * first.
 */
#include "DateLineEditViewController.h"
#include "ExceptionCodes.h"
#include "GeolocationLineEditViewController.h"
#include "IdentifierLineEditViewController.h"
#include "IntegerLineEditViewController.h"
#include "NumberLineEditViewController.h"
#include "OrientationIntegerLineEditViewController.h"
#include "OrientationLineEditViewController.h"
#include "RangedIntegerLineEditViewController.h"
#include "RangedNumberLineEditViewController.h"
#include "TarvellTest.h"
#include "TextLineEditViewController.h"
#include "ULongLineEditViewController.h"
#include "ULongSetting.h"

#include <QLineEdit>
#include <functional>
#include <memory>

namespace
{
// Counts the validity notifications of one field.
class ValidityCounter : public IModelObserver
{
public:
    // Counts every call whatever model sent it, so a test can read changes after each edit to see
    // how many flips were reported.
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};

using Factory = std::function<LineEditViewController*(QLineEdit*)>;

// The members of the family as the screens make them.
QMap<QString, Factory> Members()
{
    // Static so the roll controller's pointer to it stays valid after Members returns. Its value 0
    // makes roll text whole degrees, which the "roll with precision 0" row relies on: 1.6 is
    // written as "2".
    static ULongSetting rollPrecision("Roll precision", 0);
    // The map is rebuilt on every call, and each lambda returns a raw pointer that the caller
    // owns. QMap::value gives an empty std::function for an unknown key, and calling that throws
    // std::bad_function_call, so every member name in the data rows must match a key exactly.
    return {
        {"number", [](QLineEdit* e) { return new NumberLineEditViewController(e, nullptr); }},
        {"integer", [](QLineEdit* e) { return new IntegerLineEditViewController(e, nullptr); }},
        {"ulong", [](QLineEdit* e) { return new ULongLineEditViewController(e, nullptr); }},
        {"ranged 0..1000",
         [](QLineEdit* e) { return new RangedNumberLineEditViewController(e, 0, 1000, nullptr); }},
        {"ranged integer -5..5",
         [](QLineEdit* e) { return new RangedIntegerLineEditViewController(e, -5, 5, nullptr); }},
        {"azimuth",
         [](QLineEdit* e) {
             return new OrientationLineEditViewController(e, OrientationComponent::Azimuth, nullptr,
                                                          nullptr);
         }},
        {"tilt",
         [](QLineEdit* e) {
             return new OrientationLineEditViewController(e, OrientationComponent::Tilt, nullptr,
                                                          nullptr);
         }},
        {"roll",
         [](QLineEdit* e) {
             // Roll is the only orientation member given a precision setting; azimuth and tilt
             // pass nullptr in that place.
             return new OrientationLineEditViewController(e, OrientationComponent::Roll,
                                                          &rollPrecision, nullptr);
         }},
        {"integer azimuth",
         [](QLineEdit* e) {
             return new OrientationIntegerLineEditViewController(e, OrientationComponent::Azimuth,
                                                                 nullptr);
         }},
        {"latitude",
         [](QLineEdit* e) {
             return new GeolocationLineEditViewController(e, GeolocationType::Latitude, nullptr);
         }},
        {"longitude",
         [](QLineEdit* e) {
             return new GeolocationLineEditViewController(e, GeolocationType::Longitude, nullptr);
         }},
        {"date", [](QLineEdit* e) { return new DateLineEditViewController(e, nullptr); }},
        {"generic",
         [](QLineEdit* e) {
             // The identifier members differ only in their source. The rows show that site, sector
             // and antenna accept '#' while generic refuses it, and that the source sets the
             // maximum length: 24 for site, 64 for antenna.
             return new IdentifierLineEditViewController(
                 e, nullptr, IdentifierLineEditSource::GenericIdentifier);
         }},
        {"site",
         [](QLineEdit* e) {
             return new IdentifierLineEditViewController(e, nullptr,
                                                         IdentifierLineEditSource::SiteIdentifier);
         }},
        {"sector",
         [](QLineEdit* e) {
             return new IdentifierLineEditViewController(
                 e, nullptr, IdentifierLineEditSource::SectorIdentifier);
         }},
        {"antenna",
         [](QLineEdit* e) {
             return new IdentifierLineEditViewController(
                 e, nullptr, IdentifierLineEditSource::AntennaIdentifier);
         }},
        {"text", [](QLineEdit* e) { return new TextLineEditViewController(e, nullptr); }},
    };
}

// Renders the widget to an image and samples one pixel, 12 pixels in from the right edge at half
// height. For the 162 by 40 field of the look test that is pixel (150, 20).
QColor BackgroundOf(QLineEdit& field)
{
    // Away from the rounded border and the text.
    return field.grab().toImage().pixelColor(field.width() - 12, field.height() / 2);
}
}

// QTest runs each slot in turn; a slot ending in _data supplies the rows for the slot of the same
// name without that suffix.
class TestLineEditViewController : public QObject
{
    Q_OBJECT

private slots:
    void FieldRules_data();
    void FieldRules();
    void SetValueWritesTheMembersText_data();
    void SetValueWritesTheMembersText();
    void ParsedValues();
    void EqualBoundsAreRefused();
    void LookFollowsNonEmptyInvalidText();
    void ObserversHearOnlyValidityFlips();
    void ClearRestoresTheNormalLookWithoutNotifying();
    void LockDisablesTheField();
};

// Each row names a factory key, the text to put into the field, and whether that text must count
// as valid.
void TestLineEditViewController::FieldRules_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // Azimuth runs from 0 up to but not including 360, so 359.5 is in and 360 is out.
    QTest::newRow("azimuth 359.5") << "azimuth" << "359.5" << true;
    QTest::newRow("azimuth 360") << "azimuth" << "360" << false;
    // Stored in single precision it is 360.
    QTest::newRow("azimuth 359.99999999") << "azimuth" << "359.99999999" << false;
    QTest::newRow("azimuth 0") << "azimuth" << "0" << true;
    QTest::newRow("tilt -45") << "tilt" << "-45" << true;
    QTest::newRow("tilt 45") << "tilt" << "45" << true;
    // Tilt stops at ±45 and roll at ±90; the rows just past those ends are refused.
    QTest::newRow("tilt 45.1") << "tilt" << "45.1" << false;
    QTest::newRow("roll -90") << "roll" << "-90" << true;
    QTest::newRow("roll 90") << "roll" << "90" << true;
    QTest::newRow("roll 90.5") << "roll" << "90.5" << false;
    QTest::newRow("integer azimuth 0") << "integer azimuth" << "0" << true;
    QTest::newRow("integer azimuth 359") << "integer azimuth" << "359" << true;
    QTest::newRow("integer azimuth 360") << "integer azimuth" << "360" << false;
    QTest::newRow("integer azimuth -1") << "integer azimuth" << "-1" << false;
    // The integer azimuth refuses a fraction even when it lies inside 0..359.
    QTest::newRow("integer azimuth 1.5") << "integer azimuth" << "1.5" << false;
    QTest::newRow("latitude 90") << "latitude" << "90" << true;
    QTest::newRow("latitude -90") << "latitude" << "-90" << true;
    QTest::newRow("latitude 90.0001") << "latitude" << "90.0001" << false;
    QTest::newRow("longitude -180") << "longitude" << "-180" << true;
    QTest::newRow("longitude 180") << "longitude" << "180" << true;
    QTest::newRow("longitude 180.5") << "longitude" << "180.5" << false;
    QTest::newRow("ranged 0") << "ranged 0..1000" << "0" << true;
    QTest::newRow("ranged 1000") << "ranged 0..1000" << "1000" << true;
    QTest::newRow("ranged 1000.01") << "ranged 0..1000" << "1000.01" << false;
    QTest::newRow("ranged integer 5") << "ranged integer -5..5" << "5" << true;
    QTest::newRow("ranged integer 6") << "ranged integer -5..5" << "6" << false;
    // An empty number field never counts as an entry.
    QTest::newRow("number empty") << "number" << "" << false;
    QTest::newRow("number letters") << "number" << "12a" << false;
    // Exponent notation is accepted: 1e3 reads as 1000.
    QTest::newRow("number 1e3") << "number" << "1e3" << true;
    // Nothing unmeasurable is an entry.
    QTest::newRow("number nan") << "number" << "nan" << false;
    QTest::newRow("number inf") << "number" << "inf" << false;
    QTest::newRow("number -inf") << "number" << "-inf" << false;
    // 1e400 is beyond the largest double, so it overflows to infinity and is refused like "inf".
    QTest::newRow("number 1e400") << "number" << "1e400" << false;
    QTest::newRow("ranged nan") << "ranged 0..1000" << "nan" << false;
    QTest::newRow("azimuth nan") << "azimuth" << "nan" << false;
    QTest::newRow("latitude inf") << "latitude" << "inf" << false;
    QTest::newRow("integer 7") << "integer" << "7" << true;
    // 2147483648 is one more than the largest 32-bit signed int.
    QTest::newRow("integer 2^31") << "integer" << "2147483648" << false;
    QTest::newRow("ulong 4294967295") << "ulong" << "4294967295" << true;
    // 4294967296 is 2^32, one more than the largest 32-bit unsigned value; 4294967295 just above
    // is the largest one accepted.
    QTest::newRow("ulong 4294967296") << "ulong" << "4294967296" << false;
    QTest::newRow("ulong -1") << "ulong" << "-1" << false;

    QTest::newRow("site a#b") << "site" << "a#b" << true;
    QTest::newRow("sector a#b") << "sector" << "a#b" << true;
    QTest::newRow("antenna a#b") << "antenna" << "a#b" << true;
    QTest::newRow("generic a#b") << "generic" << "a#b" << false;
    QTest::newRow("text a#b") << "text" << "a#b" << false;
    QTest::newRow("site Süd-1") << "site" << QString::fromUtf8("Süd-1") << true;
    QTest::newRow("antenna 64 characters") << "antenna" << QString(64, 'A') << true;
    // Every identifier member and the text member get the same six cases. Empty, a leading full
    // stop, two full stops in a row, a comma and a slash are refused; "S1-A" is accepted.
    for (const char* member : {"generic", "site", "sector", "antenna", "text"}) {
        QTest::addRow("%s empty", member) << member << "" << false;
        QTest::addRow("%s leading full stop", member) << member << ".abc" << false;
        QTest::addRow("%s two full stops", member) << member << "a..b" << false;
        QTest::addRow("%s comma", member) << member << "a,b" << false;
        QTest::addRow("%s slash", member) << member << "a/b" << false;
        QTest::addRow("%s plain", member) << member << "S1-A" << true;
    }

    // Dates need a two-digit month and day and a four-digit year, month first. 02/30 is refused
    // because February has no 30th, and 13/01 because there is no month 13.
    QTest::newRow("date 02/28/2017") << "date" << "02/28/2017" << true;
    QTest::newRow("date 1/2/2017") << "date" << "1/2/2017" << false;
    QTest::newRow("date 02/30/2017") << "date" << "02/30/2017" << false;
    QTest::newRow("date 13/01/2017") << "date" << "13/01/2017" << false;
}

void TestLineEditViewController::FieldRules()
{
    QFETCH(QString, member);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QLineEdit field;
    // A heap controller in a unique_ptr, declared after the field so it is deleted while the field
    // still exists.
    std::unique_ptr<LineEditViewController> controller(Members().value(member)(&field));
    // Setting the text goes through the field's text-change path, so the controller has already
    // judged it before the checks below.
    field.setText(text);
    // Confirms nothing shortened or altered the text, so the verdict concerns exactly the row's
    // text.
    QCOMPARE(field.text(), text);
    QCOMPARE(controller->IsContentValid(), valid);
    // The fresh check must agree with the cached flag, or one of them is out of step.
    QCOMPARE(controller->ValidateText(), valid);
}

void TestLineEditViewController::SetValueWritesTheMembersText_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // A decimals value of -1 selects the one-argument SetValue and the member's own format; "3.0"
    // shows the number member keeps one decimal for a whole value.
    QTest::newRow("number one decimal") << "number" << 3.0 << -1 << "3.0";
    QTest::newRow("number two decimals") << "number" << 2.25 << 2 << "2.25";
    // Latitude rounds 45.123456789 to seven decimals, giving 45.1234568.
    QTest::newRow("latitude nine digits") << "latitude" << 45.123456789 << -1 << "45.1234568";
    QTest::newRow("integer azimuth") << "integer azimuth" << 7.0 << -1 << "7";
    QTest::newRow("integer") << "integer" << 7.0 << -1 << "7";
    QTest::newRow("tilt without precision") << "tilt" << 5.0 << -1 << "5.0";
    // Roll reads its precision from rollPrecision, which is 0, so 1.6 rounds to "2".
    QTest::newRow("roll with precision 0") << "roll" << 1.6 << -1 << "2";
}

void TestLineEditViewController::SetValueWritesTheMembersText()
{
    QFETCH(QString, member);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QLineEdit field;
    std::unique_ptr<LineEditViewController> controller(Members().value(member)(&field));
    // qobject_cast picks the branch by the controller's runtime class. A member that is neither
    // kind gets no value, and the text comparison below then fails.
    if (auto* number = qobject_cast<NumberLineEditViewController*>(controller.get())) {
        if (decimals < 0)
            number->SetValue(value);
        else
            number->SetValue(value, decimals);
    } else if (auto* integer = qobject_cast<IntegerLineEditViewController*>(controller.get())) {
        // The cast truncates toward zero, so 7.0 becomes 7.
        integer->SetValue(static_cast<int>(value));
    }
    QCOMPARE(field.text(), expected);
    // A value set is checked like a keystroke.
    QVERIFY(controller->IsContentValid());
}

void TestLineEditViewController::ParsedValues()
{
    QLineEdit field;
    OrientationLineEditViewController azimuth(&field, OrientationComponent::Azimuth, nullptr,
                                              nullptr);
    field.setText("123.456789012");
    double value = 0.0;
    // TryParse succeeds on in-range text and writes the number through the pointer.
    QVERIFY(azimuth.TryParse(&value));
    // The full-precision number, not the single-precision one of the range test.
    QCOMPARE(value, 123.456789012);
    // With a null pointer TryParse reports failure, even though the text is valid.
    QVERIFY(!azimuth.TryParse(nullptr));

    // 400 lies outside the azimuth range.
    field.setText("400");
    value = -1.0;
    QVERIFY(!azimuth.TryParse(&value));
    // A failed parse leaves the caller's variable untouched, still -1.0 here.
    QCOMPARE(value, -1.0);

    QLineEdit textField;
    TextLineEditViewController text(&textField, nullptr);
    textField.setText("Name");
    // Without a flag to fill, GetValue returns an empty string even for valid text.
    QCOMPARE(text.GetValue(nullptr), QString());
    bool valid = false;
    QCOMPARE(text.GetValue(&valid), QString("Name"));
    QVERIFY(valid);

    QLineEdit idField;
    IdentifierLineEditViewController site(&idField, nullptr, IdentifierLineEditSource::SiteIdentifier);
    // The site source caps the field at 24 characters.
    QCOMPARE(idField.maxLength(), 24);
    idField.setText(" S1 ");
    // Identifer, spelled as it stands, returns the text with its surrounding spaces kept.
    QCOMPARE(site.Identifer(), QString(" S1 "));
    // The maximum length holds for typed text.
    idField.clear();
    // Of 25 typed characters, the field keeps 24.
    QTest::keyClicks(&idField, QString(25, 'x'));
    QCOMPARE(idField.text().length(), 24);
    QLineEdit antennaField;
    IdentifierLineEditViewController antenna(&antennaField, nullptr,
                                             IdentifierLineEditSource::AntennaIdentifier);
    QCOMPARE(antennaField.maxLength(), 64);
    QLineEdit dateField;
    DateLineEditViewController date(&dateField, nullptr);
    // 10 is the length of a date written as MM/DD/YYYY.
    QCOMPARE(dateField.maxLength(), 10);
}

void TestLineEditViewController::EqualBoundsAreRefused()
{
    QLineEdit field;
    // A lower bound equal to the upper one throws ExceptionCodes from the constructor. The
    // temporaries are built inside the macro, so nothing outlives the check.
    QVERIFY_EXCEPTION_THROWN(RangedNumberLineEditViewController(&field, 5, 5, nullptr),
                             ExceptionCodes);
    // Reversed bounds (6 above 5) are refused the same way.
    QVERIFY_EXCEPTION_THROWN(RangedNumberLineEditViewController(&field, 6, 5, nullptr),
                             ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(RangedIntegerLineEditViewController(&field, 1, 1, nullptr),
                             ExceptionCodes);
}

void TestLineEditViewController::LookFollowsNonEmptyInvalidText()
{
    QLineEdit field;
    // The size fixes where BackgroundOf samples and keeps the top-edge pixel below on the border.
    field.resize(162, 40);
    RangedNumberLineEditViewController controller(&field, 0, 1000, nullptr);
    // A new controller puts the normal style on the field, drawn with a white background.
    QCOMPARE(field.styleSheet(), QString(LineEditViewController::NormalStyleSheet));
    QCOMPARE(BackgroundOf(field), QColor(Qt::white));

    // One typed "x" is non-empty invalid text. It switches to the invalid style: background (200,
    // 180, 180) and a red pixel in the middle of the top row.
    QTest::keyClicks(&field, "x");
    QCOMPARE(field.styleSheet(), QString(LineEditViewController::InvalidStyleSheet));
    QCOMPARE(BackgroundOf(field), QColor(200, 180, 180));
    const QImage grabbed = field.grab().toImage();
    QCOMPARE(grabbed.pixelColor(field.width() / 2, 0), QColor(Qt::red));

    // Empty again: still no entry, but drawn normally.
    QTest::keyClick(&field, Qt::Key_Backspace);
    // An empty field still counts as invalid, yet it is drawn with the white background.
    QVERIFY(!controller.IsContentValid());
    QCOMPARE(BackgroundOf(field), QColor(Qt::white));

    // Valid text brings back the normal style.
    QTest::keyClicks(&field, "12");
    QVERIFY(controller.IsContentValid());
    QCOMPARE(field.styleSheet(), QString(LineEditViewController::NormalStyleSheet));
}

// Observers are told only when the validity flag changes, not on each keystroke.
void TestLineEditViewController::ObserversHearOnlyValidityFlips()
{
    QLineEdit field;
    NumberLineEditViewController controller(&field, nullptr);
    ValidityCounter counter;
    controller.SubscribeForChangeNotifications(&counter);

    QTest::keyClicks(&field, "12.5");  // valid at "1", stays valid
    QCOMPARE(counter.changes, 1);
    QTest::keyClicks(&field, "x");  // invalid
    QCOMPARE(counter.changes, 2);
    QTest::keyClicks(&field, "y");  // still invalid
    QCOMPARE(counter.changes, 2);
    // Text set from code counts as well, since it passes the same text-change path as typing.
    field.setText("3");  // valid again
    QCOMPARE(counter.changes, 3);
    // The counter is a local declared after the controller, so it is destroyed first;
    // unsubscribing here keeps the controller from holding a pointer to it.
    controller.UnSubscribeFromChangeNotifications(&counter);
}

void TestLineEditViewController::ClearRestoresTheNormalLookWithoutNotifying()
{
    QLineEdit field;
    NumberLineEditViewController controller(&field, nullptr);
    // Set before subscribing, so no notification from this change reaches the counter.
    field.setText("abc");
    ValidityCounter counter;
    controller.SubscribeForChangeNotifications(&counter);
    // Clear empties the field and brings back the normal style without sending any notification.
    controller.Clear();
    QCOMPARE(field.text(), QString());
    QCOMPARE(field.styleSheet(), QString(LineEditViewController::NormalStyleSheet));
    QVERIFY(!controller.IsContentValid());
    QCOMPARE(counter.changes, 0);

    // Clearing a valid field: the flag drops, and nobody is told.
    field.setText("5");
    // "5" turns the flag from invalid to valid, which is one counted flip.
    QCOMPARE(counter.changes, 1);
    controller.Clear();
    QVERIFY(!controller.IsContentValid());
    // The drop from valid to invalid made by Clear is not reported, so the count stays 1.
    QCOMPARE(counter.changes, 1);
    controller.UnSubscribeFromChangeNotifications(&counter);
}

void TestLineEditViewController::LockDisablesTheField()
{
    QLineEdit field;
    TextLineEditViewController controller(&field, nullptr);
    // SetLock(true) disables the widget and SetLock(false) enables it again.
    controller.SetLock(true);
    QVERIFY(!field.isEnabled());
    controller.SetLock(false);
    QVERIFY(field.isEnabled());
}

// The .moc include below supplies the meta-object code for the Q_OBJECT class declared in this
// file.
TARVELL_GUI_TEST_MAIN(TestLineEditViewController)
#include "tst_lineeditviewcontroller.moc"
