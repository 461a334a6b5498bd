// A technician's day with the whole instrument: the real application object with all its
// sub-models, the receiver simulator on loopback for the heading, the simulated
// accelerometer for tilt and roll, and the REST server on a loopback port. The screens
// are driven only by taps on their widgets; what is checked is what the technician sees
// and the files and replies that leave the instrument, each opened with a tool of its own.

#include "AlignmentScreen.h"
#include "AzimuthIndicatorView.h"
#include "ChoicePromptView.h"
#include "DeviceEffects.h"
#include "DevicePath.h"
#include "EndToEndDriver.h"
#include "GpsAlignmentInformationView.h"
#include "HttpTestClient.h"
#include "I2cEffect.h"
#include "IBooleanSetting.h"
#include "IPreferencesModel.h"
#include "IRestServerModel.h"
#include "ICommand.h"
#include "MainWindow.h"
#include "OnScreenKeyboard.h"
#include "PoweroffView.h"
#include "QtJsonReference.h"
#include "ProcessLauncher.h"
#include "ReceiverSimulator.h"
#include "RollIndicatorView.h"
#include "SavePopupView.h"
#include "SimulatedI2cBus.h"
#include "SiteReportTableView.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "ShownWidgets.h"
#include "TarvellTest.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <memory>

namespace
{
const QColor OnTarget(0, 255, 0);

using EndToEnd::EndToEndApplication;

// The office's work order: an antenna job of two antennas of one site, and a microwave
// job of one path, as its system sends them.
const QByteArray WorkOrders = R"json({"cdm": [
  {"jobModifiedOn": "2026-12-11T16:00:00Z",
   "workflow": {"workOrderId": "WO-2611", "type": "mobileJob", "date": "2026-12-14T08:30:00Z",
                "techInfo": {"techId": "T_17"}, "workflowId": 2611, "contractorId": "C-4"},
   "tests": [
     {"type": "AntennaAlign", "testPlanIndex": 0, "workflowId": 7001,
      "configuration": {"siteId": "HILL", "sector": "A", "antenna": "1",
                        "azimuthRequired": "yes", "azimuthThreshold": 2,
                        "target": {"azimuth": 45, "tilt": 2, "roll": 0}}},
     {"type": "AntennaAlign", "testPlanIndex": 1, "workflowId": 7002,
      "configuration": {"siteId": "HILL", "sector": "C", "antenna": "2",
                        "azimuthRequired": "yes", "azimuthThreshold": 2,
                        "target": {"azimuth": 210, "tilt": -1.5, "roll": 1}}}]},
  {"jobModifiedOn": "2026-12-11T16:05:00Z",
   "workflow": {"workOrderId": "WO-2612", "type": "mobileJob", "date": "2026-12-15T07:00:00Z",
                "techInfo": {"techId": "T_17"}},
   "tests": [
     {"type": "MicrowaveAlign", "testPlanIndex": 0, "workflowId": 7003,
      "configuration": {"pathId": "LINK5", "units": "Meters (m)", "DATUM": "WGS84", "azimuthRequired": "yes",
                        "target": {"height": 560, "geoLocation": {"latitude": 48.1373, "longitude": 11.5367}}}}]}
]})json";

using EndToEnd::csvRecords;
using EndToEnd::mainDatabaseFile;
using EndToEnd::runTool;
using EndToEnd::sqlite;
using EndToEnd::ToolRun;

// Python's json module must take the document as it stands.
bool pythonReadsJson(const QByteArray& bytes)
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QStringLiteral("import json, sys; json.loads(sys.stdin.buffer.read())")},
                   bytes)
               .exitCode == 0;
}

// Writes a file of the instrument's devices ("/sys/...") in the test's root.
bool writeDeviceFile(const QString& instrumentPath, const QByteArray& contents)
{
    const QString path = DevicePath::Map(instrumentPath);
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(contents) == contents.size();
}

// The rows of a list, for messages.
QString listed(QListWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows.join(QLatin1String(", "));
}

// This program runs the instrument's day and its restart each in a child process of its
// own (the power-off ends the process that carries it out), all in the parent's
// instrument root. The variable names the stage a child plays.
const char StageVariable[] = "TARVELL_E2E_STAGE";
const QByteArray DayStage("day");
const QByteArray RestartStage("restart");
// What the day left, as the parent read it from the files: the restart must show it.
const char LeftVariable[] = "TARVELL_E2E_LEFT";
// The day's last slot: the others must all have passed before it.
const char PowerOffSlot[] = "theInstrumentIsSwitchedOffThroughItsPrompt";

const QString ReportsFolder = QStringLiteral("/opt/tarvell/backed/reports");

QString pathLengthDatabaseFile()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell_pathlength.sqlite"));
}

// Every file under an instrument folder, by its path inside the folder, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& instrumentFolder)
{
    QMap<QString, QByteArray> files;
    const QDir root(DevicePath::Map(instrumentFolder));
    QDirIterator entries(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(root.relativeFilePath(path), file.readAll());
    }
    return files;
}

// The one file of the folder whose name ends so ("/E2E-A-Report.csv"), or empty bytes.
QByteArray fileEndingWith(const QMap<QString, QByteArray>& files, const QString& ending)
{
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if ((QLatin1Char('/') + file.key()).endsWith(ending))
            return file.value();
    }
    return QByteArray();
}

// qpdf must pass the PDF; its pages as pdftotext lays them out.
QString pdfPages(const QByteArray& pdf)
{
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("report.pdf"));
    QFile out(file);
    if (!work.isValid() || !out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return QStringLiteral("could not write the PDF");
    out.close();
    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    if (check.exitCode != 0)
        return QStringLiteral("qpdf --check failed: ") + QString::fromUtf8(check.output + check.errors);
    const ToolRun text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    return text.exitCode == 0 ? QString::fromUtf8(text.output) : QStringLiteral("pdftotext failed");
}

// A CDM document's "checkSum", recomputed by Python: the MD5 of the text between the outer
// braces as it was before the field was added.
bool cdmChecksumHolds(const QByteArray& document)
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import hashlib, json, re, sys\n"
                                   "text = sys.stdin.buffer.read()\n"
                                   "field = re.search(rb',\\n    \"checkSum\": \"([0-9a-f]{32})\"', text)\n"
                                   "plain = text[:field.start()] + text[field.end():]\n"
                                   "inner = plain[plain.index(b'{') + 1:plain.rindex(b'}')]\n"
                                   "digest = hashlib.md5(inner).hexdigest()\n"
                                   "sys.exit(0 if digest == field.group(1).decode() == json.loads(text)['checkSum'] else 1)\n")},
                   document)
               .exitCode == 0;
}

// The first number of a text shown on the instrument ("53.2°" gives 53.2).
double shownNumber(const QString& text, bool* ok)
{
    const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("-?\\d+(\\.\\d+)?")).match(text);
    *ok = number.hasMatch();
    return number.hasMatch() ? number.captured().toDouble() : 0.0;
}

// Runs nothing, as a development host does, but tells standard output of each command the
// instrument starts: the parent reads there that the power-off was asked for, after the
// process that asked has ended.
class AnnouncingProcessLauncher : public IProcessLauncher
{
public:
    int Launch(const QByteArray& command, LaunchedProcess* process) override
    {
        std::fprintf(stdout, "instrument command: %s\n", command.constData());
        std::fflush(stdout);
        return m_recording.Launch(command, process);
    }

private:
    RecordingProcessLauncher m_recording;
};

// A stage that runs longer than this has hung: the day takes about three minutes on a
// loaded machine under the sanitizers.
constexpr int StageLimitMs = 420000;

struct StageRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// This program again, as a child playing the stage, in the same instrument root; its
// output goes to this program's log whatever it holds.
StageRun runStage(const QByteArray& stage, const QByteArray& left = QByteArray())
{
    StageRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(StageVariable), QString::fromLatin1(stage));
    if (!left.isEmpty())
        environment.insert(QString::fromLatin1(LeftVariable), QString::fromUtf8(left));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (child.waitForStarted(10000)) {
        run.finished = child.waitForFinished(StageLimitMs);
        if (!run.finished) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    run.output = child.readAll();
    run.exitCode = run.finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    std::fprintf(stdout, "---- the %s, in a process of its own ----\n%s---- end of the %s ----\n", stage.constData(),
                 run.output.constData(), stage.constData());
    std::fflush(stdout);
    return run;
}

// Python's json module on many documents in one run: the documents that it refuses, by
// their place in the list. (No JSON text holds a NUL byte, so NULs part them.)
QList<int> refusedByPythonJson(const QList<QByteArray>& documents)
{
    QByteArray input;
    for (const QByteArray& document : documents)
        input += document + '\0';
    const ToolRun run = runTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import json, sys\n"
                                                "texts = sys.stdin.buffer.read().split(b'\\0')[:-1]\n"
                                                "for i, text in enumerate(texts):\n"
                                                "    try:\n"
                                                "        json.loads(text)\n"
                                                "    except ValueError:\n"
                                                "        print(i)\n")},
                                input);
    if (run.exitCode != 0)
        return {-1};
    QList<int> refused;
    for (const QByteArray& line : run.output.split('\n')) {
        if (!line.isEmpty())
            refused << line.toInt();
    }
    return refused;
}

// Work-order reports as the office checks them: Python's json reads each, its checksum
// line stands last, the rest is the instrument's indented form of the document (as the
// independent reference writer puts it), and the MD5 of the text between the outer
// braces is the checksum. For each document, what does not hold, or an empty text.
QStringList cdmChecksumProblems(const QList<QByteArray>& documents)
{
    QByteArray input;
    for (const QByteArray& document : documents)
        input += document + '\0';
    const ToolRun run = runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import hashlib, json, os, sys\n"
                        "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
                        "import qtjson\n"
                        "def problem(text):\n"
                        "    document = json.loads(text)\n"
                        "    digest = document.pop('checkSum')\n"
                        "    line = (',\\n    \"checkSum\": \"%s\"' % digest).encode()\n"
                        "    if not text.endswith(line + b'\\n}\\n'):\n"
                        "        return 'the checksum is not the last line'\n"
                        "    hashed = text[:-len(line + b'\\n}\\n')] + b'\\n}\\n'\n"
                        "    if qtjson.dumps(document) != hashed:\n"
                        "        return 'not in the indented form'\n"
                        "    computed = hashlib.md5(hashed[1:-2]).hexdigest()\n"
                        "    if computed != digest:\n"
                        "        return 'checksum %s, the text hashes to %s' % (digest, computed)\n"
                        "    return ''\n"
                        "for text in sys.stdin.buffer.read().split(b'\\0')[:-1]:\n"
                        "    try:\n"
                        "        print(problem(text))\n"
                        "    except Exception as error:\n"
                        "        print(repr(error))\n"),
         QtJsonReference::Script()},
        input);
    if (run.exitCode != 0)
        return {QStringLiteral("python3 failed: ") + QString::fromUtf8(run.errors)};
    return QString::fromUtf8(run.output).split(QLatin1Char('\n')).mid(0, documents.size());
}

// A paint device that keeps, instead of pixels, what is painted on it that a person
// reads: each text, and each picture that is one of the known icons, by its name.
class ReadingPaintEngine : public QPaintEngine
{
public:
    struct Mark
    {
        QPointF at;
        QString text;
    };

    explicit ReadingPaintEngine(const QMap<QString, QImage>& icons)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_icons(icons)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        const QImage image = pixmap.copy(source.toRect()).toImage().convertToFormat(QImage::Format_ARGB32);
        for (auto icon = m_icons.cbegin(); icon != m_icons.cend(); ++icon) {
            if (image == icon.value())
                marks.append({where(target.topLeft()), QLatin1Char('[') + icon.key() + QLatin1Char(']')});
        }
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override { marks.append({where(at), item.text()}); }
    Type type() const override { return QPaintEngine::User; }

    QVector<Mark> marks;

private:
    QPointF where(const QPointF& at) const { return painter() ? painter()->deviceTransform().map(at) : at; }

    QMap<QString, QImage> m_icons;
};

class ReadingPaintDevice : public QPaintDevice
{
public:
    ReadingPaintDevice(const QSize& size, const QMap<QString, QImage>& icons)
        : m_size(size)
        , m_engine(icons)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QVector<ReadingPaintEngine::Mark>& Marks() const { return m_engine.marks; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable ReadingPaintEngine m_engine;
};

// The rows of a list as the technician reads them: for each row, what is painted in it
// from left to right, the status icons by name ("[passed]", "[not passed]").
QStringList shownRows(QListWidget* list)
{
    // Each icon as the list paints it: through a pixmap, whose premultiplied pixels do not
    // always give back the picture's own where it is partly transparent (how they round
    // depends on the processor's instructions), then in the form the engine compares.
    const auto painted = [](const QString& picture) {
        return QPixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    static const QMap<QString, QImage> icons{
        {QStringLiteral("passed"), painted(QStringLiteral(":/icons/selected-icon-32.png"))},
        {QStringLiteral("not passed"), painted(QStringLiteral(":/icons/Actions-edit-delete-icon-32.png"))}};
    ReadingPaintDevice device(list->viewport()->size(), icons);
    list->viewport()->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        const QRect area = list->visualItemRect(list->item(row));
        QVector<ReadingPaintEngine::Mark> marks;
        for (const ReadingPaintEngine::Mark& mark : device.Marks()) {
            if (area.contains(mark.at.toPoint()))
                marks.append(mark);
        }
        std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
        QStringList texts;
        for (const ReadingPaintEngine::Mark& mark : marks)
            texts << mark.text;
        rows << texts.join(QLatin1Char(' '));
    }
    return rows;
}
}

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Off target at first: the heading 20 degrees away, the instrument tipped. The
        // receiver's clock runs, so that each measurement has a time of its own.
        m_receiver.SetScenario(ReceiverScenario().WithHeading(100.0).WithUtcNow());
        QVERIFY(m_receiver.Start());
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(m_receiver.Port()));
        m_restPort = FreeLoopbackPort();
        QVERIFY(m_restPort != 0);
        qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(m_restPort));
        m_accelerometer = dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get());
        QVERIFY(m_accelerometer);
        m_accelerometer->SetAngles(4.0, -6.0);
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/sys/class/backlight/lcd-bl"))));
        // Where the instrument keeps the lock of its data partition.
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run"))));
        // A board of revision 8 with a charged battery: its power button is watched, and
        // not pressed for now.
        for (const auto& device : QList<QPair<QString, QByteArray>>{
                 {QStringLiteral("/proc/device-tree/hardware,revision"), QByteArray("8\n")},
                 {QStringLiteral("/sys/class/power_supply/ds2780-battery.0/voltage_now"), QByteArray("4100000\n")},
                 {QStringLiteral("/sys/class/gpio/gpio7/value"), QByteArray("0\n")}})
            QVERIFY(writeDeviceFile(device.first, device.second));
        // The shell commands of the instrument ("poweroff") are told on standard output.
        m_launchedCommands = std::make_unique<ScopedEffect<IProcessLauncher>>(DeviceEffects::Processes(), &m_launcher);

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

    // A failure anywhere keeps the instrument from being switched off at the end of the day.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            m_earlierFailure = true;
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

    // Two more antennas of the site, each at a target of its own typed on the keyboard:
    // the display turns green only once the instrument has moved onto that target.
    void otherAntennasOfTheSiteAreAlignedAndSaved()
    {
        struct Antenna
        {
            QString sector, antenna, azimuth, tilt, roll;
        };
        for (const Antenna& target : {Antenna{"A", "1", "45", "-2", "1"}, Antenna{"C", "2", "300", "3", "-1"}}) {
            openTheEntry();
            for (const auto& entry : QList<QPair<QString, QString>>{{QStringLiteral("SectorTextBox"), target.sector},
                                                                   {QStringLiteral("AntennaTextBox"), target.antenna},
                                                                   {QStringLiteral("AzimuthTextbox"), target.azimuth},
                                                                   {QStringLiteral("TiltTextBox"), target.tilt},
                                                                   {QStringLiteral("RollTextBox"), target.roll}}) {
                typeOnTheKeyboard(shown<QLineEdit>(entry.first), entry.first, entry.second);
                if (QTest::currentTestFailed())
                    return;
            }
            acceptTheEntry(QStringLiteral("Site ID: E2E\nSector: %1\nAntenna: %2").arg(target.sector, target.antenna));

            // Still where the last antenna was: the new target is not met.
            auto* azimuth = shown<AzimuthIndicatorView>();
            auto* tilt = shown<TiltIndicatorView>();
            auto* roll = shown<RollIndicatorView>();
            QVERIFY(azimuth && tilt && roll);
            QTRY_VERIFY2(azimuth->TargetText().startsWith(target.azimuth), qPrintable(azimuth->TargetText()));
            QVERIFY2(azimuth->ValueColour() != OnTarget, qPrintable(orientationShown()));

            m_receiver.SetScenario(m_receiver.Scenario().WithHeading(target.azimuth.toDouble()));
            // The instrument shows the accelerometer's roll with the other sign.
            m_accelerometer->SetAngles(-target.roll.toDouble(), target.tilt.toDouble());
            QTRY_VERIFY2_WITH_TIMEOUT(azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget &&
                                          roll->ValueColour() == OnTarget,
                                      qPrintable(orientationShown()), 10000);
            QVERIFY2(azimuth->ValueText().startsWith(target.azimuth), qPrintable(orientationShown()));
            QVERIFY2(tilt->ValueText().startsWith(target.tilt), qPrintable(orientationShown()));
            saveAndSeeItStored();
            qInfo("site save at sector %s: %lld ms", qPrintable(target.sector), m_clock.restart());
        }
    }

    // A microwave path: the instrument's height typed on the height entry screen, the far
    // end on the path entry; the display shows the target the two make, and turns green
    // once the instrument points there.
    void aPathIsAlignedWithAManualHeight()
    {
        IViewManager* views = m_application->GetViewManager();
        // The instrument's height comes from the technician: Settings, Height Input, Manual.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("SettingsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Settings);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("HeightButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), HeightSettings);
        auto* sources = shown<QListWidget>(QStringLiteral("HeightList"));
        QVERIFY(sources);
        const QList<QListWidgetItem*> manual = sources->findItems(QStringLiteral("Manual Height"), Qt::MatchExactly);
        QCOMPARE(manual.size(), 1);
        QTest::mouseClick(sources->viewport(), Qt::LeftButton, Qt::NoModifier,
                          sources->visualItemRect(manual.first()).center());
        QTRY_VERIFY(manual.first()->isSelected());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Settings);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);

        QTest::mouseClick(shown<QPushButton>(QStringLiteral("PointToPointAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        openTheEntry();
        QTRY_COMPARE(views->CurrentScreen(), PathInformationEntry);
        // The far end, about a mile north-east of the receiver's position, 1850 ft above the
        // geoid (the instrument shows feet and miles until told otherwise).
        for (const auto& entry : QList<QPair<QString, QString>>{{QStringLiteral("PathIDTextBox"), QStringLiteral("MW7")},
                                                               {QStringLiteral("LatitudeTextBox"), QStringLiteral("48.1263")},
                                                               {QStringLiteral("LongitudeTextBox"), QStringLiteral("11.5347")},
                                                               {QStringLiteral("HeightTextBox"), QStringLiteral("1850")},
                                                               {QStringLiteral("MaxPathTextBox"), QStringLiteral("5")}}) {
            typeOnTheKeyboard(shown<QLineEdit>(entry.first), entry.first, entry.second);
            if (QTest::currentTestFailed())
                return;
        }
        acceptTheEntry(QStringLiteral("Path ID: MW7"));

        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* position = shown<GpsAlignmentInformationView>();
        QVERIFY(azimuth && tilt && position);
        // A path has no roll to align.
        QTRY_VERIFY(!shown<RollIndicatorView>());
        QTRY_VERIFY2_WITH_TIMEOUT(position->PathText().contains(QLatin1String("Path Length: ")) &&
                                      !position->PathText().contains(QLatin1String("---")),
                                  qPrintable(position->PathText()), 10000);

        // The target the technician reads: north-east, a little upwards, as the far end
        // lies (about 18 m higher over the path's 1.04 miles). The target azimuth is set in
        // whole degrees; a tilt upwards reads negative.
        bool ok = false;
        QTRY_VERIFY2(shownNumber(tilt->TargetText(), &ok) != 0.0 && ok, qPrintable(tilt->TargetText()));
        QVERIFY2(position->PathText().contains(QLatin1String("1.04 mi")), qPrintable(position->PathText()));
        const double targetAzimuth = shownNumber(azimuth->TargetText(), &ok);
        QVERIFY2(ok && targetAzimuth == 53.0, qPrintable(azimuth->TargetText()));
        const double targetTilt = shownNumber(tilt->TargetText(), &ok);
        QVERIFY2(ok && std::fabs(targetTilt + 0.6) < 0.3, qPrintable(tilt->TargetText()));

        // The instrument's own height, typed on the height entry, shows beside the position
        // and goes with the measurement.
        QTest::mouseClick(position, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ManualHeightEntry);
        typeOnTheKeyboard(shown<QLineEdit>(QStringLiteral("HeightTextBox")), QStringLiteral("HeightTextBox"),
                          QStringLiteral("62.5"));
        if (QTest::currentTestFailed())
            return;
        auto* acceptHeight = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(acceptHeight);
        QTRY_VERIFY(acceptHeight->isEnabled());
        QTest::mouseClick(acceptHeight, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        QTRY_VERIFY2(position->InformationText().contains(QLatin1String("Height: 62.5 ft")),
                     qPrintable(position->InformationText()));
        QVERIFY(azimuth->ValueColour() != OnTarget);

        m_receiver.SetScenario(m_receiver.Scenario().WithHeading(targetAzimuth));
        m_accelerometer->SetAngles(0.0, targetTilt);
        QTRY_VERIFY2_WITH_TIMEOUT(azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget,
                                  qPrintable(orientationShown()), 10000);
        grabTheScreen(QStringLiteral("path-aligned"));
        saveAndSeeItStored();

        // The path's report: its row holds the far end, the target and the typed height.
        const QMap<QString, QByteArray> reports = filesUnder(ReportsFolder);
        const QString pages = pdfPages(fileEndingWith(reports, QStringLiteral("/MW7-M-Report.pdf")));
        for (const QString& shownText : {QStringLiteral("MW7"), QStringLiteral("62.5"), QStringLiteral("Manual"),
                                         QStringLiteral("48.1263"), QStringLiteral("11.5347")})
            QVERIFY2(pages.contains(shownText), qPrintable(shownText + QLatin1Char('\n') + pages));
        const QStringList records = csvRecords(fileEndingWith(reports, QStringLiteral("/MW7-M-Report.csv")));
        QVERIFY2(records.size() == 2, qPrintable(records.join(QLatin1Char('\n'))));
        QVERIFY2(pythonReadsJson(fileEndingWith(reports, QStringLiteral("/MW7-M-Report.json"))),
                 qPrintable(reports.keys().join(QLatin1Char(' '))));
        qInfo("path save: %lld ms", m_clock.restart());
    }

    // The office sends a work order over the REST API: an antenna job of two antennas of
    // one site, and a microwave job of one path. The instrument lists both, each in the
    // tab of its kind, with none of its tasks done yet.
    void aWorkOrderArrivesOverRest()
    {
        serveTheBackOffice();
        if (QTest::currentTestFailed())
            return;
        const HttpReply posted = post("/api/workflow/v1/workorders", WorkOrders);
        QCOMPARE(posted.status, 200);
        QVERIFY2(pythonReadsJson(posted.body), posted.body.constData());
        QCOMPARE(posted.body, QByteArray("{\n}\n"));

        const HttpReply listed = get("/api/workflow/v1/list");
        QCOMPARE(listed.status, 200);
        QVERIFY2(pythonReadsJson(listed.body), listed.body.constData());
        const QJsonObject list = QJsonDocument::fromJson(listed.body).object();
        QCOMPARE(list.value(QLatin1String("workOrderIds")).toArray(), QJsonArray({"WO-2611", "WO-2612"}));
        QCOMPARE(list.value(QLatin1String("workOrderInfo")).toArray().at(1).toObject(),
                 QJsonObject({{"workOrderId", "WO-2612"}, {"modifiedTime", "2026-12-11T16:05:00Z"}}));
        QCOMPARE(get("/api/workflow/v1/active").body, QByteArray("{\n    \"activeWorkOrderId\": \"\"\n}\n"));

        // The technician finds them under Job Manager.
        backToTheMainMenu();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("JobManagerButton")), Qt::LeftButton);
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), JobManager);
        auto* antennaJobs = shown<QListWidget>(QStringLiteral("AntennaListView"));
        QVERIFY(antennaJobs);
        QTRY_COMPARE(shownRows(antennaJobs), QStringList{"WO-2611 0/2 12-14-26 08:30:00"});
        grabTheScreen(QStringLiteral("joblist"));
        showTab(1);
        auto* microwaveJobs = shown<QListWidget>(QStringLiteral("MicrowaveListView"));
        QVERIFY(microwaveJobs);
        QTRY_COMPARE(shownRows(microwaveJobs), QStringList{"WO-2612 0/1 12-15-26 07:00:00"});
        qInfo("work order posted and listed: %lld ms", m_clock.restart());
    }

    // From the job list to the task list, and each task aligned and saved from there:
    // the alignment screen opens on the task's target, and the task list marks the
    // task as passed once its measurement is stored.
    void theTechnicianRunsTheWorkOrdersTasks()
    {
        IViewManager* views = m_application->GetViewManager();
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        showTab(0);
        setUpTheJob(QStringLiteral("AntennaListView"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(shownText(QStringLiteral("JobLabel")), QStringLiteral("Job: WO-2611"));
        QCOMPARE(shownText(QStringLiteral("SiteOrPathIdLabel")), QStringLiteral("Site ID: HILL"));
        auto* tasks = shown<QListWidget>(QStringLiteral("TaskList"));
        QVERIFY(tasks);
        QTRY_COMPARE(shownRows(tasks), (QStringList{"A - 1", "C - 2"}));

        struct SiteTask
        {
            QString shown;
            double azimuth, tilt, roll;
            QStringList marks;
        };
        const SiteTask siteTasks[] = {
            {QStringLiteral("Site ID: HILL\nSector: A\nAntenna: 1"), 45, 2, 0, {"A - 1 [passed]", "C - 2"}},
            {QStringLiteral("Site ID: HILL\nSector: C\nAntenna: 2"), 210, -1.5, 1, {"A - 1 [passed]", "C - 2 [passed]"}}};
        for (int row = 0; row < 2; ++row) {
            const SiteTask& task = siteTasks[row];
            alignTheTask(row, task.shown);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(shown<AzimuthIndicatorView>()->TargetText().startsWith(QString::number(task.azimuth)),
                     qPrintable(shown<AzimuthIndicatorView>()->TargetText()));
            alignOnto(task.azimuth, task.tilt, task.roll);
            if (QTest::currentTestFailed())
                return;
            saveAndSeeItStored();
            if (QTest::currentTestFailed())
                return;
            backToTheTaskList();
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(shownRows(shown<QListWidget>(QStringLiteral("TaskList"))), task.marks);
        }
        grabTheScreen(QStringLiteral("tasklist"));
        qInfo("antenna job's tasks: %lld ms", m_clock.restart());

        // The job list counts the done tasks.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        QTRY_COMPARE(shownRows(shown<QListWidget>(QStringLiteral("AntennaListView"))),
                     QStringList{"WO-2611 2/2 12-14-26 08:30:00"});

        // The microwave job: its one path, the target worked out from where the
        // instrument stands and the far end.
        showTab(1);
        setUpTheJob(QStringLiteral("MicrowaveListView"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(shownText(QStringLiteral("JobLabel")), QStringLiteral("Job: WO-2612"));
        QCOMPARE(shownText(QStringLiteral("SiteOrPathIdLabel")), QStringLiteral("Path ID: LINK5"));
        QTRY_COMPARE(shownRows(shown<QListWidget>(QStringLiteral("TaskList"))), QStringList{"LINK5"});
        alignTheTask(0, QStringLiteral("Path ID: LINK5"));
        if (QTest::currentTestFailed())
            return;
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
        QTRY_VERIFY_WITH_TIMEOUT(
            number.match(azimuth->TargetText()).hasMatch() && number.match(tilt->TargetText()).hasMatch(), 10000);
        const double targetAzimuth = number.match(azimuth->TargetText()).captured().toDouble();
        const double targetTilt = number.match(tilt->TargetText()).captured().toDouble();
        alignOnto(targetAzimuth, targetTilt, 0);
        if (QTest::currentTestFailed())
            return;
        grabTheScreen(QStringLiteral("path-task-aligned"));
        saveAndSeeItStored();
        if (QTest::currentTestFailed())
            return;
        backToTheTaskList();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(shownRows(shown<QListWidget>(QStringLiteral("TaskList"))), QStringList{"LINK5 [passed]"});
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), JobManager);
        QTRY_COMPARE(shownRows(shown<QListWidget>(QStringLiteral("MicrowaveListView"))),
                     QStringList{"WO-2612 1/1 12-15-26 07:00:00"});
        qInfo("microwave job's task: %lld ms", m_clock.restart());
    }

    // Each measured task left its work-order report, named after its antenna or path and
    // the work order: the office fetches them, checks each checksum, and finds the
    // measurement in the work order it sent, with the job's own settings. The work order
    // read back carries the results, without the pictures.
    void theWorkOrdersReportsFollow()
    {
        const HttpReply pending = get("/api/syncfiles/v1/pendingfiles");
        QCOMPARE(pending.status, 200);
        QVERIFY(pythonReadsJson(pending.body));
        QMap<QString, QString> pendingFiles;
        for (const QJsonValue& document : QJsonDocument::fromJson(pending.body).array())
            pendingFiles.insert(document.toObject().value(QLatin1String("name")).toString(),
                                document.toObject().value(QLatin1String("fileUri")).toString());

        struct TaskReport
        {
            QString name, workOrder, idKey, id, sector, antenna;
            int planIndex, workflowId;
        };
        const QList<TaskReport> reports{
            {"HILL-A-1-WO-2611-A-Report.json", "WO-2611", "siteId", "HILL", "A", "1", 0, 7001},
            {"HILL-C-2-WO-2611-A-Report.json", "WO-2611", "siteId", "HILL", "C", "2", 1, 7002},
            {"LINK5-WO-2612-M-Report.json", "WO-2612", "pathId", "LINK5", QString(), QString(), 0, 7003}};
        QList<QByteArray> documents;
        QList<QByteArray> metadata;
        for (const TaskReport& report : reports) {
            QVERIFY2(pendingFiles.contains(report.name), pending.body.constData());
            const QByteArray uri = pendingFiles.value(report.name).toUtf8();
            const HttpReply document = get("/api/syncfiles/v1/userfiles" + uri);
            QCOMPARE(document.status, 200);
            documents << document.body;
            metadata << get("/api/syncfiles/v1/metadata" + uri).body;
        }
        QCOMPARE(refusedByPythonJson(documents + metadata), QList<int>());
        QCOMPARE(cdmChecksumProblems(documents), QStringList({QString(), QString(), QString()}));

        for (int i = 0; i < reports.size(); ++i) {
            const TaskReport& report = reports.at(i);
            const QJsonObject document = QJsonDocument::fromJson(documents.at(i)).object();
            const QJsonObject workflow = document.value(QLatin1String("workflow")).toObject();
            QCOMPARE(workflow.value(QLatin1String("workOrderId")).toString(), report.workOrder);
            const QJsonArray tests = document.value(QLatin1String("tests")).toArray();
            QCOMPARE(tests.size(), 1);
            const QJsonObject test = tests.first().toObject();
            QCOMPARE(test.value(QLatin1String("testPlanIndex")).toInt(-1), report.planIndex);
            QCOMPARE(test.value(QLatin1String("workflowId")).toInt(-1), report.workflowId);
            const QJsonObject configuration = test.value(QLatin1String("configuration")).toObject();
            QCOMPARE(configuration.value(report.idKey).toString(), report.id);
            QCOMPARE(configuration.value(QLatin1String("sector")).toString(), report.sector);
            QCOMPARE(configuration.value(QLatin1String("antenna")).toString(), report.antenna);
            QCOMPARE(configuration.value(QLatin1String("azimuthRequired")).toString(), QStringLiteral("yes"));
            const QJsonObject results = test.value(QLatin1String("results")).toObject();
            QCOMPARE(results.value(QLatin1String("status")).toString(), QStringLiteral("pass"));

            const QJsonObject fields = QJsonDocument::fromJson(metadata.at(i)).object();
            QCOMPARE(fields.value(QLatin1String("name")).toString(), report.name);
            QCOMPARE(fields.value(QLatin1String("cdm")).toBool(), true);
            QCOMPARE(fields.value(QLatin1String("workOrderId")).toString(), report.workOrder);
            QCOMPARE(fields.value(QLatin1String("workflowId")).toInt(), report.workflowId);
            QCOMPARE(fields.value(QLatin1String("result")).toString(), QStringLiteral("pass"));
            QCOMPARE(fields.value(QLatin1String("techId")).toString(), QStringLiteral("T_17"));
            QCOMPARE(fields.value(report.idKey).toString(), report.id);
        }
        // The antenna job's azimuth threshold was in force when its antennas were saved.
        const QJsonObject firstTest =
            QJsonDocument::fromJson(documents.at(0)).object().value(QLatin1String("tests")).toArray().first().toObject();
        QCOMPARE(firstTest.value(QLatin1String("configuration")).toObject().value(QLatin1String("azimuthThreshold")),
                 QJsonValue(2));

        // The job the technician set up last is the active one.
        const HttpReply active = get("/api/workflow/v1/active");
        QVERIFY2(pythonReadsJson(active.body), active.body.constData());
        QCOMPARE(QJsonDocument::fromJson(active.body).object().value(QLatin1String("activeWorkOrderId")).toString(),
                 QStringLiteral("WO-2612"));

        const HttpReply workOrder = get("/api/workflow/v1/workorder/WO-2611");
        QCOMPARE(workOrder.status, 200);
        QVERIFY2(pythonReadsJson(workOrder.body), workOrder.body.constData());
        const QJsonObject job = QJsonDocument::fromJson(workOrder.body).object().value(QLatin1String("cdm")).toObject();
        QVERIFY2(QRegularExpression(QStringLiteral("\\A[0-9a-f]{32}\\z"))
                     .match(job.value(QLatin1String("checkSum")).toString())
                     .hasMatch(),
                 workOrder.body.constData());
        const QJsonArray tests = job.value(QLatin1String("tests")).toArray();
        QCOMPARE(tests.size(), 2);
        for (const QJsonValue& test : tests) {
            const QJsonObject results = test.toObject().value(QLatin1String("results")).toObject();
            QCOMPARE(results.value(QLatin1String("status")).toString(), QStringLiteral("pass"));
            QVERIFY(!results.value(QLatin1String("data")).toObject().contains(QLatin1String("imageData")));
        }
        qInfo("work-order reports fetched: %lld ms", m_clock.restart());
    }

    // The back office switches on the hotspot and fetches what is waiting: each report
    // whole, with its metadata, then marks it synced.
    void theBackOfficeFetchesTheSiteReports()
    {
        serveTheBackOffice();
        if (QTest::currentTestFailed())
            return;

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

        // The site's work-order report waits beside them (each work-order report is
        // checked with every other report below).
        QVERIFY2(pendingFiles.contains(QStringLiteral("E2E-B-3-A-Report.json")), pending.body.constData());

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
        QVERIFY2(records.size() == 1 + m_savesOfSite.value(QStringLiteral("E2E")),
                 qPrintable(records.join(QLatin1Char('\n'))));
        const QStringList header = records.at(0).split(QLatin1Char('\t'));
        QCOMPARE(header.first(), QStringLiteral("Sector"));
        QCOMPARE(header.last(), QStringLiteral("Notes"));
        // Antenna 3's two records, in the order they were saved.
        const QStringList antenna3 = records.filter(QRegularExpression(QStringLiteral("^B\t3\t")));
        QVERIFY2(antenna3.size() == 2, qPrintable(records.join(QLatin1Char('\n'))));
        for (int record = 1; record <= 2; ++record) {
            const QStringList fields = antenna3.at(record - 1).split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), header.size());
            QCOMPARE(fields.mid(0, 8), QStringList({"B", "3", "120", "1.5", "0", "120", "1.5", "0"}));
            QCOMPARE(fields.last(), record == 2 ? QStringLiteral("Clamped") : QString());
        }

        checkEveryPendingReport(pendingFiles);
        if (QTest::currentTestFailed())
            return;

        // Marked synced, they leave the pending list and stay in the full one.
        QList<QByteArray> replies;
        for (const QString& name : pendingFiles.keys()) {
            const HttpReply marked = send("PUT", "/api/syncfiles/v1/userfiles" + pendingFiles.value(name).toUtf8());
            QCOMPARE(marked.status, 200);
            QCOMPARE(marked.body, QByteArray("{\n}\n"));
            replies << marked.body;
        }
        QCOMPARE(refusedByPythonJson(replies), QList<int>());
        const HttpReply after = get("/api/syncfiles/v1/pendingfiles");
        QVERIFY(pythonReadsJson(after.body));
        QVERIFY2(QJsonDocument::fromJson(after.body).array().isEmpty(), after.body.constData());
        const HttpReply all = get("/api/syncfiles/v1/pendingfiles/all");
        QVERIFY(pythonReadsJson(all.body));
        for (const QString& name : pendingFiles.keys())
            QVERIFY2(all.body.contains(name.toUtf8()), qPrintable(name));
        QVERIFY2(!after.body.contains("E2E-A-Report.pdf") && !after.body.contains("E2E-A-Report.csv"),
                 after.body.constData());
        QVERIFY(get("/api/syncfiles/v1/pendingfiles/all").body.contains("E2E-A-Report.pdf"));
        qInfo("REST fetch of the site's reports: %lld ms", m_clock.restart());
    }

    // The office names the technician and hands over a file of its own through the user
    // files: listed, downloaded byte for byte as it went up, described by metadata that
    // carries the technician, then deleted and gone.
    void theOfficeSetsTheTechnicianAndSharesAFile()
    {
        serveTheBackOffice();
        if (QTest::currentTestFailed())
            return;
        const QByteArray emptyReply("{\n}\n");
        const HttpReply technician = post("/api/v1/techinfo", R"({"techId": "TECH_42"})");
        QCOMPARE(technician.status, 200);
        QCOMPARE(technician.body, emptyReply);
        const HttpReply refused = post("/api/v1/techinfo", R"({"techId": "TECH 42"})");
        QCOMPARE(refused.body, QByteArray("{\n    \"errorMessage\": \"Invalid techId\"\n}\n"));

        const HttpReply tree = get("/api/filemgr/v2/userfiles");
        QCOMPARE(tree.status, 200);
        const QString root = QJsonDocument::fromJson(tree.body).object().value(QLatin1String("fileUri")).toString();
        QVERIFY2(!root.isEmpty(), tree.body.constData());
        const QByteArray path = (root + QStringLiteral("/handover-notes.bin")).toUtf8();

        // Bytes that look like the multipart frame must go through as they are.
        QByteArray content;
        for (int i = 0; i < 40000; ++i)
            content += char((i * 7919) >> 3);
        content += "\r\n--e2e-boundary\r\n\r\n";
        const QByteArray delimiter = "--e2e-boundary-1f7c";
        const QByteArray body =
            delimiter +
            "\r\nContent-Disposition: form-data; name=\"descriptor\"\r\nContent-Type: application/json\r\n\r\n" +
            QJsonDocument(QJsonObject{{"fileUri", QString::fromUtf8(path)}, {"fileSize", content.size()}})
                .toJson(QJsonDocument::Compact) +
            "\r\n" + delimiter +
            "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"handover-notes.bin\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" +
            content + "\r\n" + delimiter + "--\r\n";
        const HttpReply uploaded = post("/api/filemgr/v2/userfiles", body,
                                        "Content-Type: multipart/form-data; boundary=" + delimiter.mid(2) + "\r\n");
        QCOMPARE(uploaded.status, 200);
        QCOMPARE(uploaded.body, emptyReply);

        const HttpReply listed = get("/api/filemgr/v2/userfiles");
        const HttpReply metadata = get("/api/filemgr/v2/metadata" + path);
        const HttpReply downloaded = get("/api/filemgr/v2/userfiles" + path);
        QCOMPARE(downloaded.status, 200);
        QVERIFY2(downloaded.body == content, qPrintable(QString::number(downloaded.body.size())));
        QJsonObject listedFile;
        const QJsonArray rootFiles = QJsonDocument::fromJson(listed.body).object().value(QLatin1String("files")).toArray();
        for (const QJsonValue& file : rootFiles) {
            if (file.toObject().value(QLatin1String("name")).toString() == QLatin1String("handover-notes.bin"))
                listedFile = file.toObject();
        }
        const QJsonObject fields = QJsonDocument::fromJson(metadata.body).object();
        QCOMPARE(listedFile, fields);
        QCOMPARE(fields.value(QLatin1String("fileUri")).toString(), QString::fromUtf8(path));
        QCOMPARE(fields.value(QLatin1String("fileSize")).toDouble(), double(content.size()));
        QCOMPARE(fields.value(QLatin1String("type")).toString(), QStringLiteral("MISC.File"));
        QCOMPARE(fields.value(QLatin1String("techId")).toString(), QStringLiteral("TECH_42"));

        const HttpReply deleted = send("DELETE", "/api/filemgr/v2/userfiles" + path);
        QCOMPARE(deleted.status, 200);
        QCOMPARE(deleted.body, emptyReply);
        const HttpReply after = get("/api/filemgr/v2/userfiles");
        QVERIFY2(!after.body.contains("handover-notes.bin"), after.body.constData());
        const HttpReply gone = get("/api/filemgr/v2/userfiles" + path);
        QCOMPARE(gone.body, QByteArray("{\n    \"errorMessage\": \"File read failure\"\n}\n"));
        QCOMPARE(refusedByPythonJson({technician.body, refused.body, tree.body, uploaded.body, listed.body,
                                      metadata.body, deleted.body, after.body, gone.body}),
                 QList<int>());
        qInfo("technician and user file: %lld ms", m_clock.restart());
    }

    // The report browser opens the site's report and steps through its measurements; the
    // technician deletes the one with the note. The site's PDF and CSV are written again
    // without it, its antenna's CDM document now tells of the antenna's earlier
    // measurement, and the other antennas' documents stay as they were.
    void theReportBrowserDeletesAMeasurement()
    {
        IViewManager* views = m_application->GetViewManager();
        backToTheMainMenu();
        const QMap<QString, QByteArray> before = filesUnder(ReportsFolder);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("ViewReportsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);

        // The path's report is listed under its own tab.
        auto* tabs = shown<QTabWidget>(QStringLiteral("AlignmentModeTabs"));
        QVERIFY(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
        QTRY_COMPARE(tabs->currentIndex(), 1);
        auto* paths = shown<QListWidget>(QStringLiteral("PathListView"));
        QVERIFY(paths);
        QTRY_VERIFY2(!paths->findItems(QStringLiteral("MW7"), Qt::MatchExactly).isEmpty(), qPrintable(listed(paths)));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(0).center());
        QTRY_COMPARE(tabs->currentIndex(), 0);
        auto* sites = shown<QListWidget>(QStringLiteral("IDListView"));
        QVERIFY(sites);
        QList<QListWidgetItem*> site;
        QTRY_VERIFY2(!(site = sites->findItems(QStringLiteral("E2E"), Qt::MatchExactly)).isEmpty(), qPrintable(listed(sites)));
        QTest::mouseClick(sites->viewport(), Qt::LeftButton, Qt::NoModifier, sites->visualItemRect(site.first()).center());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("OpenReportButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportTable);

        // Step by step through the measurements: the title counts, the table shows each.
        const int count = m_savesOfSite.value(QStringLiteral("E2E"));
        auto* title = shown<QLabel>(QStringLiteral("TitleLabel"));
        auto* table = shown<SiteReportTableView>();
        auto* next = shown<QPushButton>(QStringLiteral("RightButton"));
        auto* previous = shown<QPushButton>(QStringLiteral("LeftButton"));
        auto* notes = shown<QPushButton>(QStringLiteral("NotesButton"));
        QVERIFY(title && table && next && previous && notes);
        QStringList targets;
        int withNote = -1;
        for (int step = 1; step <= count; ++step) {
            const QString position = QStringLiteral(" (%1 of %2)").arg(step).arg(count);
            QTRY_VERIFY2(title->text().startsWith(QLatin1String("E2E")) && title->text().endsWith(position),
                         qPrintable(title->text()));
            QCOMPARE(next->isEnabled(), step < count);
            QCOMPARE(previous->isEnabled(), step > 1);
            targets << table->CellText(1, 0) + QLatin1Char(' ') + table->CellText(1, 1);
            if (notes->isEnabled())
                withNote = step;
            if (step < count)
                QTest::mouseClick(next, Qt::LeftButton);
        }
        // The antennas and their targets as saved: B 3 at 120 twice, A 1 at 45, C 2 at 300.
        for (const QString& antenna : QStringList{"3 120", "1 45", "2 300"})
            QVERIFY2(targets.filter(QRegularExpression(QStringLiteral("^%1\\b").arg(antenna))).size() ==
                         (antenna == QLatin1String("3 120") ? 2 : 1),
                     qPrintable(targets.join(QLatin1String(", "))));
        QVERIFY2(withNote > 0, qPrintable(targets.join(QLatin1String(", "))));
        for (int step = count; step > withNote; --step)
            QTest::mouseClick(previous, Qt::LeftButton);
        QTRY_VERIFY2(title->text().endsWith(QStringLiteral(" (%1 of %2)").arg(withNote).arg(count)),
                     qPrintable(title->text()));
        QVERIFY(notes->isEnabled());

        // Delete, then Yes on "Delete?".
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("DeleteButton")), Qt::LeftButton);
        ChoicePromptView* prompt = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((prompt = shown<ChoicePromptView>(QStringLiteral("DeletePrompt"))) != nullptr, 5000);
        QTest::mouseClick(prompt->GetAcceptButton(), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(title->text().endsWith(QStringLiteral(" of %1)").arg(count - 1)),
                                  qPrintable(title->text()), 15000);
        QTRY_VERIFY(!prompt->isVisible());
        --m_savesOfSite[QStringLiteral("E2E")];
        --m_siteMeasurements;
        grabTheScreen(QStringLiteral("report-browser"));

        const QMap<QString, QByteArray> after = filesUnder(ReportsFolder);
        // The CSV: one record fewer, the note gone with its measurement.
        const QStringList recordsBefore = csvRecords(fileEndingWith(before, QStringLiteral("/E2E-A-Report.csv")));
        const QStringList recordsAfter = csvRecords(fileEndingWith(after, QStringLiteral("/E2E-A-Report.csv")));
        QVERIFY2(recordsAfter.size() == recordsBefore.size() - 1 && recordsAfter.size() == count,
                 qPrintable(recordsAfter.join(QLatin1Char('\n'))));
        QVERIFY2(!recordsAfter.join(QLatin1Char('\n')).contains(QLatin1String("Clamped")),
                 qPrintable(recordsAfter.join(QLatin1Char('\n'))));
        // The PDF: one row of antenna 3 left, the others as they were.
        const QString pagesBefore = pdfPages(fileEndingWith(before, QStringLiteral("/E2E-A-Report.pdf")));
        const QString pagesAfter = pdfPages(fileEndingWith(after, QStringLiteral("/E2E-A-Report.pdf")));
        const QRegularExpression antenna3(QStringLiteral("\\bB +3 +120 +1\\.5 +0 +120 +1\\.5 +0 "));
        QVERIFY2(pagesBefore.count(antenna3) == 2 && pagesAfter.count(antenna3) == 1, qPrintable(pagesAfter));
        for (const QString& other : {QStringLiteral("\\bA +1 +45 +-2\\.0 +1 "), QStringLiteral("\\bC +2 +300 +3\\.0 +-1 ")})
            QVERIFY2(pagesAfter.count(QRegularExpression(other)) == 1, qPrintable(other + QLatin1Char('\n') + pagesAfter));
        QVERIFY2(!pagesAfter.contains(QLatin1String("Clamped")), qPrintable(pagesAfter));

        // The CDM documents: antenna 3's rewritten from its first measurement, the others
        // byte for byte as before.
        const QByteArray antenna3Before = fileEndingWith(before, QStringLiteral("/E2E-B-3-A-Report.json"));
        const QByteArray antenna3After = fileEndingWith(after, QStringLiteral("/E2E-B-3-A-Report.json"));
        QVERIFY2(antenna3Before.contains("Clamped"), antenna3Before.constData());
        QVERIFY2(pythonReadsJson(antenna3After) && !antenna3After.contains("Clamped"), antenna3After.constData());
        QVERIFY2(cdmChecksumHolds(antenna3Before) && cdmChecksumHolds(antenna3After), antenna3After.constData());
        int unchanged = 0;
        for (auto file = before.cbegin(); file != before.cend(); ++file) {
            if (!file.key().endsWith(QLatin1String("-Report.json")) || file.key().endsWith(QLatin1String("E2E-B-3-A-Report.json")))
                continue;
            QVERIFY2(after.value(file.key()) == file.value(), qPrintable(file.key()));
            ++unchanged;
        }
        QVERIFY2(unchanged >= 3, qPrintable(before.keys().join(QLatin1Char(' '))));
        qInfo("report browser and deletion: %lld ms", m_clock.restart());
    }

    // The database the measurements went into is whole and holds exactly them: in the main
    // file each measurement with its two orientations, its positions and its height, in the
    // second file each measurement's thresholds.
    void theDatabaseIsWhole()
    {
        for (const QString& file : {mainDatabaseFile(), pathLengthDatabaseFile()}) {
            QCOMPARE(sqlite(QStringLiteral("PRAGMA integrity_check;"), file), QStringLiteral("ok"));
            QCOMPARE(sqlite(QStringLiteral("PRAGMA foreign_key_check;"), file), QString());
        }
        const int sites = m_siteMeasurements;
        const int paths = m_pathMeasurements;
        const QList<QPair<QString, int>> mainRows{{QStringLiteral("AntennaAlignment"), sites},
                                                  {QStringLiteral("PathAlignment"), paths},
                                                  {QStringLiteral("Orientation"), 2 * (sites + paths)},
                                                  {QStringLiteral("Geolocation"), sites + 2 * paths},
                                                  {QStringLiteral("Height"), sites + paths},
                                                  {QStringLiteral("Sites"), m_savesOfSite.size()},
                                                  {QStringLiteral("Paths"), m_savesOfPath.size()}};
        for (const auto& table : mainRows)
            QVERIFY2(sqlite(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table.first)) == QString::number(table.second),
                     qPrintable(table.first));
        for (const auto& table : QList<QPair<QString, int>>{{QStringLiteral("AntennaAlignmentThresholds"), sites},
                                                            {QStringLiteral("PathAlignmentThresholds"), paths}})
            QVERIFY2(sqlite(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table.first), pathLengthDatabaseFile()) ==
                         QString::number(table.second),
                     qPrintable(table.first));
    }

    // The technician holds the power button: the prompt comes up. Cancel keeps the
    // instrument on; held again and answered with Shutdown, it switches off, and the
    // process ends there. Only a day without failures gets this far: a failure must reach
    // the log, which the end of the process would cut short.
    void theInstrumentIsSwitchedOffThroughItsPrompt()
    {
        if (m_earlierFailure)
            QFAIL("the day failed before: the instrument stays on");
        backToTheMainMenu();
        PoweroffView* prompt = holdThePowerButton();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->GetRejectButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), 5000);
        QCOMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);

        prompt = holdThePowerButton();
        QVERIFY(prompt);
        grabTheScreen(QStringLiteral("power-off-prompt"));
        QTest::mouseClick(prompt->GetAcceptButton(), Qt::LeftButton);
        QFAIL("Shutdown on the power-off prompt left the instrument on");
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
        // A site's measurement or a path's, as the panel shows.
        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        const QString shownTarget = panel->InformationText();
        const bool path = shownTarget.startsWith(QLatin1String("Path ID: "));
        const QString count = path ? QStringLiteral("SELECT COUNT(*) FROM PathAlignment;")
                                   : QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment;");
        const int rows = sqlite(count).toInt() + 1;
        SavePopupView* result = nullptr;
        const qint64 tapped = QDateTime::currentSecsSinceEpoch();
        EndToEnd::tapSaveAndSeeReportSaved(&result);
        const qint64 saved = QDateTime::currentSecsSinceEpoch();
        QVERIFY(result);
        QCOMPARE(sqlite(count), QString::number(rows));
        // The measurement carries the receiver's time of the save, which the receiver
        // tells only every few seconds: a second or so behind at the most, never earlier
        // than the save before it.
        const QString table = path ? QStringLiteral("PathAlignment") : QStringLiteral("AntennaAlignment");
        const qint64 measured =
            sqlite(QStringLiteral("SELECT LinuxTimeUTC FROM %1 ORDER BY rowid DESC LIMIT 1;").arg(table)).toLongLong();
        QVERIFY2(measured >= tapped - 1 && measured <= saved,
                 qPrintable(QStringLiteral("measured at %1, tapped at %2, saved by %3").arg(measured).arg(tapped).arg(saved)));
        QVERIFY2(measured >= m_lastMeasuredAt, qPrintable(QStringLiteral("%1 after %2").arg(measured).arg(m_lastMeasuredAt)));
        m_lastMeasuredAt = measured;
        const QString name = shownTarget.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(": "), 1);
        if (path) {
            ++m_pathMeasurements;
            ++m_savesOfPath[name];
        } else {
            ++m_siteMeasurements;
            ++m_savesOfSite[name];
        }
        // The popup goes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);
    }

    // Types the text into the field on this window's on-screen keyboard.
    void typeOnTheKeyboard(QWidget* field, const QString& fieldName, const QString& text)
    {
        EndToEnd::typeOnTheKeyboard(m_application->Views(), field, fieldName, text);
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

    // Every report waiting, of every site, path and work order, as the office opens it:
    // the metadata of each names it, its size and kind; each PDF passes qpdf and shows,
    // one row each, the measurements of the CSV beside it; each CSV holds one record for
    // each measurement the instrument keeps of that site or path; each work-order report
    // carries its checksum and the site or path its metadata names.
    void checkEveryPendingReport(const QMap<QString, QString>& pendingFiles)
    {
        const QRegularExpression reportName(QStringLiteral("\\A(.+)-([AM])-Report\\.(pdf|csv|json)\\z"));
        QMap<QString, QByteArray> files;
        QMap<QString, QJsonObject> metadata;
        QList<QByteArray> jsonTexts;
        QStringList cdmNames;
        for (auto pending = pendingFiles.cbegin(); pending != pendingFiles.cend(); ++pending) {
            const QString& name = pending.key();
            QVERIFY2(reportName.match(name).hasMatch(), qPrintable(name));
            const QByteArray uri = pending.value().toUtf8();
            const HttpReply file = get("/api/syncfiles/v1/userfiles" + uri);
            QCOMPARE(file.status, 200);
            QVERIFY2(!file.body.isEmpty(), qPrintable(name));
            files.insert(name, file.body);
            const HttpReply fields = get("/api/syncfiles/v1/metadata" + uri);
            QCOMPARE(fields.status, 200);
            jsonTexts << fields.body;
            metadata.insert(name, QJsonDocument::fromJson(fields.body).object());
            if (name.endsWith(QLatin1String(".json"))) {
                jsonTexts << file.body;
                cdmNames << name;
            }
        }
        QCOMPARE(refusedByPythonJson(jsonTexts), QList<int>());
        QList<QByteArray> cdmTexts;
        for (const QString& name : cdmNames)
            cdmTexts << files.value(name);
        QCOMPARE(cdmChecksumProblems(cdmTexts), QVector<QString>(cdmNames.size()).toList());

        // The measurements the instrument keeps, by kind and site or path ("A-HILL 2").
        QMap<QString, int> stored;
        const QStringList counts =
            sqlite(QStringLiteral("SELECT 'A-' || SiteIdentifier, COUNT(*) FROM AntennaAlignment "
                                  "JOIN Sites USING (SiteKey) GROUP BY SiteIdentifier; "
                                  "SELECT 'M-' || PathIdentifier, COUNT(*) FROM PathAlignment "
                                  "JOIN Paths USING (PathKey) GROUP BY PathIdentifier;"))
                .split(QLatin1Char('\n'));
        for (const QString& count : counts)
            stored.insert(count.section(QLatin1Char('|'), 0, 0), count.section(QLatin1Char('|'), 1).toInt());

        QTemporaryDir work;
        QVERIFY(work.isValid());
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            const QString& name = file.key();
            const QRegularExpressionMatch parts = reportName.match(name);
            const bool antenna = parts.captured(2) == QLatin1String("A");
            const QString extension = parts.captured(3);
            const QJsonObject fields = metadata.value(name);
            const QString idKey = antenna ? QStringLiteral("siteId") : QStringLiteral("pathId");
            QCOMPARE(fields.value(QLatin1String("name")).toString(), name);
            QCOMPARE(fields.value(QLatin1String("fileSize")).toDouble(), double(file.value().size()));
            QCOMPARE(fields.value(QLatin1String("type")).toString(),
                     antenna ? QStringLiteral("TESTDATA.AntennaAlign") : QStringLiteral("TESTDATA.MicrowaveAlign"));
            QCOMPARE(fields.value(QLatin1String("cdm")).toBool(), extension == QLatin1String("json"));
            if (extension == QLatin1String("json")) {
                const QJsonObject document = QJsonDocument::fromJson(file.value()).object();
                const QJsonObject test = document.value(QLatin1String("tests")).toArray().first().toObject();
                const QJsonObject configuration = test.value(QLatin1String("configuration")).toObject();
                QCOMPARE(fields.value(idKey).toString(), configuration.value(idKey).toString());
                continue;
            }
            QCOMPARE(fields.value(idKey).toString(), parts.captured(1));
            if (extension != QLatin1String("pdf"))
                continue;

            // The report as a pair: its PDF and its CSV.
            const QString id = parts.captured(1);
            const QString csvName = name.chopped(3) + QStringLiteral("csv");
            QVERIFY2(files.contains(csvName), qPrintable(csvName));
            const QString pdf = work.filePath(name);
            {
                QFile out(pdf);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(file.value());
            }
            const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
            QVERIFY2(check.exitCode == 0, qPrintable(name + QLatin1Char(' ') + check.output + check.errors));
            const ToolRun text =
                runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QCOMPARE(text.exitCode, 0);
            const QString pages = QString::fromUtf8(text.output);
            const QString title = antenna ? QStringLiteral("Antenna Alignment Report: ")
                                          : QStringLiteral("Microwave Alignment Report: ");
            QVERIFY2(pages.contains(title + id), qPrintable(pages));
            // The report of a work order names it, and its technician, on its job page.
            const QString workOrder = fields.value(QLatin1String("workOrderId")).toString();
            if (!workOrder.isEmpty()) {
                const QString technician = fields.value(QLatin1String("techId")).toString();
                const QRegularExpression jobPage(
                    QStringLiteral("Work Order ID +") + QRegularExpression::escape(workOrder) +
                    QStringLiteral("\\s+Technician ID +") + QRegularExpression::escape(technician));
                QVERIFY2(pages.contains(jobPage), qPrintable(name + QLatin1Char('\n') + pages));
            }

            const QStringList records = csvRecords(files.value(csvName));
            const int measurements = stored.value(parts.captured(2) + QLatin1Char('-') + id);
            QVERIFY2(records.size() - 1 == measurements && measurements > 0,
                     qPrintable(csvName + QStringLiteral(": ") + counts.join(QLatin1Char(' ')) + QLatin1Char('\n') +
                                records.join(QLatin1Char('\n'))));
            const QStringList header = records.first().split(QLatin1Char('\t'));
            QCOMPARE(header.first(), antenna ? QStringLiteral("Sector") : QStringLiteral("Path ID"));
            // What was aimed at and what was measured, the first eight fields, as one row.
            QMap<QString, int> rows;
            for (const QString& record : records.mid(1)) {
                const QStringList fields = record.split(QLatin1Char('\t'));
                QCOMPARE(fields.size(), header.size());
                QStringList cells;
                for (const QString& field : fields.mid(0, 8))
                    cells << QRegularExpression::escape(field).replace(QStringLiteral("\\ "), QStringLiteral(" +"));
                ++rows[QStringLiteral("(^|\\s)") + cells.join(QStringLiteral(" +")) + QStringLiteral("\\s")];
            }
            for (auto row = rows.cbegin(); row != rows.cend(); ++row)
                QVERIFY2(pages.count(QRegularExpression(row.key(), QRegularExpression::MultilineOption)) == row.value(),
                         qPrintable(name + QLatin1Char(' ') + row.key() + QLatin1Char('\n') + pages));
        }
    }

    // The hotspot brings up the REST server through which the office reaches the
    // instrument; switched on once, by the first exchange that needs it.
    void serveTheBackOffice()
    {
        if (m_application->GetRestServerModel()->Running())
            return;
        ICommand* hotspot = m_application->GetCommand(StartWifiHotspot);
        QVERIFY(hotspot && hotspot->IsEnabled());
        hotspot->Execute();
        QTRY_VERIFY_WITH_TIMEOUT(m_application->GetRestServerModel()->Running(), 15000);
    }

    HttpReply post(const QByteArray& path, const QByteArray& body, const QByteArray& headers = QByteArray())
    {
        const quint16 port = m_restPort;
        const QByteArray request = HttpTestClient::Request("POST", path, body, headers);
        return WhileServing<HttpReply>([port, request] { return HttpTestClient(port).Exchange(request, 20000); });
    }

    // The text of the shown label of that name, or a note that none shows.
    static QString shownText(const QString& name)
    {
        auto* label = shown<QLabel>(name);
        return label ? label->text() : QStringLiteral("<no label ") + name + QLatin1Char('>');
    }

    // The three orientation tiles as shown: value and colour of each.
    QString orientationShown()
    {
        QString text;
        for (OrientationView* view : {static_cast<OrientationView*>(shown<AzimuthIndicatorView>()),
                                      static_cast<OrientationView*>(shown<TiltIndicatorView>()),
                                      static_cast<OrientationView*>(shown<RollIndicatorView>())}) {
            if (view)
                text += view->ValueText() + QLatin1String(" (target ") + view->TargetText() + QLatin1String(") ") +
                        view->ValueColour().name() + QLatin1Char(' ');
        }
        return text;
    }

    // The screen as a picture, for review.
    void grabTheScreen(const QString& name)
    {
        const QString pictures = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
        QDir().mkpath(pictures);
        m_application->Views()->Window()->grab().save(
            QDir(pictures).filePath(QStringLiteral("tst_endtoend-%1.png").arg(name)));
    }

    // Back, screen by screen, to the main menu.
    void backToTheMainMenu()
    {
        IViewManager* views = m_application->GetViewManager();
        for (int step = 0; step < 6 && views->CurrentScreen() != MainMenu; ++step) {
            QPushButton* back = shown<QPushButton>(QStringLiteral("backButton"));
            if (!back)
                back = shown<QPushButton>(QStringLiteral("BackButton"));
            QVERIFY2(back, qPrintable(QString::number(views->CurrentScreen())));
            const int screen = views->CurrentScreen();
            QTest::mouseClick(back, Qt::LeftButton);
            QTRY_VERIFY(views->CurrentScreen() != screen);
        }
        QCOMPARE(views->CurrentScreen(), MainMenu);
    }

    // The button held until the prompt shows (three polls of the line), then let go: the
    // prompt stays until it is answered.
    PoweroffView* holdThePowerButton()
    {
        PoweroffView* prompt = nullptr;
        if (!writeDeviceFile(QStringLiteral("/sys/class/gpio/gpio7/value"), "1\n"))
            return nullptr;
        const bool raised = QTest::qWaitFor([&prompt] { return (prompt = shown<PoweroffView>()) != nullptr; }, 10000);
        // Let go whether or not it came: a button left held would raise it later.
        writeDeviceFile(QStringLiteral("/sys/class/gpio/gpio7/value"), "0\n");
        return raised ? prompt : nullptr;
    }

    // Touches the tab of the job manager's lists: 0 Antenna, 1 Microwave.
    void showTab(int tab)
    {
        auto* tabs = shown<QTabWidget>(QStringLiteral("AlignmentModeTabs"));
        QVERIFY(tabs);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        QTRY_COMPARE(tabs->currentIndex(), tab);
    }

    void tapTheRow(QListWidget* list, int row)
    {
        QVERIFY(list);
        QTRY_VERIFY(list->count() > row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        QTRY_COMPARE(list->currentRow(), row);
    }

    // The only job of the list touched, then Setup Job: its task list shows.
    void setUpTheJob(const QString& listName)
    {
        tapTheRow(shown<QListWidget>(listName), 0);
        auto* setup = shown<QPushButton>(QStringLiteral("SetupJobButton"));
        QVERIFY(setup);
        QTRY_VERIFY(setup->isEnabled());
        QTest::mouseClick(setup, Qt::LeftButton);
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), TaskManager);
    }

    // A task touched, then Align: the alignment screen shows the task's target.
    void alignTheTask(int row, const QString& shownTarget)
    {
        tapTheRow(shown<QListWidget>(QStringLiteral("TaskList")), row);
        auto* align = shown<QPushButton>(QStringLiteral("AlignButton"));
        QVERIFY(align);
        QTRY_VERIFY(align->isEnabled());
        QTest::mouseClick(align, Qt::LeftButton);
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), Alignment);
        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTRY_VERIFY2(panel->InformationText().contains(shownTarget), qPrintable(panel->InformationText()));
    }

    // In a job the alignment screen offers the task list in place of Add To Job: the
    // button above the "Task Manager" label.
    void backToTheTaskList()
    {
        auto* label = shown<QLabel>(QStringLiteral("JobLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Task Manager"));
        QWidget* window = label->window();
        const QPoint above = label->mapTo(window, QPoint(label->width() / 2, -30));
        auto* button = qobject_cast<QPushButton*>(window->childAt(above));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), TaskManager);
    }

    // The heading and the tilt and roll of the simulated instrument brought onto the
    // target: every indicator shown turns green (a path has no roll to show).
    void alignOnto(double azimuth, double tilt, double roll)
    {
        QList<OrientationView*> indicators{shown<AzimuthIndicatorView>(), shown<TiltIndicatorView>()};
        QVERIFY(indicators.at(0) && indicators.at(1));
        if (auto* rollView = shown<RollIndicatorView>())
            indicators << rollView;
        m_receiver.SetScenario(m_receiver.Scenario().WithHeading(azimuth));
        // The instrument shows the roll its accelerometer reads with the opposite sign.
        m_accelerometer->SetAngles(-roll, tilt);
        auto display = [indicators] {
            QString text;
            for (OrientationView* view : indicators)
                text += view->ValueText() + QLatin1Char('/') + view->TargetText() + QLatin1Char(' ') +
                        view->ValueColour().name() + QLatin1Char(' ');
            return text;
        };
        auto green = [indicators] {
            return std::all_of(indicators.begin(), indicators.end(),
                               [](OrientationView* view) { return view->ValueColour() == OnTarget; });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(green(), qPrintable(display()), 10000);
    }

    ReceiverSimulator m_receiver;
    SimulatedI2cBus* m_accelerometer = nullptr;
    quint16 m_restPort = 0;
    QElapsedTimer m_clock;
    std::unique_ptr<EndToEndApplication> m_application;
    AnnouncingProcessLauncher m_launcher;
    std::unique_ptr<ScopedEffect<IProcessLauncher>> m_launchedCommands;
    bool m_earlierFailure = false;
    // What the day stored: the measurements now held, and the saves by site and by path.
    int m_siteMeasurements = 0;
    int m_pathMeasurements = 0;
    QMap<QString, int> m_savesOfSite;
    QMap<QString, int> m_savesOfPath;
    // The time of the day's last measurement, in seconds since the epoch.
    qint64 m_lastMeasuredAt = 0;
};

// The instrument started again after the day's power-off, in the same root: it lists the
// reports the day left and still holds the last targets the technician entered.
class TestEndToEndRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_left = QJsonDocument::fromJson(qgetenv(LeftVariable)).object();
        QVERIFY2(!m_left.isEmpty(), "the parent tells what the day left");
        m_receiver.SetScenario(ReceiverScenario().WithHeading(100.0).WithUtcNow());
        QVERIFY(m_receiver.Start());
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(m_receiver.Port()));
        const quint16 restPort = FreeLoopbackPort();
        QVERIFY(restPort != 0);
        qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(restPort));

        QElapsedTimer clock;
        clock.start();
        m_application = std::make_unique<EndToEndApplication>();
        m_application->GetViewManager()->Show();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);
        qInfo("restart to the main menu: %lld ms", clock.elapsed());
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
        qunsetenv("TARVELL_REST_LISTEN");
    }

    // The Reports screen lists every site and path the day left, and the site's report
    // opens on its measurements as they were after the deletion.
    void theReportsAreListedAsLeft()
    {
        IViewManager* views = m_application->GetViewManager();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("ViewReportsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        auto* tabs = shown<QTabWidget>(QStringLiteral("AlignmentModeTabs"));
        QVERIFY(tabs);
        for (int tab : {1, 0}) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(tab).center());
            QTRY_COMPARE(tabs->currentIndex(), tab);
            auto* list = shown<QListWidget>(tab == 0 ? QStringLiteral("IDListView") : QStringLiteral("PathListView"));
            QVERIFY(list);
            QStringList expected;
            for (const QJsonValue& name : m_left.value(tab == 0 ? QLatin1String("sites") : QLatin1String("paths")).toArray())
                expected << name.toString();
            expected.sort();
            QTRY_VERIFY2(sortedRows(list) == expected,
                         qPrintable(listed(list) + QLatin1String(" instead of ") + expected.join(QLatin1String(", "))));
        }

        auto* sites = shown<QListWidget>(QStringLiteral("IDListView"));
        const QList<QListWidgetItem*> site = sites->findItems(QStringLiteral("E2E"), Qt::MatchExactly);
        QCOMPARE(site.size(), 1);
        QTest::mouseClick(sites->viewport(), Qt::LeftButton, Qt::NoModifier, sites->visualItemRect(site.first()).center());
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("OpenReportButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportTable);
        auto* title = shown<QLabel>(QStringLiteral("TitleLabel"));
        QVERIFY(title);
        const int measurements = m_left.value(QLatin1String("E2E")).toInt();
        QTRY_VERIFY2(title->text().endsWith(QStringLiteral(" (1 of %1)").arg(measurements)), qPrintable(title->text()));

        QTest::mouseClick(shown<QPushButton>(QStringLiteral("BackButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
    }

    // The alignment screens show the last site and the last path entered before the
    // power-off: those of the work order's last antenna task and of its path task.
    void theLastTargetsAreStillEntered()
    {
        IViewManager* views = m_application->GetViewManager();
        for (const auto& mode : QList<QPair<QString, QString>>{
                 {QStringLiteral("AntennaAlignmentButton"), QStringLiteral("Site ID: HILL\nSector: C\nAntenna: 2")},
                 {QStringLiteral("PointToPointAlignmentButton"), QStringLiteral("Path ID: LINK5")}}) {
            QTest::mouseClick(shown<QPushButton>(mode.first), Qt::LeftButton);
            QTRY_COMPARE(views->CurrentScreen(), Alignment);
            auto* panel = shown<SitePathInformationView>();
            QVERIFY(panel);
            QTRY_VERIFY2(panel->InformationText().startsWith(mode.second), qPrintable(panel->InformationText()));
            QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
            QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        }
    }

private:
    static QStringList sortedRows(QListWidget* list)
    {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        rows.sort();
        return rows;
    }

    QJsonObject m_left;
    ReceiverSimulator m_receiver;
    std::unique_ptr<EndToEndApplication> m_application;
};

// The whole day in two processes: the day up to the power-off, then the restart. Each
// child's log is this program's log; a failure in either fails this program.
class TestTechniciansDay : public QObject
{
    Q_OBJECT

private slots:
    void theDayEndsWithThePowerOff()
    {
        const StageRun day = runStage(DayStage);
        QVERIFY2(day.finished, "the day did not come to an end");
        QVERIFY2(!day.output.contains("FAIL!"), "the day failed: see its log above");
        // Each of the day's slots passed before the power-off ended the process, and the
        // process ended there, with the power-off asked of the system.
        const QMetaObject& daySlots = TestEndToEnd::staticMetaObject;
        for (int index = daySlots.methodOffset(); index < daySlots.methodCount(); ++index) {
            const QMetaMethod slot = daySlots.method(index);
            const QByteArray name = slot.name();
            if (slot.methodType() != QMetaMethod::Slot || slot.access() != QMetaMethod::Private || name == "cleanup" ||
                name == "cleanupTestCase" || name == PowerOffSlot)
                continue;
            QVERIFY2(day.output.contains("PASS   : TestEndToEnd::" + name + "()"), name.constData());
        }
        QVERIFY2(!day.output.contains("Totals:"), "the day ran to its end without the power-off");
        QVERIFY2(day.output.contains("instrument command: poweroff\n"), "no power-off asked of the system");
        QCOMPARE(day.exitCode, 0);

        m_reportsLeft = filesUnder(ReportsFolder);
        m_rowsLeft = rowsOfBothFiles();
        QVERIFY(!m_reportsLeft.isEmpty());
        QJsonObject left;
        left.insert(QStringLiteral("sites"),
                    QJsonArray::fromStringList(sqlite(QStringLiteral(
                        "SELECT SiteIdentifier FROM Sites WHERE SiteKey IN (SELECT SiteKey FROM AntennaAlignment);"))
                                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)));
        left.insert(QStringLiteral("paths"),
                    QJsonArray::fromStringList(sqlite(QStringLiteral(
                        "SELECT PathIdentifier FROM Paths WHERE PathKey IN (SELECT PathKey FROM PathAlignment);"))
                                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)));
        left.insert(QStringLiteral("E2E"),
                    sqlite(QStringLiteral("SELECT COUNT(*) FROM AntennaAlignment JOIN Sites USING (SiteKey) "
                                          "WHERE SiteIdentifier = 'E2E';"))
                        .toInt());
        m_left = QJsonDocument(left).toJson(QJsonDocument::Compact);
    }

    // The restarted instrument shows what the day left, and leaves the reports byte for
    // byte and the rows of both database files as they were.
    void theRestartFindsEverythingAsLeft()
    {
        QVERIFY2(!m_left.isEmpty(), "the day must have ended in the power-off");
        const StageRun restart = runStage(RestartStage, m_left);
        QVERIFY2(restart.finished, "the restart did not come to an end");
        QVERIFY2(!restart.output.contains("FAIL!"), "the restart failed: see its log above");
        QVERIFY2(restart.output.contains("Totals: ") && restart.output.contains(" passed, 0 failed"),
                 "the restart did not run to its end");
        QCOMPARE(restart.exitCode, 0);

        const QMap<QString, QByteArray> reports = filesUnder(ReportsFolder);
        QCOMPARE(reports.keys(), m_reportsLeft.keys());
        for (auto file = reports.cbegin(); file != reports.cend(); ++file)
            QVERIFY2(file.value() == m_reportsLeft.value(file.key()), qPrintable(file.key()));
        QCOMPARE(rowsOfBothFiles(), m_rowsLeft);
    }

private:
    // The rows of every measurement table of both database files, as sqlite3 counts them.
    static QString rowsOfBothFiles()
    {
        QString rows;
        for (const char* table :
             {"AntennaAlignment", "PathAlignment", "Orientation", "Geolocation", "Height", "Sites", "Paths"})
            rows += QStringLiteral("%1=%2 ").arg(QLatin1String(table), sqlite(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table))));
        for (const char* table : {"AntennaAlignmentThresholds", "PathAlignmentThresholds"})
            rows += QStringLiteral("%1=%2 ").arg(QLatin1String(table),
                                                 sqlite(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table)),
                                                        pathLengthDatabaseFile()));
        return rows;
    }

    QMap<QString, QByteArray> m_reportsLeft;
    QString m_rowsLeft;
    QByteArray m_left;
};

// Without a stage this is the parent, with the instrument root of the whole day; a child
// plays its stage in that root.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    const QByteArray stage = qgetenv(StageVariable);
    if (stage.isEmpty()) {
        TestRoot root;
        if (!root.IsValid())
            return 2;
        QApplication app(argc, argv);
        TestTechniciansDay test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("TARVELL_ROOT"))
        return 2;
    QApplication app(argc, argv);
    if (stage == DayStage) {
        TestEndToEnd test;
        return QTest::qExec(&test, argc, argv);
    }
    if (stage == RestartStage) {
        TestEndToEndRestart test;
        return QTest::qExec(&test, argc, argv);
    }
    return 2;
}
#include "tst_endtoend.moc"
