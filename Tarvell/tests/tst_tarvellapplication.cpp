#include "AlignerModel.h"
#include "AlignmentDatabaseManager.h"
#include "BatteryModel.h"
#include "Command.h"
#include "CoordinateConversionLog.h"
#include "DebugCapture.h"
#include "DevicePath.h"
#include "IHeight.h"
#include "IPreferencesModel.h"
#include "LogManager.h"
#include "OrientationModel.h"
#include "PathManager.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTimerEvent>

namespace
{
class IdleCommand : public Command
{
public:
    void Execute() override {}
};

// The application object with two commands registered the way its constructor
// registers the real ones.
class TwoCommandApplication : public TarvellApplication
{
public:
    TwoCommandApplication()
    {
        auto settings = std::make_unique<IdleCommand>();
        auto save = std::make_unique<IdleCommand>();
        settingsCommand = settings.get();
        saveCommand = save.get();
        RegisterCommand(ShowSettingsScreen, std::move(settings));
        RegisterCommand(SaveReports, std::move(save));
    }
    using TarvellApplication::RegisterCommand;
    using TarvellApplication::RegisteredCommandCount;

    QPointer<Command> settingsCommand;
    QPointer<Command> saveCommand;
};
}

class TestTarvellApplication : public QObject
{
    Q_OBJECT

private slots:
    void versionIsFixedAndHandedOutAsCopies();
    void theHeightIsOneSharedObject();
    void commandsAreFoundByIdentifier_data();
    void commandsAreFoundByIdentifier();
    void lookupsNeverAddEntries();
    void reRegisteringAnIdentifierReplacesTheCommand();
    void shutdownReleasesThePreferencesOnceAndKeepsHeightAndCommands();
    void subModelsAreHandedOutByTheirGetters();
    void shutdownDeletesTheSubModelsAndKeepsTheLog();
    void theLogMirrorStopsBeforeThePathManagerGoes();
    void shutdownStoresThePreferencesWhileADatabaseIsHeld();
    void coordinateConversionNoticesReachTheLog();
};

void TestTarvellApplication::versionIsFixedAndHandedOutAsCopies()
{
    TarvellApplication application;
    IApplicationModel* model = &application;

    QString text = model->GetVersionString();
    QCOMPARE(text, QStringLiteral("2.12.15"));
    QVersionNumber number = model->GetVersion();
    QCOMPARE(number, QVersionNumber(2, 12, 15));
    QCOMPARE(number.segments(), QVector<int>({2, 12, 15}));

    // Changing what was handed out leaves the application's own values alone.
    text.append(QStringLiteral("-x"));
    number = QVersionNumber(9);
    QCOMPARE(model->GetVersionString(), QStringLiteral("2.12.15"));
    QCOMPARE(model->GetVersion(), QVersionNumber(2, 12, 15));
}

void TestTarvellApplication::theHeightIsOneSharedObject()
{
    TarvellApplication application;
    IHeight* rangefinderSide = application.GetHeight();
    IHeight* displaySide = application.GetHeight();
    QVERIFY(rangefinderSide);
    QCOMPARE(rangefinderSide, displaySide);

    // It starts with no source and no valid height.
    bool valid = true;
    QCOMPARE(displaySide->ActiveHeightSourceKey(), HeightSource::Unknown);
    QCOMPARE(displaySide->ActiveHeightSourceValue(&valid), 0.0);
    QVERIFY(!valid);

    rangefinderSide->SetRangefinderHeight(12.5);
    valid = false;
    QCOMPARE(displaySide->RangefinderHeight(&valid), 12.5);
    QVERIFY(valid);
}

void TestTarvellApplication::commandsAreFoundByIdentifier_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("registered: settings screen") << int(ShowSettingsScreen) << "settings";
    QTest::newRow("registered: save reports") << int(SaveReports) << "save";
    QTest::newRow("listed, nothing registered") << int(GoBackToPreviousScreen) << "none";
    QTest::newRow("negative") << -1 << "none";
    QTest::newRow("above the table") << 52 << "none";
    QTest::newRow("gap in the table") << 9 << "none";
    QTest::newRow("gap 24") << 24 << "none";
}

void TestTarvellApplication::commandsAreFoundByIdentifier()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    TwoCommandApplication application;
    IApplicationModel* model = &application;
    ICommand* settings = application.settingsCommand.data();
    ICommand* save = application.saveCommand.data();

    ICommand* found = model->GetCommand(id);
    if (expected == QLatin1String("settings"))
        QCOMPARE(found, settings);
    else if (expected == QLatin1String("save"))
        QCOMPARE(found, save);
    else
        QVERIFY(found == nullptr);

    // A lookup, found or not, leaves the others as they were.
    QCOMPARE(model->GetCommand(ShowSettingsScreen), settings);
    QCOMPARE(model->GetCommand(SaveReports), save);
}

void TestTarvellApplication::lookupsNeverAddEntries()
{
    TwoCommandApplication application;
    QCOMPARE(application.RegisteredCommandCount(), 2);
    for (int id : {-1, 52, 9, 0, 51, 25})
        QVERIFY(application.GetCommand(id) == nullptr);
    QCOMPARE(application.RegisteredCommandCount(), 2);

    // A fresh application registers no command of its own yet.
    TarvellApplication plain;
    QVERIFY(plain.GetCommand(ShowSettingsScreen) == nullptr);
}

void TestTarvellApplication::reRegisteringAnIdentifierReplacesTheCommand()
{
    TwoCommandApplication application;
    QPointer<Command> first = application.settingsCommand;
    auto replacement = std::make_unique<IdleCommand>();
    ICommand* replacementView = replacement.get();

    application.RegisterCommand(ShowSettingsScreen, std::move(replacement));
    QCOMPARE(application.GetCommand(ShowSettingsScreen), replacementView);
    QVERIFY(first.isNull());
    application.RegisterCommand(ShowPreferencesScreen, nullptr);
    QVERIFY(application.GetCommand(ShowPreferencesScreen) == nullptr);
    QCOMPARE(application.RegisteredCommandCount(), 2);
}

void TestTarvellApplication::shutdownReleasesThePreferencesOnceAndKeepsHeightAndCommands()
{
    TwoCommandApplication application;
    IHeight* height = application.GetHeight();
    QVERIFY(application.GetPreferencesModel());

    application.ShutdownApplication();
    QVERIFY(application.GetPreferencesModel() == nullptr);
    QCOMPARE(application.GetHeight(), height);
    QVERIFY(application.GetCommand(SaveReports) != nullptr);
    QVERIFY(!application.saveCommand.isNull());

    // A second request (another interrupt, the window closing) finds nothing to do.
    application.ShutdownApplication();
    QVERIFY(application.GetPreferencesModel() == nullptr);
    QCOMPARE(application.GetHeight(), height);
}

void TestTarvellApplication::subModelsAreHandedOutByTheirGetters()
{
    TarvellApplication application;
    IApplicationModel* model = &application;

    QVERIFY(dynamic_cast<PathManager*>(model->GetPathManager()));
    QVERIFY(dynamic_cast<LogManager*>(model->GetLogManager()));
    QVERIFY(dynamic_cast<AlignerModel*>(model->GetAlignerModel()));
    QVERIFY(dynamic_cast<OrientationModel*>(model->GetOrientationModel()));
    QVERIFY(dynamic_cast<BatteryModel*>(model->GetBatteryModel()));
    QVERIFY(dynamic_cast<AlignmentDatabaseManager*>(model->GetAlignmentDatabaseManager()));

    // Plain reads: the same object on every call.
    QCOMPARE(model->GetPathManager(), model->GetPathManager());
    QCOMPARE(model->GetLogManager(), model->GetLogManager());
    QCOMPARE(model->GetAlignerModel(), model->GetAlignerModel());
    QCOMPARE(model->GetOrientationModel(), model->GetOrientationModel());
    QCOMPARE(model->GetBatteryModel(), model->GetBatteryModel());
    QCOMPARE(model->GetAlignmentDatabaseManager(), model->GetAlignmentDatabaseManager());

    // A second application has sub-models of its own.
    TarvellApplication other;
    QVERIFY(other.GetPathManager() != model->GetPathManager());
    QVERIFY(other.GetAlignmentDatabaseManager() != model->GetAlignmentDatabaseManager());
}

// The one-time notice that the ITALGEO geoid is replaced by EGM96 comes from the
// conversion library; while the application lives it lands in the application log.
void TestTarvellApplication::coordinateConversionNoticesReachTheLog()
{
    DebugCapture capture;
    {
        TarvellApplication application;
        MSP::CCS::CoordinateConversionLog::write(QStringLiteral("geoid notice"));
        QCOMPARE(capture.Count(QStringLiteral("Appending to log: geoid notice")), 1);
    }
    MSP::CCS::CoordinateConversionLog::write(QStringLiteral("after the application"));
    QCOMPARE(capture.Count(QStringLiteral("Appending to log: after the application")), 0);
}

void TestTarvellApplication::shutdownDeletesTheSubModelsAndKeepsTheLog()
{
    TarvellApplication application;
    ILogManager* log = application.GetLogManager();
    QPointer<LogManager> logObject(dynamic_cast<LogManager*>(log));
    auto* aligner = dynamic_cast<AlignerModel*>(application.GetAlignerModel());
    aligner->Construct(&application);

    application.ShutdownApplication();
    QVERIFY(application.GetPathManager() == nullptr);
    QVERIFY(application.GetAlignerModel() == nullptr);
    QVERIFY(application.GetOrientationModel() == nullptr);
    QVERIFY(application.GetBatteryModel() == nullptr);
    QVERIFY(application.GetAlignmentDatabaseManager() == nullptr);
    QVERIFY(application.GetPreferencesModel() == nullptr);
    // The log stays until the process ends, and still takes entries.
    QCOMPARE(application.GetLogManager(), log);
    QVERIFY(!logObject.isNull());
    log->AppendToLog(QStringLiteral("after shutdown"));

    application.ShutdownApplication();
    QCOMPARE(application.GetLogManager(), log);
}

void TestTarvellApplication::theLogMirrorStopsBeforeThePathManagerGoes()
{
    QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
    TarvellApplication application;
    auto* log = dynamic_cast<LogManager*>(application.GetLogManager());
    QVERIFY(log);
    log->Construct(&application);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QVERIFY(dispatcher);
    QCOMPARE(dispatcher->registeredTimers(log).size(), 1);

    application.ShutdownApplication();
    QVERIFY(dispatcher->registeredTimers(log).isEmpty());

    // A tick that was already queued finds no path manager and leaves everything alone.
    QTimerEvent tick(1);
    QCoreApplication::sendEvent(log, &tick);
    log->AppendToLog(QStringLiteral("after shutdown"));
    QVERIFY(!QFile::exists(DevicePath::Map(QStringLiteral("/var/run/tarvell-msd-lock"))));
}

void TestTarvellApplication::shutdownStoresThePreferencesWhileADatabaseIsHeld()
{
    const QString mainFile = DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"));
    QFile::remove(mainFile);
    {
        TarvellApplication application;
        auto* manager = dynamic_cast<AlignmentDatabaseManager*>(application.GetAlignmentDatabaseManager());
        manager->Construct(&application);
        IAlignmentDatabase* database = manager->GetDatabase();
        QVERIFY(database);
        QVERIFY(!database->RestorePreferences(application.GetPreferencesModel()));
        application.ShutdownApplication();
    }
    // What the shutdown stored is there for the next start.
    TarvellApplication next;
    auto* manager = dynamic_cast<AlignmentDatabaseManager*>(next.GetAlignmentDatabaseManager());
    manager->Construct(&next);
    QVERIFY(manager->GetDatabase());
    QVERIFY(manager->GetDatabase()->RestorePreferences(next.GetPreferencesModel()));
}

TARVELL_TEST_MAIN(TestTarvellApplication)
#include "tst_tarvellapplication.moc"
