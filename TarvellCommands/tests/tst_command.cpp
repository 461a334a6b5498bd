/*
 * Checks the base command's life cycle and subscriber list through small subclasses that skip the
 * enabled gate. The tests cover how Construct, Enable and Disable settle the enabled flag and that
 * the kept model pointer survives Shutdown. They also check that announcements reach subscribers
 * in subscription order, how duplicate entries and removals behave, and which bad arguments throw.
 * Subscribers write lines into one shared string list, so the order across several subscribers can
 * be compared exactly.
 */
#include "Command.h"
#include "ExceptionCodes.h"
#include "RecordingCommandSubscriber.h"
#include "TarvellTest.h"

namespace {

// A command that only counts its executions, to look at the base's enabled state.
class CountingCommand : public Command
{
public:
    // Counts every call, enabled or not: checking the flag is left to each subclass, and
    // SeenThroughItsInterfaces relies on that.
    void Execute() override { ++executions; }
    // Exposes the protected model pointer so tests can see what Construct and Shutdown keep.
    IApplicationModel* Model() const { return ApplicationModel(); }
    int executions = 0;
};

// A command that announces a whole execution under its own identifier, as every command
// does: start, one progress step, completion.
class AnnouncingCommand : public Command
{
public:
    void Execute() override
    {
        // These three calls produce the log lines "started 48", "progress 48 50" and "finished 48
        // 2" that the tests compare.
        NotifySubscribersOfExecutionStart(TakeScreenshot);
        NotifySubscribersOfProgressUpdate(TakeScreenshot, 50);
        NotifySubscribersofExecutionComplete(TakeScreenshot, ExecuteResultNoSpace);
    }
};

IApplicationModel* FakeModel()
{
    // Any distinct address will do: the base only keeps the pointer.
    static char storage;
    return reinterpret_cast<IApplicationModel*>(&storage);
}

} // namespace

class TestCommand : public QObject
{
    Q_OBJECT

private slots:
    void DisabledAndWithoutModelUntilConstructed();
    void ConstructKeepsModelAndEnables();
    void EnableAndDisableSetTheFlag_data();
    void EnableAndDisableSetTheFlag();
    void SeenThroughItsInterfaces();
    void SubscribersHearEveryAnnouncementInSubscriptionOrder();
    void DoubleSubscriptionHearsTwiceUntilOneUnsubscribe();
    void BadSubscriptionsThrowAndChangeNothing_data();
    void BadSubscriptionsThrowAndChangeNothing();
};

void TestCommand::DisabledAndWithoutModelUntilConstructed()
{
    CountingCommand command;
    QVERIFY(!command.IsEnabled());
    QVERIFY(command.Model() == nullptr);
    QVERIFY(command.parent() == nullptr);
}

void TestCommand::ConstructKeepsModelAndEnables()
{
    CountingCommand command;
    // Disabling first shows that Construct turns the flag on whatever its earlier state.
    command.Disable();
    command.Construct(FakeModel());
    QVERIFY(command.IsEnabled());
    QVERIFY(command.Model() == FakeModel());
    // Shutdown leaves the model pointer in place, and neither call runs Execute.
    command.Shutdown();
    QVERIFY(command.Model() == FakeModel());
    QCOMPARE(command.executions, 0);
}

void TestCommand::EnableAndDisableSetTheFlag_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("enabled");
    // C = Construct, E = Enable, D = Disable.
    QTest::newRow("enable before construct") << "E" << true;
    QTest::newRow("disable after construct") << "CD" << false;
    // The last call wins: Construct enables, so a later Disable still ends disabled.
    QTest::newRow("start-up: construct, enable, disable") << "CED" << false;
    QTest::newRow("disabled then enabled again") << "CDE" << true;
    QTest::newRow("disable twice") << "CDD" << false;
    QTest::newRow("enable twice") << "CEE" << true;
}

void TestCommand::EnableAndDisableSetTheFlag()
{
    QFETCH(QString, steps);
    QFETCH(bool, enabled);
    CountingCommand command;
    // Any letter other than C or E counts as Disable.
    for (const QChar step : steps) {
        if (step == 'C')
            command.Construct(FakeModel());
        else if (step == 'E')
            command.Enable();
        else
            command.Disable();
    }
    QCOMPARE(command.IsEnabled(), enabled);
}

void TestCommand::SeenThroughItsInterfaces()
{
    CountingCommand command;
    IConstructable* constructable = &command;
    ICommand* asCommand = &command;
    // Construct through IConstructable and the flag calls through ICommand reach the same object.
    constructable->Construct(FakeModel());
    QVERIFY(asCommand->IsEnabled());
    asCommand->Disable();
    QVERIFY(!command.IsEnabled());
    // Execute still runs although the command was just disabled.
    asCommand->Execute();
    QCOMPARE(command.executions, 1);
}

void TestCommand::SubscribersHearEveryAnnouncementInSubscriptionOrder()
{
    AnnouncingCommand command;
    QStringList log;
    RecordingCommandSubscriber first(QStringLiteral("first"), &log);
    RecordingCommandSubscriber second(QStringLiteral("second"), &log);
    RecordingCommandSubscriber third(QStringLiteral("third"), &log);
    // Subscribed out of construction order, so the log shows list order, not object order.
    command.SubscribeToCommand(&second);
    command.SubscribeToCommand(&first);
    command.SubscribeToCommand(&third);
    command.Execute();
    // Every subscriber hears one announcement before any subscriber hears the next one.
    QCOMPARE(log, QStringList({"second started 48", "first started 48", "third started 48",
                               "second progress 48 50", "first progress 48 50",
                               "third progress 48 50", "second finished 48 2",
                               "first finished 48 2", "third finished 48 2"}));

    // Leaving keeps the others' order.
    log.clear();
    command.UnsubscribeFromCommand(&first);
    // The notify methods can be called outside Execute; StartLogging is logged as 49.
    command.NotifySubscribersOfExecutionStart(StartLogging);
    QCOMPARE(log, QStringList({"second started 49", "third started 49"}));
}

void TestCommand::DoubleSubscriptionHearsTwiceUntilOneUnsubscribe()
{
    AnnouncingCommand command;
    QStringList log;
    RecordingCommandSubscriber twice(QStringLiteral("twice"), &log);
    RecordingCommandSubscriber once(QStringLiteral("once"), &log);
    command.SubscribeToCommand(&twice);
    command.SubscribeToCommand(&once);
    // A second subscribe of the same object adds a second entry rather than being refused.
    command.SubscribeToCommand(&twice);
    command.NotifySubscribersOfExecutionStart(TakeScreenshot);
    QCOMPARE(log, QStringList({"twice started 48", "once started 48", "twice started 48"}));

    // One unsubscribe takes one entry from the list but every connection to the
    // subscriber: it hears nothing more.
    log.clear();
    command.UnsubscribeFromCommand(&twice);
    command.Execute();
    QCOMPARE(log, QStringList({"once started 48", "once progress 48 50", "once finished 48 2"}));

    // Its second entry is still there to be removed once; a third removal is refused.
    command.UnsubscribeFromCommand(&twice);
    bool thrown = false;
    try {
        // No entry for twice remains now, so this call must throw ExceptionCodeBadArgument.
        command.UnsubscribeFromCommand(&twice);
    } catch (ExceptionCodes code) {
        thrown = code == ExceptionCodeBadArgument;
    }
    QVERIFY(thrown);

    // Subscribing again connects again.
    log.clear();
    command.SubscribeToCommand(&twice);
    command.NotifySubscribersOfExecutionStart(TakeScreenshot);
    // A fresh subscribe appends to the end, so twice now hears after once.
    QCOMPARE(log, QStringList({"once started 48", "twice started 48"}));
}

void TestCommand::BadSubscriptionsThrowAndChangeNothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("subscribe null") << "subscribe null";
    QTest::newRow("unsubscribe null") << "unsubscribe null";
    QTest::newRow("unsubscribe a stranger") << "unsubscribe stranger";
}

void TestCommand::BadSubscriptionsThrowAndChangeNothing()
{
    QFETCH(QString, call);
    AnnouncingCommand command;
    QStringList log;
    RecordingCommandSubscriber member(QStringLiteral("member"), &log);
    RecordingCommandSubscriber stranger(QStringLiteral("stranger"), &log);
    command.SubscribeToCommand(&member);

    // Stays 0 if nothing throws, so the compare below fails in that case.
    int code = 0;
    try {
        if (call == QLatin1String("subscribe null"))
            command.SubscribeToCommand(nullptr);
        else if (call == QLatin1String("unsubscribe null"))
            command.UnsubscribeFromCommand(nullptr);
        else
            command.UnsubscribeFromCommand(&stranger);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    // All three bad calls must throw this same code.
    QCOMPARE(code, 911);

    command.NotifySubscribersOfExecutionStart(TakeScreenshot);
    // The member still hears exactly once, so the failed call neither removed it nor added it
    // twice.
    QCOMPARE(log, QStringList({"member started 48"}));
    // This removal would throw if the failed call had lost the member's entry.
    command.UnsubscribeFromCommand(&member);
}

TARVELL_TEST_MAIN(TestCommand)
#include "tst_command.moc"
