#include "AccelerometerGpsModel.h"
#include "AlignerModel.h"
#include "AlignmentScreen.h"
#include "AlignmentDatabaseManager.h"
#include "AlignmentSettings.h"
#include "BatteryModel.h"
#include "BluetoothController.h"
#include "BluetoothPeripheralModel.h"
#include "BuzzerDriver.h"
#include "ChoicePromptView.h"
#include "Command.h"
#include "CoordinateConversionLog.h"
#include "DebugCapture.h"
#include "DevicePath.h"
#include "ProcessLauncher.h"
#include "DeviceEffects.h"
#include "EndToEndDriver.h"
#include "FileManagerModel.h"
#include "FilterManager.h"
#include "GnssCalibrationManager.h"
#include "GpsModel.h"
#include "HttpTestClient.h"
#include "HelpPdfModel.h"
#include "IAnimationTimerRecipient.h"
#include "IHeight.h"
#include "INumericSetting.h"
#include "IPreferencesModel.h"
#include "InformationFormatter.h"
#include "InterruptHandler.h"
#include "IJob.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "LogManager.h"
#include "MCULinkManager.h"
#include "MainWindow.h"
#include "MutableOrientation.h"
#include "ManufacturerCalibrationModel.h"
#include "MetadataManager.h"
#include "NoteManager.h"
#include "NumericSetting.h"
#include "LineEditViewController.h"
#include "OnScreenKeyboard.h"
#include "OrientationModel.h"
#include "PathManager.h"
#include "PathPreloaderModel.h"
#include "PlaceholderWindow.h"
#include "PowerModel.h"
#include "PreferencesModel.h"
#include "ReceiverSimulator.h"
#include "ReportManager.h"
#include "ReportMeasurementManager.h"
#include "ReportRowFormatter.h"
#include "RestServerModel.h"
#include "RevisionManager.h"
#include "SavePopupView.h"
#include "SitePathInformationView.h"
#include "SitePreloaderModel.h"
#include "SyncfileModel.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "ShownWidgets.h"
#include "TarvellTest.h"
#include "TestPaths.h"
#include "TestFirmwareUpgradeModel.h"
#include "ViewManager.h"
#include "WifiHotspotModel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>
#include <typeinfo>

namespace
{
// The application object with its set-up order in view.
class InspectedApplication : public TarvellApplication
{
public:
    using TarvellApplication::ConstructionOrder;
    using TarvellApplication::RegisteredCommandCount;

    ViewManager* Views() { return dynamic_cast<ViewManager*>(GetViewManager()); }
};

class TickCounter : public IAnimationTimerRecipient
{
public:
    void AnimationTimerFired(unsigned int period) override { periods.append(period); }
    QList<unsigned> periods;
};

// Runs the event loop until the condition holds or the time is up.
bool processUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

void pointTheReceiverAt(quint16 port)
{
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(port));
}

QString mainDatabaseFile()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"));
}

int countRows(const QString& table)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {mainDatabaseFile(), QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table)});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return -1;
    bool ok = false;
    const int count = tool.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? count : -1;
}
}

class TestTarvellApplication : public QObject
{
    Q_OBJECT

private slots:
    // One application, started against the simulated receiver, serves the checks that
    // only look; the start-up and shutdown checks make their own.
    void initTestCase()
    {
        QVERIFY(m_receiver.Start());
        pointTheReceiverAt(m_receiver.Port());
        // The backlight driver's file, as the kernel provides it.
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));
        // What a USB host may leave at the names of the data partition's folders.
        for (const char* folder : {"/opt/tarvell/backed/templates", "/opt/tarvell/backed/.logs"}) {
            const QString path = DevicePath::Map(QString::fromLatin1(folder));
            QVERIFY(QDir(path).removeRecursively() && QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a USB host's") == 12);
        }
        QElapsedTimer clock;
        clock.start();
        m_application = std::make_unique<InspectedApplication>();
        m_application->GetViewManager()->Show();
        qInfo("start-up to the main menu with the receiver answering: %lld ms", clock.elapsed());
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
    }

    void versionIsFixedAndHandedOutAsCopies()
    {
        IApplicationModel* model = m_application.get();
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

    void theHeightIsOneSharedObject()
    {
        IHeight* rangefinderSide = m_application->GetHeight();
        IHeight* displaySide = m_application->GetHeight();
        QVERIFY(rangefinderSide);
        QCOMPARE(rangefinderSide, displaySide);
        rangefinderSide->SetRangefinderHeight(12.5);
        bool valid = false;
        QCOMPARE(displaySide->RangefinderHeight(&valid), 12.5);
        QVERIFY(valid);
    }

    void everySubModelIsHandedOutByItsGetter()
    {
        IApplicationModel* model = m_application.get();
        QVERIFY(dynamic_cast<PreferencesModel*>(model->GetPreferencesModel()));
        QVERIFY(dynamic_cast<WifiHotspotModel*>(model->GetWifiHotspotModel()));
        QVERIFY(dynamic_cast<PathManager*>(model->GetPathManager()));
        QVERIFY(dynamic_cast<ViewManager*>(model->GetViewManager()));
        QVERIFY(dynamic_cast<BatteryModel*>(model->GetBatteryModel()));
        QVERIFY(dynamic_cast<GpsModel*>(model->GetGpsModel()));
        QVERIFY(dynamic_cast<OrientationModel*>(model->GetOrientationModel()));
        QVERIFY(dynamic_cast<AccelerometerGpsModel*>(model->GetAccelerometerModel()));
        QVERIFY(dynamic_cast<AlignerModel*>(model->GetAlignerModel()));
        QVERIFY(dynamic_cast<ReportManager*>(model->GetReportManager()));
        QVERIFY(dynamic_cast<AlignmentDatabaseManager*>(model->GetAlignmentDatabaseManager()));
        QVERIFY(dynamic_cast<BuzzerDriver*>(model->GetBuzzerDriver()));
        QVERIFY(dynamic_cast<PowerModel*>(model->GetPowerModel()));
        QVERIFY(dynamic_cast<HelpPdfModel*>(model->GetHelpPdfModel()));
        QVERIFY(dynamic_cast<BluetoothController*>(model->GetBluetoothController()));
        QVERIFY(dynamic_cast<TestFirmwareUpgradeModel*>(model->GetFirmwareUpgradeModel()));
        QVERIFY(dynamic_cast<RevisionManager*>(model->GetRevisionManager()));
        QVERIFY(dynamic_cast<MCULinkManager*>(model->GetMCULinkManager()));
        QVERIFY(dynamic_cast<ManufacturerCalibrationModel*>(model->GetManufacturerCalibrationModel()));
        QVERIFY(dynamic_cast<InformationFormatter*>(model->GetInformationFormatter()));
        QVERIFY(dynamic_cast<ReportMeasurementManager*>(model->GetReportMeasurementManager()));
        QVERIFY(dynamic_cast<BluetoothPeripheralModel*>(model->GetBluetoothPeripheralModel()));
        QVERIFY(dynamic_cast<LogManager*>(model->GetLogManager()));
        QVERIFY(dynamic_cast<SitePreloaderModel*>(model->GetSitePreloaderModel()));
        QVERIFY(dynamic_cast<PathPreloaderModel*>(model->GetPathPreloaderModel()));
        QVERIFY(dynamic_cast<ReportRowFormatter*>(model->GetReportRowFormatter()));
        QVERIFY(dynamic_cast<GnssCalibrationManager*>(model->GetGnssCalibrationManager()));
        QVERIFY(dynamic_cast<NoteManager*>(model->GetNoteManager()));
        QVERIFY(dynamic_cast<class JobManager*>(model->GetJobManager()));
        QVERIFY(dynamic_cast<FilterManager*>(model->GetFilterManager()));
        QVERIFY(dynamic_cast<RestServerModel*>(model->GetRestServerModel()));
        QVERIFY(dynamic_cast<JobParserModel*>(model->GetJobParserModel()));
        QVERIFY(dynamic_cast<SyncfileModel*>(model->GetSyncfileModel()));
        QVERIFY(dynamic_cast<FileManagerModel*>(model->GetFileManagerModel()));
        QVERIFY(dynamic_cast<MetadataManager*>(model->GetMetadataManager()));
        // Plain reads: the same object on every call.
        QCOMPARE(model->GetGpsModel(), model->GetGpsModel());
        QCOMPARE(model->GetViewManager(), model->GetViewManager());
    }

    // The set-up order is binding: each sub-model finds set up what it uses.
    void subModelsAreSetUpInTheirOrder()
    {
        QStringList order;
        for (IApplicationSubModel* subModel : m_application->ConstructionOrder())
            order << QString::fromLatin1(typeid(*subModel).name()).remove(QRegularExpression(QStringLiteral("^[0-9]+")));
        const QStringList expected = {
            "RevisionManager",        "PathManager",            "LogManager",
            "AlignmentDatabaseManager", "WifiHotspotModel",     "BatteryModel",
            "GpsModel",               "OrientationModel",       "AlignerModel",
            "ReportManager",          "AccelerometerGpsModel",  "BuzzerDriver",
            "PowerModel",             "HelpPdfModel",           "BluetoothController",
            "TestFirmwareUpgradeModel", "MCULinkManager",       "ManufacturerCalibrationModel",
            "BluetoothPeripheralModel", "RestServerModel",      "InformationFormatter",
            "ReportMeasurementManager", "SitePreloaderModel",   "PathPreloaderModel",
            "ReportRowFormatter",     "GnssCalibrationManager", "NoteManager",
            "JobParserModel",         "JobManager",             "SyncfileModel",
            "FileManagerModel",       "MetadataManager",        "FilterManager",
            "ViewManager"};
        QCOMPARE(order, expected);
    }

    // Once the log is up the start makes the data partition's folders whatever stood at
    // their names: a file is moved aside whole, with a line in the log, and the logs'
    // folder made anew is hidden.
    void theStartMadeThePartitionsFoldersWhateverStoodThere()
    {
        const QString backed = DevicePath::Map(QStringLiteral("/opt/tarvell/backed"));
        QVERIFY(QFileInfo(backed + QStringLiteral("/templates")).isDir());
        QVERIFY(QFileInfo(backed + QStringLiteral("/.logs/tarvell_logs")).isDir());
        for (const QString& aside : {QStringLiteral("/.templates.moved"), QStringLiteral("/..logs.moved")}) {
            QFile file(backed + aside);
            QVERIFY2(file.open(QIODevice::ReadOnly) && file.readAll() == "a USB host's", qPrintable(aside));
        }
        const auto* launcher = dynamic_cast<RecordingProcessLauncher*>(&DeviceEffects::Processes().Get());
        QVERIFY(launcher);
        QVERIFY(launcher->Commands().contains("mattrib +h " +
                                              QFile::encodeName(QFileInfo(backed + QStringLiteral("/.logs")).absoluteFilePath())));
    }

    void everyCommandIsEnabledButSavingReports()
    {
        // (Three commands have rules of their own: the manual height screen's only while the
        // height is entered by hand, the preload screens' only with something preloaded.)
        const QList<int> listed = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14,
                                   15, 16, 17, 29, 30, 33, 36, 37, 38, 39, 40, 43, 46, 47,
                                   31, 32, 34, 48, 49, 50, 41, 44, 45};
        for (int id : listed) {
            ICommand* command = m_application->GetCommand(id);
            QVERIFY2(command, qPrintable(QString::number(id)));
            QVERIFY2(command->IsEnabled(), qPrintable(QString::number(id)));
        }
        // Saving waits until the alignment screen has shown for a while.
        ICommand* saveReports = m_application->GetCommand(SaveReports);
        QVERIFY(saveReports);
        QVERIFY(!saveReports->IsEnabled());
        // Identifiers outside the table give null, and a lookup never adds an entry.
        const int registered = m_application->RegisteredCommandCount();
        for (int id : {-1, 9, 24, 25, 52, 1000})
            QVERIFY(m_application->GetCommand(id) == nullptr);
        QCOMPARE(m_application->RegisteredCommandCount(), registered);
    }

    void startsOnTheMainMenuWithTheStorageFree()
    {
        QCOMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);
        QVERIFY(m_application->Views()->Window()->isVisible());
        QVERIFY(!m_application->GetPathManager()->IsStorageLocked());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<PlaceholderWindow*>(window));
        // Half brightness: 135 of the driver's 16 to 255.
        QFile backlight(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl/brightness")));
        QVERIFY(backlight.open(QIODevice::ReadOnly));
        QCOMPARE(backlight.readAll().trimmed(), QByteArray("135"));
    }

    // The GNSS model feeds the measured orientation: the heading directly, tilt and roll
    // through the accelerometer model.
    void theMeasuredOrientationFollowsTheSensors()
    {
        MutableOrientation* measured = m_application->GetOrientationModel()->GetOrientation();
        QVERIFY(processUntil([measured] { return measured->AzimuthIsValid() && measured->TiltIsValid(); }));
        QCOMPARE(measured->AzimuthInDegrees(), float(qRound(m_receiver.Scenario().Heading())) );
    }

    // The technician's walk through the real screens: main menu, an alignment screen, its
    // target entered on the on-screen keyboards, then Save, which stores a row.
    void theSiteWalkEndsInASavedReport()
    {
        walk(QStringLiteral("AntennaAlignmentButton"),
             {{QStringLiteral("SiteIDTextbox"), QStringLiteral("S1")},
              {QStringLiteral("SectorTextBox"), QStringLiteral("A")},
              {QStringLiteral("AntennaTextBox"), QStringLiteral("2")},
              {QStringLiteral("AzimuthTextbox"), QStringLiteral("120")},
              {QStringLiteral("TiltTextBox"), QStringLiteral("1.5")},
              {QStringLiteral("RollTextBox"), QStringLiteral("0")}},
             QStringLiteral("Site ID: S1"), QStringLiteral("AntennaAlignment"),
             {QStringLiteral("AzimuthTextbox"), QStringLiteral("400")});
    }

    void thePathWalkEndsInASavedReport()
    {
        // The far end some 10 km north-east of the receiver's position.
        walk(QStringLiteral("PointToPointAlignmentButton"),
             {{QStringLiteral("PathIDTextBox"), QStringLiteral("P7")},
              {QStringLiteral("LatitudeTextBox"), QStringLiteral("48.19")},
              {QStringLiteral("LongitudeTextBox"), QStringLiteral("11.6")},
              {QStringLiteral("HeightTextBox"), QStringLiteral("30")},
              {QStringLiteral("MaxPathTextBox"), QStringLiteral("50")}},
             QStringLiteral("P7"), QStringLiteral("PathAlignment"));
    }

    // The technician's walk through a work order: the job list, the job's tests, and one
    // aligned with the job's thresholds; a reload of the jobs while aligning leaves every
    // pointer held valid; leaving the job puts the technician's own settings back.
    void theJobWalkAlignsATaskWithTheJobsSettings()
    {
        IViewManager* views = m_application->GetViewManager();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (views->CurrentScreen() != MainMenu)
            views->ResetScreens();
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);

        INumericSetting* azimuthThreshold = m_application->GetPreferencesModel()->GetAzimuthThresholdSetting();
        azimuthThreshold->SetValue(1.5);
        const QJsonObject test{
            {QStringLiteral("type"), QStringLiteral("AntennaAlign")},
            {QStringLiteral("testPlanIndex"), 0},
            {QStringLiteral("configuration"),
             QJsonObject{{QStringLiteral("siteId"), QStringLiteral("S1")},
                         {QStringLiteral("sector"), QStringLiteral("A")},
                         {QStringLiteral("antenna"), QStringLiteral("1")},
                         {QStringLiteral("azimuthThreshold"), 0.25},
                         {QStringLiteral("target"), QJsonObject{{QStringLiteral("azimuth"), 120.5},
                                                                {QStringLiteral("tilt"), -2},
                                                                {QStringLiteral("roll"), 0.25}}}}}};
        const QJsonObject workOrder{
            {QStringLiteral("jobModifiedOn"), QStringLiteral("2019-03-01T10:00:00Z")},
            {QStringLiteral("workflow"), QJsonObject{{QStringLiteral("workOrderId"), QStringLiteral("WO42")},
                                                     {QStringLiteral("type"), QStringLiteral("mobileJob")},
                                                     {QStringLiteral("date"), QStringLiteral("2019-03-05T08:30:00Z")}}},
            {QStringLiteral("tests"), QJsonArray{test}}};
        QFile jobsFile(m_application->GetPathManager()->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")));
        QVERIFY(jobsFile.open(QIODevice::WriteOnly));
        jobsFile.write(QJsonDocument(QJsonObject{{QStringLiteral("cdm"), QJsonArray{workOrder}}}).toJson());
        jobsFile.close();
        IJobManager* jobs = m_application->GetJobManager();
        jobs->ReloadJobs();
        QCOMPARE(jobs->Jobs()->size(), 1);
        QVERIFY(jobs->Jobs()->first()->Valid());

        auto* jobManagerButton = shown<QPushButton>(QStringLiteral("JobManagerButton"));
        QVERIFY(jobManagerButton);
        QTest::mouseClick(jobManagerButton, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        auto* jobList = shown<QListWidget>(QStringLiteral("AntennaListView"));
        QVERIFY(jobList);
        QTRY_COMPARE(jobList->count(), 1);
        QTest::mouseClick(jobList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          jobList->visualItemRect(jobList->item(0)).center());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("SetupJobButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), TaskManager);
        QCOMPARE(m_application->Views()->History(), QVector<TarvellScreen>({MainMenu, JobManager, TaskManager}));

        auto* taskList = shown<QListWidget>(QStringLiteral("TaskList"));
        QVERIFY(taskList);
        QTRY_COMPARE(taskList->count(), 1);
        QTest::mouseClick(taskList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          taskList->visualItemRect(taskList->item(0)).center());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AlignButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        QCOMPARE(views->CurrentScreenTitle(), QStringLiteral("Antenna Alignment - S1 (WO42)"));
        QVERIFY(m_application->GetAlignerModel()->IsJobMode());
        QCOMPARE(azimuthThreshold->GetValue(), 0.25);
        QTRY_COMPARE(shown<QLabel>(QStringLiteral("BackLabel"))->text(), QStringLiteral("Exit Job"));
        QCOMPARE(shown<QLabel>(QStringLiteral("JobLabel"))->text(), QStringLiteral("Task Manager"));

        // The jobs read again while the task is aligned release the task the aligner was
        // handed: it keeps its own copy of the target, and the task list paints the job
        // read again.
        jobs->ReloadJobs();
        for (int tick = 0; tick < 3; ++tick)
            window->ForceUpdateAnimationTimer();
        QVERIFY(!taskList->grab().isNull());
        QCOMPARE(views->CurrentScreenTitle(), QStringLiteral("Antenna Alignment - S1 (WO42)"));
        ISiteInformation* target = m_application->GetAlignerModel()->GetSiteInformation();
        QVERIFY(target);
        QCOMPARE(target->SiteIdentifier() + target->SectorIdentifier() + target->AntennaPosition(),
                 QStringLiteral("S1A1"));
        QCOMPARE(target->TargetOrientation()->AzimuthInDegrees(), 120.5f);

        // Exit Job asks first; accepting it ends the job.
        auto* alignment = window->findChild<AlignmentScreen*>();
        QVERIFY(alignment);
        const QRect backPlace = alignment->findChild<QPushButton*>(QStringLiteral("backButton"))->geometry();
        QPushButton* exitJob = nullptr;
        for (QPushButton* button : alignment->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->objectName().isEmpty() && button->geometry() == backPlace)
                exitJob = button;
        }
        QVERIFY(exitJob);
        QTest::mouseClick(exitJob, Qt::LeftButton);
        ChoicePromptView* prompt = nullptr;
        QTRY_VERIFY((prompt = shown<ChoicePromptView>()) != nullptr);
        QTest::mouseClick(prompt->GetAcceptButton(), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QVERIFY(!m_application->GetAlignerModel()->IsJobMode());
        QCOMPARE(azimuthThreshold->GetValue(), 1.5);
    }

    void theTickRunsWhileSubscribed()
    {
        TickCounter counter;
        m_application->SubscribeForAnimationTimerTicks(&counter);
        QVERIFY(processUntil([&counter] { return counter.periods.size() >= 2; }, 3000));
        m_application->UnSubscribeFromAnimationTimerTicks(&counter);
        const int ticks = counter.periods.size();
        QCOMPARE(counter.periods.first(), 200u);
        processUntil([] { return false; }, 500);
        QCOMPARE(counter.periods.size(), ticks);
    }

    // The one-time notice that the ITALGEO geoid is replaced by EGM96 comes from the
    // conversion library; while the application lives it lands in the application log.
    void coordinateConversionNoticesReachTheLog()
    {
        DebugCapture capture;
        MSP::CCS::CoordinateConversionLog::write(QStringLiteral("geoid notice"));
        QCOMPARE(capture.Count(QStringLiteral("Appending to log: geoid notice")), 1);
    }

    // What the technician set is there at the next start, and a job's settings in force
    // at shutdown never replace the technician's own.
    void preferencesSurviveARestart()
    {
        {
            TarvellApplication first;
            IPreferencesModel* preferences = first.GetPreferencesModel();
            preferences->GetAzimuthThresholdSetting()->SetValue(0.75);
            AlignmentSettings job;
            job.AzimuthThreshold()->SetValue(3.0);
            preferences->ApplyAlignmentSettings(&job);
            QCOMPARE(preferences->GetAzimuthThresholdSetting()->GetValue(), 3.0);
            first.ShutdownApplication();
            QVERIFY(first.IsShutDown());
            QVERIFY(first.GetPreferencesModel() == nullptr);
        }
        TarvellApplication next;
        QCOMPARE(next.GetPreferencesModel()->GetAzimuthThresholdSetting()->GetValue(), 0.75);
        next.ShutdownApplication();
    }

    // Closing the main window shuts down once, from the event loop: the window belongs
    // to the view manager that the shutdown deletes.
    void closingTheWindowShutsDownOnce()
    {
        InspectedApplication application;
        application.GetViewManager()->Show();
        MainWindow* window = application.Views()->Window();
        window->close();
        window->close();
        QVERIFY(!application.IsShutDown());
        QVERIFY(processUntil([&application] { return application.IsShutDown(); }));
        QVERIFY(application.GetViewManager() == nullptr);
        QVERIFY(application.GetGpsModel() == nullptr);
        QVERIFY(application.GetLogManager() != nullptr);
        QVERIFY(application.GetHeight() != nullptr);
        QVERIFY(application.GetCommand(GoBackToPreviousScreen) != nullptr);
        processUntil([] { return false; }, 200);
    }

    // The buzzer driver watches every press until the process ends; a press after the
    // shutdown must not reach the deleted preferences.
    void aPressAfterTheShutdownLeavesThePreferencesAlone()
    {
        TarvellApplication application;
        auto* buzzer = dynamic_cast<QObject*>(application.GetBuzzerDriver());
        QVERIFY(buzzer);
        application.ShutdownApplication();
        QWidget widget;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!buzzer->eventFilter(&widget, &press));
    }

    void anInterruptShutsDownOnceOnTheGuiThread()
    {
        TarvellApplication application;
        InterruptHandler interrupts(&application);
        QVERIFY(interrupts.IsInstalled());
        std::raise(SIGINT);
        // The handler only wakes the event loop.
        QVERIFY(!application.IsShutDown());
        QVERIFY(processUntil([&application] { return application.IsShutDown(); }));
        std::raise(SIGINT);
        processUntil([] { return false; }, 200);
        QVERIFY(application.GetPreferencesModel() == nullptr);
    }

    void startsWithTheReceiverRefusing()
    {
        pointTheReceiverAt(FreeLoopbackPort());  // nothing listens there
        QElapsedTimer clock;
        clock.start();
        InspectedApplication application;
        application.GetViewManager()->Show();
        qInfo("start-up to the main menu with the receiver refusing: %lld ms", clock.elapsed());
        pointTheReceiverAt(m_receiver.Port());
        QCOMPARE(application.GetViewManager()->CurrentScreen(), MainMenu);
        application.ShutdownApplication();
    }

    // The program itself: an interrupt prints its line, the preferences are saved and
    // the process ends with the event loop's code, the sanitizers quiet.
    void theProgramEndsOnAnInterrupt()
    {
        QFile::remove(mainDatabaseFile());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + TestPaths::LeakSuppressions());
        environment.insert(QStringLiteral("TARVELL_RECEIVER_ADDRESS"),
                           QStringLiteral("127.0.0.1:%1").arg(m_receiver.Port()));
        program.setProcessEnvironment(environment);
        program.start(TestPaths::Program(), QStringList());
        QVERIFY(program.waitForStarted());
        // The interrupt handler is in place once the event loop runs; the first sign of
        // that on a development host is the power model's half-second check of the power
        // button, which has no pin to read here.
        QByteArray errors;
        QVERIFY(processUntil(
            [&] {
                program.waitForReadyRead(100);
                errors += program.readAllStandardError();
                return errors.contains("power button pin");
            },
            60000));
        QVERIFY(QFile::exists(mainDatabaseFile()));
        ::kill(pid_t(program.processId()), SIGINT);
        QVERIFY(program.waitForFinished(30000));
        const QByteArray output = program.readAllStandardOutput();
        QVERIFY2(output.contains("\nquit the application (user request signal = 2).\n"), output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        errors += program.readAllStandardError();
        QVERIFY2(program.exitCode() == 0, errors.right(3000).constData());
    }

private:
    // Touches the field, which brings up its keyboard, clears it with Backspace and types
    // the text on the keyboard's keys (Shift before a capital).
    void typeOnTheKeyboard(const QString& fieldName, const QString& text)
    {
        EndToEnd::typeOnTheKeyboard(m_application->Views(), shown<QLineEdit>(fieldName), fieldName, text);
    }

    // A refused entry, when given, is typed first: it must turn its field reddish with the
    // keypad still up (the window is saved as a picture for review), and the entries then
    // overwrite it.
    void walk(const QString& menuButton, const QList<QPair<QString, QString>>& entries,
              const QString& shownTarget, const QString& table, const QPair<QString, QString>& refused = {})
    {
        IViewManager* views = m_application->GetViewManager();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (views->CurrentScreen() != MainMenu)
            views->ResetScreens();
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        const int rowsBefore = countRows(table);
        QVERIFY(rowsBefore >= 0);

        auto* button = shown<QPushButton>(menuButton);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);

        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QTRY_VERIFY(views->CurrentScreen() != Alignment);
        if (!refused.first.isEmpty()) {
            typeOnTheKeyboard(refused.first, refused.second);
            auto* field = shown<QLineEdit>(refused.first);
            QVERIFY(field);
            QCOMPARE(field->styleSheet(), QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
            QVERIFY(m_application->Views()->VisibleKeyboard());
            const QString folder = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
            QDir().mkpath(folder);
            window->grab().save(QDir(folder).filePath(QStringLiteral("tst_tarvellapplication-entry-refused-") +
                                                      refused.first + QStringLiteral(".png")));
        }
        for (const auto& entry : entries) {
            typeOnTheKeyboard(entry.first, entry.second);
            if (QTest::currentTestFailed())
                return;
        }
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(accept);
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTRY_VERIFY2(panel->InformationText().contains(shownTarget), qPrintable(panel->InformationText()));

        // Save comes on once the screen has shown for a while with a fix and an attitude.
        SavePopupView* result = nullptr;
        EndToEnd::tapSaveAndSeeReportSaved(&result);
        QVERIFY(result);
        QCOMPARE(countRows(table), rowsBefore + 1);
    }

    ReceiverSimulator m_receiver;
    std::unique_ptr<InspectedApplication> m_application;
};

TARVELL_GUI_TEST_MAIN(TestTarvellApplication)
#include "tst_tarvellapplication.moc"
