/*
 * Tests LoggingButtonViewController against a real QPushButton and a RecordingCommand that counts
 * executions. As soon as it is created, the controller hides the button and paints it green in
 * every palette group. After Construct with the model and Enable, each press of the connected
 * button switches the text, the colour and the model's logging preference together. The press
 * never runs the command. ToggleLogging called before Enable changes nothing.
 */
#include "LoggingButtonViewController.h"

#include "GuiTestApplicationModel.h"
#include "IBooleanSetting.h"
#include "PreferencesModel.h"
#include "RecordingCommand.h"
#include "TarvellTest.h"

#include <QPushButton>

class TestLoggingButtonViewController : public QObject
{
    Q_OBJECT

private slots:
    void StartsGreenAndHidden();
    void PressesSwitchTextColourAndPreference();
    void NothingBeforeEnable();
};

void TestLoggingButtonViewController::StartsGreenAndHidden()
{
    QPushButton button(QStringLiteral("Start Logging"));
    // Shown first, so isHidden can only pass because the controller hid the button.
    button.show();
    RecordingCommand command;
    LoggingButtonViewController controller(&button, &command);
    QVERIFY(button.isHidden());
    // Without autoFillBackground the palette's button colour would not be painted behind the
    // button.
    QVERIFY(button.autoFillBackground());
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(button.palette().color(group, QPalette::Button), QColor(Qt::green));
    QVERIFY(!controller.IsLogging());
    QCOMPARE(command.executions, 0);
}

void TestLoggingButtonViewController::PressesSwitchTextColourAndPreference()
{
    GuiTestApplicationModel model;
    QPushButton button(QStringLiteral("Start Logging"));
    RecordingCommand command;
    LoggingButtonViewController controller(&button, &command);
    controller.Construct(&model);
    controller.Enable();
    // The test connects pressed to ToggleLogging itself; the controller does not connect it.
    QObject::connect(&button, &QPushButton::pressed, &controller, &LoggingButtonViewController::ToggleLogging);
    button.show();
    IBooleanSetting* logging = model.preferences->GetLoggingEnabledSetting();

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.text(), QStringLiteral("Stop Logging"));
    QCOMPARE(button.palette().color(QPalette::Active, QPalette::Button), QColor(Qt::red));
    QVERIFY(logging->GetValue());
    QVERIFY(controller.IsLogging());

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.text(), QStringLiteral("Start Logging"));
    QCOMPARE(button.palette().color(QPalette::Inactive, QPalette::Button), QColor(Qt::green));
    QVERIFY(!logging->GetValue());
    QVERIFY(!controller.IsLogging());
    // The command only stands for the press.
    QCOMPARE(command.executions, 0);
}

void TestLoggingButtonViewController::NothingBeforeEnable()
{
    GuiTestApplicationModel model;
    QPushButton button(QStringLiteral("Start Logging"));
    LoggingButtonViewController controller(&button, nullptr);
    controller.Construct(&model);
    // Called before Enable, so the text, the preference and the logging state all stay as they
    // were; a null command is accepted.
    controller.ToggleLogging();
    QCOMPARE(button.text(), QStringLiteral("Start Logging"));
    QVERIFY(!model.preferences->GetLoggingEnabledSetting()->GetValue());
    QVERIFY(!controller.IsLogging());
}

TARVELL_GUI_TEST_MAIN(TestLoggingButtonViewController)
#include "tst_loggingbuttonviewcontroller.moc"
