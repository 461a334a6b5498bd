/*
 * Tests the Bluetooth mode and display-name controllers against a GuiTestApplicationModel's real
 * preferences. ModeButtons and NameForm build the widgets, the model and the controller, then call
 * Construct. Each test drives clicks, direct slot calls and AnimationTimerFired ticks, then checks
 * the button states, the setting values, the buzzer's registrations and beep counts, the debug
 * output and the DisplayNameAccepted signal. Constructors given null or ill-fitting arguments are
 * checked through CodeOf, which turns a thrown ExceptionCodes into a plain int.
 */
#include "BluetoothDisplayNameUpdateViewController.h"
#include "BluetoothDisplayNameViewController.h"
#include "BluetoothModeViewController.h"

#include "DebugCapture.h"
#include "EnumeratedSetting.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IEnumeratedSettingValue.h"
#include "ITextSetting.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <functional>

namespace
{
// The three mode buttons of the Bluetooth screen on the real mode setting.
struct ModeButtons
{
    // Members are set up in their declared order (model, buttons, controller), so the model and
    // the three buttons exist before this initializer hands them and Mode() to the controller.
    ModeButtons()
        : controller(&off, &rangefinder, &app, Mode())
    {
        // Buttons are made checkable so that the controller's setChecked calls take effect; an
        // uncheckable QPushButton ignores setChecked and isChecked would stay false.
        for (QPushButton* button : Buttons())
            button->setCheckable(true);
        // Construct also registers the three buttons with the test buzzer, as
        // ModeButtonsFollowTheSetting checks.
        controller.Construct(&model);
    }
    IEnumeratedSetting* Mode() { return model.preferences->GetBluetoothModeSetting(); }
    QList<QPushButton*> Buttons() { return {&off, &rangefinder, &app}; }
    // The states come back in button order: off, rangefinder, app.
    QList<bool> Checked()
    {
        QList<bool> checked;
        for (QPushButton* button : Buttons())
            checked.append(button->isChecked());
        return checked;
    }
    // Key of the mode currently stored, compared with GetAvailableValue(n)->KeyValue() to name the
    // expected index.
    unsigned int CurrentKey() { return Mode()->GetCurrentValue()->KeyValue(); }

    GuiTestApplicationModel model;
    QPushButton off, rangefinder, app;
    BluetoothModeViewController controller;
};

// The display-name screen's field and apply button on the real preferences.
struct NameForm
{
    // The field and the button are children of form, so form deletes them; both exist before the
    // controller that is given them is built.
    NameForm()
        : field(new QLineEdit(&form))
        , apply(new QPushButton(&form))
        , controller(field, apply, &form)
    {
        controller.Construct(&model);
    }
    ITextSetting* Name() { return model.preferences->GetBluetoothDisplayNameSetting(); }

    GuiTestApplicationModel model;
    QWidget form;
    QLineEdit* field;
    QPushButton* apply;
    BluetoothDisplayNameUpdateViewController controller;
};

// Runs the construction and returns the thrown code, or 0 when nothing throws; exceptions of other
// types are not caught and fail the test. Example: a null button yields 911.
int CodeOf(const std::function<void()>& construction)
{
    try {
        construction();
    } catch (ExceptionCodes thrown) {
        return thrown;
    }
    return 0;
}
}

class TestBluetoothSettingControllers : public QObject
{
    Q_OBJECT

private slots:
    void ModeButtonsFollowTheSetting();
    void ModePressSelectsItsMode();
    void ModeIllegalIndexAndShutdown();
    void ModeRefusesBadArguments();
    void DisplayNameRule_data();
    void DisplayNameRule();
    void DisplayNameShownStoredAndRefused();
    void DisplayNameRefusesNullArguments();
};

void TestBluetoothSettingControllers::ModeButtonsFollowTheSetting()
{
    ModeButtons buttons;
    // Construct registers the buttons with the buzzer as valid-beep widgets, in this exact order.
    QCOMPARE(buttons.model.buzzer.validWidgets, (QList<QObject*>{&buttons.off, &buttons.rangefinder, &buttons.app}));
    // App is checked by hand so that the first tick has a wrong state to overwrite.
    buttons.app.setChecked(true);
    buttons.controller.AnimationTimerFired(200);
    // The default mode, inactive; each button's state set explicitly.
    QCOMPARE(buttons.Checked(), (QList<bool>{true, false, false}));

    // Changed elsewhere (restored preferences): within one tick, screen shown or not.
    buttons.Mode()->SetCurrentValue(buttons.Mode()->GetAvailableValue(2));
    // Changing the setting alone leaves the buttons as they were; only a tick shows it.
    QCOMPARE(buttons.Checked(), (QList<bool>{true, false, false}));
    buttons.controller.AnimationTimerFired(200);
    QCOMPARE(buttons.Checked(), (QList<bool>{false, false, true}));
    // Idle ticks leave the buttons alone.
    buttons.off.setChecked(true);
    // Off is set by hand after the last render. The buttons are not exclusive, so off and app are
    // now both checked. The idle tick keeps that, because the setting has not changed.
    buttons.controller.AnimationTimerFired(200);
    QCOMPARE(buttons.Checked(), (QList<bool>{true, false, true}));
}

void TestBluetoothSettingControllers::ModePressSelectsItsMode()
{
    ModeButtons buttons;
    // A click stores the mode at once (index 1 here), while the checked states wait for the next
    // tick.
    QTest::mouseClick(&buttons.rangefinder, Qt::LeftButton);
    QCOMPARE(buttons.CurrentKey(), buttons.Mode()->GetAvailableValue(1)->KeyValue());
    buttons.controller.AnimationTimerFired(200);
    QCOMPARE(buttons.Checked(), (QList<bool>{false, true, false}));
    QTest::mouseClick(&buttons.off, Qt::LeftButton);
    buttons.controller.AnimationTimerFired(200);
    QCOMPARE(buttons.CurrentKey(), buttons.Mode()->GetAvailableValue(0)->KeyValue());
    QCOMPARE(buttons.Checked(), (QList<bool>{true, false, false}));
    // The beep comes from the buzzer's filter on the registered buttons, not from here.
    QCOMPARE(buttons.model.buzzer.validBeeps, 0);
}

void TestBluetoothSettingControllers::ModeIllegalIndexAndShutdown()
{
    ModeButtons buttons;
    IEnumeratedSettingValue* before = buttons.Mode()->GetCurrentValue();
    DebugCapture debug;
    // Only indexes 0 to 2 map to the three buttons; 3 and -1 each log one line and leave the mode
    // untouched.
    buttons.controller.ButtonPressed(3);
    buttons.controller.ButtonPressed(-1);
    QCOMPARE(debug.Count("Illegal mapping value given to bluetooth mode view controller"), 2);
    QCOMPARE(buttons.Mode()->GetCurrentValue(), before);

    // After the shutdown the buttons are let go: presses and ticks change nothing.
    buttons.controller.Shutdown();
    QTest::mouseClick(&buttons.app, Qt::LeftButton);
    QCOMPARE(buttons.Mode()->GetCurrentValue(), before);
    buttons.Mode()->SetCurrentValue(buttons.Mode()->GetAvailableValue(1));
    buttons.controller.AnimationTimerFired(200);
    QCOMPARE(buttons.rangefinder.isChecked(), false);
    // A second Shutdown must pass without harm.
    buttons.controller.Shutdown();
}

void TestBluetoothSettingControllers::ModeRefusesBadArguments()
{
    GuiTestApplicationModel model;
    QPushButton a, b, c;
    IEnumeratedSetting* mode = model.preferences->GetBluetoothModeSetting();
    // A null first or third button or a null setting each throws 911.
    QCOMPARE(CodeOf([&] { BluetoothModeViewController(nullptr, &b, &c, mode); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothModeViewController(&a, &b, nullptr, mode); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothModeViewController(&a, &b, &c, nullptr); }), 911);
    // Units have two values, the auto shut-off three: only three values fit three buttons.
    QCOMPARE(CodeOf([&] { BluetoothModeViewController(&a, &b, &c, model.preferences->GetDistanceUnitsSetting()); }),
             911);
    QCOMPARE(
        CodeOf([&] { BluetoothModeViewController(&a, &b, &c, model.preferences->GetAutoShutOffDelaySetting()); }),
        0);
}

void TestBluetoothSettingControllers::DisplayNameRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // Rows mark the boundaries: 1 to 9 characters pass and 10 fail. A dot may sit inside but not
    // lead or double. Slash, comma and double quote are refused, while an inner blank is allowed.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one character") << "a" << true;
    QTest::newRow("nine characters") << "Tower-12A" << true;
    QTest::newRow("ten characters") << "Tower-12AB" << false;
    QTest::newRow("leading dot") << ".abc" << false;
    QTest::newRow("two dots") << "a..b" << false;
    QTest::newRow("one inner dot") << "a.b" << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("comma") << "a,b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("blank inside") << "KTX 2000" << true;
}

void TestBluetoothSettingControllers::DisplayNameRule()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    NameForm form;
    // A valid start text enables Apply first, so the next check sees the name itself enable or
    // disable it, even for the empty row.
    form.field->setText(QStringLiteral("Start"));
    QVERIFY(form.apply->isEnabled());
    form.field->setText(name);
    QCOMPARE(form.apply->isEnabled(), valid);

    // Pressed anyway (the button is enabled by hand): a refused name beeps invalid and
    // stores nothing.
    form.apply->setEnabled(true);
    // The spy is created after Construct, so it counts only emissions from this press.
    QSignalSpy accepted(&form.controller, &BluetoothDisplayNameUpdateViewController::DisplayNameAccepted);
    const QString before = form.Name()->GetValue();
    QTest::mouseClick(form.apply, Qt::LeftButton);
    // A refused name leaves the stored value as it was before the press.
    QCOMPARE(form.Name()->GetValue(), valid ? name : before);
    // The apply button is registered silent, so these beeps come from the controller itself: one
    // valid beep for an accepted name, one invalid beep for a refused one.
    QCOMPARE(form.model.buzzer.validBeeps, valid ? 1 : 0);
    QCOMPARE(form.model.buzzer.invalidBeeps, valid ? 0 : 1);
    QCOMPARE(accepted.count(), valid ? 1 : 0);
}

void TestBluetoothSettingControllers::DisplayNameShownStoredAndRefused()
{
    NameForm form;
    // Construct gives the field valid-beep feedback and leaves the apply button silent, because
    // applying sounds its own beep.
    QCOMPARE(form.model.buzzer.validWidgets, (QList<QObject*>{form.field}));
    QCOMPARE(form.model.buzzer.silentWidgets, (QList<QObject*>{form.apply}));
    // Nothing typed yet: nothing to apply.
    QVERIFY(!form.apply->isEnabled());

    // Setting the name directly does not touch the field on the next tick. Only after
    // UpdateDisplay does a tick copy the stored name in, which also enables Apply.
    form.Name()->SetValue(QStringLiteral("Mast7"));
    form.controller.AnimationTimerFired(200);
    QCOMPARE(form.field->text(), QString());
    form.controller.UpdateDisplay();
    form.controller.AnimationTimerFired(200);
    QCOMPARE(form.field->text(), QStringLiteral("Mast7"));
    QVERIFY(form.apply->isEnabled());
    // Typing is not overwritten by later ticks.
    form.field->setText(QStringLiteral("Mast8"));
    form.controller.AnimationTimerFired(200);
    QCOMPARE(form.field->text(), QStringLiteral("Mast8"));

    DebugCapture debug;
    QSignalSpy accepted(&form.controller, &BluetoothDisplayNameUpdateViewController::DisplayNameAccepted);
    QTest::mouseClick(form.apply, Qt::LeftButton);
    QCOMPARE(form.Name()->GetValue(), QStringLiteral("Mast8"));
    QCOMPARE(accepted.count(), 1);
    // The signal's first argument is true for an accepted name.
    QCOMPARE(accepted.first().first().toBool(), true);
    // The controller logs with a leading space, as the exact comparison requires.
    QCOMPARE(debug.Lines(), QStringList{" Applying name"});

    form.field->setText(QStringLiteral("a/b"));
    // Calling the slot directly skips the button's enabled state; the refused text is logged and
    // not stored.
    form.controller.UpdateButtonPressed();
    QCOMPARE(debug.Lines().last(), QStringLiteral(" Not applying name..."));
    QCOMPARE(form.Name()->GetValue(), QStringLiteral("Mast8"));
}

void TestBluetoothSettingControllers::DisplayNameRefusesNullArguments()
{
    QWidget form;
    QLineEdit field;
    QPushButton apply;
    QCOMPARE(CodeOf([&] { BluetoothDisplayNameUpdateViewController(nullptr, &apply, &form); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothDisplayNameUpdateViewController(&field, nullptr, &form); }), 911);
    QCOMPARE(CodeOf([&] { BluetoothDisplayNameUpdateViewController(&field, &apply, nullptr); }), 911);
}

TARVELL_GUI_TEST_MAIN(TestBluetoothSettingControllers)
#include "tst_bluetoothsettingcontrollers.moc"
