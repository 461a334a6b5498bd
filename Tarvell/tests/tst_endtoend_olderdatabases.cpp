// An instrument that comes back with a database written by older firmware: the whole
// application starts on a file of each older schema, holding measurements, upgrades it,
// shows its reports in the report browser and stores a new measurement beside the old
// ones. The screens are driven only by taps on their widgets; what is checked is what the
// technician sees and the files that leave the instrument, each opened with a tool of
// its own.

#include "AzimuthIndicatorView.h"
#include "DevicePath.h"
#include "EndToEndDriver.h"
#include "I2cEffect.h"
#include "IBooleanSetting.h"
#include "IPreferencesModel.h"
#include "MainWindow.h"
#include "OlderSchemaFixture.h"
#include "ReceiverSimulator.h"
#include "RollIndicatorView.h"
#include "ShownWidgets.h"
#include "SimulatedI2cBus.h"
#include "SitePathInformationView.h"
#include "SiteReportTableView.h"
#include "TarvellApplication.h"
#include "TarvellTest.h"
#include "TestRoot.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace EndToEnd;

namespace
{
const QColor OnTarget(0, 255, 0);

QStringList rows(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

void tapRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

// The one file under the folder (and its subfolders) with that name.
QString findFile(const QString& folder, const QString& name)
{
    QStringList found;
    QDirIterator files(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    return found.size() == 1 ? found.first() : QString();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored antenna measurements, each with its site, sector, antenna, time and measured
// angles, and the path measurements: the rows an upgrade must carry over untouched.
const QString StoredMeasurements = QStringLiteral(
    "SELECT a.AntennaAlignmentKey, a.SiteKey, a.SectorName, a.AntennaPosition, a.LinuxTimeUTC, "
    "o.AzimuthDegrees, o.TiltDegrees, o.RollDegrees FROM AntennaAlignment a "
    "JOIN Orientation o ON o.OrientationKey = a.MeasuredOrientationKey ORDER BY 1; "
    "SELECT p.PathAlignmentKey, p.PathKey, p.LinuxTimeUTC FROM PathAlignment p ORDER BY 1;");
}

class TestEndToEndOlderDatabases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The test executable runs each case in a child of its own (below), a few at a
        // time: the application lives once per process, as on the instrument, and most of
        // a start is spent waiting on the receiver, which the cases can do side by side.
        if (!InCase())
            return;
        QVERIFY(m_receiver.Start());
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(m_receiver.Port()));
        m_accelerometer = dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get());
        QVERIFY(m_accelerometer);
    }

    void cleanupTestCase()
    {
        for (QProcess* child : qAsConst(m_cases)) {
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                child->waitForFinished(5000);
            }
        }
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
    }

    // The instrument's database of an older schema, with antenna measurements at two sites
    // and one path measurement, and no report file beside it: the start upgrades it in
    // place, the report browser shows what the database holds, and a new measurement at
    // the site whose target the file remembered goes into it and into that site's reports
    // with the old ones.
    void anOlderDatabaseIsUpgradedShownAndExtended_data()
    {
        // What each file's stored preferences make of the new measurement: the tilt
        // indicator is switched off from version 2 on, the tilt shown inverted from
        // version 3 on, roll given with two decimals from version 5 on; notes are kept
        // from version 4 on.
        QTest::addColumn<unsigned>("version");
        QTest::addColumn<bool>("tiltShown");
        // Target tilt and roll, measured tilt and roll.
        QTest::addColumn<QStringList>("newAngles");
        QTest::addColumn<QString>("note");
        const QStringList plain{"1.5", "1", "1.5", "1"};
        const QStringList inverted{"**-1.5", "1", "**-1.5", "1"};
        const QStringList finer{"**-1.5", "0.50", "**-1.5", "0.52"};
        const QString note = QStringLiteral("Ösen geprüft");
        QTest::newRow("version 1") << 1u << true << plain << QString();
        QTest::newRow("version 2") << 2u << false << plain << QString();
        QTest::newRow("version 3") << 3u << false << inverted << QString();
        QTest::newRow("version 4") << 4u << false << inverted << note;
        QTest::newRow("version 5") << 5u << false << finer << note;
        QTest::newRow("version 6") << 6u << false << finer << note;
    }

    void anOlderDatabaseIsUpgradedShownAndExtended()
    {
        QFETCH(unsigned, version);
        if (!InCase()) {
            SeeCasePass(version);
            return;
        }
        QFETCH(bool, tiltShown);
        QFETCH(QStringList, newAngles);
        QFETCH(QString, note);
        QElapsedTimer clock;
        clock.start();

        // A root of its own: the older file where the instrument keeps its database.
        TestRoot root;
        QVERIFY(root.IsValid());
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        QVERIFY(QDir().mkpath(QFileInfo(mainDatabaseFile()).absolutePath()));
        QVERIFY(OlderSchema::Build(mainDatabaseFile(), version));
        const QString stored = sqlite(StoredMeasurements);
        QVERIFY2(stored.count(QLatin1Char('\n')) == 4, qPrintable(stored));

        // The instrument stands on the target the file remembers (azimuth 123.25, tilt
        // 1.5, roll 0.5; it shows the accelerometer's roll the other way round), so that
        // its heading has settled there by the time the alignment screen shows.
        m_receiver.SetScenario(ReceiverScenario().WithHeading(123.25));
        m_accelerometer->SetAngles(-0.5, 1.5);

        auto application = std::make_unique<EndToEndApplication>();
        // The instrument left the factory with its accelerometer calibrated.
        application->GetPreferencesModel()->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        IViewManager* views = application->GetViewManager();
        views->Show();
        MainWindow* window = application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        qInfo("start-up with the upgrade to the main menu: %lld ms", clock.restart());

        // The file now carries the newest schema, is whole, and holds every old row.
        QCOMPARE(sqlite(QStringLiteral("SELECT VersionNumber FROM Version;")), QStringLiteral("7"));
        QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(sqlite(QStringLiteral("PRAGMA foreign_key_check;")), QString());
        QCOMPARE(sqlite(StoredMeasurements), stored);

        // Reports: the two sites and the path of the old file, the latest measured first;
        // the site stored in Latin-1 by earlier firmware reads as it was typed.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("ViewReportsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        auto* sites = shown<QListWidget>(QStringLiteral("IDListView"));
        QVERIFY(sites);
        QTRY_COMPARE(rows(sites), QStringList({QStringLiteral("Montréal"), QStringLiteral("North Ridge")}));
        const QString pictures = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
        QDir().mkpath(pictures);
        window->grab().save(
            QDir(pictures).filePath(QStringLiteral("tst_endtoend_olderdatabases-reports-v%1.png").arg(version)));

        // The path's report is on the Microwave tab: its one measurement with the target
        // and measured azimuths (starred: taken with an azimuth offset).
        auto* tabs = shown<QTabWidget>(QStringLiteral("AlignmentModeTabs"));
        QVERIFY(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
        auto* paths = shown<QListWidget>(QStringLiteral("PathListView"));
        QVERIFY(paths);
        QTRY_COMPARE(rows(paths), QStringList{QStringLiteral("P-100")});
        tapRow(paths, 0);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("OpenReportButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportTable);
        QTRY_COMPARE(shown<QLabel>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("P-100 (1 of 1)"));
        auto* pathTable = shown<SiteReportTableView>();
        QVERIFY(pathTable);
        QCOMPARE(pathTable->CellText(1, 3), QStringLiteral("271.5"));
        QCOMPARE(pathTable->CellText(1, 5), QStringLiteral("*269.25"));
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(0).center());
        QTRY_VERIFY(sites->isVisible());

        // The site's report opens on its first measurement (sector A) with the values the
        // old file holds; there is no screenshot of it.
        tapRow(sites, 1);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("OpenReportButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportTable);
        auto* title = shown<QLabel>(QStringLiteral("TitleLabel"));
        auto* table = shown<SiteReportTableView>();
        QVERIFY(title && table);
        QTRY_VERIFY2(title->text().startsWith(QLatin1String("North Ridge")) &&
                         title->text().endsWith(QLatin1String("(1 of 3)")),
                     qPrintable(title->text()));
        // Antenna, target azimuth, tilt and roll, measured azimuth, tilt and roll, at the
        // precisions the screen gives them.
        QStringList shownValues;
        for (int column = 0; column < 7; ++column)
            shownValues.append(table->CellText(1, column));
        QCOMPARE(shownValues, QStringList({"1", "240", "1.0", "-1", "239.5", "1.3", "0"}));
        QCOMPARE(table->CellText(3, 6), QStringLiteral("---"));
        // Sectors b and c follow.
        QTest::mousePress(shown<QPushButton>(QStringLiteral("RightButton")), Qt::LeftButton);
        QTRY_VERIFY2(title->text() == QStringLiteral("North Ridge, b, 1 (2 of 3)"), qPrintable(title->text()));
        QCOMPARE(table->CellText(1, 1), QStringLiteral("120.5"));
        qInfo("reports shown: %lld ms", clock.restart());

        // Back to the main menu and on to Antenna Alignment: the target the technician
        // last entered comes back from the old file.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTRY_VERIFY2(panel->InformationText().contains(QStringLiteral("Site ID: North Ridge\nSector: A\nAntenna: 1")),
                     qPrintable(panel->InformationText()));

        // On that target every indicator the file's preferences show is green.
        QVERIFY(shown<AzimuthIndicatorView>());
        auto display = [] {
            QString text;
            for (OrientationView* view : {static_cast<OrientationView*>(shown<AzimuthIndicatorView>()),
                                          static_cast<OrientationView*>(shown<TiltIndicatorView>()),
                                          static_cast<OrientationView*>(shown<RollIndicatorView>())})
                if (view)
                    text += view->ValueText() + QLatin1Char(' ') + view->ValueColour().name() + QLatin1Char(' ');
            return text;
        };
        auto aligned = [] {
            for (OrientationView* view : {static_cast<OrientationView*>(shown<AzimuthIndicatorView>()),
                                          static_cast<OrientationView*>(shown<TiltIndicatorView>()),
                                          static_cast<OrientationView*>(shown<RollIndicatorView>())})
                if (view && view->ValueColour() != OnTarget)
                    return false;
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(aligned(), qPrintable(display()), 10000);
        QCOMPARE(shown<TiltIndicatorView>() != nullptr, tiltShown);
        qInfo("aligned: %lld ms", clock.restart());
        saveAndSeeItStored();
        if (QTest::currentTestFailed())
            return;
        qInfo("aligned and saved: %lld ms", clock.restart());

        // The old rows stay as they were beside the new one.
        const QString storedNow = sqlite(StoredMeasurements);
        QCOMPARE(storedNow.count(QLatin1Char('\n')), 5);
        QCOMPARE(storedNow.section(QLatin1Char('\n'), 0, 3), stored.section(QLatin1Char('\n'), 0, 3));
        QCOMPARE(storedNow.section(QLatin1Char('\n'), -1), stored.section(QLatin1Char('\n'), -1));
        QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(sqlite(QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment a JOIN Sites s USING (SiteKey) "
                                       "WHERE s.SiteIdentifier = 'North Ridge';")),
                 QStringLiteral("4"));

        // The site's reports, written anew from the database, hold the three old
        // measurements and the new one.
        const QString data = DevicePath::Map(QStringLiteral("/"));
        const QString csv = findFile(data, QStringLiteral("North Ridge-A-Report.csv"));
        QVERIFY2(!csv.isEmpty(), qPrintable(data));
        const QStringList records = csvRecords(contents(csv));
        QVERIFY2(records.size() == 5, qPrintable(records.join(QLatin1Char('\n'))));
        const QStringList header = records.first().split(QLatin1Char('\t'));
        QCOMPARE(header.mid(0, 8), QStringList({"Sector", "Antenna", "Target Azimuth", "Target Tilt (**=Inverted)",
                                                "Target Roll", "Measured Azimuth (*=Offset)",
                                                "Measured Tilt (**=Inverted)", "Measured Roll"}));
        QCOMPARE(header.last(), QStringLiteral("Notes"));
        // Sector, antenna, target azimuth and measured azimuth (starred where the old
        // measurement was taken with an azimuth offset), and the note, of each record in
        // the report's order; the new measurement with the tilt and roll as the file's
        // preferences give them.
        QStringList measurements;
        for (const QString& record : records.mid(1)) {
            const QStringList fields = record.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), header.size());
            measurements.append(QStringList({fields[0], fields[1], fields[2], fields[5], fields.last()}).join(' '));
            if (fields[2] == QLatin1String("123.25"))
                QCOMPARE(QStringList({fields[3], fields[4], fields[6], fields[7]}), newAngles);
        }
        QCOMPARE(measurements, QStringList({"A 1 240 239.5 ", "A 1 123.25 123 ",
                                            QStringLiteral("b 1 120.5 *122.5 ") + note,
                                            QStringLiteral("c 2 10 *9.5 ") + (note.isEmpty() ? "" : "c")}));

        // The PDF opens in qpdf, and its table shows the same four measurements.
        const QString pdf = findFile(data, QStringLiteral("North Ridge-A-Report.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QString pages = pdfText(pdf);
        QVERIFY2(pages.contains(QStringLiteral("Antenna Alignment Report: North Ridge")), qPrintable(pages));
        for (const QString& row : QStringList{"A +1 +240 .* 239\\.5 ", "A +1 +123\\.25 .* 123 ", "b +1 +120\\.5 .* \\*122\\.5 ",
                                   "c +2 +10 .* \\*9\\.5 "}) {
            const QRegularExpression line(QStringLiteral("^ +") + row, QRegularExpression::MultilineOption);
            QVERIFY2(pages.count(line) == 1, qPrintable(row + QLatin1Char('\n') + pages));
        }
        if (!note.isEmpty())
            QVERIFY2(pages.contains(note), qPrintable(pages));
        qInfo("reports checked: %lld ms", clock.restart());
    }

private:
    static constexpr unsigned ConcurrentCases = 3;
    static constexpr unsigned NewestOlderVersion = 6;

    static bool InCase() { return qEnvironmentVariableIsSet("TARVELL_OLDER_DATABASE_CASE"); }

    void StartCase(unsigned version)
    {
        auto* child = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVELL_OLDER_DATABASE_CASE"), QString::number(version));
        child->setProcessEnvironment(environment);
        // What it says goes to a file: a pipe that nobody reads while the parent waits for
        // an earlier case would hold the child up once full.
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->setStandardOutputFile(CaseOutput(version));
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("anOlderDatabaseIsUpgradedShownAndExtended:version %1").arg(version)});
        m_cases.insert(version, child);
    }

    // Starts the case's child, and those of the next cases to run beside it, waits for it
    // and passes on what it said.
    void SeeCasePass(unsigned version)
    {
        for (unsigned next = version; next < version + ConcurrentCases && next <= NewestOlderVersion; ++next) {
            if (!m_cases.contains(next))
                StartCase(next);
        }
        QProcess* child = m_cases.value(version);
        QVERIFY2(child->waitForStarted(10000), qPrintable(child->errorString()));
        const bool finished = child->waitForFinished(150000);
        // Its timings, and on a failure all it said but the debug output.
        QStringList said;
        QFile output(CaseOutput(version));
        QVERIFY(output.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromLocal8Bit(output.readAll()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("QDEBUG")) && !line.contains(QLatin1String("QCssParser")))
                said.append(line);
        }
        const bool passed = finished && child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
        for (const QString& line : qAsConst(said)) {
            if (!passed)
                qInfo().noquote() << line;
            else if (line.startsWith(QLatin1String("QINFO")))
                qInfo().noquote() << line.section(QLatin1String(") "), 1);
        }
        QVERIFY2(finished, "the case did not end in time");
        QVERIFY2(passed, "the case failed");
    }

    QString CaseOutput(unsigned version) const
    {
        return m_caseOutputs.filePath(QStringLiteral("version-%1.txt").arg(version));
    }

    QTemporaryDir m_caseOutputs;
    QMap<unsigned, QProcess*> m_cases;
    ReceiverSimulator m_receiver;
    SimulatedI2cBus* m_accelerometer = nullptr;
};

TARVELL_GUI_TEST_MAIN(TestEndToEndOlderDatabases)
#include "tst_endtoend_olderdatabases.moc"
