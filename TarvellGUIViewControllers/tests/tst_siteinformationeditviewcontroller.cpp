/*
 * Drives the site-entry controller through six real line edits and an accept button. It types as a
 * user would, then checks whether accept is enabled, the field style sheets and the site the
 * controller parses. SiteForm gives each test the same wiring: one sub-controller per field,
 * handed to SiteInformationEditViewController, and then Construct with the test application model.
 * CreateParsedSiteInformation gives null whenever accept is off. DisplaySiteInformation and
 * SetLock cover the way back from a stored site to the screen.
 */
#include "SiteInformationEditViewController.h"

#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "IdentifierLineEditViewController.h"
#include "OrientationIntegerLineEditViewController.h"
#include "OrientationLineEditViewController.h"
#include "PreferencesModel.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{
// The six fields of the site screen with their controller, as the screen makes them.
struct SiteForm
{
    // All members exist before the body runs, so the model's preferences are ready when the roll
    // sub-controller takes its precision setting. Construct runs last, once every sub-controller
    // and the accept button have been handed over.
    SiteForm()
    {
        // Arguments go as site, sector, antenna, azimuth, tilt, roll, then accept. Azimuth gets
        // the integer controller, and DisplayedSiteShowsTheEntryForm expects 359.7 to show as
        // "359".
        controller = std::make_unique<SiteInformationEditViewController>(
            new IdentifierLineEditViewController(&site, nullptr, IdentifierLineEditSource::SiteIdentifier),
            new IdentifierLineEditViewController(&sector, nullptr, IdentifierLineEditSource::SectorIdentifier),
            new IdentifierLineEditViewController(&antenna, nullptr, IdentifierLineEditSource::AntennaIdentifier),
            new OrientationIntegerLineEditViewController(&azimuth, OrientationComponent::Azimuth, nullptr),
            new OrientationLineEditViewController(&tilt, OrientationComponent::Tilt, nullptr, nullptr),
            new OrientationLineEditViewController(&roll, OrientationComponent::Roll,
                                                  model.preferences->GetRollPrecisionSetting(), nullptr),
            &accept);
        controller->Construct(&model);
    }
    // This order is the index used by TypeAll and IdentifiersAreJudgedAsStored, so 0 to 2 are the
    // identifier fields.
    QList<QLineEdit*> Fields() { return {&site, &sector, &antenna, &azimuth, &tilt, &roll}; }
    // Types texts[i] into field i with real key clicks, so the controller sees every keystroke. A
    // list shorter than six leaves the later fields empty.
    void TypeAll(const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            QTest::keyClicks(Fields().at(i), texts.at(i));
    }

    GuiTestApplicationModel model;
    // Members are destroyed in reverse order, so the controller, which holds the addresses of
    // these widgets and the model, goes before them.
    QLineEdit site, sector, antenna, azimuth, tilt, roll;
    QPushButton accept;
    std::unique_ptr<SiteInformationEditViewController> controller;
};
}

class TestSiteInformationEditViewController : public QObject
{
    Q_OBJECT

private slots:
    void AcceptFollowsTheSixFields();
    void ParsedSiteIsTrimmedAndInvertedAsDisplayed_data();
    void ParsedSiteIsTrimmedAndInvertedAsDisplayed();
    void IdentifiersAreJudgedAsStored_data();
    void IdentifiersAreJudgedAsStored();
    void DisplayedSiteShowsTheEntryForm();
    void NullSiteEmptiesTheFieldsAndTurnsAcceptOff();
    void LockCoversTheSixFields();
};

void TestSiteInformationEditViewController::AcceptFollowsTheSixFields()
{
    SiteForm form;
    QVERIFY(!form.accept.isEnabled());
    QVERIFY(!form.controller->CreateParsedSiteInformation());
    // Five texts leave roll empty, so accept stays off although the other five fields are valid.
    form.TypeAll({"S1", "A", "2", "120", "1.5"});
    QVERIFY(!form.accept.isEnabled());
    // The keystroke that makes the sixth field valid.
    QTest::keyClicks(&form.roll, "0");
    QVERIFY(form.accept.isEnabled());
    // The first one that makes any field invalid.
    QTest::keyClicks(&form.azimuth, "0");  // 1200
    QVERIFY(!form.accept.isEnabled());
    QVERIFY(!form.controller->CreateParsedSiteInformation());
    // Backspace returns azimuth to 120, and accept comes back without any other field being
    // touched.
    QTest::keyClick(&form.azimuth, Qt::Key_Backspace);
    QVERIFY(form.accept.isEnabled());
}

void TestSiteInformationEditViewController::ParsedSiteIsTrimmedAndInvertedAsDisplayed_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<float>("storedTilt");
    QTest::newRow("tilt as typed") << false << 5.0f;
    QTest::newRow("inverted tilt display") << true << -5.0f;
}

void TestSiteInformationEditViewController::ParsedSiteIsTrimmedAndInvertedAsDisplayed()
{
    QFETCH(bool, inverted);
    QFETCH(float, storedTilt);
    SiteForm form;
    // Set before typing. With inverted display the typed tilt 5 is stored as -5; otherwise it is
    // stored as 5.
    form.model.preferences->GetTiltDisplayInvertedSetting()->SetValue(inverted);
    form.TypeAll({" S1 ", "A ", " 2", "359", "5", "-1.5"});
    std::unique_ptr<ISiteInformation> site(form.controller->CreateParsedSiteInformation());
    QVERIFY(site);
    QCOMPARE(site->SiteIdentifier(), QString("S1"));
    QCOMPARE(site->SectorIdentifier(), QString("A"));
    QCOMPARE(site->AntennaPosition(), QString("2"));
    // The field keeps what was typed.
    QCOMPARE(form.site.text(), QString(" S1 "));
    QCOMPARE(site->TargetOrientation()->AzimuthInDegrees(), 359.0f);
    QCOMPARE(site->TargetOrientation()->TiltInDegrees(), storedTilt);
    QCOMPARE(site->TargetOrientation()->RollInDegrees(), -1.5f);
}

void TestSiteInformationEditViewController::IdentifiersAreJudgedAsStored_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    const char* const names[] = {"site", "sector", "antenna"};
    // Each identifier field gets both bad texts, which makes six rows.
    for (int field = 0; field < 3; ++field) {
        // Trimmed, these would be stored as ".x" and as nothing.
        QTest::addRow("%s with a full stop after a blank", names[field]) << field << QString(" .x");
        QTest::addRow("%s of blanks only", names[field]) << field << QString("   ");
    }
}

void TestSiteInformationEditViewController::IdentifiersAreJudgedAsStored()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    SiteForm form;
    QStringList texts{"S1", "A", "2", "120", "1.5", "0"};
    // Only the field under test gets a bad text, so any refusal comes from that field.
    texts[field] = typed;
    form.TypeAll(texts);
    QLineEdit* identifier = form.Fields().at(field);
    QVERIFY(!form.accept.isEnabled());
    QVERIFY(!form.controller->CreateParsedSiteInformation());
    QCOMPARE(identifier->styleSheet(), QString(LineEditViewController::InvalidStyleSheet));

    // A blank around a good identifier is still only dropped.
    identifier->setText(" x ");
    // setText without key clicks is enough for the controller to judge the field again and turn
    // accept on.
    QVERIFY(form.accept.isEnabled());
    std::unique_ptr<ISiteInformation> site(form.controller->CreateParsedSiteInformation());
    QVERIFY(site);
    // Listed in Fields order, so the same index picks the stored value of the field under test.
    const QStringList stored{site->SiteIdentifier(), site->SectorIdentifier(), site->AntennaPosition()};
    QCOMPARE(stored.at(field), QString("x"));
}

void TestSiteInformationEditViewController::DisplayedSiteShowsTheEntryForm()
{
    SiteForm form;
    // With tilt display inverted, a stored tilt of -5.0 shows as "5.0".
    form.model.preferences->GetTiltDisplayInvertedSetting()->SetValue(true);
    // Azimuth 359.7 shows as "359", cut off rather than rounded, while roll 1.6 rounds to "2". The
    // "#" in the antenna text passes through unchanged.
    SiteInformation site("S1", "A", "a#b", 359.7f, -5.0f, 1.6f);
    form.controller->DisplaySiteInformation(&site);
    QCOMPARE(form.site.text(), QString("S1"));
    QCOMPARE(form.antenna.text(), QString("a#b"));
    QCOMPARE(form.azimuth.text(), QString("359"));
    QCOMPARE(form.tilt.text(), QString("5.0"));
    // Roll precision 0 by default.
    QCOMPARE(form.roll.text(), QString("2"));
    QVERIFY(form.accept.isEnabled());
}

void TestSiteInformationEditViewController::NullSiteEmptiesTheFieldsAndTurnsAcceptOff()
{
    SiteForm form;
    SiteInformation site("S1", "A", "2", 12.2f, 0.0f, 0.0f);
    form.controller->DisplaySiteInformation(&site);
    QVERIFY(form.accept.isEnabled());
    // Null clears every field and sets its style sheet back to normal, not invalid.
    form.controller->DisplaySiteInformation(nullptr);
    for (QLineEdit* field : form.Fields()) {
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->styleSheet(), QString(LineEditViewController::NormalStyleSheet));
    }
    // Accept must not store "no target" as if one had been typed.
    QVERIFY(!form.accept.isEnabled());
    QVERIFY(!form.controller->CreateParsedSiteInformation());
}

void TestSiteInformationEditViewController::LockCoversTheSixFields()
{
    SiteForm form;
    form.TypeAll({"S1", "A", "2", "120", "1.5", "0"});
    // Locking disables only the six line edits; accept keeps the state the valid fields gave it.
    form.controller->SetLock(true);
    for (QLineEdit* field : form.Fields())
        QVERIFY(!field->isEnabled());
    QVERIFY(form.accept.isEnabled());
    form.controller->SetLock(false);
    for (QLineEdit* field : form.Fields())
        QVERIFY(field->isEnabled());
}

TARVELL_GUI_TEST_MAIN(TestSiteInformationEditViewController)
#include "tst_siteinformationeditviewcontroller.moc"
