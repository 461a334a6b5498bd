// The desktop run as the README tells a technician and the office to use it: the
// instrument root and the receiver simulator prepared by the same script functions as
// ./run.sh, the REST server on the loopback address ./run.sh gives it, the simulated
// accelerometer as the desktop leaves it.
// - The five steps: main menu, Antenna Alignment, the README's target typed on the
//   on-screen keyboards; all three axes turn green within a minute, Save says "Report
//   Saved", and Reports lists the site.
// - The office's road: the battery symbol shows; four presses on it open the Password
//   screen, the README's administrator code the Administrator screen, whose Save Changes
//   starts the REST server; the README's commands, run as written, push the sample work
//   order, which Job Manager lists; one of its tasks aligned and saved passes; the
//   README's commands then fetch the pending report, a PDF that qpdf finds sound, with
//   its metadata, and mark it synced.
// - Help shows the manual of the root, page 1 of several, ready to turn.
// - Calibration Lite passes every check on the root and the simulator.
// - The receiver goes away (its simulator ended as `kill -TERM` ends it): once the
//   program withdraws the fix, no reading is green and the satellite bars show no signal.

#include "AzimuthIndicatorView.h"
#include "BatteryIconView.h"
#include "CameraEffect.h"
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "GpioEffect.h"
#include "GpsStatusIconView.h"
#include "IGnssCalibrationManager.h"
#include "IGpsModel.h"
#include "IGpsSystemModel.h"
#include "I2cEffect.h"
#include "IRevisionManager.h"
#include "NetworkInterfaces.h"
#include "PhysicalMemory.h"
#include "ProcessLauncher.h"
#include "SimulatedGpioControl.h"
#include "SimulatedI2cBus.h"
#include "SystemClock.h"
#include "SystemClockEffect.h"
#include "TestPatternCameraSource.h"
#include "ToneGenerator.h"
#include "HttpTestClient.h"
#include "IJob.h"
#include "IJobManager.h"
#include "IRestServerModel.h"
#include "EndToEndDriver.h"
#include "MainWindow.h"
#include "OnScreenKeyboard.h"
#include "RollIndicatorView.h"
#include "SavePopupView.h"
#include "ShownWidgets.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellTest.h"
#include "TestPaths.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLockFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
const QColor OnTarget(0, 255, 0);
// The longest a technician waits for green with the README's target: the heading comes
// across it twice a minute.
constexpr int AlignedWithinMs = 60000;
constexpr int HeldGreenMs = 5000;

QString readSourceFile(const char* name)
{
    QFile file(TestPaths::SourceFolder() + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The site, sector, antenna, azimuth, tilt and roll that the README's first screen tells
// the technician to type.
QStringList readmeTarget()
{
    static const QRegularExpression typed(QStringLiteral(
        "type site `([^`]+)`, sector `([^`]+)`, antenna `([^`]+)`, azimuth `([^`]+)`, tilt `([^`]+)`, roll `([^`]+)`"));
    const QRegularExpressionMatch match = typed.match(readSourceFile("README.md").left(4000));
    return match.hasMatch() ? match.capturedTexts().mid(1) : QStringList();
}

// The README's section on the office's road.
QString readmeOfficeRoad()
{
    const QString readme = readSourceFile("README.md");
    const int start = readme.indexOf(QStringLiteral("\n## The office's road"));
    if (start < 0)
        return QString();
    const int end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    return readme.mid(start, end < 0 ? -1 : end - start);
}

// The commands of each shell block of the office's road, one a line, as written.
QList<QStringList> readmeOfficeCommands()
{
    QList<QStringList> blocks;
    static const QRegularExpression block(QStringLiteral("```sh\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto blockMatches = block.globalMatch(readmeOfficeRoad());
    while (blockMatches.hasNext()) {
        QStringList commands;
        for (const QString& line : blockMatches.next().captured(1).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
                commands << line;
        }
        blocks << commands;
    }
    return blocks;
}

// The administrator access code as the README gives it.
QString readmeAdministratorCode()
{
    static const QRegularExpression code(QStringLiteral("administrator access code `([^`]+)`"));
    return code.match(readmeOfficeRoad()).captured(1);
}

// The loopback address that ./run.sh gives the REST server.
QString runShRestAddress()
{
    static const QRegularExpression listen(QStringLiteral("TARVELL_REST_LISTEN:-(127\\.0\\.0\\.1:(\\d+))"));
    return listen.match(readSourceFile("run.sh")).captured(1);
}

// A script function of scripts/common.sh, called as ./run.sh calls it.
QStringList scriptFunction(const QString& call)
{
    return {QStringLiteral("-c"), QStringLiteral("source \"$0/scripts/common.sh\" && ") + call,
            TestPaths::SourceFolder(), TestPaths::BuildFolder()};
}
}

class TestDesktopRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The README's commands name the address ./run.sh gives the REST server: a desktop
        // road of another checkout running at the same time waits for its turn.
        m_restAddress = runShRestAddress();
        QVERIFY2(!m_restAddress.isEmpty(), "run.sh sets no loopback TARVELL_REST_LISTEN");
        m_restPort = quint16(m_restAddress.section(QLatin1Char(':'), 1).toUInt());
        m_restLock = std::make_unique<QLockFile>(
            QDir::temp().filePath(QStringLiteral("tarvell-rest-%1.lock").arg(m_restPort)));
        // A desktop road that died leaves its lock behind; a live one keeps it for its whole run.
        m_restLock->setStaleLockTime(600000);
        QVERIFY2(m_restLock->tryLock(240000), "another desktop road keeps the REST port");
        qputenv("TARVELL_REST_LISTEN", m_restAddress.toLatin1());

        // The terminal of the README's commands: a folder that stands for the top of the
        // checkout, with its tools and its instrument root, so that the files fetched land
        // here.
        QVERIFY(m_terminal.isValid());
        QVERIFY(QFile::link(TestPaths::SourceFolder() + QStringLiteral("/tools"), m_terminal.filePath(QStringLiteral("tools"))));
        QVERIFY(QFile::link(DevicePath::Root(), m_terminal.filePath(QStringLiteral(".tarvell-root"))));

        // The root as ./run.sh prepares it.
        QProcess prepare;
        prepare.start(QStringLiteral("bash"), scriptFunction(QStringLiteral("tarvell_prepare_root \"$1\"")));
        QVERIFY(prepare.waitForFinished(60000));
        QVERIFY2(prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0,
                 prepare.readAllStandardError().constData());

        m_simulator.start(QStringLiteral("bash"), scriptFunction(QStringLiteral("tarvell_receiver_simulator \"$1\" 600")));
        QVERIFY(m_simulator.waitForStarted(10000));
        static const QRegularExpression listening(QStringLiteral("^listening on (127\\.0\\.0\\.1:\\d+)\\n"));
        QByteArray output;
        QString address;
        while (address.isEmpty() && m_simulator.waitForReadyRead(20000)) {
            output += m_simulator.readAllStandardOutput();
            address = listening.match(QString::fromLatin1(output)).captured(1);
        }
        QVERIFY2(!address.isEmpty(), output.constData());
        qputenv("TARVELL_RECEIVER_ADDRESS", address.toLatin1());

        m_clock.start();
        m_application = std::make_unique<EndToEnd::EndToEndApplication>();
        m_application->GetViewManager()->Show();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
        qunsetenv("TARVELL_REST_LISTEN");
        if (m_simulator.state() != QProcess::NotRunning) {
            m_simulator.terminate();
            if (!m_simulator.waitForFinished(5000))
                m_simulator.kill();
            m_simulator.waitForFinished(5000);
        }
    }

    // The root is a board of revision 8, as the program reads it; that makes no effect of
    // the instrument real on this desktop: with a root, every one stays simulated.
    void theFactoryRootSwitchesNothingReal()
    {
        QCOMPARE(m_application->GetRevisionManager()->GetHardwareRevision(), HardwareRevision8);
        QVERIFY(!DevicePath::IsInstrument());
        QVERIFY(dynamic_cast<RecordingProcessLauncher*>(&DeviceEffects::Processes().Get()));
        QVERIFY(dynamic_cast<SimulatedNetworkInterfaces*>(&DeviceEffects::NetworkInterfaces().Get()));
        QVERIFY(dynamic_cast<RecordingToneGenerator*>(&DeviceEffects::Tones().Get()));
        QVERIFY(dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get()));
        QVERIFY(dynamic_cast<SimulatedGpioControl*>(&DeviceEffects::Gpio().Get()));
        QVERIFY(dynamic_cast<RecordingPhysicalMemory*>(&DeviceEffects::PhysicalMemory().Get()));
        QVERIFY(dynamic_cast<SimulatedSystemClock*>(&DeviceEffects::Clock().Get()));
        QVERIFY(dynamic_cast<TestPatternCameraSource*>(&DeviceEffects::Camera().Get()));
    }

    // The README's five lines, tap by tap.
    void theReadmeTargetTurnsGreenAndIsSaved()
    {
        IViewManager* views = m_application->GetViewManager();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        // Calibrated from the factory: tilt and roll show their angles, not "CAL".
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* roll = shown<RollIndicatorView>();
        QVERIFY(azimuth && tilt && roll);
        QTRY_VERIFY2(tilt->ValueText() != QLatin1String("CAL") && roll->ValueText() != QLatin1String("CAL"),
                     qPrintable(tilt->ValueText()));

        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), SiteInformationEntry);
        const QStringList target = readmeTarget();
        QCOMPARE(target.size(), 6);
        const QStringList fields = {QStringLiteral("SiteIDTextbox"), QStringLiteral("SectorTextBox"),
                                    QStringLiteral("AntennaTextBox"), QStringLiteral("AzimuthTextbox"),
                                    QStringLiteral("TiltTextBox"), QStringLiteral("RollTextBox")};
        for (int field = 0; field < fields.size(); ++field) {
            typeOnTheKeyboard(shown<QLineEdit>(fields.at(field)), fields.at(field), target.at(field));
            if (QTest::currentTestFailed())
                return;
        }
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(accept);
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        QTRY_VERIFY2(panel->InformationText().contains(QStringLiteral("Site ID: ") + target.at(0)),
                     qPrintable(panel->InformationText()));
        qInfo("start-up and the target typed in: %lld ms", m_clock.restart());

        waitForGreenThatLasts();
        if (QTest::currentTestFailed())
            return;
        grab(QStringLiteral("aligned"));

        SavePopupView* result = nullptr;
        EndToEnd::tapSaveAndSeeReportSaved(&result);
        QVERIFY(result);
        grab(QStringLiteral("saved"));
        QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);

        // Back to the main menu, and Reports lists the site.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("ViewReportsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        auto* sites = shown<QListWidget>(QStringLiteral("IDListView"));
        QVERIFY(sites);
        QTRY_VERIFY(!sites->findItems(target.at(0), Qt::MatchExactly).isEmpty());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
    }

    // The battery symbol shows the charge of the root's battery; four presses on it open
    // the Password screen, the README's code the Administrator screen (and from there
    // Device Information), whose Save Changes starts the REST server on the loopback port.
    void theAdministratorStartsTheRestServer()
    {
        IViewManager* views = m_application->GetViewManager();
        BatteryIconView* battery = nullptr;
        QTRY_VERIFY((battery = shown<BatteryIconView>()) != nullptr);
        for (int press = 0; press < 4; ++press)
            QTest::mouseClick(battery, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), AdminPassword);

        // Typed on the computer's keyboard, as the README says.
        const QString code = readmeAdministratorCode();
        QVERIFY2(!code.isEmpty(), "the README gives no administrator access code");
        auto* password = shown<QLineEdit>(QStringLiteral("PasswordTextBox"));
        QVERIFY(password);
        QTest::keyClicks(password, code);
        QCOMPARE(password->text(), code);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AcceptButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Debug);
        grab(QStringLiteral("administrator"));

        QTest::mouseClick(shown<QPushButton>(QStringLiteral("DeviceInfoButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), DeviceInfo);
        QTest::qWait(500); // two ticks: the view shows what the controller read
        grab(QStringLiteral("device-information"));
        views->GoBackToPreviousScreen();
        QTRY_COMPARE(views->CurrentScreen(), Debug);

        QVERIFY(!m_application->GetRestServerModel()->Running());
        auto* save = shown<QPushButton>(QStringLiteral("SaveButton"));
        QVERIFY(save);
        QTRY_VERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(m_application->GetRestServerModel()->Running());
        const quint16 port = m_restPort;
        const HttpReply info = WhileServing<HttpReply>([port] { return HttpTestClient::Get(port, "/info"); });
        QCOMPARE(info.status, 200);
        QCOMPARE(QJsonDocument::fromJson(info.body).object().value(QLatin1String("infoVersion")).toInt(), 1);

        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
    }

    // The README's first commands push the sample work order; Job Manager lists it, none
    // of its two tasks done.
    void theReadmesWorkOrderArrives()
    {
        const QList<QStringList> blocks = readmeOfficeCommands();
        QCOMPARE(blocks.size(), 2);
        for (const QString& command : blocks.at(0)) {
            const QByteArray output = runAsWritten(command);
            if (QTest::currentTestFailed())
                return;
            // The empty reply of a work order taken.
            QCOMPARE(output, QByteArray("{\n}\n"));
        }

        IViewManager* views = m_application->GetViewManager();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("JobManagerButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        auto* jobs = shown<QListWidget>(QStringLiteral("AntennaListView"));
        QVERIFY(jobs);
        QTRY_COMPARE(jobs->count(), 1);
        IJob* job = m_application->GetJobManager()->Jobs()->value(0);
        QVERIFY(job);
        QCOMPARE(job->WorkOrderId(), sampleWorkOrderId());
        QCOMPARE(job->TotalTasks(), 2);
        QCOMPARE(job->CompletedTasks(), 0);
        grab(QStringLiteral("job-manager"));
    }

    // The first task of the work order, set up from the job list, aligned on the
    // simulated antenna and saved, passes.
    void aTaskOfTheWorkOrderPasses()
    {
        IViewManager* views = m_application->GetViewManager();
        tapTheRow(shown<QListWidget>(QStringLiteral("AntennaListView")), 0);
        auto* setup = shown<QPushButton>(QStringLiteral("SetupJobButton"));
        QVERIFY(setup);
        QTRY_VERIFY(setup->isEnabled());
        QTest::mouseClick(setup, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), TaskManager);
        tapTheRow(shown<QListWidget>(QStringLiteral("TaskList")), 0);
        auto* align = shown<QPushButton>(QStringLiteral("AlignButton"));
        QVERIFY(align);
        QTRY_VERIFY(align->isEnabled());
        QTest::mouseClick(align, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);

        waitForGreenThatLasts();
        if (QTest::currentTestFailed())
            return;
        grab(QStringLiteral("job-alignment"));
        EndToEnd::saveAndSeeItStored();
        if (QTest::currentTestFailed())
            return;
        IJob* job = m_application->GetJobManager()->SelectedJob();
        QVERIFY(job);
        QTRY_COMPARE(job->CompletedTasks(), 1);
        QCOMPARE(job->AlignmentTasks()->at(0)->GetStatus(), AlignmentTaskStatus::Passed);
        qInfo("work-order task aligned and saved: %lld ms", m_clock.restart());

        // Back on the task list (the folder below Save, captioned "Task Manager"), the task
        // shows passed.
        auto* label = shown<QLabel>(QStringLiteral("JobLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Task Manager"));
        const QPoint above = label->mapTo(label->window(), QPoint(label->width() / 2, -30));
        auto* taskList = qobject_cast<QPushButton*>(label->window()->childAt(above));
        QVERIFY(taskList && taskList->isVisible());
        auto* save = shown<QPushButton>(QStringLiteral("SaveButton"));
        QVERIFY(save);
        QVERIFY(taskList->mapTo(taskList->window(), QPoint(0, 0)).y() >
                save->mapTo(save->window(), QPoint(0, save->height())).y());
        QTest::mouseClick(taskList, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), TaskManager);
        QTest::qWait(400);
        grab(QStringLiteral("task-list"));
    }

    // The README's last commands, as written: the pending reports, one of them fetched
    // with its metadata, and marked synced. The fetched PDF is sound.
    void theOfficeFetchesTheReport()
    {
        const QList<QStringList> blocks = readmeOfficeCommands();
        QCOMPARE(blocks.size(), 2);
        QList<QByteArray> outputs;
        for (const QString& command : blocks.at(1)) {
            outputs << runAsWritten(command);
            if (QTest::currentTestFailed())
                return;
        }

        // What the README fetches is among what waits, and is sound; it lands in the
        // temporary folder, not in the checkout.
        QVERIFY(QDir(m_terminal.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
        QStringList fetched = QDir(m_officeTemporary.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(fetched.size(), 1);
        QVERIFY2(outputs.value(0).contains(fetched.first().toUtf8()), outputs.value(0).constData());
        const EndToEnd::ToolRun check = EndToEnd::runTool(
            QStringLiteral("qpdf"), {QStringLiteral("--check"), m_officeTemporary.filePath(fetched.first())});
        QVERIFY2(check.exitCode == 0, check.output + check.errors);
        bool metadataShown = false;
        for (const QByteArray& output : outputs) {
            const QJsonObject fields = QJsonDocument::fromJson(output).object();
            if (fields.value(QLatin1String("name")).toString() == fetched.first())
                metadataShown = true;
        }
        QVERIFY2(metadataShown, outputs.join("\n---\n").constData());

        // Marked synced: it waits no longer.
        const quint16 port = m_restPort;
        const HttpReply pending = WhileServing<HttpReply>(
            [port] { return HttpTestClient::Get(port, "/api/syncfiles/v1/pendingfiles"); });
        QCOMPARE(pending.status, 200);
        QVERIFY(!pending.body.contains(fetched.first().toUtf8()));
    }

    // Settings, Options, Help: the root's manual, on its first page of several.
    void helpShowsTheManual()
    {
        IViewManager* views = m_application->GetViewManager();
        // Back from the task list, through the job list, to the main menu.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("SettingsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Settings);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("PreferencesButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Preferences);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("HelpButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Help);
        auto* counter = shown<QLabel>(QStringLiteral("PageCounter"));
        QVERIFY(counter);
        static const QRegularExpression firstOfMany(QStringLiteral("\\A1/([2-9]|[1-9]\\d+)\\z"));
        QVERIFY2(firstOfMany.match(counter->text()).hasMatch(), qPrintable(counter->text()));
        QVERIFY(shown<QPushButton>(QStringLiteral("NextButton"))->isEnabled());
        auto* page = shown<QLabel>(QStringLiteral("HelpView"));
        QVERIFY(page);
        QVERIFY(!page->pixmap(Qt::ReturnByValue).isNull());
        grab(QStringLiteral("help"));
    }

    // Options, Calibrate, Calibration Lite, Accept: the root's camera node, its battery and
    // the receiver's fix, heading and date pass every check.
    void calibrationLitePasses()
    {
        IViewManager* views = m_application->GetViewManager();
        views->GoBackToPreviousScreen();
        QTRY_COMPARE(views->CurrentScreen(), Preferences);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("CalibrateButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), CalibrationSelect);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("CalibrationLightButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), GnssCalibration);
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(accept);
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        IGnssCalibrationManager* calibration = m_application->GetGnssCalibrationManager();
        // A run ends within eleven seconds.
        QTRY_VERIFY_WITH_TIMEOUT(calibration->GetCalibrationState() == GnssCalibrationStateSucceeded ||
                                     calibration->GetCalibrationState() == GnssCalibrationStateFailed,
                                 20000);
        auto* results = shown<QLabel>(QStringLiteral("InstructionLabel"));
        QVERIFY(results);
        QTRY_VERIFY(results->text().contains(QStringLiteral("System Check")));
        grab(QStringLiteral("calibration-lite"));
        QCOMPARE(results->text(), QStringLiteral("Battery Check: Pass \nCamera Check: Pass \nGPS: Pass \n"
                                                 "System Check: Pass"));
        QCOMPARE(calibration->GetCalibrationState(), int(GnssCalibrationStateSucceeded));
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), CalibrationSelect);
    }

    // The receiver goes away while all three axes are green, its simulator ended as
    // `kill -TERM` ends it. Once the program has withdrawn the fix, no reading is green
    // (a "---" was compared with nothing) and the satellite bars show no signal: state 1,
    // an empty bar. Last: nothing after it has a receiver.
    void aReceiverThatGoesAwayLeavesNothingGreen()
    {
        IViewManager* views = m_application->GetViewManager();
        // From wherever the road before left the instrument.
        views->PresentScreen(MainMenu);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        waitForGreenThatLasts();
        if (QTest::currentTestFailed())
            return;
        IGpsModel* gps = m_application->GetGpsModel();
        const QList<IGpsSystemModel*> systems = {gps->GetSatelliteSystem(SatelliteSystemIdGps),
                                                 gps->GetSatelliteSystem(SatelliteSystemIdGlonass),
                                                 gps->GetSatelliteSystem(SatelliteSystemIdBeiDou)};
        const QList<GpsStatusIconView*> bars = shownSatelliteBars();
        QVERIFY(!bars.isEmpty());
        for (GpsStatusIconView* bar : bars)
            QVERIFY2(filledPixels(bar) > 0, "a bar shows no satellites tracked before the receiver went away");
        grab(QStringLiteral("receiver-answering"));

        m_simulator.terminate();
        QVERIFY(m_simulator.waitForFinished(10000));
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* roll = shown<RollIndicatorView>();
        QVERIFY(azimuth && tilt && roll);
        QElapsedTimer withdrawal;
        withdrawal.start();
        // The program gives the receiver up once its connections are refused (within a
        // second or so): the fix goes, and with the receiver the accelerometer's tilt and
        // roll.
        QTRY_VERIFY_WITH_TIMEOUT(azimuth->ValueText() == QLatin1String("---") &&
                                     tilt->ValueText() == QLatin1String("---") &&
                                     roll->ValueText() == QLatin1String("---") && !gps->GetGeolocation()->IsValid(),
                                 60000);
        for (OrientationView* tile :
             {static_cast<OrientationView*>(azimuth), static_cast<OrientationView*>(tilt), static_cast<OrientationView*>(roll)})
            QCOMPARE(tile->ValueColour(), QColor(Qt::white));
        // The bars follow on the next ticks, told by their models.
        QTRY_VERIFY_WITH_TIMEOUT(filledPixels(bars) == 0, 10000);
        qInfo("fix withdrawn and bars empty %lld ms after the receiver went away", withdrawal.elapsed());
        for (IGpsSystemModel* system : systems) {
            QVERIFY(!system->HasSatelliteData());
            QCOMPARE(system->GetSatelliteCount(), 0u);
            QCOMPARE(int(system->GetState()), int(GpsSystemStateSearching));
            QCOMPARE(system->GetSignalQuality(), 0u);
        }
        QTest::qWait(500);
        grab(QStringLiteral("receiver-gone"));
        QCOMPARE(filledPixels(bars), 0);
    }

private:
    // Types the text into the field on this window's on-screen keyboard.
    void typeOnTheKeyboard(QLineEdit* field, const QString& fieldName, const QString& text)
    {
        EndToEnd::typeOnTheKeyboard(m_application->Views(), field, fieldName, text);
    }

    void tapTheRow(QListWidget* list, int row)
    {
        QVERIFY(list);
        QTRY_VERIFY(list->count() > row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        QTRY_COMPARE(list->currentRow(), row);
    }

    // Within the minute, all three stay green long enough for the technician to see it
    // and tap Save. The screen may come up in the middle of a green stretch: only a
    // stretch that lasts counts.
    void waitForGreenThatLasts()
    {
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* roll = shown<RollIndicatorView>();
        QVERIFY(azimuth && tilt && roll);
        auto display = [azimuth, tilt, roll] {
            QString text;
            for (OrientationView* view : {static_cast<OrientationView*>(azimuth), static_cast<OrientationView*>(tilt),
                                          static_cast<OrientationView*>(roll)})
                text += view->ValueText() + QLatin1Char(' ') + view->ValueColour().name() + QLatin1Char(' ');
            return text;
        };
        auto aligned = [azimuth, tilt, roll] {
            return azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget &&
                   roll->ValueColour() == OnTarget;
        };
        QElapsedTimer waited;
        waited.start();
        qint64 greenSince = -1;
        QString shortStretch;
        while (waited.elapsed() < AlignedWithinMs &&
               (greenSince < 0 || waited.elapsed() - greenSince < HeldGreenMs)) {
            QTest::qWait(50);
            if (!aligned()) {
                if (greenSince >= 0)
                    shortStretch = QStringLiteral("green for %1 ms only, then %2")
                                      .arg(waited.elapsed() - greenSince)
                                      .arg(display());
                greenSince = -1;
            } else if (greenSince < 0) {
                greenSince = waited.elapsed();
            }
        }
        QVERIFY2(greenSince >= 0 && waited.elapsed() - greenSince >= HeldGreenMs,
                 qPrintable(display() + QLatin1Char(' ') + shortStretch));
        qInfo("aligned after: %lld ms (%s)", greenSince, qPrintable(display()));
        m_clock.restart();
    }

    // Runs one command line of the README in bash, as a reader pastes it into a terminal
    // at the top of the checkout, while this program serves the REST requests it makes.
    // It must succeed; its output is returned.
    QByteArray runAsWritten(const QString& command)
    {
        QProcess shell;
        shell.setWorkingDirectory(m_terminal.path());
        // Loopback is never reached through a proxy of the machine the test runs on.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            environment.remove(QLatin1String(proxy));
        // The office's temporary folder, where the README's commands write what they fetch.
        environment.insert(QStringLiteral("TMPDIR"), m_officeTemporary.path());
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        if (!shell.waitForStarted(10000)) {
            QTest::qFail(qPrintable(QStringLiteral("bash did not start: ") + command), __FILE__, __LINE__);
            return QByteArray();
        }
        QElapsedTimer waited;
        waited.start();
        while (shell.state() != QProcess::NotRunning && waited.elapsed() < 30000)
            QTest::qWait(20);
        if (shell.state() != QProcess::NotRunning) {
            shell.kill();
            shell.waitForFinished(5000);
            QTest::qFail(qPrintable(QStringLiteral("still running after 30 s: ") + command), __FILE__, __LINE__);
            return QByteArray();
        }
        const QByteArray output = shell.readAllStandardOutput();
        const QByteArray errors = shell.readAllStandardError();
        if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
            QTest::qFail(qPrintable(command + QStringLiteral(" failed: ") + QString::fromUtf8(output + errors)),
                         __FILE__, __LINE__);
        return output;
    }

    // The work order of the repository's sample, which the README pushes.
    static QString sampleWorkOrderId()
    {
        const QJsonObject sample = QJsonDocument::fromJson(readSourceFile("tools/office/work-order.json").toUtf8())
                                       .object()
                                       .value(QLatin1String("cdm"))
                                       .toArray()
                                       .first()
                                       .toObject();
        return sample.value(QLatin1String("workflow")).toObject().value(QLatin1String("workOrderId")).toString();
    }

    // The satellite bars the title bar shows.
    static QList<GpsStatusIconView*> shownSatelliteBars()
    {
        QList<GpsStatusIconView*> bars;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (GpsStatusIconView* bar : window->findChildren<GpsStatusIconView*>()) {
                if (bar->isVisible())
                    bars << bar;
            }
        }
        return bars;
    }

    // Pixels of a bar's level fill: strongly coloured and bright, which neither its grey
    // ground, its dark frame nor its black title is.
    static int filledPixels(GpsStatusIconView* bar)
    {
        const QImage picture = rendered(bar);
        int filled = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.alpha() > 200 && colour.hsvSaturation() > 128 && colour.value() > 120)
                    ++filled;
            }
        }
        return filled;
    }
    static int filledPixels(const QList<GpsStatusIconView*>& bars)
    {
        int filled = 0;
        for (GpsStatusIconView* bar : bars)
            filled += filledPixels(bar);
        return filled;
    }

    void grab(const QString& name)
    {
        const QString pictures = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
        QDir().mkpath(pictures);
        m_application->Views()->Window()->grab().save(
            QDir(pictures).filePath(QStringLiteral("tst_desktoproad-%1.png").arg(name)));
    }

    QString m_restAddress;
    quint16 m_restPort = 0;
    std::unique_ptr<QLockFile> m_restLock;
    QTemporaryDir m_terminal;
    QTemporaryDir m_officeTemporary;
    QProcess m_simulator;
    QElapsedTimer m_clock;
    std::unique_ptr<EndToEnd::EndToEndApplication> m_application;
};

TARVELL_GUI_TEST_MAIN(TestDesktopRoad)
#include "tst_desktoproad.moc"
