/*
 * Drives MCULinkManager against a FakeMcu linked to a serial device, checking how the link starts,
 * how the poll cycle runs and how errors are handled. Most tests build the manager through
 * Connect, which stops its timer so that each PollStep call is one exchange the test chooses. The
 * tests then read the fake's request list, the manager's counters and the errors held by
 * FakeLogManager. Request 3 asks for the firmware version, 1 for the battery info and 5 for the
 * error status, as the data rows of the error-answer test pair them with the poll states.
 * DebugCapture collects the lines that go to debug output rather than to the log.
 */
#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "FakeMcu.h"
#include "FakeMcuRevisionManager.h"
#include "MCULinkManager.h"
#include "TarvellTest.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Returns the logged error messages in the order they were logged, so a test can count them,
// compare them or take the last one.
QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages.append(entry.message);
    return messages;
}

// These are the three texts the time-out tests count: one is logged per timed-out exchange, one is
// logged on reaching the limit, and one goes to debug output on every step once polling has
// stopped.
const QString TimedOut = QStringLiteral("Received error from MCU link, Description: Timed out");
const QString Aborting = QStringLiteral("Timeout counter exceded max value, aborting MCU communication");
const QString Stopped = QStringLiteral("Error, MCU Link has exceeded timeout count");
}

class TestMCULinkManager : public QObject
{
    Q_OBJECT

private:
    // Created afresh in init so that each test starts with an empty request list and no queued
    // answers, and deleted in cleanup after the manager.
    FakeMcu* m_mcu = nullptr;
    FakeMcuRevisionManager m_revisions;
    FakeLogManager m_log;
    // Handed to Construct; init points it at the freshly reset revision and log fakes.
    FakeApplicationModel m_application;
    MCULinkManager* m_manager = nullptr;

    // A manager on a board with an MCU, its link up, the 2 s timer stopped so that the
    // test takes the poll steps itself.
    void Connect()
    {
        m_manager->Construct(&m_application);
        m_manager->m_timer.stop();
        m_manager->InitializeMcuLink();
        QCOMPARE(m_manager->m_linkState, 1);
    }

    // Each PollStep sends at most one request, so with an answering MCU Steps(n) yields n
    // requests, as the six-step firmware test shows.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_manager->PollStep();
    }

private slots:
    // The fake is linked to its port before the manager exists. Assigning fresh revision and log
    // fakes clears the settings and errors left by the previous test.
    void init()
    {
        m_mcu = new FakeMcu;
        QVERIFY(m_mcu->LinkAt("/dev/ttyUSB0"));
        m_revisions = FakeMcuRevisionManager();
        m_log = FakeLogManager();
        m_application.revisionManager = &m_revisions;
        m_application.logManager = &m_log;
        m_manager = new MCULinkManager;
    }

    // Some tests have already called Shutdown themselves, so this call can be the second one for
    // the same manager.
    void cleanup()
    {
        m_manager->Shutdown();
        delete m_manager;
        delete m_mcu;
    }

    // With no MCU, Construct starts no timer, every getter reports invalid, the upgrade fails and
    // nothing reaches the fake.
    void onABoardWithoutMcuNothingRunsAndNothingIsValid()
    {
        m_revisions.mcuPresent = false;
        // The port record was never opened: shutting down must not close descriptor 0.
        if (fcntl(STDIN_FILENO, F_GETFD) == -1)
            QCOMPARE(open("/dev/null", O_RDONLY), STDIN_FILENO);
        m_manager->Construct(&m_application);
        QVERIFY(!m_manager->m_timer.isActive());
        bool valid = true;
        m_manager->GetBatteryVoltage(&valid);
        QVERIFY(!valid);
        valid = true;
        m_manager->GetBatteryTemperature(&valid);
        QVERIFY(!valid);
        valid = true;
        m_manager->GetBatteryCapacity(&valid);
        QVERIFY(!valid);
        valid = true;
        m_manager->GetFirmwareVersion(&valid);
        QVERIFY(!valid);
        valid = true;
        QCOMPARE(m_manager->GetLatestFirmwareFileName(&valid), QString());
        QVERIFY(!valid);
        QVERIFY(!m_manager->UpgradeFirmware());
        m_manager->Shutdown();
        // Descriptor 0 is still open, which shows that Shutdown did not close a descriptor it
        // never opened.
        QVERIFY(fcntl(STDIN_FILENO, F_GETFD) != -1);
        QVERIFY(m_mcu->Requests().isEmpty());
    }

    // Uses the real 2 s timer, and the waits allow 5 s so that at least one tick has run.
    void theTimerStartsTheLinkAndTheAnswersAreKept()
    {
        m_mcu->SetFirmwareVersion(3);
        m_mcu->SetBattery(3.75f, 27.5f, 4321);
        m_manager->Construct(&m_application);
        QVERIFY(m_manager->m_timer.isActive());
        // The link comes up on the first tick and asks for the firmware version first.
        QTRY_VERIFY_WITH_TIMEOUT(m_manager->m_linkState == 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_mcu->Requests(), QList<quint16>{3}, 5000);
        // Stopped here so that the steps below are the test's own and no tick races the checks.
        m_manager->m_timer.stop();
        bool valid = false;
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 3u);
        QVERIFY(valid);
        // Only the firmware version has been asked for so far, so the battery values are still
        // invalid.
        m_manager->GetBatteryVoltage(&valid);
        QVERIFY(!valid);

        Steps(1);
        QCOMPARE(m_manager->GetBatteryVoltage(&valid), 3.75f);
        QVERIFY(valid);
        QCOMPARE(m_manager->GetBatteryTemperature(&valid), 27.5f);
        QVERIFY(valid);
        QCOMPARE(m_manager->GetBatteryCapacity(&valid), quint16(4321));
        QVERIFY(valid);
        // With a null flag pointer the getters return 0 even though values are stored.
        QCOMPARE(m_manager->GetBatteryCapacity(nullptr), quint16(0));
        QCOMPARE(m_manager->GetFirmwareVersion(nullptr), 0u);
        QVERIFY(m_log.errors.isEmpty());
    }

    // These are six steps from a freshly connected link. Version 4 alternates the firmware version
    // (3) and the battery info (1). Version 5 inserts the error status (5) after each firmware
    // version, giving 3,5,1 twice.
    void theErrorStatusIsOnlyAskedOfNewerFirmware_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<QList<quint16>>("requests");
        QTest::newRow("version 4") << 4u << QList<quint16>{3, 1, 3, 1, 3, 1};
        QTest::newRow("version 5") << 5u << QList<quint16>{3, 5, 1, 3, 5, 1};
    }

    void theErrorStatusIsOnlyAskedOfNewerFirmware()
    {
        QFETCH(quint32, version);
        QFETCH(QList<quint16>, requests);
        m_mcu->SetFirmwareVersion(version);
        Connect();
        Steps(6);
        QCOMPARE(m_mcu->Requests(), requests);
    }

    // Worked count: with a silent MCU the five steps ask 3,1,3,1,3. That logs three
    // firmware-version and two battery time-outs, the counter reaches 5, and the abort message is
    // logged once, as the last entry.
    void fiveTimeoutsInARowStopThePolling()
    {
        m_mcu->SetSilent(true);
        Connect();
        DebugCapture debug;
        Steps(5);
        QCOMPARE(m_mcu->Requests().size(), 5);
        QCOMPARE(m_manager->m_timeoutCount, 5);
        const QStringList messages = Messages(m_log);
        QCOMPARE(messages.count(TimedOut), 5);
        QCOMPARE(messages.count("Error, MCU Link timed out polling firmware version"), 3);
        QCOMPARE(messages.count("Error, MCU Link timed out polling battery info"), 2);
        QCOMPARE(messages.count(Aborting), 1);
        QCOMPARE(messages.last(), Aborting);
        QCOMPARE(debug.Count(Stopped), 1);

        // Stopped: the MCU is not asked again, even once it would answer.
        m_mcu->SetSilent(false);
        // Each stopped step writes the Stopped debug line once, taking its count from 1 to 4, and
        // sends nothing.
        Steps(3);
        QCOMPARE(m_mcu->Requests().size(), 5);
        QCOMPARE(debug.Count(Stopped), 4);
        bool valid = true;
        m_manager->GetBatteryVoltage(&valid);
        QVERIFY(!valid);
    }

    // Trace: two answered steps, then four silent ones (count 4), one answered (back to 0) and one
    // silent (1). The limit of 5 is never reached, so no abort is logged.
    void anAnswerBetweenTimeoutsStartsTheCountAgain()
    {
        m_mcu->SetFirmwareVersion(2);
        m_mcu->SetBattery(3.5f, 20.0f, 100);
        Connect();
        Steps(2); // firmware version and battery info answered
        m_mcu->SetSilent(true);
        Steps(4);
        QCOMPARE(m_manager->m_timeoutCount, 4);
        m_mcu->SetSilent(false);
        Steps(1);
        QCOMPARE(m_manager->m_timeoutCount, 0);
        m_mcu->SetSilent(true);
        Steps(1);
        QCOMPARE(m_manager->m_timeoutCount, 1);
        QVERIFY(!Messages(m_log).contains(Aborting));
        // Values once valid stay valid and unchanged through the time-outs.
        bool valid = false;
        QCOMPARE(m_manager->GetBatteryVoltage(&valid), 3.5f);
        QVERIFY(valid);
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 2u);
        QVERIFY(valid);
    }

    // A corrupted answer is treated like no answer: the value stays invalid, the time-out counter
    // rises and the time-out message is logged.
    void aCorruptedAnswerIsNotTaken()
    {
        m_mcu->SetFirmwareVersion(9);
        m_mcu->SetCorrupting(true);
        Connect();
        Steps(1);
        bool valid = true;
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 0u);
        QVERIFY(!valid);
        QCOMPARE(m_manager->m_timeoutCount, 1);
        QVERIFY(Messages(m_log).contains(TimedOut));

        m_mcu->SetCorrupting(false);
        // The failed step moved the poll state on, so resetting it makes the next step ask for the
        // firmware version again.
        m_manager->m_pollState = MCULinkManager::PollFirmwareVersion;
        Steps(1);
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 9u);
        QVERIFY(valid);
        QCOMPARE(m_manager->m_timeoutCount, 0);
    }

    void anMcuErrorAnswerIsLoggedAndChangesNothing_data()
    {
        QTest::addColumn<int>("pollState");
        QTest::addColumn<quint16>("request");
        QTest::newRow("battery info") << int(MCULinkManager::PollBatteryInfo) << quint16(1);
        QTest::newRow("firmware version") << int(MCULinkManager::PollFirmwareVersion) << quint16(3);
        QTest::newRow("error status") << int(MCULinkManager::PollErrorStatus) << quint16(5);
    }

    // PollMcu first fills every value from the fake's initial settings. The fake then refuses one
    // request and changes all its values. The refusal logs one unknown-error line, leaves the
    // preset counter of 2 alone, and keeps the old firmware version, capacity and error counter.
    void anMcuErrorAnswerIsLoggedAndChangesNothing()
    {
        QFETCH(int, pollState);
        QFETCH(quint16, request);
        m_mcu->SetFirmwareVersion(7);
        m_mcu->SetErrorStatus(3, 1);
        Connect();
        m_manager->PollMcu(); // everything known once
        m_manager->m_timeoutCount = 2;
        m_log.errors.clear();
        m_mcu->SetRefusing(request);
        m_mcu->SetFirmwareVersion(8);
        m_mcu->SetBattery(9.0f, 9.0f, 9);
        m_mcu->SetErrorStatus(4, 2);
        m_mcu->ClearRequests();
        m_manager->m_pollState = pollState;
        Steps(1);
        QCOMPARE(m_mcu->Requests(), QList<quint16>{request});
        QCOMPARE(Messages(m_log), QStringList{"MCU responded with an unknown error"});
        QCOMPARE(m_manager->m_timeoutCount, 2);
        bool valid = false;
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 7u);
        QCOMPARE(m_manager->GetBatteryCapacity(&valid), quint16(0));
        QVERIFY(valid);
        QCOMPARE(m_manager->m_lastErrorCounter, quint16(1));
    }

    // An error is logged only when the error number, the second argument, rises. 0 logs nothing
    // and 2 logs once; asking again, or changing only the code to 21, logs nothing; 3 logs the
    // second entry.
    void onlyARisingErrorCounterIsLogged()
    {
        m_mcu->SetFirmwareVersion(5);
        Connect();
        auto askErrorStatus = [this] {
            m_manager->m_pollState = MCULinkManager::PollErrorStatus;
            Steps(1);
        };
        Steps(1); // the firmware version: newer than 4
        m_mcu->SetErrorStatus(0, 0);
        askErrorStatus();
        QVERIFY(m_log.errors.isEmpty());
        m_mcu->SetErrorStatus(17, 2);
        askErrorStatus();
        QCOMPARE(Messages(m_log), QStringList{"Received new error from MCU, number: 2 code: 17"});
        askErrorStatus();
        m_mcu->SetErrorStatus(21, 2);
        askErrorStatus();
        QCOMPARE(m_log.errors.size(), 1);
        m_mcu->SetErrorStatus(30, 3);
        askErrorStatus();
        QCOMPARE(Messages(m_log).last(), QString("Received new error from MCU, number: 3 code: 30"));
        QCOMPARE(m_log.errors.size(), 2);
        QCOMPARE(m_manager->m_lastErrorCode, quint16(30));
        QVERIFY(m_manager->m_errorInfoValid);
    }

    // The error-status exchange's send failure goes to debug output, while the time-out itself is
    // logged and counted like the other polls.
    void anErrorStatusTimeoutIsCountedAndOnlyItsSendFailureIsDebug()
    {
        m_mcu->SetFirmwareVersion(6);
        Connect();
        Steps(1);
        m_mcu->SetSilent(true);
        DebugCapture debug;
        Steps(1); // error status
        QCOMPARE(debug.Count("Error sending error status command to MCU, got: Timed out"), 1);
        QCOMPARE(Messages(m_log), QStringList{"Error, MCU Link timed out polling error status"});
        QCOMPARE(m_manager->m_timeoutCount, 1);
    }

    // Of the three queued messages, two write one line each and the third writes none. None of
    // them sets a value, so the battery voltage stays invalid despite the unsolicited battery
    // answer.
    void asynchronousMessagesOnlyWriteDebugLines()
    {
        m_mcu->SetFirmwareVersion(4);
        m_mcu->QueueAsynchronous(0x7F, "\x01");
        m_mcu->QueueAsynchronous(2, QByteArray(12, '\x11')); // a battery answer nobody asked for
        m_mcu->QueueAsynchronous(0x42, "\x01");
        Connect();
        DebugCapture debug;
        Steps(1);
        QCOMPARE(debug.Count("Unexpected asynchronous Tarvell_SOM_Error from MCU"), 1);
        QCOMPARE(debug.Count("Unexpected asynchronous Tarvell_BatteryInfo_Response from MCU"), 1);
        QCOMPARE(debug.Lines().filter("Unexpected asynchronous").size(), 2);
        bool valid = true;
        m_manager->GetBatteryVoltage(&valid);
        QVERIFY(!valid);
        QCOMPARE(m_manager->GetFirmwareVersion(&valid), 4u);
    }

    void badAsynchronousMessagesAreDropped_data()
    {
        QTest::addColumn<bool>("context");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("data");
        QTest::addColumn<int>("length");
        QTest::newRow("no context") << false << true << true << 1;
        QTest::newRow("no message") << true << false << true << 1;
        QTest::newRow("no data") << true << true << false << 1;
        QTest::newRow("empty") << true << true << true << 0;
        QTest::newRow("negative length") << true << true << true << -4;
    }

    // Calls the link's callback directly. Each row breaks one input, and every row must produce
    // only the single bad-parameter debug line.
    void badAsynchronousMessagesAreDropped()
    {
        QFETCH(bool, context);
        QFETCH(bool, message);
        QFETCH(bool, data);
        QFETCH(int, length);
        // The data pointer and the length come from the row, not from this record.
        const KLT_App_MsgInfo_t info{0x7F, 1, 0, nullptr, 0, 0};
        const char byte = 1;
        DebugCapture debug;
        MCULinkManager::AsyncMessageHandlerCallback(context ? m_manager : nullptr, message ? &info : nullptr,
                                                    data ? &byte : nullptr, length);
        QCOMPARE(debug.Lines(), QStringList{"Bad parameter passed to AsyncMessageHandlerCallback in MCULinkManager"});
    }

    void pollMcuAsksEverythingAndTellsWhetherAnyExchangeTimedOut()
    {
        m_mcu->SetFirmwareVersion(5);
        Connect();
        // Set to the stop limit to show that PollMcu does not check it; a full successful pass
        // then resets the count to 0.
        m_manager->m_timeoutCount = 5; // stopped polling does not stop PollMcu
        QVERIFY(m_manager->PollMcu());
        // With firmware version 5, one PollMcu pass asks for the battery info, then the firmware
        // version, then the error status.
        QCOMPARE(m_mcu->Requests(), (QList<quint16>{1, 3, 5}));
        QCOMPARE(m_manager->m_timeoutCount, 0);

        // A time-out followed by answers still counts as a time-out.
        m_mcu->SetRefusing(0);
        m_manager->m_timeoutCount = 0;
        m_mcu->SetCorrupting(true);
        m_mcu->ClearRequests();
        // With corrupted answers every exchange fails, yet all three requests are still sent and
        // the result is false.
        QVERIFY(!m_manager->PollMcu());
        QCOMPARE(m_mcu->Requests().size(), 3);
    }

    void linkStartFailuresAreLoggedAndRetried_data()
    {
        QTest::addColumn<bool>("portValid");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        QTest::newRow("no port for the link") << false << "/dev/ttyUSB0" << "Invalid port for MCU link";
        QTest::newRow("port missing") << true << "/dev/ttyUSB7" << "MCU link open UART medium failed";
    }

    // Both failures leave the link state at 0 and log one error whose source file is
    // MCULinkManager.cpp. Calling InitializeMcuLink again, once the revision fake gives the port
    // the fake was linked to in init, brings the link up.
    void linkStartFailuresAreLoggedAndRetried()
    {
        QFETCH(bool, portValid);
        QFETCH(QString, port);
        QFETCH(QString, error);
        m_revisions.portValid = portValid;
        m_revisions.port = port;
        m_manager->Construct(&m_application);
        m_manager->m_timer.stop();
        m_manager->InitializeMcuLink();
        QCOMPARE(m_manager->m_linkState, 0);
        QCOMPARE(Messages(m_log), QStringList{error});
        QCOMPARE(m_log.errors.first().sourceFile.endsWith("MCULinkManager.cpp"), true);

        m_revisions.portValid = true;
        m_revisions.port = "/dev/ttyUSB0";
        m_manager->InitializeMcuLink();
        QCOMPARE(m_manager->m_linkState, 1);
        QVERIFY(m_manager->PollMcu());
    }

    // Shutdown stops the timer and sets the descriptor to -1. PollMcu afterwards sends nothing and
    // logs Medium not open for two exchanges. It still returns true, because these failures are
    // not time-outs.
    void shutdownClosesTheLinkAndStopsTheTimer()
    {
        m_manager->Construct(&m_application);
        m_manager->InitializeMcuLink();
        QVERIFY(m_manager->m_timer.isActive());
        m_manager->Shutdown();
        QVERIFY(!m_manager->m_timer.isActive());
        QCOMPARE(m_manager->m_com.fd, -1);
        m_log.errors.clear();
        QVERIFY(m_manager->PollMcu()); // nothing is sent on a closed link
        QVERIFY(m_mcu->Requests().isEmpty());
        QCOMPARE(Messages(m_log).count("Received error from MCU link, Description: Medium not open"), 2);
    }
};

// The moc include supplies the Q_OBJECT code for a test class defined in a .cpp file.
TARVELL_TEST_MAIN(TestMCULinkManager)
#include "tst_mculinkmanager.moc"
