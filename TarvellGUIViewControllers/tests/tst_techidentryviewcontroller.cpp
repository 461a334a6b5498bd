/*
 * Checks TechIdEntryViewController over a QLineEdit and an Accept button. Construction clears the
 * field and styles it invalid, and a null field or button throws. The text rule sets validity, the
 * button and the style together, and Accept writes the preferences' tech ID and runs the go-back
 * command. Only the Accept test calls Construct with a model; the others pass nullptr and never
 * construct.
 */
#include "TechIdEntryViewController.h"

#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "ITextSetting.h"
#include "LineEditViewController.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QPushButton>

class TestTechIdEntryViewController : public QObject
{
    Q_OBJECT

private slots:
    void TheFieldStartsEmptyAndRed()
    {
        // Starting with text shows that the constructor empties the field.
        QLineEdit field(QStringLiteral("left over"));
        QPushButton accept;
        TechIdEntryViewController controller(&field, &accept, nullptr);
        QVERIFY(field.text().isEmpty());
        QCOMPARE(field.styleSheet(), QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
        QVERIFY(!accept.isEnabled());
        QVERIFY(!controller.IsContentsValid());
    }

    void ANullWidgetThrows()
    {
        QLineEdit field;
        QPushButton accept;
        // With missing 0 the field is null, with 1 the button. Because code starts at 0, the
        // compare fails if nothing threw.
        for (int missing : {0, 1}) {
            int code = 0;
            try {
                TechIdEntryViewController controller(missing == 0 ? nullptr : &field, missing == 1 ? nullptr : &accept,
                                                     nullptr);
            } catch (ExceptionCodes thrown) {
                code = thrown;
            }
            QCOMPARE(code, 911);
        }
    }

    // One to twenty word characters, counted in UTF-16 units: letters, digits, marks and
    // the underscore.
    void AnIdentifierIsOneToTwentyWordCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters, digits, underscore") << "abc_123" << true;
        QTest::newRow("one character") << "x" << true;
        QTest::newRow("blank inside") << "abc 123" << false;
        QTest::newRow("trailing blank") << "abc " << false;
        QTest::newRow("hyphen") << "abc-123" << false;
        QTest::newRow("empty") << "" << false;
        // Twenty characters is the upper bound, and the next row shows that 21 is refused.
        QTest::newRow("20 letters") << QString(20, 'a') << true;
        QTest::newRow("21 letters") << QString(21, 'a') << false;
        QTest::newRow("accented letters") << QStringLiteral("Jos\u00e9_M\u00fcller") << true;
        // Two UTF-16 units, a letter followed by a combining mark, both accepted as word
        // characters.
        QTest::newRow("e with a combining acute") << QStringLiteral("e\u0301") << true;
        // One code point that is two UTF-16 units; this row expects it refused.
        QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U00020000") << false;
        QTest::newRow("line break") << "abc\n" << false;
    }

    void AnIdentifierIsOneToTwentyWordCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QLineEdit field;
        QPushButton accept;
        TechIdEntryViewController controller(&field, &accept, nullptr);
        // Seeding a valid value first makes each row a change of state, so an invalid row must
        // actually turn Accept off and the style red.
        controller.SetValue(QStringLiteral("seed"));
        controller.SetValue(text);
        QCOMPARE(controller.ValidateText(), valid);
        QCOMPARE(controller.IsContentsValid(), valid);
        QCOMPARE(accept.isEnabled(), valid);
        QCOMPARE(field.styleSheet(), QString::fromLatin1(valid ? LineEditViewController::NormalStyleSheet
                                                               : LineEditViewController::InvalidStyleSheet));
    }

    void AcceptStoresExactlyTheTextAndGoesBack()
    {
        GuiTestApplicationModel model;
        RecordingCommand back;
        model.commands.insert(GoBackToPreviousScreen, &back);
        ITextSetting* techId = model.preferences->GetTechIdSetting();
        techId->SetValue(QStringLiteral("before"));
        QLineEdit field;
        QPushButton accept;
        TechIdEntryViewController controller(&field, &accept, nullptr);
        controller.Construct(&model);
        QTest::keyClicks(&field, QStringLiteral("Tech_7"));
        QVERIFY(accept.isEnabled());
        // Typing alone writes nothing to the setting.
        QCOMPARE(techId->GetValue(), QStringLiteral("before"));
        // The value is stored and the back command runs on the press; both are checked before the
        // release.
        QTest::mousePress(&accept, Qt::LeftButton);
        QCOMPARE(techId->GetValue(), QStringLiteral("Tech_7"));
        QCOMPARE(back.executions, 1);
        QTest::mouseRelease(&accept, Qt::LeftButton);

        // Emptied, the field is red again and Accept off.
        controller.Clear();
        QVERIFY(!accept.isEnabled());
        QCOMPARE(field.styleSheet(), QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
    }
};

TARVELL_GUI_TEST_MAIN(TestTechIdEntryViewController)
#include "tst_techidentryviewcontroller.moc"
