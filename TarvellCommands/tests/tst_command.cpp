#include "Command.h"
#include "TarvellTest.h"

namespace {

// A command that only counts its executions, to look at the base's enabled state.
class CountingCommand : public Command
{
public:
    void Execute() override { ++executions; }
    IApplicationModel* Model() const { return ApplicationModel(); }
    int executions = 0;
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
    command.Disable();
    command.Construct(FakeModel());
    QVERIFY(command.IsEnabled());
    QVERIFY(command.Model() == FakeModel());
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
    constructable->Construct(FakeModel());
    QVERIFY(asCommand->IsEnabled());
    asCommand->Disable();
    QVERIFY(!command.IsEnabled());
    asCommand->Execute();
    QCOMPARE(command.executions, 1);
}

TARVELL_TEST_MAIN(TestCommand)
#include "tst_command.moc"
