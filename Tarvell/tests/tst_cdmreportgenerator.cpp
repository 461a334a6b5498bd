/*
 * Checks how CdmReportGenerator writes, rewrites and removes the JSON result files of antenna and
 * path measurements. It uses the real preferences, work-order parser and jobs store of
 * JobsFixture, with RecordingMetadata in place of the side-file writer. Each slot builds a Fixture
 * and fills a SiteMeasurement or PathMeasurement. It then calls WriteSiteCdm, WritePathCdm,
 * WriteJobCdm or a removal on a report folder and reads the files back through Document and
 * FirstTest. PythonCheck runs an outside check of a file's checksum, indentation and screenshot. A
 * failing write is expected to leave the earlier file byte for byte.
 */
#include "AntennaAlignmentReportData.h"
#include "CdmFileNames.h"
#include "CdmReportGenerator.h"
#include "FileSizeLimit.h"
#include "Geolocation.h"
#include "Height.h"
#include "IMetadataManager.h"
#include "Job.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "JobsFile.h"
#include "JsonDocumentCheck.h"
#include "JobsFixture.h"
#include "MeasurementOptions.h"
#include "MetadataOptions.h"
#include "Orientation.h"
#include "OutsideJson.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "QtJson.h"
#include "QtJsonReference.h"
#include "SaveSteps.h"
#include "SiteAlignmentTask.h"
#include "AlignmentSettings.h"
#include "SiteInformation.h"
#include "StorageCalls.h"
#include "TarvellTest.h"
#include "TestPictures.h"

#include "INumericSetting.h"
#include "IBooleanSetting.h"
#include "IULongSetting.h"

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

using namespace JobJson;

namespace
{
// The metadata writer as the generator sees it: a fixed description of the instrument,
// and every side file asked for or removed.
class RecordingMetadata final : public IMetadataManager
{
public:
    // One WriteMetadata call, as the options gave it; the two Given flags are the out parameters
    // of GetWorkflowId and GetMeasurementLocation.
    struct Written
    {
        QString path;
        QString workOrderId;
        QString testTime;
        QString results;
        int workflowId;
        bool workflowIdGiven;
        bool locationGiven;
    };

    // Records the call before answering, so a refused side file still shows up in written. The
    // validity flags of the time and the result are read but not kept.
    bool WriteMetadata(MetadataOptions* options) override
    {
        bool timeValid = false;
        bool resultValid = false;
        bool workflowGiven = false;
        bool locationGiven = false;
        options->GetMeasurementLocation(&locationGiven);
        const int workflowId = options->GetWorkflowId(&workflowGiven);
        written.append({options->GetFullFilename(), options->GetWorkOrderId(), options->GetTestTimeString(&timeValid),
                        options->GetResultsString(&resultValid), workflowId, workflowGiven, locationGiven});
        return !refuse;
    }
    // Never finds stored metadata.
    QJsonObject GetMetadata(QString, bool* found) override
    {
        *found = false;
        return QJsonObject();
    }
    // Records each removed side-file path and reports success.
    bool DeleteMetadata(QString path) override
    {
        deleted.append(path);
        return true;
    }
    // These values appear in the written document, both as assetInfo and as the model under
    // deployableTo.
    QJsonObject GetTechInfo() override { return QJsonObject{{"model", "KTX-2000"}, {"serialNumber", "K123"}}; }

    QList<Written> written;
    QStringList deleted;
    // Side files that cannot be written, as on a full card.
    bool refuse = false;
};

// Chooses the first available value whose ASCII metadata name starts with name. It returns false
// and leaves the setting unchanged when none does. Fixture ignores the result; configuration
// checks it.
bool Select(IEnumeratedSetting* setting, const QString& name)
{
    for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->AsciiMetadataName().startsWith(name)) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return true;
        }
    }
    return false;
}

QDateTime At(int hour, int minute)
{
    // A fixed day in UTC, so written test times read 2019-03-04T…:00Z, as in the golden document.
    return QDateTime(QDate(2019, 3, 4), QTime(hour, minute), Qt::UTC);
}

// A small screenshot as the button writes one, a JPEG; with `size`, padded with bytes
// after its end to that many.
QByteArray ScreenshotJpeg(int size = 0)
{
    QImage screen(16, 8, QImage::Format_RGB32);
    screen.fill(Qt::darkCyan);
    const QByteArray jpeg = TestPictures::Encoded(screen, "JPG");
    // Zero bytes are appended after the JPEG's end; a size at or below the encoded size returns
    // the JPEG unpadded.
    return size > jpeg.size() ? jpeg + QByteArray(size - jpeg.size(), '\0') : jpeg;
}

// One antenna measurement with everything it points to.
struct SiteMeasurement
{
    // key tells measurements apart in the removal tests. The target (120.5, -2, 0.25) and the
    // measured values (121, -1.5, 0.5) differ by at most 0.5, inside the Fixture's thresholds, so
    // the status is pass.
    SiteMeasurement(const QString& sector, const QString& antenna, const QDateTime& time, unsigned key = 1,
                    float azimuth = 121.0f)
        : site(QStringLiteral("S1"), sector, antenna, 120.5f, -2.0f, 0.25f)
        , position(45.5, 7.25, 300.0, GpsDatum::Default, time, true)
        , measured(azimuth, -1.5f, 0.5f)
        , height(12.25, HeightSource::Manual)
        , options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QStringLiteral("bracket retightened"), 1)
        , data(key, &site, &position, &measured, &height, time, &options)
    {
    }
    SiteInformation site;
    Geolocation position;
    Orientation measured;
    Height height;
    MeasurementOptions options;
    // Built last, from pointers to the members above, which are constructed first in declaration
    // order. A copy or move of the struct would leave those pointers on the old members.
    AntennaAlignmentReportData data;
};

struct PathMeasurement
{
    // The far end at latitude 45.51 and the position at 45.5 set the path length checked in
    // aPathDocument. The measured roll of 3 against the target's 0 exceeds the Fixture's 1.9.
    explicit PathMeasurement(const QDateTime& time, unsigned key = 1)
        : path(QStringLiteral("P9"), 45.51, 7.25, 120.0)
        , position(45.5, 7.25, 300.0, GpsDatum::Default, time, true)
        , measured(10.5f, 1.5f, 3.0f)
        , target(10.0f, 1.0f, 0.0f)
        , height(12.0, HeightSource::Manual)
        , options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QString(), 1)
        , data(key, &path, &position, &measured, &height, &target, time, &options)
    {
    }
    PathInformation path;
    Geolocation position;
    Orientation measured;
    Orientation target;
    Height height;
    MeasurementOptions options;
    // As in SiteMeasurement, data comes last and points into its siblings.
    PathAlignmentReportData data;
};

// Runs a check written in Python over a written report; its output is its verdict.
QString PythonCheck(const QString& path, const QByteArray& screenshot)
{
    // The script needs checkSum exactly once, as the last member, right before the closing brace
    // and newline. With that member cut out, the MD5 of the text between the outer braces must
    // equal the checksum. The remaining document must match byte for byte what the reference
    // script prints for it. imageData must be strict base64 of the screenshot passed in hex, so an
    // empty screenshot demands an empty imageData. Each failure exits with its reason, which
    // sys.exit prints on standard error.
    static const char script[] =
        "import base64, hashlib, json, subprocess, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "document = json.loads(raw)\n"
        "marker = b',\\n    \"checkSum\": \"' + document['checkSum'].encode() + b'\"'\n"
        "if raw.count(b'checkSum') != 1 or not raw.endswith(marker + b'\\n}\\n'):\n"
        "    sys.exit('checksum not last')\n"
        "hashed = raw.replace(marker, b'')\n"
        "if hashlib.md5(hashed[1:hashed.rindex(b'}')]).hexdigest() != document['checkSum']:\n"
        "    sys.exit('checksum wrong')\n"
        "del document['checkSum']\n"
        "reference = subprocess.run(['/usr/bin/python3', sys.argv[2]], input=json.dumps(document).encode(),\n"
        "                           stdout=subprocess.PIPE, check=True).stdout\n"
        "if reference != hashed:\n"
        "    sys.exit('not the indented form')\n"
        "image = document['tests'][0]['results']['data']['imageData']\n"
        "if base64.b64decode(image, validate=True) != bytes.fromhex(sys.argv[3]):\n"
        "    sys.exit('image differs')\n"
        "print('ok')\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path,
                                                      QtJsonReference::Script(),
                                                      QString::fromLatin1(screenshot.toHex())});
    // A run longer than 30 s yields a verdict of its own instead of blocking the test.
    if (!python.waitForFinished(30000))
        return QStringLiteral("python did not finish");
    // Standard output and error are joined, so the result is either ok or the reason the script
    // exited with.
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

// An instrument with the real preferences and work-order store, a recording metadata
// writer, and fixed settings: WGS 84, decimal degrees, metres, thresholds of 1.9.
struct Fixture
{
    Fixture()
    {
        // The application model is filled before either Construct runs, so the parser and
        // generator find the preferences, parser and metadata writer in place.
        jobs.application.preferencesModel = &preferences;
        jobs.application.jobParserModel = &parser;
        jobs.application.metadataManager = &metadata;
        parser.Construct(&jobs.application);
        generator.Construct(&jobs.application);
        // These choices give the golden document its DATUM, position, units and geoid strings.
        Select(preferences.GetDatumFormatSetting(), QStringLiteral("WGS84"));
        Select(preferences.GetCoordinateFormatSetting(), QStringLiteral("N-S Decimal Degrees"));
        Select(preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters"));
        Select(preferences.GetGeoidFormatSetting(), QStringLiteral("EGM96"));
        // All three thresholds are 1.9. The document writes the azimuth and roll ones as the whole
        // number 1 and the tilt one as 1.9.
        preferences.GetAzimuthThresholdSetting()->SetValue(1.9);
        preferences.GetTiltThresholdSetting()->SetValue(1.9);
        preferences.GetRollThresholdSetting()->SetValue(1.9);
        preferences.GetRollPrecisionSetting()->SetValue(1);
        preferences.GetAzimuthIndicatorEnabledSetting()->SetValue(true);
        preferences.GetTiltIndicatorEnabledSetting()->SetValue(true);
        preferences.GetRollIndicatorEnabledSetting()->SetValue(true);
        preferences.GetTiltDisplayInvertedSetting()->SetValue(false);
        preferences.GetCameraEnabledSetting()->SetValue(true);
        jobs.paths->Reset();
    }

    QDir SiteFolder() { return QDir(jobs.ReportFolder(QStringLiteral("S1-A-Report"))); }
    QDir PathFolder() { return QDir(jobs.ReportFolder(QStringLiteral("P9-M-Report"))); }
    QByteArray SiteFile(const QString& name) { return JobsFixture::Read(SiteFolder().filePath(name)); }

    // Declared first, so the jobs store and its application model exist before the members that
    // use them and are destroyed after them.
    JobsFixture jobs;
    PreferencesModel preferences;
    JobParserModel parser;
    RecordingMetadata metadata;
    // Declared last, since its Construct in the constructor uses the members above.
    CdmReportGenerator generator;
};

QJsonObject Document(const QByteArray& bytes)
{
    // Bytes that do not parse as a JSON object yield an empty object, so later lookups return
    // empty values.
    return QJsonDocument::fromJson(bytes).object();
}

QJsonObject FirstTest(const QByteArray& bytes)
{
    return Document(bytes).value("tests").toArray().first().toObject();
}
}

class TestCdmReportGenerator : public QObject
{
    Q_OBJECT

private slots:
    // The document of one antenna measurement, written by hand from the format: the
    // members in key order, integral thresholds, the screenshot inline, an empty workflow
    // without a job, and the checksum last. The position passes through the datum
    // conversion even in WGS 84, which leaves its last digit on the longitude.
    void anAntennaDocument()
    {
        Fixture f;
        SiteMeasurement m(QStringLiteral("A"), QStringLiteral("2"), At(14, 5));
        const QByteArray screenshot = ScreenshotJpeg();
        // Lying in the folder as KTX001.JPG before the write, the screenshot is named KTX001 in
        // the document and carried there in base64.
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath(QStringLiteral("KTX001.JPG")), screenshot));
        QVERIFY(f.generator.WriteSiteCdm(&m.data, f.SiteFolder(), QString()));
        const QByteArray bytes = f.SiteFile(QStringLiteral("S1-A-2-A-Report.json"));
        // The outside check passes first: checksum last and right, indentation as the reference
        // writes it, image intact.
        QCOMPARE(PythonCheck(f.SiteFolder().filePath(QStringLiteral("S1-A-2-A-Report.json")), screenshot),
                 QStringLiteral("ok"));
        // The timezone and formatted coordinates are taken from the file itself and checked only
        // loosely below. They are then spliced into the golden text in place of @ZONE@, @LAT@ and
        // @LON@.
        const QString timezone = Document(bytes).value("tests").toArray().first().toObject()
                                     .value("configuration").toObject().value("timezone").toString();
        QByteArray expected = QByteArray(R"golden({
    "assetInfo": {
        "model": "KTX-2000",
        "serialNumber": "K123"
    },
    "cdmVersion": "2.1",
    "tests": [
        {
            "configuration": {
                "DATUM": "WGS84",
                "antenna": "2",
                "azimuthOffset": 0,
                "azimuthRequired": "yes",
                "azimuthThreshold": 1,
                "camera": "on",
                "geoid": "EGM96",
                "heightType": "Manual",
                "position": "N-S Decimal Degrees (D.dddd)",
                "rollThreshold": 1,
                "sector": "A",
                "siteId": "S1",
                "target": {
                    "azimuth": 120.5,
                    "roll": 0.25,
                    "tilt": -2
                },
                "tiltInverted": false,
                "tiltThreshold": 1.9,
                "timezone": "@ZONE@",
                "units": "Meters (m)"
            },
            "deployableTo": [
                {
                    "assetType": "Tarvell",
                    "model": "KTX-2000"
                }
            ],
            "label": "Antenna Alignment",
            "results": {
                "comment": "bracket retightened",
                "data": {
                    "geoLocationFormatted": {
                        "latitude": "@LAT@",
                        "longitude": "@LON@"
                    },
                    "height": 12.3,
                    "imageData": "@IMAGE@",
                    "imageName": "KTX001",
                    "measured": {
                        "azimuth": 121,
                        "roll": 0.5,
                        "tilt": -1.5
                    }
                },
                "geoLocation": {
                    "latitude": 45.5,
                    "longitude": 7.250000000000001
                },
                "status": "pass",
                "testTime": "2019-03-04T14:05:00Z"
            },
            "schemaVersion": "1.1.1",
            "type": "AntennaAlign"
        }
    ],
    "workflow": {
    }
}
)golden");
        const QJsonObject formatted = FirstTest(bytes).value("results").toObject().value("data").toObject()
                                          .value("geoLocationFormatted").toObject();
        expected.replace("@IMAGE@", screenshot.toBase64());
        expected.replace("@ZONE@", timezone.toUtf8());
        expected.replace("@LAT@", formatted.value("latitude").toString().toUtf8());
        expected.replace("@LON@", formatted.value("longitude").toString().toUtf8());
        // An empty timezone is accepted; otherwise it must be bracketed text starting GM and
        // ending in T or 0.
        QVERIFY(timezone.isEmpty() || QRegExp(QStringLiteral("\\(GM.*[T0]\\)")).exactMatch(timezone));
        QVERIFY(formatted.value("latitude").toString().contains(QStringLiteral("45.5")));
        // Everything before the checksum member, closed with a newline, brace and newline, must
        // equal the golden text byte for byte, including key order, indentation and number forms.
        const int checksum = bytes.indexOf(",\n    \"checkSum\"");
        QVERIFY(checksum > 0);
        QCOMPARE(bytes.left(checksum) + "\n}\n", expected);

        // The side file gets the report's path, time and status and a position, but no workflow
        // id, since no work order was given.
        QCOMPARE(f.metadata.written.size(), 1);
        const RecordingMetadata::Written& w = f.metadata.written.first();
        QCOMPARE(w.path, f.SiteFolder().filePath(QStringLiteral("S1-A-2-A-Report.json")));
        QCOMPARE(w.testTime, QStringLiteral("2019-03-04T14:05:00Z"));
        QCOMPARE(w.results, QStringLiteral("pass"));
        QVERIFY(w.locationGiven);
        QVERIFY(!w.workflowIdGiven);
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    // The screenshot goes into the file the office decodes only by the PDF's rule: within
    // the partition's bounds in bytes and declared pixels, and a JPEG as its name says.
    // One that is refused is carried as a missing one, its name and its data agreeing,
    // with one line in the log.
    void aScreenshotIsCarriedOnlyAsThePdfTakesIt_data()
    {
        QTest::addColumn<QByteArray>("content"); // "link": a link to a JPEG outside
        QTest::addColumn<bool>("carried");
        QImage screen(16, 8, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        // Only a real JPEG within the limits is carried; every other row is refused.
        QTest::newRow("a JPEG") << ScreenshotJpeg() << true;
        QTest::newRow("a PNG declaring 30000 x 30000") << TestPictures::DeclaredPng(30000, 30000) << false;
        QTest::newRow("a PNG under its JPEG name") << TestPictures::Encoded(screen, "PNG") << false;
        QTest::newRow("a GIF") << QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000"
                                                       "000100010000020144003b")
                               << false;
        // A valid JPEG made larger than 8 MiB by padding is refused for its size alone.
        QTest::newRow("a JPEG padded past 8 MiB") << TestPictures::PaddedPastTheLimit(ScreenshotJpeg()) << false;
        // "link" is no content: it tells the slot to place a symbolic link to a JPEG outside the
        // folder at the screenshot's name.
        QTest::newRow("a link") << QByteArray("link") << false;
    }

    void aScreenshotIsCarriedOnlyAsThePdfTakesIt()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, carried);
        Fixture f;
        const QString path = f.SiteFolder().filePath(QStringLiteral("KTX001.JPG"));
        // The link's target is a valid JPEG outside the report folder; it is refused without a log
        // line, unlike the other refusals here.
        if (content == "link") {
            const QString outside = f.jobs.root.Path() + QStringLiteral("/outside.jpg");
            QVERIFY(JobsFixture::Put(outside, ScreenshotJpeg()));
            QVERIFY(QDir().mkpath(f.SiteFolder().absolutePath()));
            QVERIFY(QFile::link(outside, path));
        } else {
            QVERIFY(JobsFixture::Put(path, content));
        }
        SiteMeasurement m(QStringLiteral("A"), QStringLiteral("2"), At(14, 5));
        QVERIFY(f.generator.WriteSiteCdm(&m.data, f.SiteFolder(), QString()));
        const QJsonObject data = FirstTest(f.SiteFile(QStringLiteral("S1-A-2-A-Report.json")))
                                     .value("results").toObject().value("data").toObject();
        // A refused screenshot is written as imageName "---" with an empty imageData.
        QCOMPARE(data.value("imageName").toString(), carried ? QStringLiteral("KTX001") : QStringLiteral("---"));
        QCOMPARE(data.value("imageData").toString().toLatin1(), carried ? content.toBase64() : QByteArray());
        const bool logged = !carried && content != "link";
        // Log lines are matched by "Screenshot " followed by the screenshot file's path.
        QCOMPARE(f.jobs.LoggedMessages().filter(QStringLiteral("Screenshot ") + path).size(), logged ? 1 : 0);
    }

    void aPathDocument()
    {
        Fixture f;
        f.preferences.GetPathLengthThresholdEnabledSetting()->SetValue(true);
        // 800.5 is written as the whole number 801.
        f.preferences.GetPathLengthThresholdSetting()->SetValue(800.5);
        PathMeasurement m(At(9, 0));
        QVERIFY(f.generator.WritePathCdm(&m.data, f.PathFolder(), QString()));
        const QString file = f.PathFolder().filePath(QStringLiteral("P9-M-Report.json"));
        // No screenshot lies in the path folder, so the check is given an empty one and imageData
        // must be empty.
        QCOMPARE(PythonCheck(file, QByteArray()), QStringLiteral("ok"));
        const QJsonObject test = FirstTest(JobsFixture::Read(file));
        const QJsonObject configuration = test.value("configuration").toObject();
        QCOMPARE(configuration.value("pathId").toString(), QStringLiteral("P9"));
        QCOMPARE(configuration.value("pathLengthThreshold").toVariant().toLongLong(), 801LL);
        QCOMPARE(configuration.value("pathLengthThresholdEnabled").toBool(), true);
        const QJsonObject target = configuration.value("target").toObject();
        QCOMPARE(target.value("azimuth").toDouble(), 10.0);
        QCOMPARE(target.value("tilt").toDouble(), 1.0);
        // The far end's height after the datum conversion, to one decimal.
        QCOMPARE(target.value("height").toDouble(), QString::number(target.value("height").toDouble(), 'f', 1).toDouble());
        QCOMPARE(target.value("geoLocation").toObject().value("latitude").toDouble(), 45.51);
        const QJsonObject data = test.value("results").toObject().value("data").toObject();
        // A path test keeps its height inside measured, not beside it in data.
        QVERIFY(!data.contains("height"));
        QCOMPARE(data.value("imageName").toString(), QStringLiteral("---"));
        QCOMPARE(data.value("imageData").toString(), QString());
        const QJsonObject measured = data.value("measured").toObject();
        // keys() comes back sorted, so this checks which members exist, not their order in the
        // file.
        QCOMPARE(measured.keys(), (QStringList{"azimuth", "height", "pathLength", "tilt"}));
        // 0.01 degree of latitude is about 1112 m.
        QVERIFY(qAbs(measured.value("pathLength").toDouble() - 1112) <= 1);
        // The path length is written as a whole number of metres.
        QCOMPARE(measured.value("pathLength").toDouble(), std::round(measured.value("pathLength").toDouble()));
        // The roll is far off, but a path has none to check.
        QCOMPARE(test.value("results").toObject().value("status").toString(), QStringLiteral("pass"));
    }

    void status_data()
    {
        QTest::addColumn<float>("measuredAzimuth");
        QTest::addColumn<double>("offset");
        QTest::addColumn<float>("targetAzimuth");
        QTest::addColumn<float>("measuredRoll");
        QTest::addColumn<float>("targetRoll");
        QTest::addColumn<int>("rollPrecision");
        QTest::addColumn<bool>("azimuthIndicator");
        QTest::addColumn<bool>("pathTest");
        QTest::addColumn<QString>("status");
        // 359.6 plus the 0.6 offset is 360.2, which wraps to 0.2 and meets the target exactly.
        QTest::newRow("offset across north") << 359.6f << 0.6 << 0.2f << 0.0f << 0.0f << 1 << true << false << "pass";
        // 10 against 12 is 2 apart, past the threshold of 1. At 10 against 11 the difference
        // equals the threshold and passes, so the limit is inclusive.
        QTest::newRow("azimuth off") << 10.0f << 0.0 << 12.0f << 0.0f << 0.0f << 1 << true << false << "fail";
        QTest::newRow("azimuth equal to threshold") << 10.0f << 0.0 << 11.0f << 0.0f << 0.0f << 1 << true << false << "pass";
        // With the azimuth indicator off, a 180-degree miss still passes.
        QTest::newRow("azimuth indicator off") << 10.0f << 0.0 << 190.0f << 0.0f << 0.0f << 1 << false << false << "pass";
        // At precision 0, 1.5 against 0.4 fails. At precision 1, 1.25 against 0.25 differ by
        // exactly the threshold of 1 and pass.
        QTest::newRow("roll rounded") << 0.0f << 0.0 << 0.0f << 1.5f << 0.4f << 0 << true << false << "fail";
        QTest::newRow("roll raw") << 0.0f << 0.0 << 0.0f << 1.25f << 0.25f << 1 << true << false << "pass";
        // A path test ignores roll: 40 degrees off still passes.
        QTest::newRow("roll of a path") << 0.0f << 0.0 << 0.0f << 40.0f << 0.0f << 1 << true << true << "pass";
    }

    void status()
    {
        QFETCH(float, measuredAzimuth);
        QFETCH(double, offset);
        QFETCH(float, targetAzimuth);
        QFETCH(float, measuredRoll);
        QFETCH(float, targetRoll);
        QFETCH(int, rollPrecision);
        QFETCH(bool, azimuthIndicator);
        QFETCH(bool, pathTest);
        QFETCH(QString, status);
        Fixture f;
        // Azimuth and roll thresholds of 1 make the row differences easy to read; the other
        // settings stay as the Fixture set them.
        f.preferences.GetAzimuthThresholdSetting()->SetValue(1.0);
        f.preferences.GetRollThresholdSetting()->SetValue(1.0);
        f.preferences.GetRollPrecisionSetting()->SetValue(rollPrecision);
        f.preferences.GetAzimuthIndicatorEnabledSetting()->SetValue(azimuthIndicator);
        Orientation measured(measuredAzimuth, 0.0f, measuredRoll);
        Orientation target(targetAzimuth, 0.0f, targetRoll);
        QCOMPARE(f.generator.ResultStatus(&measured, &target, offset, pathTest), status);
        // Without a measured orientation the status is none, whatever the other arguments.
        QCOMPARE(f.generator.ResultStatus(nullptr, &target, offset, pathTest), QStringLiteral("none"));
    }

    void azimuthNumbers()
    {
        // Values are wrapped: 360.2 becomes 0.2 and -0.4 becomes 359.6, within float error.
        QVERIFY(qAbs(CdmReportGenerator::AzimuthNumber(359.6f + 0.6f) - 0.2) < 1e-4);
        QVERIFY(qAbs(CdmReportGenerator::AzimuthNumber(-0.4f) - 359.6) < 1e-4);
        // 359.9999999 has no float of its own and rounds to 360.0f, which wraps to exactly 0.
        QCOMPARE(CdmReportGenerator::AzimuthNumber(359.9999999f), 0.0);
        // A value already in range comes back unchanged; 120.5 is exact in both float and double.
        QCOMPARE(CdmReportGenerator::AzimuthNumber(120.5f), 120.5);
    }

    void configuration()
    {
        Fixture f;
        // Lambert is selected, yet the written position stays N-S Decimal Degrees, as checked
        // below.
        QVERIFY(Select(f.preferences.GetCoordinateFormatSetting(), QStringLiteral("Lambert")));
        SiteInformation site("S1", "A", "2", 0.1f, 3.0f, 0.0f);
        Height height(5.0, HeightSource::Manual);
        f.preferences.GetTiltDisplayInvertedSetting()->SetValue(true);
        const QJsonObject descriptor = f.generator.AntennaAlignTestDescriptor(&site, &height, true, 45.0f);
        // keys() is sorted, so these lists check membership, not order.
        QCOMPARE(descriptor.keys(), (QStringList{"configuration", "label", "schemaVersion", "type"}));
        const QJsonObject configuration = descriptor.value("configuration").toObject();
        QCOMPARE(configuration.keys(),
                 (QStringList{"DATUM", "antenna", "azimuthOffset", "azimuthRequired", "azimuthThreshold", "camera",
                              "geoid", "heightType", "position", "rollThreshold", "sector", "siteId", "target",
                              "tiltInverted", "tiltThreshold", "timezone", "units"}));
        QCOMPARE(configuration.value("azimuthThreshold").toDouble(), 1.0);
        QCOMPARE(configuration.value("rollThreshold").toDouble(), 1.0);
        QCOMPARE(configuration.value("tiltThreshold").toDouble(), 1.9);
        QCOMPARE(configuration.value("tiltInverted").toBool(), true);
        QCOMPARE(configuration.value("azimuthOffset").toDouble(), 45.0);
        QCOMPARE(configuration.value("position").toString(), QStringLiteral("N-S Decimal Degrees (D.dddd)"));
        const QJsonObject target = configuration.value("target").toObject();
        QCOMPARE(target.value("azimuth").toDouble(), double(0.1f));
        // With the tilt display inverted, the target tilt of 3 is written as -3.
        QCOMPARE(target.value("tilt").toDouble(), -3.0);
        // 0.1f is widened to double without being rounded back to 0.1, so the text shows the
        // float's exact value.
        QVERIFY(QtJsonReference::Indented(descriptor).contains("\"azimuth\": 0.10000000149011612"));

        // A null height, or a null second argument for a path, yields an empty descriptor and one
        // log line each.
        QCOMPARE(f.generator.AntennaAlignTestDescriptor(&site, nullptr, false, 0.0f), QJsonObject());
        PathInformation path(QStringLiteral("P9"), 45.0, 7.0, 10.0);
        QCOMPARE(f.generator.MicrowaveAlignTestDescriptor(&path, nullptr, &height, false, 0.0f), QJsonObject());
        QCOMPARE(f.jobs.LoggedMessages(), (QStringList{"Null argument provided", "Null argument provided"}));
    }

    void aDocumentOnAStoredJob()
    {
        Fixture f;
        // The stored test for antenna 2 carries a plan index, a workflow id and a stale results
        // object. The write keeps the first two and replaces results.
        QJsonObject stored = SiteTest("S1", "A", "2");
        stored.insert("testPlanIndex", 3);
        stored.insert("workflowId", 42);
        stored.insert("results", QJsonObject{{"stale", true}});
        QJsonObject job = WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "1"), stored});
        // The job's own checkSum is not copied; the written file holds only its own.
        job.insert("checkSum", "0123");
        QVERIFY(f.jobs.PutJobs(QJsonArray{job}));
        SiteMeasurement plain(QStringLiteral("A"), QStringLiteral("2"), At(10, 0));
        SiteMeasurement forJob(QStringLiteral("A"), QStringLiteral("2"), At(11, 0));
        // The same antenna written without and with a work order gives two files; the work-order
        // id enters the name after the antenna.
        QVERIFY(f.generator.WriteSiteCdm(&plain.data, f.SiteFolder(), QString()));
        QVERIFY(f.generator.WriteSiteCdm(&forJob.data, f.SiteFolder(), QStringLiteral("WO7")));
        QCOMPARE(f.jobs.paths->Held(), 0);

        // Both files stand side by side.
        QCOMPARE(FirstTest(f.SiteFile("S1-A-2-A-Report.json")).value("results").toObject().value("testTime").toString(),
                 QStringLiteral("2019-03-04T10:00:00Z"));
        const QByteArray bytes = f.SiteFile("S1-A-2-WO7-A-Report.json");
        QCOMPARE(bytes.count("checkSum"), 1);
        const QJsonObject document = Document(bytes);
        // The workflow comes from the job and jobModifiedOn from the stored work order. Of the two
        // stored tests, only the matching antenna's goes into tests.
        QCOMPARE(document.value("workflow").toObject(), job.value("workflow").toObject());
        QCOMPARE(document.value("jobModifiedOn").toString(), QStringLiteral("2019-03-01T10:00:00Z"));
        QCOMPARE(document.value("tests").toArray().size(), 1);
        const QJsonObject test = FirstTest(bytes);
        QCOMPARE(test.value("testPlanIndex").toInt(), 3);
        QCOMPARE(test.value("workflowId").toInt(), 42);
        QVERIFY(!test.value("results").toObject().contains("stale"));
        QCOMPARE(test.value("results").toObject().value("testTime").toString(), QStringLiteral("2019-03-04T11:00:00Z"));
        // The side file gets the work order and its workflow id.
        QCOMPARE(f.metadata.written.last().workOrderId, QStringLiteral("WO7"));
        QCOMPARE(f.metadata.written.last().workflowId, 42);
        QVERIFY(f.metadata.written.last().workflowIdGiven);

        // An unknown work order still names the file, on a new base.
        QVERIFY(f.generator.WriteSiteCdm(&forJob.data, f.SiteFolder(), QStringLiteral("WO9")));
        // With no stored work order, the workflow is empty.
        QCOMPARE(Document(f.SiteFile("S1-A-2-WO9-A-Report.json")).value("workflow").toObject(), QJsonObject());
    }

    // A work order leaves room in a result file for what a save adds to it: a save in job
    // mode with the largest screenshot the program carries writes no more bytes and values
    // beside the work order than that room, in a file the program reads back (its task
    // shows passed). The jobs file takes a work order up to that room and not a byte more.
    void aResultFileStaysWithinTheRoomItsWorkOrderLeaves()
    {
        Fixture f;
        QJsonObject job = WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "2")});
        // A padding of 1,000,000 characters makes the work order large, so the bound below is
        // tested against a big base.
        job.insert("padding", QString(1000000, QLatin1Char('x')));
        QVERIFY(f.parser.ImportJobs(QJsonArray{job}));
        SiteMeasurement m(QStringLiteral("A"), QStringLiteral("2"), At(10, 0));
        // The screenshot is padded to the largest size the partition's rule allows, the most a
        // save can add.
        const QByteArray screenshot = ScreenshotJpeg(int(PartitionFiles::MaximumPictureBytes));
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath(QStringLiteral("KTX001.JPG")), screenshot));
        QVERIFY(f.generator.WriteSiteCdm(&m.data, f.SiteFolder(), QStringLiteral("WO7")));

        const QString path = f.SiteFolder().filePath(QStringLiteral("S1-A-2-WO7-A-Report.json"));
        const QByteArray bytes = JobsFixture::Read(path);
        QVERIFY(bytes.contains(screenshot.toBase64()));
        const QtJson::Extent order = QtJson::IndentedExtent(job);
        // The file may exceed the work order's own indented size by at most ResultRoomBytes.
        QVERIFY2(bytes.size() <= order.DocumentBytes() + JobsFile::ResultRoomBytes,
                 qPrintable(QStringLiteral("%1 bytes beside %2").arg(bytes.size()).arg(order.DocumentBytes())));
        JsonDocumentCheck check;
        QVERIFY(check.Feed(bytes) && check.Complete());
        // The same bound for values, counted by JsonDocumentCheck over a complete parse.
        QVERIFY2(check.Values() <= order.values + JobsFile::ResultRoomValues,
                 qPrintable(QStringLiteral("%1 values beside %2").arg(check.Values()).arg(order.values)));
        // The file reads back as passed and the parser lists the job with its one task; ReleaseJob
        // gives the listed job back.
        QVERIFY(JobManager::ResultFilePassed(path));
        const QVector<IJob*> listed = f.parser.ReadJobs();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first()->TotalTasks(), 1);
        ReleaseJob(listed.first());

        // Up to the room, and not a byte past it.
        const qint64 largest = CdmFileNames::MaximumFileBytes - JobsFile::ResultRoomBytes;
        // Swapping the 1,000,000 x's for largest - DocumentBytes + 1,000,000 of them grows the
        // document by largest - DocumentBytes, to exactly largest bytes. Adding the room then ends
        // exactly at MaximumFileBytes. One x more goes a byte past, and the refusal names
        // MaximumFileBytes + 1.
        job.insert("padding", QString(int(largest - order.DocumentBytes() + 1000000), QLatin1Char('x')));
        QVERIFY(JobsFile::ReadsBack(QJsonArray{job}));
        job.insert("padding", QString(int(largest - order.DocumentBytes() + 1000001), QLatin1Char('x')));
        QString why;
        QVERIFY(!JobsFile::ReadsBack(QJsonArray{job}, &why));
        QCOMPARE(why, QStringLiteral("A result file's bytes would hold %1, more than the %2 that the program reads")
                          .arg(CdmFileNames::MaximumFileBytes + 1)
                          .arg(CdmFileNames::MaximumFileBytes));
    }

    void writesThatFail()
    {
        Fixture f;
        SiteMeasurement m(QStringLiteral("A"), QStringLiteral("2"), At(10, 0));
        QVERIFY(f.generator.WriteSiteCdm(&m.data, f.SiteFolder(), QString()));
        const QByteArray before = f.SiteFile("S1-A-2-A-Report.json");
        f.metadata.written.clear();
        SiteMeasurement later(QStringLiteral("A"), QStringLiteral("2"), At(11, 0));
        // An 8192-byte screenshot cannot fit in a file under the 4096-byte limit set below, so
        // that write must fail part way.
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath(QStringLiteral("KTX001.JPG")), ScreenshotJpeg(8192)));
        {
            // Inside this block the failed write leaves the earlier file byte for byte, and no
            // side file is written.
            FileSizeLimit limit(4096);
            QVERIFY(!f.generator.WriteSiteCdm(&later.data, f.SiteFolder(), QString()));
        }
        QCOMPARE(f.SiteFile("S1-A-2-A-Report.json"), before);
        QVERIFY(f.metadata.written.isEmpty());

        // Names from an upload that would leave the folder name no file at all.
        SiteMeasurement outside(QStringLiteral("../.."), QStringLiteral("2"), At(10, 0));
        const QStringList before2 = f.SiteFolder().entryList(QDir::Files | QDir::Hidden);
        QVERIFY(!f.generator.WriteSiteCdm(&outside.data, f.SiteFolder(), QString()));
        QVERIFY(!f.generator.WriteSiteCdm(&m.data, f.SiteFolder(), QStringLiteral("../x")));
        QCOMPARE(f.SiteFolder().entryList(QDir::Files | QDir::Hidden), before2);
        QVERIFY(f.metadata.written.isEmpty());

        // A result file whose side file cannot be written would reach the office without
        // its work order and result: the write fails, with the new file in place.
        f.metadata.refuse = true;
        // With the side file refused, the new result file stays in place and the write reports
        // failure. The one WriteMetadata call is still recorded.
        QVERIFY(!f.generator.WriteSiteCdm(&later.data, f.SiteFolder(), QString()));
        QVERIFY(f.SiteFile("S1-A-2-A-Report.json") != before);
        QCOMPARE(f.metadata.written.size(), 1);
        f.metadata.refuse = false;
        f.metadata.written.clear();

        // Null data is refused, with its own log line.
        QVERIFY(!f.generator.WriteSiteCdm(nullptr, f.SiteFolder(), QString()));
        QVERIFY(!f.generator.WritePathCdm(nullptr, f.PathFolder(), QString()));
        QCOMPARE(f.jobs.LoggedMessages(),
                 (QStringList{"Unusable CDM file name", "Unusable CDM file name", "NULL CDM data argument",
                              "NULL CDM data argument"}));
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void aJobFile()
    {
        Fixture f;
        // The stored work order holds a test for antenna 1 only.
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "1")})}));
        SiteMeasurement first(QStringLiteral("A"), QStringLiteral("1"), At(10, 0));
        SiteMeasurement third(QStringLiteral("A"), QStringLiteral("3"), At(9, 0));
        // Plain result files exist for antennas 3 and 1; of the job's three tasks, antenna 2 has
        // none.
        QVERIFY(f.generator.WriteSiteCdm(&third.data, f.SiteFolder(), QString()));
        QVERIFY(f.generator.WriteSiteCdm(&first.data, f.SiteFolder(), QString()));
        auto* job = new Job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("WO7"),
                            QStringLiteral("T"), QDateTime(), QDateTime());
        for (const char* antenna : {"1", "2", "3"})
            job->AddTask(new SiteAlignmentTask(new AlignmentSettings(), new SiteInformation("S1", "A", antenna, 0, 0, 0)));
        const QString name = QStringLiteral("S1-all-WO7-A-Report.json");
        // A marker file, a leading dot and .sync around the job file's name, exists before the
        // write, and the write removes it.
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath("." + name + ".sync"), ""));
        f.metadata.written.clear();
        QVERIFY(f.generator.WriteJobCdm(job));
        const QJsonArray tests = Document(f.SiteFile(name)).value("tests").toArray();
        // Two tests, in the job's task order, 1 then 3; antenna 2 is skipped since it has no
        // result file.
        QCOMPARE(tests.size(), 2);
        QCOMPARE(tests.at(0).toObject().value("configuration").toObject().value("antenna").toString(), QStringLiteral("1"));
        QCOMPARE(tests.at(1).toObject().value("configuration").toObject().value("antenna").toString(), QStringLiteral("3"));
        QCOMPARE(Document(f.SiteFile(name)).value("workflow").toObject().value("workOrderId").toString(), QStringLiteral("WO7"));
        // Only the checksum part of the outside check is asserted here.
        QCOMPARE(PythonCheck(f.SiteFolder().filePath(name), QByteArray()).contains("checksum"), false);
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("." + name + ".sync")));
        QCOMPARE(f.metadata.written.size(), 1);
        // A job file's side file has no work order, and its time and result read UNKOWN, spelt as
        // the generator writes it.
        QCOMPARE(f.metadata.written.first().workOrderId, QString());
        QCOMPARE(f.metadata.written.first().testTime, QStringLiteral("UNKOWN"));
        QCOMPARE(f.metadata.written.first().results, QStringLiteral("UNKOWN"));
        ReleaseJob(job);

        // The file is written again only once its marker is gone; a side file that cannot be
        // written fails the write, as for every result file.
        job = new Job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("WO7"), QStringLiteral("T"),
                      QDateTime(), QDateTime());
        job->AddTask(new SiteAlignmentTask(new AlignmentSettings(), new SiteInformation("S1", "A", "1", 0, 0, 0)));
        const QByteArray collected = f.SiteFile(name);
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath("." + name + ".sync"), ""));
        {
            // When the marker's removal fails, WriteJobCdm fails and the collected file keeps
            // every byte.
            StorageCalls::FailingRemovals failing("/." + name + ".sync");
            QVERIFY(!f.generator.WriteJobCdm(job));
        }
        QCOMPARE(f.SiteFile(name), collected);
        // A folder that a USB host made at the marker's name goes out of the way whole.
        QVERIFY(QFile::remove(f.SiteFolder().filePath("." + name + ".sync")));
        // Here the marker is a folder holding a file. It is moved aside whole, with its content,
        // to a name with two leading dots and .moved. The job file is rewritten for its one task
        // even though the refused side file fails the call.
        QVERIFY(JobsFixture::Put(f.SiteFolder().filePath("." + name + ".sync/kept"), "x"));
        f.metadata.refuse = true;
        QVERIFY(!f.generator.WriteJobCdm(job));
        QVERIFY(f.SiteFile(name) != collected);
        QVERIFY(!QFileInfo::exists(f.SiteFolder().filePath("." + name + ".sync")));
        QCOMPARE(JobsFixture::Read(f.SiteFolder().filePath(".." + name + ".sync.moved/kept")), QByteArray("x"));
        f.metadata.refuse = false;
        ReleaseJob(job);
        // The errors logged so far are cleared, so the next comparison sees only the two lines
        // below.
        f.jobs.log.errors.clear();

        // A job without tasks has no folder to write into.
        std::unique_ptr<Job> empty(new Job(AlignmentInformationType::Site, QStringLiteral("S1"), QStringLiteral("WO8"),
                                           QString(), QDateTime(), QDateTime()));
        // An empty job and a null job both fail, each with its own log line.
        QVERIFY(!f.generator.WriteJobCdm(empty.get()));
        QVERIFY(!f.generator.WriteJobCdm(nullptr));
        QCOMPARE(f.jobs.LoggedMessages(), (QStringList{"Job without tasks", "Null job provided"}));
    }

    void removingAMeasurement()
    {
        Fixture f;
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO7"), QJsonArray{SiteTest("S1", "A", "2")})}));
        // Keys 1 to 4. oldest, middle and newest are antenna 2; otherAntenna, the latest of all at
        // 12:00, is antenna 3.
        SiteMeasurement oldest(QStringLiteral("A"), QStringLiteral("2"), At(9, 0), 1);
        SiteMeasurement middle(QStringLiteral("A"), QStringLiteral("2"), At(10, 0), 2);
        SiteMeasurement newest(QStringLiteral("A"), QStringLiteral("2"), At(11, 0), 3);
        SiteMeasurement otherAntenna(QStringLiteral("A"), QStringLiteral("3"), At(12, 0), 4);
        // The indexes below refer to this order: 0 oldest, 1 otherAntenna, 2 middle, 3 newest.
        QVector<IAntennaAlignmentReportData*> all{&oldest.data, &otherAntenna.data, &middle.data, &newest.data};
        const QString plain = f.SiteFolder().filePath(QStringLiteral("S1-A-2-A-Report.json"));
        const QString forJob = f.SiteFolder().filePath(QStringLiteral("S1-A-2-WO7-A-Report.json"));
        // The plain file holds newest and the WO7 file holds middle.
        QVERIFY(f.generator.WriteSiteCdm(&newest.data, f.SiteFolder(), QString()));
        QVERIFY(f.generator.WriteSiteCdm(&middle.data, f.SiteFolder(), QStringLiteral("WO7")));
        const QByteArray written = JobsFixture::Read(plain);
        f.jobs.paths->Reset();
        f.metadata.deleted.clear();

        // An older one is not in the file.
        QVERIFY(f.generator.RemoveSiteMeasurementCdm(&all, 0, f.SiteFolder()));
        QCOMPARE(JobsFixture::Read(plain), written);
        QVERIFY(QFileInfo::exists(forJob));
        // The one the work order's file holds goes with it, whatever is newer.
        QVERIFY(f.generator.RemoveSiteMeasurementCdm(&all, 2, f.SiteFolder()));
        QCOMPARE(JobsFixture::Read(plain), written);
        QVERIFY(!QFileInfo::exists(forJob));
        QCOMPARE(f.metadata.deleted, QStringList{forJob});
        // The newest is replaced by the next newest, in a file of no work order, written
        // over the old one: the antenna has a result file at every moment.
        f.metadata.deleted.clear();
        // Index 2 is now newest. The next newest of antenna 2 is oldest, since otherAntenna
        // belongs to another antenna and middle is gone.
        QVector<IAntennaAlignmentReportData*> left{&oldest.data, &otherAntenna.data, &newest.data};
        QList<SaveStep> steps;
        // Steps are recorded only while the plain file exists, so a step taken while it is missing
        // would be absent and fail the comparison.
        SaveSteps::Observe([&](SaveStep step) {
            if (QFileInfo::exists(plain))
                steps << step;
        });
        const bool replaced = f.generator.RemoveSiteMeasurementCdm(&left, 2, f.SiteFolder());
        SaveSteps::Observe(nullptr);
        QVERIFY(replaced);
        QCOMPARE(steps, QList<SaveStep>({SaveStep::CdmSideFileRemoved, SaveStep::CdmCommitted,
                                         SaveStep::CdmSideFileWritten}));
        QCOMPARE(FirstTest(JobsFixture::Read(plain)).value("results").toObject().value("testTime").toString(),
                 QStringLiteral("2019-03-04T09:00:00Z"));
        QCOMPARE(f.metadata.deleted, QStringList{plain});
        QCOMPARE(f.metadata.written.last().workOrderId, QString());
        // The only one takes its file and side file with it.
        f.metadata.deleted.clear();
        QVector<IAntennaAlignmentReportData*> only{&oldest.data, &otherAntenna.data};
        // Index 0 is antenna 2's last measurement, so its file and side file are removed.
        QVERIFY(f.generator.RemoveSiteMeasurementCdm(&only, 0, f.SiteFolder()));
        QVERIFY(!QFileInfo::exists(plain));
        QCOMPARE(f.metadata.deleted, QStringList{plain});
        QCOMPARE(f.jobs.paths->Held(), 0);

        QVERIFY(!f.generator.RemoveSiteMeasurementCdm(nullptr, 0, f.SiteFolder()));
        // With two entries, 2 and -1 both lie out of bounds.
        QVERIFY(!f.generator.RemoveSiteMeasurementCdm(&only, 2, f.SiteFolder()));
        QVERIFY(!f.generator.RemoveSiteMeasurementCdm(&only, -1, f.SiteFolder()));
        QCOMPARE(f.jobs.LoggedMessages(), (QStringList{"NULL report data", "Index out of bounds", "Index out of bounds"}));
    }

    // The measurement of antenna 2 taken at 10:00 is deleted. A result file beside it
    // that holds it for a work order goes, whatever the jobs file says of that work order:
    // the file is known by its name and the test it holds. A file of another antenna (one
    // whose name begins like antenna 2's, or even reads as antenna 2's for a work order)
    // or of another measurement stays, and so does a file of more values than any result
    // file, which is not read.
    void aWorkOrderFileIsFoundByWhatItIs_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QString>("sector");
        QTest::addColumn<QString>("antenna");
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<bool>("removed");
        const QDateTime deleted = At(10, 0);
        QTest::newRow("its work order in the jobs file")
            << "listed" << "A" << "2" << "WO7" << deleted << "S1-A-2-WO7-A-Report.json" << false << true;
        QTest::newRow("its job deleted")
            << "none" << "A" << "2" << "WO7" << deleted << "S1-A-2-WO7-A-Report.json" << false << true;
        QTest::newRow("the jobs file unreadable")
            << "unreadable" << "A" << "2" << "WO-7" << deleted << "S1-A-2-WO-7-A-Report.json" << false << true;
        QTest::newRow("another measurement of antenna 2")
            << "none" << "A" << "2" << "WO7" << At(9, 0) << "S1-A-2-WO7-A-Report.json" << false << false;
        QTest::newRow("antenna 20, the same time and work order")
            << "none" << "A" << "20" << "WO7" << deleted << "S1-A-20-WO7-A-Report.json" << false << false;
        // Antenna 2-WO7 without a work order writes the same name antenna 2 writes for WO7; only
        // the test inside tells them apart.
        QTest::newRow("antenna 2-WO7, a name that reads as antenna 2's")
            << "none" << "A" << "2-WO7" << "" << deleted << "S1-A-2-WO7-A-Report.json" << false << false;
        QTest::newRow("sector A-2, a name that reads as antenna 2's")
            << "none" << "A-2" << "X" << "" << deleted << "S1-A-2-X-A-Report.json" << false << false;
        QTest::newRow("its file among too many values")
            << "none" << "A" << "2" << "WO7" << deleted << "S1-A-2-WO7-A-Report.json" << true << false;
    }

    void aWorkOrderFileIsFoundByWhatItIs()
    {
        QFETCH(QString, jobs);
        QFETCH(QString, sector);
        QFETCH(QString, antenna);
        QFETCH(QString, workOrderId);
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QFETCH(bool, padded);
        QFETCH(bool, removed);
        Fixture f;
        // Only the listed rows store a work order; the unreadable rows spoil the jobs file after
        // the write.
        if (jobs == QLatin1String("listed"))
            QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(workOrderId, QJsonArray{SiteTest("S1", "A", "2")})}));
        SiteMeasurement beside(sector, antenna, time);
        // The file as written, with a member of nothing but zeros put first when padded.
        const auto write = [&] {
            if (!f.generator.WriteSiteCdm(&beside.data, f.SiteFolder(), workOrderId))
                return false;
            const QString path = f.SiteFolder().filePath(name);
            return !padded || JobsFixture::Put(path, "{\"padding\": [" +
                                                         QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) +
                                                         "0], " + JobsFixture::Read(path).mid(1));
        };
        QVERIFY(write());
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath(name)));
        // A jobs file cut off mid-object, which cannot be parsed.
        if (jobs == QLatin1String("unreadable"))
            QVERIFY(JobsFixture::Put(f.jobs.JobsPath(), "{\"cdm\": [{\"workflow\": "));
        f.metadata.deleted.clear();

        // The deleted measurement is always antenna 2 of sector A at 10:00, whatever the row wrote
        // beside it.
        SiteMeasurement target(QStringLiteral("A"), QStringLiteral("2"), At(10, 0));
        QVector<IAntennaAlignmentReportData*> measurements{&target.data};
        QVERIFY(f.generator.RemoveSiteMeasurementCdm(&measurements, 0, f.SiteFolder()));
        QCOMPARE(QFileInfo::exists(f.SiteFolder().filePath(name)), !removed);
        QCOMPARE(f.metadata.deleted.contains(f.SiteFolder().filePath(name)), removed);

        // What a later save settles for a deletion set aside finds the same files.
        QVERIFY(write());
        // Given only the site and the time, RemoveSiteWorkOrderCdms must reach the same verdict as
        // the removal above.
        QVERIFY(f.generator.RemoveSiteWorkOrderCdms(&target.site, At(10, 0), f.SiteFolder()));
        QCOMPARE(QFileInfo::exists(f.SiteFolder().filePath(name)), !removed);
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    // A path's work-order file holding the deleted measurement goes without a jobs file;
    // one holding another measurement stays.
    void aPathWorkOrderFileIsFoundByWhatItIs()
    {
        Fixture f;
        PathMeasurement deleted(At(10, 0), 1);
        PathMeasurement other(At(9, 0), 2);
        QVERIFY(f.generator.WritePathCdm(&deleted.data, f.PathFolder(), QStringLiteral("WO7")));
        QVERIFY(f.generator.WritePathCdm(&other.data, f.PathFolder(), QStringLiteral("WO8")));
        QVector<IPathAlignmentReportData*> measurements{&deleted.data, &other.data};
        // Index 0 removes the WO7 file and keeps the WO8 one. It also writes the plain
        // P9-M-Report.json from the remaining 9:00 measurement, though no plain file existed
        // before.
        QVERIFY(f.generator.RemovePathMeasurementCdm(&measurements, 0, f.PathFolder()));
        QVERIFY(!QFileInfo::exists(f.PathFolder().filePath(QStringLiteral("P9-WO7-M-Report.json"))));
        QVERIFY(QFileInfo::exists(f.PathFolder().filePath(QStringLiteral("P9-WO8-M-Report.json"))));
        QCOMPARE(FirstTest(JobsFixture::Read(f.PathFolder().filePath(QStringLiteral("P9-M-Report.json"))))
                     .value("results").toObject().value("testTime").toString(),
                 QStringLiteral("2019-03-04T09:00:00Z"));
    }

    void removingAPathMeasurement()
    {
        Fixture f;
        PathMeasurement older(At(9, 0), 1);
        PathMeasurement newer(At(10, 0), 2);
        QVector<IPathAlignmentReportData*> all{&newer.data, &older.data};
        const QString file = f.PathFolder().filePath(QStringLiteral("P9-M-Report.json"));
        QVERIFY(f.generator.WritePathCdm(&newer.data, f.PathFolder(), QString()));
        // newer is removed, so the plain file is rewritten with older.
        QVERIFY(f.generator.RemovePathMeasurementCdm(&all, 0, f.PathFolder()));
        QCOMPARE(FirstTest(JobsFixture::Read(file)).value("results").toObject().value("testTime").toString(),
                 QStringLiteral("2019-03-04T09:00:00Z"));
        QVector<IPathAlignmentReportData*> only{&older.data};
        // Removing the last measurement takes the file with it.
        QVERIFY(f.generator.RemovePathMeasurementCdm(&only, 0, f.PathFolder()));
        QVERIFY(!QFileInfo::exists(file));

        // A rewrite that fails on a full partition leaves the file as it was, side file and
        // all: the path keeps a result, and the deletion's journal entry has the next start
        // write it again.
        QVERIFY(f.generator.WritePathCdm(&newer.data, f.PathFolder(), QString()));
        const QByteArray before = JobsFixture::Read(file);
        f.metadata.deleted.clear();
        QVERIFY(JobsFixture::Put(f.PathFolder().filePath(QStringLiteral("KTX001.JPG")), ScreenshotJpeg(8192)));
        {
            FileSizeLimit limit(4096);
            // The 8192-byte screenshot cannot be carried under the 4096-byte limit, so the rewrite
            // fails, leaving the file and its side file untouched.
            QVERIFY(!f.generator.RemovePathMeasurementCdm(&all, 0, f.PathFolder()));
        }
        QCOMPARE(JobsFixture::Read(file), before);
        QCOMPARE(f.metadata.deleted, QStringList());
    }

    void removingAllResultFiles()
    {
        Fixture f;
        // A folder that does not exist counts as already emptied.
        QVERIFY(f.generator.RemoveCdmFiles(nullptr, QDir(f.jobs.ReportFolder(QStringLiteral("none-A-Report")))));
        for (const char* name : {"a.json", "b.json", "KTX001.JPG", "sub/c.json"})
            QVERIFY(JobsFixture::Put(f.SiteFolder().filePath(QString::fromLatin1(name)), "{}"));
        QVERIFY(f.generator.RemoveCdmFiles(nullptr, f.SiteFolder()));
        // Only the .json files directly in the folder go; the JPEG and the file in the subfolder
        // stay.
        QCOMPARE(f.SiteFolder().entryList(QDir::Files), QStringList{"KTX001.JPG"});
        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath(QStringLiteral("sub/c.json"))));
    }
};

TARVELL_TEST_MAIN(TestCdmReportGenerator)
#include "tst_cdmreportgenerator.moc"
