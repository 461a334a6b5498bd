/*
 * Checks MetadataManager, which describes the user's report files in JSON side files kept beside
 * them as hidden dot-named .metadata files, and which also builds the device's own description. A
 * JobsFixture supplies the file tree, the jobs list, the log and a paths record whose Held and
 * locks counts are expected back at zero after each call. FixedCalibrationModel and
 * FixedRevisionManager pin the calibration date and the hardware revision. The tests cover how a
 * file name is classified, which keys each kind of document holds and where each value comes from.
 * They also cover which paths and partition states make every operation refuse, and what writes
 * and deletions leave on the card when they fail.
 */
#include "AtomicFile.h"
#include "CdmTimestamp.h"
#include "FileSizeLimit.h"
#include "IIntegerSetting.h"
#include "IManufacturerCalibrationModel.h"
#include "IRevisionManager.h"
#include "ITextSetting.h"
#include "JobsFixture.h"
#include "MetadataManager.h"
#include "MetadataOptions.h"
#include "MutableGeolocation.h"
#include "OutsideJson.h"
#include "PreferencesModel.h"
#include "QtJsonReference.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QProcess>

#include <csignal>
#include <ctime>
#include <sys/resource.h>

using namespace JobJson;

namespace
{
// A calibration model whose date and validity the test can set; the due date and the days until
// due always report invalid.
class FixedCalibrationModel : public IManufacturerCalibrationModel
{
public:
    QDate GetCalibrationDate(bool* valid) override
    {
        if (valid)
            *valid = this->valid;
        return date;
    }
    QDate GetCalibrationDueDate(bool* valid) override
    {
        if (valid)
            *valid = false;
        return QDate();
    }
    int GetDaysUntilCalibrationDue(bool* valid) override
    {
        if (valid)
            *valid = false;
        return 0;
    }
    QDate date = QDate(2024, 5, 17);
    bool valid = true;
};

// A revision manager whose only variable is the hardware revision; it reports no MCU, no port and
// no pins.
class FixedRevisionManager : public IRevisionManager
{
public:
    HardwareRevision_t GetHardwareRevision() override { return revision; }
    bool IsMcuPresent() override { return false; }
    QString MCULinkPort(bool* valid) override
    {
        if (valid)
            *valid = false;
        return QString();
    }
    bool GetMcuResetPins(int*, int*) override { return false; }
    bool GetPowerButtonPin(int*) override { return false; }
    bool QueryGpioPins(int*, int*, int*) override { return false; }
    HardwareRevision_t revision = HardwareRevision10;
};

// The status-change time of a file as stat(1) reports it, in the device's local time.
QString StatusChangeTime(const QString& path)
{
    QProcess stat;
    // %Z prints the change time in seconds since the epoch. Formatting it like the manager's
    // timestamps lets createdOn and modifiedOn be compared as text.
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%Z"), path});
    if (!stat.waitForFinished(10000))
        return QStringLiteral("<stat failed>");
    const qint64 seconds = stat.readAllStandardOutput().trimmed().toLongLong();
    return CdmTimestamp::Format(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime));
}

// QJsonObject returns its keys in sorted order, so the result can be compared with an alphabetical
// list.
QStringList Keys(const QJsonObject& object)
{
    return object.keys();
}
}

class TestMetadataManager : public QObject
{
    Q_OBJECT

private:
    // Created fresh for each test; it owns the application object that the manager is constructed
    // with.
    std::unique_ptr<JobsFixture> m_fixture;
    std::unique_ptr<PreferencesModel> m_preferences;
    FixedCalibrationModel m_calibration;
    FixedRevisionManager m_revision;
    // Reset in cleanup before the models and the fixture it was given pointers to.
    std::unique_ptr<MetadataManager> m_manager;

    JobsFixture& F() { return *m_fixture; }

    QString Report(const QString& relative) const
    {
        return m_fixture->ReportFolder(relative);
    }

    // A report file with the given contents, as a report writer leaves it.
    QString PutReport(const QString& relative, const QByteArray& contents = QByteArray("report"))
    {
        const QString path = Report(relative);
        // Returns an empty path when the write fails, so the test's later checks fail instead of
        // using a missing file.
        return JobsFixture::Put(path, contents) ? path : QString();
    }

    QJsonObject SideFile(const QString& path)
    {
        // An absent side file, or one that is not a JSON object, parses to an empty object.
        return QJsonDocument::fromJson(JobsFixture::Read(MetadataManager::MetadataFilePath(path))).object();
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<JobsFixture>();
        m_preferences = std::make_unique<PreferencesModel>();
        // These settings are what the document tests expect as the techId fallback, as uniqueId
        // and serialNo, and as the GNSS module's swVersion.
        m_preferences->GetTechIdSetting()->SetValue(QStringLiteral("T-setting"));
        m_preferences->GetSerialNumberSetting()->SetValue(4711);
        m_preferences->GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("4.14.1"));
        m_calibration = FixedCalibrationModel();
        m_revision = FixedRevisionManager();
        F().application.preferencesModel = m_preferences.get();
        F().application.manufacturerCalibrationModel = &m_calibration;
        F().application.revisionManager = &m_revision;
        m_manager = std::make_unique<MetadataManager>();
        m_manager->Construct(&F().application);
        // Cleared after Construct so that Held, locks and the export trigger count only the test's
        // own calls.
        F().paths->Reset();
    }

    void cleanup()
    {
        m_manager.reset();
        m_preferences.reset();
        m_fixture.reset();
    }

    // The type follows the report suffix: -A-Report is an antenna report and -M-Report a path
    // report. JSON reports are cdm; PDF and CSV reports are not. The identifier is the first
    // dash-separated group, so S-1-A-2 gives S. A 25-character site empties the identifier in a
    // JSON name but not in a PDF name. .PDF is not recognised although .JPG is, .png is an image
    // but .jpeg is not, and a trailing line feed defeats every pattern.
    void namesTellTheKindOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("cdm");

        const QString antenna = QStringLiteral("TESTDATA.AntennaAlign");
        const QString path = QStringLiteral("TESTDATA.MicrowaveAlign");
        const QString file = QStringLiteral("MISC.File");
        const QString image = QStringLiteral("MISC.Image");
        const QString pdf = QStringLiteral("application/pdf");
        const QString json = QStringLiteral("application/json");
        const QString octets = QStringLiteral("application/octet-stream");
        QTest::newRow("site PDF") << "S1-A-Report.pdf" << antenna << pdf << "S1" << false;
        QTest::newRow("site CSV") << "S1-A-Report.csv" << antenna << "text/csv" << "S1" << false;
        QTest::newRow("antenna report") << "S1-2-3-A-Report.json" << antenna << json << "S1" << true;
        QTest::newRow("antenna report of a work order") << "S1-2-3-B-A-Report.json" << antenna << json << "S1" << true;
        QTest::newRow("dash in site: first group") << "S-1-A-2-A-Report.json" << antenna << json << "S" << true;
        QTest::newRow("path report") << "P9-M-Report.json" << path << json << "P9" << true;
        QTest::newRow("path report of a work order") << "P9-B-M-Report.json" << path << json << "P9" << true;
        QTest::newRow("job report") << "J7-all-W1-M-Report.json" << path << json << "J7" << true;
        QTest::newRow("long site in a CDM name") << QString(25, 'S') + "-A-Report.json" << antenna << json << "" << true;
        QTest::newRow("long site in a PDF name") << QString(25, 'S') + "-A-Report.pdf" << antenna << pdf << QString(25, 'S') << false;
        QTest::newRow("upper-case extension") << "S1-A-Report.PDF" << file << octets << "" << false;
        QTest::newRow("screenshot") << "KTX17.JPG" << image << octets << "" << false;
        QTest::newRow("png") << "photo.png" << image << octets << "" << false;
        QTest::newRow("jpeg") << "photo.jpeg" << file << octets << "" << false;
        QTest::newRow("line feed after the name") << "S1-A-Report.pdf\n" << file << octets << "" << false;
    }

    void namesTellTheKindOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, identifier);
        QFETCH(bool, cdm);
        const MetadataManager::FileClassification classification = MetadataManager::ClassifyFile(name);
        QCOMPARE(MetadataManager::MetadataTypeName(&classification), type);
        QCOMPARE(MetadataManager::MetadataMimeType(&classification), format);
        QCOMPARE(classification.identifier, identifier);
        QCOMPARE(classification.format == MetadataManager::FileFormat::Json, cdm);
        // A null classification falls back to the generic file type and the octet-stream MIME
        // type.
        QCOMPARE(MetadataManager::MetadataTypeName(nullptr), QStringLiteral("MISC.File"));
        QCOMPARE(MetadataManager::MetadataMimeType(nullptr), QStringLiteral("application/octet-stream"));
    }

    void aReportSideFileIsTheIndentedDocument()
    {
        // The report is 1234 bytes so that fileSize can be checked exactly.
        const QString path = PutReport(QStringLiteral("S1-A-Report/S1-A-2-A-Report.json"), QByteArray(1234, 'x'));
        MutableGeolocation location;
        location.UpdateGeolocation(48.125, -9.5, 400);
        MetadataOptions options(path, QString(), QStringLiteral("2024-06-01T08:00:00Z"), QStringLiteral("pass"), &location);
        QVERIFY(m_manager->WriteMetadata(&options));
        // No hold on a path is left once the write returns.
        QCOMPARE(F().paths->Held(), 0);

        const QByteArray written = JobsFixture::Read(MetadataManager::MetadataFilePath(path));
        const QJsonObject document = QJsonDocument::fromJson(written).object();
        // The bytes on disk are exactly the indented form of the document they parse to.
        QCOMPARE(written, QtJsonReference::Indented(document));
        // The side file sits in the report's folder under the report's name, with a leading dot
        // and a .metadata suffix.
        QCOMPARE(MetadataManager::MetadataFilePath(path), Report(QStringLiteral("S1-A-Report/.S1-A-2-A-Report.json.metadata")));

        // Both createdOn and modifiedOn are expected to equal the report's status-change time.
        const QString changed = StatusChangeTime(path);
        const QJsonObject info{{"assetType", "Tarvell"}, {"model", "KTX-2000"}, {"swVersion", "2.12.15"},
                               {"uniqueId", "4711"}, {"serialNo", "4711"}, {"calibrationDate", "2024-05-17T00:00:00Z"},
                               {"siteId", "S1"}, {"testTime", "2024-06-01T08:00:00Z"}};
        // techId comes from the tech-id setting, and uniqueId and serialNo from the serial
        // setting. calibrationDate comes from the fixed model, siteId and location from the name,
        // and latitude and longitude from the geolocation. result and info's testTime come from
        // the options.
        const QJsonObject expected{{"name", "S1-A-2-A-Report.json"}, {"fileUri", QFileInfo(path).absoluteFilePath()},
                                   {"techId", "T-setting"}, {"type", "TESTDATA.AntennaAlign"},
                                   {"format", "application/json"}, {"fileSize", 1234}, {"createdOn", changed},
                                   {"modifiedOn", changed}, {"cdm", true}, {"swVersion", "2.12.15"},
                                   {"calibrationDate", "2024-05-17T00:00:00Z"}, {"siteId", "S1"}, {"location", "S1"},
                                   {"result", "pass"}, {"latitude", 48.125}, {"longitude", -9.5}, {"info", info}};
        QCOMPARE(document, expected);
    }

    // There is no test time, result or location to report, and the name matches no report pattern.
    // Only the ten common keys remain, and info is empty.
    void anOtherFileGetsTheTenKeys()
    {
        const QString path = PutReport(QStringLiteral("S1-A-Report/KTX12.JPG"));
        MetadataOptions options(path, QStringLiteral("WO1"), QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        QVERIFY(m_manager->WriteMetadata(&options));
        const QJsonObject document = SideFile(path);
        QCOMPARE(Keys(document), (QStringList{"cdm", "createdOn", "fileSize", "fileUri", "format", "info", "modifiedOn", "name", "techId", "type"}));
        QCOMPARE(document.value("info").toObject(), QJsonObject());
        QCOMPARE(document.value("type").toString(), QStringLiteral("MISC.Image"));
    }

    // A workflow id set on the options replaces the stored one. A work order without a stored id
    // gets none unless the options give one. An unknown or empty work order gets neither
    // workOrderId nor workflowId, even when the options carry one. techId comes from the matched
    // job when it holds one, and otherwise from the setting.
    void workOrderFacts_data()
    {
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<int>("optionsWorkflowId"); // -1: not set
        QTest::addColumn<QJsonValue>("workOrderInDocument");
        QTest::addColumn<QJsonValue>("workflowId");
        QTest::addColumn<QString>("techId");
        // QJsonObject::value returns Undefined for a missing key, so this value means that the key
        // is absent.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("stored workflow id") << "WO1" << -1 << QJsonValue("WO1") << QJsonValue(12) << "T-9";
        QTest::newRow("the writer's workflow id wins") << "WO1" << 5 << QJsonValue("WO1") << QJsonValue(5) << "T-9";
        QTest::newRow("no stored workflow id") << "WO2" << -1 << QJsonValue("WO2") << absent << "T-setting";
        QTest::newRow("only the writer's workflow id") << "WO2" << 7 << QJsonValue("WO2") << QJsonValue(7) << "T-setting";
        QTest::newRow("unknown work order") << "WO9" << 5 << absent << absent << "T-setting";
        QTest::newRow("no work order") << "" << 5 << absent << absent << "T-setting";
    }

    void workOrderFacts()
    {
        QFETCH(QString, workOrderId);
        QFETCH(int, optionsWorkflowId);
        QFETCH(QJsonValue, workOrderInDocument);
        QFETCH(QJsonValue, workflowId);
        QFETCH(QString, techId);

        // WO1 is given a workflow id, a contractor and a customer; WO2's job holds none of these.
        QJsonObject first = WorkOrder(QStringLiteral("WO1"), QJsonArray{SiteTest("S1", "A", "2")});
        QJsonObject workflow = first.value("workflow").toObject();
        workflow.insert("workflowId", 12);
        workflow.insert("contractorId", "C-3");
        workflow.insert("customerInfo", QJsonObject{{"name", "North"}});
        first.insert("workflow", workflow);
        // A job without an id stands first: the report made outside job mode must not get it.
        QVERIFY(F().PutJobs(QJsonArray{Object(R"({"workflow": {"techInfo": {"techId": "X"}}})"), first,
                                       Object(R"({"workflow": {"workOrderId": "WO2"}})")}));

        const QString path = PutReport(QStringLiteral("S1-A-Report/S1-A-2-WO1-A-Report.json"));
        MetadataOptions options(path, workOrderId, QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        if (optionsWorkflowId >= 0)
            options.SetWorkflowId(optionsWorkflowId);
        QVERIFY(m_manager->WriteMetadata(&options));
        const QJsonObject document = SideFile(path);
        QCOMPARE(document.value("workOrderId"), workOrderInDocument);
        QCOMPARE(document.value("workflowId"), workflowId);
        QCOMPARE(document.value("techId").toString(), techId);
        // UNKOWN as the result is written as none, and UNKOWN as the test time leaves testTime out
        // of info.
        QCOMPARE(document.value("result").toString(), QStringLiteral("none"));
        QVERIFY(!document.value("info").toObject().contains("testTime"));
        QVERIFY(!document.contains("latitude") && !document.contains("longitude"));
        // The contractor and the customer info appear only for WO1, whose job holds them.
        const bool contractor = workOrderId == QLatin1String("WO1");
        QCOMPARE(document.contains("contractorId"), contractor);
        QCOMPARE(document.value("info").toObject().value("customerInfo").toObject().value("name").toString(),
                 contractor ? QStringLiteral("North") : QString());
    }

    // The site or path of a work-order report whose work order holds a "-" itself.
    void aWorkOrderInTheNameIsNotPartOfTheSite_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("identifier");
        // The options' work order id is cut out of the name before the identifier is taken,
        // however many dashes the id has. A name written without the work order, and a one-part
        // id, give the same identifier.
        QTest::newRow("antenna") << "S1-A-2-WO-7-A-Report.json" << "WO-7" << "siteId" << "S1";
        QTest::newRow("antenna, work order of three parts") << "S1-A-2-W-7-1-A-Report.json" << "W-7-1" << "siteId" << "S1";
        QTest::newRow("path") << "P9-WO-7-M-Report.json" << "WO-7" << "pathId" << "P9";
        QTest::newRow("written outside the work order") << "S1-A-2-A-Report.json" << "WO-7" << "siteId" << "S1";
        QTest::newRow("the work order's id of one part") << "S1-A-2-WO7-A-Report.json" << "WO7" << "siteId" << "S1";
    }

    void aWorkOrderInTheNameIsNotPartOfTheSite()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, workOrderId);
        QFETCH(QString, key);
        QFETCH(QString, identifier);
        // A folder named id-Report is not an antenna or path report folder, so only the file name
        // decides here.
        const QString path = PutReport(identifier + QStringLiteral("-Report/") + fileName);
        MetadataOptions options(path, workOrderId, QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        QVERIFY(m_manager->WriteMetadata(&options));
        const QJsonObject document = SideFile(path);
        QCOMPARE(document.value(key).toString(), identifier);
        QCOMPARE(document.value("location").toString(), identifier);
        // The identifier appears three times: under the type's key, as location, and inside info.
        QCOMPARE(document.value("info").toObject().value(key).toString(), identifier);
    }

    // A report in its report folder belongs to the site or path the folder is named after,
    // whatever "-" the identifier holds; the name patterns serve the files elsewhere. Built
    // on demand and written to the side file alike.
    void aReportFolderNamesItsSiteOrPath_data()
    {
        // Inside S-1-A-Report the identifier is S-1, whatever the name's first group is, and
        // inside S-1-2-A-Report it is S-1-2. Outside such a folder, in S-1-Report, the first group
        // S is taken. A file of another site (T-1), or of the other kind (a path report in an
        // antenna folder), also falls back to the name's first group.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("site PDF") << "S-1-A-Report/S-1-A-Report.pdf" << "" << "siteId" << "S-1";
        QTest::newRow("antenna report") << "S-1-A-Report/S-1-A-2-A-Report.json" << "" << "siteId" << "S-1";
        QTest::newRow("site of three parts") << "S-1-2-A-Report/S-1-2-A-2-A-Report.json" << "" << "siteId" << "S-1-2";
        QTest::newRow("antenna report of a work order")
            << "S-1-A-Report/S-1-A-2-WO-7-A-Report.json" << "WO-7" << "siteId" << "S-1";
        QTest::newRow("job report") << "S-1-A-Report/S-1-all-WO7-A-Report.json" << "" << "siteId" << "S-1";
        QTest::newRow("path report") << "P-1-M-Report/P-1-M-Report.json" << "" << "pathId" << "P-1";
        QTest::newRow("path report of a work order") << "P-1-M-Report/P-1-WO7-M-Report.json" << "WO7" << "pathId" << "P-1";
        QTest::newRow("path CSV") << "P-1-M-Report/P-1-M-Report.csv" << "" << "pathId" << "P-1";
        // Not in a report folder of its own: the name is all there is to go by.
        QTest::newRow("outside a report folder") << "S-1-Report/S-1-A-2-A-Report.json" << "" << "siteId" << "S";
        QTest::newRow("another site's file in the folder") << "S-1-A-Report/T-1-A-2-A-Report.json" << "" << "siteId" << "T";
        QTest::newRow("antenna folder, path report") << "S-1-A-Report/S-1-M-Report.json" << "" << "pathId" << "S";
    }

    void aReportFolderNamesItsSiteOrPath()
    {
        QFETCH(QString, relative);
        QFETCH(QString, workOrderId);
        QFETCH(QString, key);
        QFETCH(QString, identifier);
        const QString path = PutReport(relative);
        bool found = false;
        // With no side file, GetMetadata builds the document on demand; the loop below expects the
        // written side file to agree with it.
        const QJsonObject built = m_manager->GetMetadata(path, &found);
        QVERIFY(found);
        MetadataOptions options(path, workOrderId, QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        QVERIFY(m_manager->WriteMetadata(&options));
        for (const QJsonObject& document : {built, SideFile(path)}) {
            QCOMPARE(document.value(key).toString(), identifier);
            QCOMPARE(document.value("location").toString(), identifier);
            QCOMPARE(document.value("info").toObject().value(key).toString(), identifier);
        }
    }

    void gettingMetadata()
    {
        // A file without side file: built now, nothing written.
        const QString pdf = PutReport(QStringLiteral("S1-A-Report/S1-A-Report.pdf"));
        bool found = false;
        QJsonObject document = m_manager->GetMetadata(pdf, &found);
        QVERIFY(found);
        QCOMPARE(document.value("result").toString(), QStringLiteral("none"));
        QCOMPARE(document.value("siteId").toString(), QStringLiteral("S1"));
        // Building the document on demand writes no side file.
        QVERIFY(!QFile::exists(MetadataManager::MetadataFilePath(pdf)));

        // A side file that holds no JSON object: empty, but the file is there.
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(pdf), "[1, 2]"));
        // A JSON array is not an object, so the result is empty, yet found stays true because the
        // report exists.
        QCOMPARE(m_manager->GetMetadata(pdf, &found), QJsonObject());
        QVERIFY(found);
        // Nor does one of more values than any document of ours, read as one that does not
        // parse.
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(pdf),
                                 R"({"name": "S1-A-Report.pdf", "padding": [)" +
                                     QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0]}"));
        // One value more than OutsideJson::MaximumValues is treated like input that does not
        // parse.
        QCOMPARE(m_manager->GetMetadata(pdf, &found), QJsonObject());
        QVERIFY(found);

        // A side file whose file is gone is still served.
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(pdf), R"({"name": "S1-A-Report.pdf"})"));
        QVERIFY(QFile::remove(pdf));
        // The side file's content is returned, but found is false because the report file itself
        // is gone.
        QCOMPARE(m_manager->GetMetadata(pdf, &found), Object(R"({"name": "S1-A-Report.pdf"})"));
        QVERIFY(!found);

        // With neither a report nor a side file, the result is empty and not found.
        QCOMPARE(m_manager->GetMetadata(Report(QStringLiteral("S1-A-Report/none.pdf")), &found), QJsonObject());
        QVERIFY(!found);
        // A null found pointer yields an empty object even though a side file exists.
        QCOMPARE(m_manager->GetMetadata(pdf, nullptr), QJsonObject());
        QCOMPARE(F().paths->Held(), 0);
    }

    void pathsOutsideTheUserFilesAreRefused_data()
    {
        QTest::addColumn<QString>("path"); // instrument path, or a link made by the test
        QTest::newRow("database through dot-dot") << "/opt/tarvell/backed/../database/tarvell.sqlite";
        QTest::newRow("prefix sibling") << "/opt/tarvell/backedX/file.pdf";
        QTest::newRow("outside") << "/opt/tarvell/database/tarvell.sqlite";
        QTest::newRow("link out") << "/opt/tarvell/backed/out/tarvell.sqlite";
    }

    // The setup holds a database file with a side file of its own, and a file in a sibling folder
    // whose name extends the user-files folder. It also holds a link from inside the user files
    // out to the database folder. Each row must be refused by read, write and delete alike, so
    // dot-dot and links are resolved and no bare string prefix is matched.
    void pathsOutsideTheUserFilesAreRefused()
    {
        QFETCH(QString, path);
        QVERIFY(JobsFixture::Put(DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite")), "db"));
        QVERIFY(JobsFixture::Put(DevicePath::Map(QStringLiteral("/opt/tarvell/backedX/file.pdf")), "x"));
        QVERIFY(JobsFixture::Put(DevicePath::Map(QStringLiteral("/opt/tarvell/database/.tarvell.sqlite.metadata")), "{\"secret\": 1}"));
        QVERIFY(QFile::link(DevicePath::Map(QStringLiteral("/opt/tarvell/database")),
                            DevicePath::Map(QStringLiteral("/opt/tarvell/backed/out"))));
        // Maps the row's instrument path into the fixture's tree.
        const QString host = DevicePath::Map(path);
        bool found = true;
        QCOMPARE(m_manager->GetMetadata(host, &found), QJsonObject());
        QVERIFY(!found);
        MetadataOptions options(host, QString(), QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        QVERIFY(!m_manager->WriteMetadata(&options));
        QVERIFY(!m_manager->DeleteMetadata(host));
        // The database's side file survives the refused delete, and the refused write creates no
        // side file in the sibling folder.
        QVERIFY(QFile::exists(DevicePath::Map(QStringLiteral("/opt/tarvell/database/.tarvell.sqlite.metadata"))));
        QVERIFY(!QFile::exists(DevicePath::Map(QStringLiteral("/opt/tarvell/backedX/.file.pdf.metadata"))));
        QCOMPARE(F().paths->Held(), 0);
    }

    void anExportedPartitionIsNotTouched()
    {
        const QString csv = PutReport(QStringLiteral("S1-A-Report/S1-A-Report.csv"));
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(csv), "{}"));
        MetadataOptions options(csv, QString(), QStringLiteral("UNKOWN"), QStringLiteral("UNKOWN"), nullptr);
        // The export may begin before or while the lock is taken.
        for (int query : {1, 2}) {
            // Reset before every call so that each call meets the export at the same query. Every
            // operation refuses, leaves no hold and leaves the side file's content as it was.
            F().paths->Reset();
            F().paths->exportAtQuery = query;
            QVERIFY(!m_manager->WriteMetadata(&options));
            F().paths->Reset();
            F().paths->exportAtQuery = query;
            bool found = true;
            QCOMPARE(m_manager->GetMetadata(csv, &found), QJsonObject());
            QVERIFY(!found);
            F().paths->Reset();
            F().paths->exportAtQuery = query;
            QVERIFY(!m_manager->DeleteMetadata(csv));
            QCOMPARE(F().paths->Held(), 0);
        }
        QCOMPARE(JobsFixture::Read(MetadataManager::MetadataFilePath(csv)), QByteArray("{}"));
    }

    void writingAndDeletingSideFiles()
    {
        const QString csv = PutReport(QStringLiteral("P9-M-Report/P9-M-Report.csv"));
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(csv), "old side file"));
        MetadataOptions options(csv, QString(), QStringLiteral("UNKOWN"), QStringLiteral("fail"), nullptr);
        {
            // A 64-byte file size limit makes the write fail. The old side file is kept whole, and
            // the temporary file is gone.
            FileSizeLimit limit(64);
            QVERIFY(!m_manager->WriteMetadata(&options));
        }
        QCOMPARE(JobsFixture::Read(MetadataManager::MetadataFilePath(csv)), QByteArray("old side file"));
        QVERIFY(!QFile::exists(AtomicFile::TemporaryPathFor(MetadataManager::MetadataFilePath(csv))));

        QVERIFY(m_manager->WriteMetadata(&options));
        QCOMPARE(SideFile(csv).value("pathId").toString(), QStringLiteral("P9"));
        QCOMPARE(SideFile(csv).value("result").toString(), QStringLiteral("fail"));
        QVERIFY(m_manager->DeleteMetadata(csv));
        QVERIFY(!QFile::exists(MetadataManager::MetadataFilePath(csv)));
        // Deleting a side file that does not exist counts as success.
        QVERIFY(m_manager->DeleteMetadata(csv)); // nothing left to remove
        // A side file that stays (the card fails at it) is no deletion: a report replaced
        // beside it would be described by it.
        QVERIFY(m_manager->WriteMetadata(&options));
        {
            // Removals of this side file fail while the guard exists, so DeleteMetadata reports
            // false and the file remains.
            StorageCalls::FailingRemovals failing(QStringLiteral("/.P9-M-Report.csv.metadata"));
            QVERIFY(!m_manager->DeleteMetadata(csv));
        }
        QVERIFY(QFile::exists(MetadataManager::MetadataFilePath(csv)));
        // A folder that a USB host made at the side file's name goes out of the way of the
        // deletion and of the next write, whole.
        QVERIFY(m_manager->DeleteMetadata(csv));
        QVERIFY(JobsFixture::Put(MetadataManager::MetadataFilePath(csv) + QStringLiteral("/kept"), "x"));
        QVERIFY(m_manager->DeleteMetadata(csv));
        QVERIFY(!QFile::exists(MetadataManager::MetadataFilePath(csv)));
        // The folder is renamed beside the report, to the side file's name with an extra leading
        // dot and a .moved suffix, and its contents are kept.
        const QString aside = QFileInfo(csv).dir().filePath(QStringLiteral("..P9-M-Report.csv.metadata.moved"));
        QCOMPARE(JobsFixture::Read(aside + QStringLiteral("/kept")), QByteArray("x"));
        // A folder made again at the path is moved aside by the write itself, which then succeeds.
        QVERIFY(QDir().mkdir(MetadataManager::MetadataFilePath(csv)));
        QVERIFY(m_manager->WriteMetadata(&options));
        QCOMPARE(SideFile(csv).value("pathId").toString(), QStringLiteral("P9"));
        QVERIFY(!m_manager->WriteMetadata(nullptr));

        MetadataOptions missing(Report(QStringLiteral("P9-M-Report/gone.csv")), QString(), QStringLiteral("UNKOWN"),
                                QStringLiteral("UNKOWN"), nullptr);
        // A report that does not exist gets no side file.
        QVERIFY(!m_manager->WriteMetadata(&missing));
        QCOMPARE(F().paths->Held(), 0);
    }

    // BuildMetadata with null options returns an empty object, clears ok and logs one error.
    void missingOptionsAreLoggedUnderTheManagersName()
    {
        bool ok = true;
        QCOMPARE(m_manager->BuildMetadata(nullptr, &ok), QJsonObject());
        QVERIFY(!ok);
        QCOMPARE(F().LoggedMessages(), QStringList{QStringLiteral("One or more null input pointers")});
        // The instrument's log names the manager by its short name, not by the build machine's path.
        QCOMPARE(F().log.errors.first().sourceFile, QStringLiteral("metadatamanager"));
    }

    // Construct removes the interrupted-write temporaries beside a report and beside its side
    // file. It leaves the report itself, and it keeps the temporary in the subfolder below the
    // report folder.
    void constructionClearsInterruptedWrites()
    {
        const QString pdf = PutReport(QStringLiteral("S1-A-Report/S1-A-Report.pdf"));
        const QString stalePdf = AtomicFile::TemporaryPathFor(pdf);
        const QString staleSide = AtomicFile::TemporaryPathFor(MetadataManager::MetadataFilePath(pdf));
        const QString deeper = Report(QStringLiteral("S1-A-Report/sub/.x.tarvell-tmp"));
        QVERIFY(JobsFixture::Put(stalePdf, "half a pdf"));
        QVERIFY(JobsFixture::Put(staleSide, "{"));
        QVERIFY(JobsFixture::Put(deeper, "two levels down"));
        MetadataManager manager;
        manager.Construct(&F().application);
        QVERIFY(!QFile::exists(stalePdf));
        QVERIFY(!QFile::exists(staleSide));
        QVERIFY(QFile::exists(deeper));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(F().paths->Held(), 0);
    }

    // --- the device's own description ---

    void deviceInformation()
    {
        // TZ is set to UTC around GetTechInfo so that the millisecond timestamps do not depend on
        // the host's zone, and then restored.
        const QByteArray previous = qgetenv("TZ");
        qputenv("TZ", "UTC");
        tzset();
        // The adapter file holds a line break, a NUL and trailing bytes; only the text before the
        // line break becomes macAddress.
        QVERIFY(JobsFixture::Put(DevicePath::Map(QStringLiteral("/sys/class/bluetooth/hci0/address")),
                                 QByteArray("AA:BB\n", 6) + QByteArray(1, '\0') + QByteArray("junk")));
        const QJsonObject document = m_manager->GetTechInfo();
        qputenv("TZ", previous);
        tzset();

        // uniqueId is text at the top level and a number in modulesInfo, and both come from the
        // serial setting. hwVersion follows the revision, and the GNSS swVersion follows the
        // firmware setting.
        const QJsonObject expected{
            {"assetType", "Tarvell"}, {"model", "KTX-2000"}, {"uniqueId", "4711"}, {"swVersion", "2.12.15"},
            {"hwVersion", "10"}, {"manufacturer", "CORVANE Solutions"}, {"calibrationDate", 1715904000000.0},
            {"mfgDate", 1483272000000.0}, {"factoryResetDate", 1483272000000.0}, {"macAddress", "AA:BB"},
            {"hardwareInfo", QJsonArray{QJsonObject{{"name", "Tarvell"}, {"description", "Tarvell Antenna Aligner"},
                                                    {"model", "KTX-2000"}, {"version", "10"}}}},
            {"modulesInfo", QJsonArray{QJsonObject{{"assetType", "gnss"}, {"uniqueId", 4711}, {"model", "mosaic"},
                                                   {"swVersion", "4.14.1"}}}}};
        QCOMPARE(document, expected);
    }

    // Revision codes 1, 8 and 9 give their own number as hwVersion, while codes 10 and 0 give 0.
    // Codes 1 and 0 give one GNSS model and the others give the other. The firmware text is passed
    // through as set, the empty text included.
    void deviceInformationVariants_data()
    {
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("hwVersion");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("gnssModel");
        QTest::newRow("development host, serial receiver") << 1 << "1" << "N/A" << "hemisphere";
        QTest::newRow("board 8") << 8 << "8" << "4.1" << "mosaic";
        QTest::newRow("board 9") << 9 << "9" << "" << "mosaic";
        QTest::newRow("revision code 10 is no board") << 10 << "0" << "n/a" << "mosaic";
        QTest::newRow("unknown") << 0 << "0" << "N/A" << "hemisphere";
    }

    void deviceInformationVariants()
    {
        QFETCH(int, revision);
        QFETCH(QString, hwVersion);
        QFETCH(QString, firmware);
        QFETCH(QString, gnssModel);
        m_revision.revision = HardwareRevision_t(revision);
        m_preferences->GetGnssFirmwareVersionSetting()->SetValue(firmware);
        // An invalid calibration date is written as the number 0.
        m_calibration.valid = false;
        m_calibration.date = QDate();
        const QJsonObject document = m_manager->GetTechInfo();
        QCOMPARE(document.value("hwVersion").toString(), hwVersion);
        QCOMPARE(document.value("hardwareInfo").toArray().first().toObject().value("version").toString(), hwVersion);
        const QJsonObject gnss = document.value("modulesInfo").toArray().first().toObject();
        QCOMPARE(gnss.value("model").toString(), gnssModel);
        QCOMPARE(gnss.value("swVersion").toString(), firmware);
        QVERIFY(!document.contains("macAddress")); // no adapter file
        QCOMPARE(document.value("calibrationDate"), QJsonValue(0));
        // The fixture records no lock taken while the device description is built.
        QCOMPARE(F().paths->locks, 0);
    }
};

// The moc include supplies the Q_OBJECT code for a test class defined in a .cpp file.
TARVELL_TEST_MAIN(TestMetadataManager)
#include "tst_metadatamanager.moc"
