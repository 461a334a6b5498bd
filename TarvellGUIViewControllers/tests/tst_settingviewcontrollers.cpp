/*
 * Tests controllers that tie widgets to settings: a radio-button row and a list for enumerated
 * settings, push buttons for boolean and unsigned settings, and a labelled text display. Values
 * come from a shared set of four Choice objects with keys 0 to 3, and WriteCounter counts change
 * notifications to show when a setting is written. Most tests follow one order: build the
 * controller, Construct it with a test model whose buzzer records registered widgets and beeps,
 * tick AnimationTimerFired to bring the widget up to date, press through QTest, then Disconnect.
 * Null settings or views make construction throw ExceptionCodes.
 */
#include "BooleanSettingPushbuttonViewController.h"
#include "BooleanSetting.h"
#include "EnumeratedSetting.h"
#include "EnumeratedSettingListViewController.h"
#include "EnumeratedSettingRadioButtonViewController.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IEnumeratedSettingValue.h"
#include "LabelledTextView.h"
#include "TarvellTest.h"
#include "TextSetting.h"
#include "TextSettingDisplayViewController.h"
#include "ULongSetting.h"
#include "ULongSettingPushButtonViewController.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace
{
// A small value class for enumerated settings.
class Choice : public IEnumeratedSettingValue
{
public:
    // The display name also serves as the metadata name.
    Choice(const QString& name, unsigned int key)
        : m_name(name)
        , m_key(key)
    {
    }
    const QString& DisplayName() const override { return m_name; }
    unsigned int KeyValue() const override { return m_key; }
    const QString& AsciiMetadataName() const override { return m_name; }

private:
    QString m_name;
    unsigned int m_key;
};

// Counts the writes of an enumerated setting.
class WriteCounter : public IModelObserver
{
public:
    // Every change notification received counts as one write.
    void ModelDidChange(IObservableModel*) override { ++writes; }
    int writes = 0;
};

// Shared values for all tests; Choices(n) returns pointers to the first n, in the order north,
// east, south, west.
Choice north("North", 0), east("East", 1), south("South", 2), west("West", 3);

QVector<Choice*> Choices(int count)
{
    // mid clamps, so a count above four still gives all four choices.
    return QVector<Choice*>{&north, &east, &south, &west}.mid(0, count);
}
}

class TestSettingViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void RadioRowIsOneSegmentedControl_data();
    void RadioRowIsOneSegmentedControl();
    void RadioPressStoresBeepsAndAnnounces();
    void ListSelectionWritesOnce();
    void BooleanPressFlipsStoresAndBeepsOnce();
    void UnsignedButtonShowsOnlyTheCheckedValueChecked();
    void TextDisplayFollowsTheSettingAndAnnouncesPresses();
    void NullSettingsAreRefused();
};

// A row of one value gets only the first style, and two values get first and last. Longer rows put
// the inner style on every button between first and last.
void TestSettingViewControllers::RadioRowIsOneSegmentedControl_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("styles");
    const QString first = EnumeratedSettingRadioButtonViewController::FirstButtonStyleSheet;
    const QString inner = EnumeratedSettingRadioButtonViewController::InnerButtonStyleSheet;
    const QString last = EnumeratedSettingRadioButtonViewController::LastButtonStyleSheet;
    QTest::newRow("one value") << 1 << QStringList{first};
    QTest::newRow("two values") << 2 << QStringList{first, last};
    QTest::newRow("four values") << 4 << QStringList{first, inner, inner, last};
}

void TestSettingViewControllers::RadioRowIsOneSegmentedControl()
{
    QFETCH(int, count);
    QFETCH(QStringList, styles);
    const QVector<Choice*> values = Choices(count);
    EnumeratedSetting<Choice> setting(values.first(), values);
    QWidget parent;
    // One button per value is made under parent, in value order, with the value's display name.
    EnumeratedSettingRadioButtonViewController controller(&setting, &parent);
    QCOMPARE(controller.Buttons().size(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(controller.Buttons().at(i)->styleSheet(), styles.at(i));
        QCOMPARE(controller.Buttons().at(i)->text(), values.at(i)->DisplayName());
        QCOMPARE(controller.Buttons().at(i)->parentWidget(), &parent);
    }
    controller.Disconnect();
    // Disconnect leaves no radio button under the parent.
    QVERIFY(parent.findChildren<QRadioButton*>().isEmpty());
}

void TestSettingViewControllers::RadioPressStoresBeepsAndAnnounces()
{
    GuiTestApplicationModel model;
    const QVector<Choice*> values = Choices(4);
    EnumeratedSetting<Choice> setting(values.first(), values);
    QWidget parent;
    EnumeratedSettingRadioButtonViewController controller(&setting, &parent);
    controller.Construct(&model);
    // Construct registers each of the four buttons with the buzzer as a silent widget.
    QCOMPARE(model.buzzer.silentWidgets.size(), 4);
    // The tick checks the button of the current value, index 0.
    controller.AnimationTimerFired(200);
    QVERIFY(controller.Buttons().at(0)->isChecked());

    QSignalSpy announced(&controller, &EnumeratedSettingRadioButtonViewController::SettingChanged);
    // A click stores value 2, beeps once and emits SettingChanged once.
    QTest::mouseClick(controller.Buttons().at(2), Qt::LeftButton);
    QCOMPARE(setting.GetCurrentValue(), values.at(2));
    QCOMPARE(model.buzzer.validBeeps, 1);
    QCOMPARE(announced.count(), 1);

    // A change made elsewhere shows on the next tick.
    setting.SetCurrentValue(values.at(3));
    controller.AnimationTimerFired(200);
    QVERIFY(controller.Buttons().at(3)->isChecked());
    QVERIFY(!controller.Buttons().at(2)->isChecked());

    // An index beyond the row only beeps.
    controller.ButtonPressed(9);
    QCOMPARE(setting.GetCurrentValue(), values.at(3));
    QCOMPARE(announced.count(), 1);
    controller.Disconnect();
}

void TestSettingViewControllers::ListSelectionWritesOnce()
{
    GuiTestApplicationModel model;
    const QVector<Choice*> values = Choices(4);
    EnumeratedSetting<Choice> setting(values.first(), values);
    QListWidget list;
    // The list is filled with one item per value, each 50 pixels high, and its viewport is
    // registered as the beeping widget.
    EnumeratedSettingListViewController controller(&setting, &list);
    controller.Construct(&model);
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.item(1)->text(), QString("East"));
    QCOMPARE(list.item(1)->sizeHint().height(), 50);
    QCOMPARE(model.buzzer.validWidgets, QList<QObject*>{list.viewport()});

    WriteCounter writes;
    setting.SubscribeForChangeNotifications(&writes);
    // The first tick selects row 0 without writing the setting.
    controller.AnimationTimerFired(200);
    QCOMPARE(list.currentRow(), 0);
    QCOMPARE(writes.writes, 0);

    // Choosing row 2 writes the setting exactly once.
    list.setCurrentRow(2);
    QCOMPARE(setting.GetCurrentValue(), values.at(2));
    QCOMPARE(writes.writes, 1);
    // The tick re-selects the row from the notification without a second write.
    controller.AnimationTimerFired(200);
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(writes.writes, 1);
    // Idle ticks touch nothing.
    for (int i = 0; i < 5; ++i)
        controller.AnimationTimerFired(200);
    QCOMPARE(writes.writes, 1);

    setting.UnSubscribeFromChangeNotifications(&writes);
    controller.Disconnect();
    // Disconnect empties the list.
    QCOMPARE(list.count(), 0);
}

void TestSettingViewControllers::BooleanPressFlipsStoresAndBeepsOnce()
{
    GuiTestApplicationModel model;
    BooleanSetting setting("Sound", false);
    QPushButton button;
    button.setCheckable(true);
    BooleanSettingPushbuttonViewController controller(&setting, &button);
    controller.Construct(&model);
    // The button is registered with the buzzer as a silent widget.
    QCOMPARE(model.buzzer.silentWidgets, QList<QObject*>{&button});
    controller.AnimationTimerFired(200);
    QVERIFY(!button.isChecked());

    // A click checks the button, stores true and beeps once.
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isChecked());
    QVERIFY(setting.GetValue());
    QCOMPARE(model.buzzer.validBeeps, 1);

    // A value set on the setting directly shows after the next tick.
    setting.SetValue(false);
    controller.AnimationTimerFired(200);
    QVERIFY(!button.isChecked());

    // After Disconnect the button is the screen's alone.
    controller.Disconnect();
    // After Disconnect a click no longer reaches the setting or the buzzer.
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(!setting.GetValue());
    QCOMPARE(model.buzzer.validBeeps, 1);
}

void TestSettingViewControllers::UnsignedButtonShowsOnlyTheCheckedValueChecked()
{
    GuiTestApplicationModel model;
    ULongSetting setting("Roll precision", 2);
    QPushButton button;
    button.setCheckable(true);
    button.setChecked(true);
    // Per the clicks below, checking stores 1 and unchecking stores 0. The starting value 2 is not
    // the checked value, so the first tick unchecks the button.
    ULongSettingPushButtonViewController controller(&setting, &button, 0, 1);
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    QVERIFY(!button.isChecked());

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(setting.GetValue(), 1ul);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(setting.GetValue(), 0ul);
    QCOMPARE(model.buzzer.validBeeps, 2);
    controller.Disconnect();
}

void TestSettingViewControllers::TextDisplayFollowsTheSettingAndAnnouncesPresses()
{
    TextSetting setting("Bluetooth display name", "Tarvell");
    LabelledTextView view("Display Name", QString(), nullptr);
    view.resize(300, 100);
    TextSettingDisplayViewController controller(&setting, &view);
    // Nothing shows until the owner asks for the first value.
    controller.AnimationTimerFired(200);
    QCOMPARE(view.DisplayText(), QString());
    controller.UpdateView();
    controller.AnimationTimerFired(200);
    QCOMPARE(view.DisplayText(), QString("Tarvell"));
    setting.SetValue("Mast 4");
    controller.AnimationTimerFired(200);
    QCOMPARE(view.DisplayText(), QString("Mast 4"));

    // The press is announced and still reaches the view.
    QSignalSpy pressed(&controller, &TextSettingDisplayViewController::ViewPressed);
    bool viewGotIt = false;
    // The watcher records a press reaching the view and returns false so the event continues to
    // the view.
    class PressWatcher : public QObject
    {
    public:
        explicit PressWatcher(bool* seen) : m_seen(seen) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                *m_seen = true;
            return false;
        }
        bool* m_seen;
    } watcher(&viewGotIt);
    view.installEventFilter(&watcher);
    // One press both emits ViewPressed and reaches the view.
    QTest::mousePress(&view, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QVERIFY(viewGotIt);
    controller.Disconnect();

    // A null view makes construction throw.
    QVERIFY_EXCEPTION_THROWN(TextSettingDisplayViewController(&setting, nullptr), ExceptionCodes);
}

void TestSettingViewControllers::NullSettingsAreRefused()
{
    QPushButton button;
    QListWidget list;
    // Each controller refuses a null setting even when given a valid widget.
    QVERIFY_EXCEPTION_THROWN(BooleanSettingPushbuttonViewController(nullptr, &button), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(ULongSettingPushButtonViewController(nullptr, &button, 0, 1), ExceptionCodes);
    QVERIFY_EXCEPTION_THROWN(EnumeratedSettingListViewController(nullptr, &list), ExceptionCodes);
}

TARVELL_GUI_TEST_MAIN(TestSettingViewControllers)
#include "tst_settingviewcontrollers.moc"
