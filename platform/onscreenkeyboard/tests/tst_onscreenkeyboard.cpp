/*
 * Tests both keyboards inside a real window whose line edit has the focus. Keys are clicked by
 * label, and the tests check the text that reaches the field. They also check that the focus never
 * leaves the field, that no key can take the focus, that the provider's sheet is applied, that
 * each key is registered with the buzzer, and that typing with no focused widget has no effect.
 */
#include "IKeyboardStyleProvider.h"
#include "OnScreenNumpad.h"
#include "OnScreenQwertyKeyboard.h"

#include "GuiTestApplicationModel.h"
#include "TarvellTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{
class FixedStyle : public IKeyboardStyleProvider
{
public:
    const QString& GetKeyboardButtonStyleSheet() override { return sheet; }
    // The test compares the keyboard's style sheet against this exact string.
    QString sheet = QStringLiteral("QPushButton{color:white;}");
};

// A window with one text field that has the focus, and a keyboard under it.
template <class Keyboard>
struct Rig
{
    Rig()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        keyboard = new Keyboard(&style, &window);
        layout->addWidget(keyboard);
        window.resize(800, 480);
        window.show();
        // The keys send events to QApplication::focusWidget(), so the field must really hold the
        // focus before anything is touched.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    // Touches the keys with these labels one after the other.
    void Touch(const QStringList& labels)
    {
        for (const QString& label : labels) {
            QPushButton* key = keyboard->Key(label);
            QVERIFY2(key, qPrintable(label));
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    // Members are built in declaration order and destroyed in reverse, so the style outlives the
    // window and the keyboard the window owns.
    FixedStyle style;
    QWidget window;
    QLineEdit* field = nullptr;
    Keyboard* keyboard = nullptr;
};
}

class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void NumpadTypesIntoTheFocusedFieldWhichKeepsTheFocus_data();
    void NumpadTypesIntoTheFocusedFieldWhichKeepsTheFocus();
    void QwertyShiftLastsOneLetter();
    void NoKeyTakesTheFocus();
    void KeysAreStyledByTheProviderAndSoundWhenConstructed();
    void TypingWithoutAFocusedFieldGoesNowhere();
};

void TestOnScreenKeyboard::NumpadTypesIntoTheFocusedFieldWhichKeepsTheFocus_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative decimal") << QStringList({"-", "1", "2", ".", "5"}) << "-12.5";
    QTest::newRow("every digit") << QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
                                 << "1234567890";
    // Backspace removes the "5", so "4", "5", Backspace and "6" leave "46".
    QTest::newRow("backspace") << QStringList({"4", "5", "Backspace", "6"}) << "46";
}

void TestOnScreenKeyboard::NumpadTypesIntoTheFocusedFieldWhichKeepsTheFocus()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    Rig<OnScreenNumpad> rig;
    QCOMPARE(QApplication::focusWidget(), rig.field);
    rig.Touch(keys);
    QCOMPARE(rig.field->text(), text);
    QCOMPARE(QApplication::focusWidget(), rig.field);
}

void TestOnScreenKeyboard::QwertyShiftLastsOneLetter()
{
    Rig<OnScreenQwertyKeyboard> rig;
    QSignalSpy returns(rig.field, &QLineEdit::returnPressed);
    // Shift makes only "s" a capital, "_", "1" and Space type as given, the second Shift
    // capitalises "a", and Enter emits returnPressed exactly once.
    rig.Touch({"Shift", "s", "i", "t", "e", "_", "1", "Space", "Shift", "a", "Enter"});
    QCOMPARE(rig.field->text(), QStringLiteral("Site_1 A"));
    QCOMPARE(returns.count(), 1);
}

void TestOnScreenKeyboard::NoKeyTakesTheFocus()
{
    Rig<OnScreenQwertyKeyboard> rig;
    QCOMPARE(rig.keyboard->focusPolicy(), Qt::NoFocus);
    const QList<QPushButton*> keys = rig.keyboard->findChildren<QPushButton*>();
    // The QWERTY layout has 44 keys: 10 digits, 26 letters, Backspace, minus, underscore, Enter,
    // Shift, the point, the at sign and Space.
    QVERIFY(keys.size() > 40);
    for (QPushButton* key : keys)
        QCOMPARE(key->focusPolicy(), Qt::NoFocus);
}

void TestOnScreenKeyboard::KeysAreStyledByTheProviderAndSoundWhenConstructed()
{
    Rig<OnScreenNumpad> rig;
    QCOMPARE(rig.keyboard->styleSheet(), rig.style.sheet);
    QCOMPARE(rig.keyboard->KeyboardWidget(), rig.keyboard);

    GuiTestApplicationModel model;
    rig.keyboard->Construct(&model);
    const QList<QPushButton*> keys = rig.keyboard->findChildren<QPushButton*>();
    // The numpad's 14 keys must each be registered exactly once.
    QCOMPARE(model.buzzer.validWidgets.size(), keys.size());
    for (QPushButton* key : keys)
        QVERIFY(model.buzzer.validWidgets.contains(key));
}

void TestOnScreenKeyboard::TypingWithoutAFocusedFieldGoesNowhere()
{
    Rig<OnScreenNumpad> rig;
    // With no focus widget, TypeKey returns before sending anything, both when called directly and
    // when the "2" key is touched.
    rig.field->clearFocus();
    QVERIFY(!QApplication::focusWidget());
    rig.keyboard->TypeKey(Qt::Key_1, QStringLiteral("1"));
    rig.Touch({"2"});
    QVERIFY(rig.field->text().isEmpty());
}

TARVELL_GUI_TEST_MAIN(TestOnScreenKeyboard)
#include "tst_onscreenkeyboard.moc"
