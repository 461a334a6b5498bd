/*
 * Checks that KeyboardFocusAutoPresenter, built over a view manager and a form, opens the numpad
 * or the QWERTY keyboard when a registered field is clicked into focus, and that it refuses null
 * arguments. The fields are registered before Construct, and Construct hands them to the model's
 * buzzer as silent widgets. The clicks that follow are counted as valid beeps, and each keyboard
 * request is recorded by name in RecordingViewManager.
 */
#include "KeyboardFocusAutoPresenter.h"

#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QVBoxLayout>

class TestKeyboardFocusAutoPresenter : public QObject
{
    Q_OBJECT

private slots:
    void FocusBringsUpTheFieldsKeyboard();
    void NullsAreRefused();
};

void TestKeyboardFocusAutoPresenter::FocusBringsUpTheFieldsKeyboard()
{
    GuiTestApplicationModel model;
    RecordingViewManager keyboards;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* number = new QLineEdit(&form);
    auto* text = new QLineEdit(&form);
    auto* both = new QLineEdit(&form);
    auto* stranger = new QLineEdit(&form);
    for (QLineEdit* field : {number, text, both, stranger})
        layout->addWidget(field);
    KeyboardFocusAutoPresenter presenter(&keyboards, &form);
    presenter.AddToNumpadAutoFocusList(number);
    presenter.AddToQwertyAutoFocusList(text);
    presenter.AddToQwertyAutoFocusList(both);
    presenter.AddToNumpadAutoFocusList(both);
    presenter.Construct(&model);
    // Construct passes the numpad list first and then the QWERTY list, so the field in both lists
    // shows up twice: number and both, then text and both.
    QCOMPARE(model.buzzer.silentWidgets, (QList<QObject*>{number, both, text, both}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();

    QTest::mouseClick(number, Qt::LeftButton);
    // QTRY_COMPARE keeps polling until the recorded call matches or its timeout passes, so the
    // keyboard request need not be made within the click itself.
    QTRY_COMPARE(keyboards.calls, QStringList{"PresentOnScreenNumpad"});
    QCOMPARE(model.buzzer.validBeeps, 1);
    QVERIFY(number->hasFocus());

    keyboards.calls.clear();
    QTest::mouseClick(text, Qt::LeftButton);
    QTRY_COMPARE(keyboards.calls, QStringList{"PresentOnScreenQwertyKeyboard"});
    QCOMPARE(model.buzzer.validBeeps, 2);

    // A field in both lists gets the keypad.
    keyboards.calls.clear();
    QTest::mouseClick(both, Qt::LeftButton);
    QTRY_COMPARE(keyboards.calls, QStringList{"PresentOnScreenNumpad"});

    keyboards.calls.clear();
    // A field in neither list still takes focus from the click, but no keyboard is requested.
    QTest::mouseClick(stranger, Qt::LeftButton);
    QTRY_VERIFY(stranger->hasFocus());
    QCOMPARE(keyboards.calls, QStringList());
    QCOMPARE(model.buzzer.validBeeps, 3);
}

void TestKeyboardFocusAutoPresenter::NullsAreRefused()
{
    RecordingViewManager keyboards;
    QVERIFY_EXCEPTION_THROWN(KeyboardFocusAutoPresenter(nullptr, nullptr), ExceptionCodes);
    // With a view manager given, a null form is accepted; only the fields added afterwards are
    // checked for null.
    KeyboardFocusAutoPresenter presenter(&keyboards, nullptr);
    QVERIFY_EXCEPTION_THROWN(presenter.AddToNumpadAutoFocusList(nullptr), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(presenter.AddToQwertyAutoFocusList(nullptr), ExceptionCodes);
}

TARVELL_GUI_TEST_MAIN(TestKeyboardFocusAutoPresenter)
#include "tst_keyboardfocusautopresenter.moc"
