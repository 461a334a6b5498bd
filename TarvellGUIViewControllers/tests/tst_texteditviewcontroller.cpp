/*
 * Checks TextEditViewController on a QTextEdit note field. Text is cut to 175 UTF-16 units without
 * splitting a surrogate pair. Commas and line breaks make the note invalid and red with Accept
 * off. An empty note is valid but leaves Accept off, and subscribed observers are notified as
 * validity changes. ValidityCounter counts those notifications.
 */
#include "TextEditViewController.h"

#include "TarvellTest.h"

#include <QPushButton>
#include <QTextEdit>

namespace
{
class ValidityCounter : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel*) override { ++changes; }
    int changes = 0;
};
}

class TestTextEditViewController : public QObject
{
    Q_OBJECT

private slots:
    void NotesAreCutAt175Characters_data();
    void NotesAreCutAt175Characters();
    void CommasAndLineBreaksAreRefused_data();
    void CommasAndLineBreaksAreRefused();
    void ObserversHearOnlyValidityFlips();
};

void TestTextEditViewController::NotesAreCutAt175Characters_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("200 pasted") << QString(200, 'a') << QString(175, 'a');
    QTest::newRow("175 kept") << QString(175, 'b') << QString(175, 'b');
    // A character outside the basic plane is never cut in half.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    // 174 units plus the two-unit pair make 176, past the limit, so the whole pair goes along with
    // the "d".
    QTest::newRow("pair across the limit") << QString(174, 'c') + clef + "d" << QString(174, 'c');
    // 173 units plus the pair make exactly 175, so the pair stays and only the "d" is cut.
    QTest::newRow("pair inside the limit")
        << QString(173, 'c') + clef + "d" << QString(173, 'c') + clef;
}

void TestTextEditViewController::NotesAreCutAt175Characters()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QTextEdit edit;
    QPushButton accept;
    TextEditViewController controller(&edit, &accept, nullptr);
    edit.setPlainText(pasted);
    QCOMPARE(edit.toPlainText(), kept);
    if (pasted.length() > kept.length())
        QCOMPARE(edit.textCursor().position(), kept.length());
    QVERIFY(accept.isEnabled());

    // A 176th typed character goes at once.
    if (kept.length() == 175) {
        edit.moveCursor(QTextCursor::End);
        QTest::keyClicks(edit.viewport(), "z");
        QCOMPARE(edit.toPlainText(), kept);
    }
}

void TestTextEditViewController::CommasAndLineBreaksAreRefused_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("acceptOn");
    QTest::addColumn<bool>("reddish");
    QTest::newRow("plain") << QString::fromUtf8("Süd – 5°") << true << true << false;
    QTest::newRow("comma") << "a,b" << false << false << true;
    QTest::newRow("line feed") << "a\nb" << false << false << true;
    // An empty note is valid and not red, yet Accept stays off.
    QTest::newRow("empty") << "" << true << false << false;
}

void TestTextEditViewController::CommasAndLineBreaksAreRefused()
{
    QFETCH(QString, note);
    QFETCH(bool, valid);
    QFETCH(bool, acceptOn);
    QFETCH(bool, reddish);
    QTextEdit edit;
    QPushButton accept;
    TextEditViewController controller(&edit, &accept, nullptr);
    // Setting "x" first makes each row's note a change from existing text.
    edit.setPlainText("x");
    edit.setPlainText(note);
    QCOMPARE(controller.IsContentsValid(), valid);
    QCOMPARE(accept.isEnabled(), acceptOn);
    QCOMPARE(edit.styleSheet(), QString(reddish ? TextEditViewController::InvalidStyleSheet
                                                : TextEditViewController::NormalStyleSheet));
    // Taking the refused character out restores the normal look.
    edit.setPlainText("ab");
    QVERIFY(accept.isEnabled());
    QCOMPARE(edit.styleSheet(), QString(TextEditViewController::NormalStyleSheet));
}

void TestTextEditViewController::ObserversHearOnlyValidityFlips()
{
    QTextEdit edit;
    QPushButton accept;
    TextEditViewController controller(&edit, &accept, nullptr);
    ValidityCounter counter;
    controller.SubscribeForChangeNotifications(&counter);
    edit.setPlainText("a");
    // The first text counts once, further valid text adds nothing, the comma adds one, and
    // clearing adds one more.
    QCOMPARE(counter.changes, 1);
    edit.setPlainText("ab");
    QCOMPARE(counter.changes, 1);
    edit.setPlainText("a,b");
    QCOMPARE(counter.changes, 2);
    // Emptying the field makes it valid again (an empty note is no error).
    controller.Clear();
    QCOMPARE(edit.toPlainText(), QString());
    QVERIFY(controller.IsContentsValid());
    QCOMPARE(counter.changes, 3);
    controller.UnSubscribeFromChangeNotifications(&counter);
}

TARVELL_GUI_TEST_MAIN(TestTextEditViewController)
#include "tst_texteditviewcontroller.moc"
