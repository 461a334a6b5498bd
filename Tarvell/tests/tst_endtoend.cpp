// A technician's day with the whole instrument: the real application object with all its
// sub-models, the receiver simulator on loopback for the heading, the simulated
// accelerometer for tilt and roll, and the REST server on a loopback port. The screens
// are driven only by taps on their widgets; what is checked is what the technician sees
// and the files and replies that leave the instrument, each opened with a tool of its own.

#include "AlignmentScreen.h"
#include "AzimuthIndicatorView.h"
#include "DevicePath.h"
#include "HttpTestClient.h"
#include "I2cEffect.h"
#include "IBooleanSetting.h"
#include "IPreferencesModel.h"
#include "IRestServerModel.h"
#include "ICommand.h"
#include "MainWindow.h"
#include "OnScreenKeyboard.h"
#include "ReceiverSimulator.h"
#include "RollIndicatorView.h"
#include "SavePopupView.h"
#include "SimulatedI2cBus.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "ShownWidgets.h"
#include "TarvellTest.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace
{
const QColor OnTarget(0, 255, 0);

class EndToEndApplication : public TarvellApplication
{
public:
    ViewManager* Views() { return dynamic_cast<ViewManager*>(GetViewManager()); }
};

struct ToolRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a tool of the back office to its end (bounded), with the input given on stdin.
ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    ToolRun run;
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000))
        return run;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    return run;
}

QString mainDatabaseFile()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"));
}

QString sqlite(const QString& statement)
{
    const ToolRun run = runTool(QStringLiteral("sqlite3"), {mainDatabaseFile(), statement});
    return run.exitCode == 0 ? QString::fromUtf8(run.output).trimmed() : QStringLiteral("sqlite3 failed: ") + run.errors;
}

// Python's own csv reader on the file: the number of records and the fields of each,
// joined by tabs, one record a line.
QStringList csvRecords(const QByteArray& bytes)
{
    const ToolRun run = runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, io, sys\n"
                        "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                        "for record in csv.reader(io.StringIO(text, newline='')):\n"
                        "    print('\\t'.join(record))\n")},
        bytes);
    if (run.exitCode != 0)
        return {QStringLiteral("python3 csv failed: ") + run.errors};
    return QString::fromUtf8(run.output).split(QLatin1Char('\n'), QString::SkipEmptyParts);
}

// Python's json module must take the document as it stands.
bool pythonReadsJson(const QByteArray& bytes)
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QStringLiteral("import json, sys; json.loads(sys.stdin.buffer.read())")},
                   bytes)
               .exitCode == 0;
}
}

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Off target at first: the heading 20 degrees away, the instrument tipped.
        m_receiver.SetScenario(ReceiverScenario().WithHeading(100.0));
        QVERIFY(m_receiver.Start());
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(m_receiver.Port()));
        m_restPort = FreeLoopbackPort();
        QVERIFY(m_restPort != 0);
        qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(m_restPort));
        m_accelerometer = dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get());
        QVERIFY(m_accelerometer);
        m_accelerometer->SetAngles(4.0, -6.0);
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));

        m_clock.start();
        m_application = std::make_unique<EndToEndApplication>();
        // The instrument left the factory with its accelerometer calibrated.
        m_application->GetPreferencesModel()->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        m_application->GetViewManager()->Show();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);
        qInfo("start-up to the main menu: %lld ms", m_clock.restart());
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
        qunsetenv("TARVELL_REST_LISTEN");
    }

    // Main menu, Antenna Alignment, the site typed on the keyboards; the display turns
    // green when the instrument reaches the target, and Save stores the measurement.
    // A second measurement of the same antenna carries a note.
    void aSiteIsAlignedAndSavedTwice()
    {
        IViewManager* views = m_application->GetViewManager();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);

        openTheEntry();
        for (const auto& entry : QList<QPair<QString, QString>>{{QStringLiteral("SiteIDTextbox"), QStringLiteral("E2E")},
                                                               {QStringLiteral("SectorTextBox"), QStringLiteral("B")},
                                                               {QStringLiteral("AntennaTextBox"), QStringLiteral("3")},
                                                               {QStringLiteral("AzimuthTextbox"), QStringLiteral("120")},
                                                               {QStringLiteral("TiltTextBox"), QStringLiteral("1.5")},
                                                               {QStringLiteral("RollTextBox"), QStringLiteral("0")}}) {
            typeOnTheKeyboard(shown<QLineEdit>(entry.first), entry.first, entry.second);
            if (QTest::currentTestFailed())
                return;
        }
        acceptTheEntry(QStringLiteral("Site ID: E2E\nSector: B\nAntenna: 3"));

        // Off the target nothing shows green.
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* roll = shown<RollIndicatorView>();
        QVERIFY(azimuth && tilt && roll);
        QTRY_VERIFY_WITH_TIMEOUT(azimuth->ValueText().startsWith(QLatin1String("100")), 10000);
        QVERIFY(azimuth->ValueColour() != OnTarget);
        QVERIFY(tilt->ValueColour() != OnTarget);

        // The instrument turned and levelled onto the target.
        m_receiver.SetScenario(m_receiver.Scenario().WithHeading(120.0));
        m_accelerometer->SetAngles(0.0, 1.5);
        auto display = [azimuth, tilt, roll] {
            QString text;
            for (OrientationView* view : {static_cast<OrientationView*>(azimuth), static_cast<OrientationView*>(tilt),
                                          static_cast<OrientationView*>(roll)})
                text += view->ValueText() + QLatin1Char(' ') + view->ValueColour().name() + QLatin1Char(' ');
            return text;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget &&
                                      roll->ValueColour() == OnTarget,
                                  qPrintable(display()), 10000);
        QVERIFY2(azimuth->ValueText().startsWith(QLatin1String("120")), qPrintable(azimuth->ValueText()));
        QVERIFY2(tilt->ValueText().startsWith(QLatin1String("1.5")), qPrintable(tilt->ValueText()));
        // The aligned screen as a picture, for review.
        const QString pictures = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
        QDir().mkpath(pictures);
        m_application->Views()->Window()->grab().save(QDir(pictures).filePath(QStringLiteral("tst_endtoend-aligned.png")));
        saveAndSeeItStored();

        // Moved off the target again, the heading no longer shows green.
        m_receiver.SetScenario(m_receiver.Scenario().WithHeading(125.0));
        QTRY_VERIFY2_WITH_TIMEOUT(azimuth->ValueColour() != OnTarget, qPrintable(display()), 10000);
        m_receiver.SetScenario(m_receiver.Scenario().WithHeading(120.0));
        qInfo("first site save: %lld ms", m_clock.restart());

        // The same antenna again, now with a note.
        openTheEntry();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("NoteButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Note);
        auto* note = shown<QTextEdit>(QStringLiteral("NoteTextBox"));
        QVERIFY(note);
        typeOnTheKeyboard(note, QStringLiteral("NoteTextBox"), QStringLiteral("Clamped"));
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AcceptButton")), Qt::LeftButton);
        QTRY_VERIFY(views->CurrentScreen() != Note);
        acceptTheEntry(QStringLiteral("Site ID: E2E"));
        QCOMPARE(shown<AzimuthIndicatorView>(), azimuth);
        QTRY_VERIFY2_WITH_TIMEOUT(azimuth->ValueText().startsWith(QLatin1String("120")) &&
                                      azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget &&
                                      roll->ValueColour() == OnTarget,
                                  qPrintable(display()), 10000);
        saveAndSeeItStored();
        qInfo("second site save: %lld ms", m_clock.restart());
    }

    // The back office switches on the hotspot and fetches what is waiting: each report
    // whole, with its metadata, then marks it synced.
    void theBackOfficeFetchesTheSiteReports()
    {
        ICommand* hotspot = m_application->GetCommand(StartWifiHotspot);
        QVERIFY(hotspot && hotspot->IsEnabled());
        hotspot->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(m_application->GetRestServerModel()->Running(), 15000);

        const HttpReply pending = get("/api/syncfiles/v1/pendingfiles");
        QCOMPARE(pending.status, 200);
        QVERIFY(pythonReadsJson(pending.body));
        const QJsonArray documents = QJsonDocument::fromJson(pending.body).array();
        QMap<QString, QString> pendingFiles;
        for (const QJsonValue& document : documents)
            pendingFiles.insert(document.toObject().value(QLatin1String("name")).toString(),
                                document.toObject().value(QLatin1String("fileUri")).toString());
        QVERIFY2(pendingFiles.contains(QStringLiteral("E2E-A-Report.pdf")), pending.body.constData());
        QVERIFY2(pendingFiles.contains(QStringLiteral("E2E-A-Report.csv")), pending.body.constData());

        QMap<QString, QByteArray> downloaded;
        for (const QString& name : {QStringLiteral("E2E-A-Report.pdf"), QStringLiteral("E2E-A-Report.csv")}) {
            const QByteArray uri = pendingFiles.value(name).toUtf8();
            const HttpReply file = get("/api/syncfiles/v1/userfiles" + uri);
            QCOMPARE(file.status, 200);
            QVERIFY(!file.body.isEmpty());
            downloaded.insert(name, file.body);

            const HttpReply metadata = get("/api/syncfiles/v1/metadata" + uri);
            QCOMPARE(metadata.status, 200);
            QVERIFY2(pythonReadsJson(metadata.body), metadata.body.constData());
            const QJsonObject fields = QJsonDocument::fromJson(metadata.body).object();
            QCOMPARE(fields.value(QLatin1String("name")).toString(), name);
            QCOMPARE(fields.value(QLatin1String("type")).toString(), QStringLiteral("TESTDATA.AntennaAlign"));
            QCOMPARE(fields.value(QLatin1String("fileSize")).toDouble(), double(file.body.size()));
        }

        // Every CDM document waiting is JSON that Python reads, and its metadata says so.
        int cdmDocuments = 0;
        for (const QString& name : pendingFiles.keys()) {
            if (!name.endsWith(QLatin1String(".json")))
                continue;
            const QByteArray uri = pendingFiles.value(name).toUtf8();
            const HttpReply document = get("/api/syncfiles/v1/userfiles" + uri);
            QCOMPARE(document.status, 200);
            QVERIFY2(pythonReadsJson(document.body), qPrintable(name));
            const HttpReply metadata = get("/api/syncfiles/v1/metadata" + uri);
            QVERIFY2(pythonReadsJson(metadata.body), metadata.body.constData());
            QCOMPARE(QJsonDocument::fromJson(metadata.body).object().value(QLatin1String("cdm")).toBool(), true);
            ++cdmDocuments;
        }
        QVERIFY2(cdmDocuments >= 1, qPrintable(pendingFiles.keys().join(QLatin1Char(' '))));

        // The PDF opens in qpdf, and its pages show the site and the measured values.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString pdf = work.filePath(QStringLiteral("report.pdf"));
        {
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(downloaded.value(QStringLiteral("E2E-A-Report.pdf")));
        }
        const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.exitCode == 0, check.output + check.errors);
        const ToolRun text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        const QString pages = QString::fromUtf8(text.output);
        QVERIFY2(pages.contains(QStringLiteral("E2E")), qPrintable(pages));
        // Each measurement's row: sector, antenna, the target, then what was measured.
        const QRegularExpression row(QStringLiteral("\\bB +3 +120 +1\\.5 +0 +120 +1\\.5 +0 "));
        QVERIFY2(pages.count(row) == 2, qPrintable(pages));
        QVERIFY2(pages.contains(QStringLiteral("Clamped")), qPrintable(pages));

        // The CSV: a header, then one record for each of the two measurements, the second
        // with its note.
        const QStringList records = csvRecords(downloaded.value(QStringLiteral("E2E-A-Report.csv")));
        QVERIFY2(records.size() == 3, qPrintable(records.join(QLatin1Char('\n'))));
        const QStringList header = records.at(0).split(QLatin1Char('\t'));
        QCOMPARE(header.first(), QStringLiteral("Sector"));
        QCOMPARE(header.last(), QStringLiteral("Notes"));
        for (int record = 1; record <= 2; ++record) {
            const QStringList fields = records.at(record).split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), header.size());
            QCOMPARE(fields.mid(0, 8), QStringList({"B", "3", "120", "1.5", "0", "120", "1.5", "0"}));
            QCOMPARE(fields.last(), record == 2 ? QStringLiteral("Clamped") : QString());
        }

        // Marked synced, they leave the pending list and stay in the full one.
        for (const QString& name : pendingFiles.keys()) {
            if (!name.startsWith(QLatin1String("E2E-A-Report.")))
                continue;
            const HttpReply marked = send("PUT", "/api/syncfiles/v1/userfiles" + pendingFiles.value(name).toUtf8());
            QCOMPARE(marked.status, 200);
            QVERIFY(pythonReadsJson(marked.body));
        }
        const HttpReply after = get("/api/syncfiles/v1/pendingfiles");
        QVERIFY(pythonReadsJson(after.body));
        QVERIFY2(!after.body.contains("E2E-A-Report.pdf") && !after.body.contains("E2E-A-Report.csv"),
                 after.body.constData());
        QVERIFY(get("/api/syncfiles/v1/pendingfiles/all").body.contains("E2E-A-Report.pdf"));
        qInfo("REST fetch of the site's reports: %lld ms", m_clock.restart());
    }

    // The database the measurements went into is whole and holds exactly them.
    void theDatabaseIsWhole()
    {
        QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
        QCOMPARE(sqlite(QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment;")), QStringLiteral("2"));
    }

private:
    // Touching the site panel of the alignment screen opens its entry screen.
    void openTheEntry()
    {
        IViewManager* views = m_application->GetViewManager();
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QTRY_VERIFY(views->CurrentScreen() != Alignment);
    }

    void acceptTheEntry(const QString& shownTarget)
    {
        IViewManager* views = m_application->GetViewManager();
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(accept);
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTRY_VERIFY2(panel->InformationText().contains(shownTarget), qPrintable(panel->InformationText()));
    }

    // Save comes on once the screen has shown for a while with a fix and an attitude; the
    // popup says "Report Saved" and the database holds one more row.
    void saveAndSeeItStored()
    {
        const int rows = sqlite(QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment;")).toInt() + 1;
        auto* save = shown<QPushButton>(QStringLiteral("SaveButton"));
        QVERIFY(save);
        QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 10000);
        QTest::mouseClick(save, Qt::LeftButton);
        SavePopupView* result = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((result = shown<SavePopupView>()) != nullptr, 10000);
        SavePopupView saved(nullptr);
        saved.resize(result->size());
        saved.SetResult(true);
        QCOMPARE(rendered(result), rendered(&saved));
        QCOMPARE(sqlite(QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment;")), QString::number(rows));
        // The popup goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);
    }

    // Touches the field, which brings up its keyboard, clears it with Backspace and types
    // the text on the keyboard's keys (Shift before a capital).
    void typeOnTheKeyboard(QWidget* field, const QString& fieldName, const QString& text)
    {
        QVERIFY2(field, qPrintable(fieldName));
        auto current = [field] {
            if (auto* line = qobject_cast<QLineEdit*>(field))
                return line->text();
            return qobject_cast<QTextEdit*>(field)->toPlainText();
        };
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY2(field->hasFocus() && m_application->Views()->VisibleKeyboard(), qPrintable(fieldName));
        auto* keyboard = dynamic_cast<OnScreenKeyboard*>(m_application->Views()->VisibleKeyboard());
        QVERIFY(keyboard);
        auto press = [keyboard](const QString& label) {
            QPushButton* key = keyboard->Key(label);
            if (key)
                QTest::mouseClick(key, Qt::LeftButton);
            return key != nullptr;
        };
        // The tap may land inside an earlier entry: start from its end.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->end(false);
        else
            qobject_cast<QTextEdit*>(field)->moveCursor(QTextCursor::End);
        for (int left = current().size(); left > 0; --left)
            QVERIFY(press(QStringLiteral("Backspace")));
        for (QChar character : text) {
            if (character.isUpper())
                QVERIFY(press(QStringLiteral("Shift")));
            QVERIFY2(press(QString(character.toLower())), qPrintable(QString(character)));
        }
        QCOMPARE(current(), text);
    }

    HttpReply send(const QByteArray& method, const QByteArray& path)
    {
        const quint16 port = m_restPort;
        const QByteArray request = HttpTestClient::Request(method, path, QByteArray());
        return WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000); });
    }

    HttpReply get(const QByteArray& path)
    {
        const quint16 port = m_restPort;
        return WhileServing<HttpReply>([port, path] { return HttpTestClient::Get(port, path); });
    }

    ReceiverSimulator m_receiver;
    SimulatedI2cBus* m_accelerometer = nullptr;
    quint16 m_restPort = 0;
    QElapsedTimer m_clock;
    std::unique_ptr<EndToEndApplication> m_application;
};

TARVELL_GUI_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
