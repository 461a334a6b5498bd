/*
 * Tests JobParserModel, the store behind the jobs file. It covers reading and writing the "cdm"
 * array and parsing entries into IJob objects with checked ids. It also covers handing out job
 * documents with report results merged in and a checksum, merging uploads, and updating, deleting
 * and adding tests to single jobs. init gives each test function a fresh JobsFixture and a parser
 * constructed over its fake application, and cleanup destroys the parser before the fixture.
 * Expected bytes and MD5 sums come from QtJsonReference, so the parser's output is checked against
 * an independent serialisation.
 */
#include "AtomicFile.h"
#include "DebugCapture.h"
#include "FakeGpsModel.h"
#include "FileSizeLimit.h"
#include "IBooleanSetting.h"
#include "ICdmReportGenerator.h"
#include "IReportManager.h"
#include "MutableGeolocation.h"
#include "OutsideJson.h"
#include "PreferencesModel.h"
#include "gui/RecordingAlignerModel.h"
#include "IAlignmentTask.h"
#include "Job.h"
#include "JobParserModel.h"
#include "JobsFixture.h"
#include "PathInformation.h"
#include "QtJson.h"
#include "QtJsonReference.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

#include <csignal>
#include <sys/resource.h>

using namespace JobJson;

// Lets AlignmentInformationType serve as a QTest data column.
Q_DECLARE_METATYPE(AlignmentInformationType)

namespace
{
// Builds a JSON array of test objects in list order.
QJsonArray Tests(std::initializer_list<QJsonObject> tests)
{
    QJsonArray array;
    for (const QJsonObject& test : tests)
        array.append(test);
    return array;
}

// The report manager's CDM generator as the job store sees it: fixed test descriptors,
// and what it was asked with.
class FixedDescriptorGenerator final : public ICdmReportGenerator
{
public:
    // The write and file-name members answer false or an empty name; only the descriptor members
    // are exercised here.
    bool WriteSiteCdm(IAntennaAlignmentReportData*, const QDir&, const QString&) override { return false; }
    bool WritePathCdm(IPathAlignmentReportData*, const QDir&, const QString&) override { return false; }
    QString SiteCdmFileName(const QString&, ISiteInformation*) override { return QString(); }
    QString PathCdmFileName(const QString&, IPathInformation*) override { return QString(); }
    bool WriteJobCdm(IJob*) override { return false; }
    // Records its arguments, then returns the fixed site descriptor, or an empty object when empty
    // is set.
    QJsonObject AntennaAlignTestDescriptor(ISiteInformation*, IHeight* height, bool tiltInverted, float) override
    {
        Record(height, nullptr, tiltInverted);
        return empty ? QJsonObject() : Descriptor(false);
    }
    QJsonObject MicrowaveAlignTestDescriptor(IPathInformation*, IOrientation* target, IHeight* height,
                                             bool tiltInverted, float) override
    {
        Record(height, target, tiltInverted);
        return empty ? QJsonObject() : Descriptor(true);
    }

    // Fixed descriptor of a path or site test. addingATestToAJob also uses it to build the test it
    // expects to find appended.
    static QJsonObject Descriptor(bool path)
    {
        return QJsonObject{{"type", path ? "MicrowaveAlign" : "AntennaAlign"},
                           {"label", "L"}, {"schemaVersion", "1.1.1"},
                           {"configuration", QJsonObject{{path ? "pathId" : "siteId", path ? "P9" : "S1"}}}};
    }

    // When set, both descriptor members return an empty object.
    bool empty = false;
    int calls = 0;
    IHeight* lastHeight = nullptr;
    IOrientation* lastTarget = nullptr;
    bool lastTiltInverted = false;

private:
    // Counts calls and keeps the last height, target and tilt flag for the tests to check.
    void Record(IHeight* height, IOrientation* target, bool tiltInverted)
    {
        ++calls;
        lastHeight = height;
        lastTarget = target;
        lastTiltInverted = tiltInverted;
    }
};

// Hands out whichever generator is set, null until TestJobServices sets one; its other members
// give inert answers.
class FixedReportManager final : public IReportManager
{
public:
    ICdmReportGenerator* GetCdmReportGenerator() override { return generator; }
    bool SaveMeasurement(QString&) override { return false; }
    void SetSaveStatus(int) override {}
    int SaveStatus() override { return 0; }
    bool DeleteSelectedReport() override { return false; }
    bool CaptureScreenshot() override { return false; }
    bool CaptureMeasurementValues() override { return false; }
    bool DeleteMeasurement() override { return false; }
    QVector<QString> GetSiteReportNames() override { return {}; }
    QVector<QString> GetPathReportNames() override { return {}; }
    bool WriteJobCdm(IJob*) override { return false; }
    ICdmReportGenerator* generator = nullptr;
};

// What adding a test reads of the instrument: the preferences, the GNSS date, the
// aligner's target and the report manager's generator.
struct TestJobServices
{
    // Points the application's report manager, GNSS model, aligner and preferences at these
    // members. The object must outlive every parser call that reads them.
    explicit TestJobServices(FakeApplicationModel& application)
    {
        reports.generator = &generator;
        application.reportManager = &reports;
        application.gpsModel = &gps;
        application.alignerModel = &aligner;
        application.preferencesModel = &preferences;
    }

    FixedDescriptorGenerator generator;
    FixedReportManager reports;
    FakeGpsModelOf<MutableGeolocation> gps;
    RecordingAlignerModel aligner;
    PreferencesModel preferences;
    // Bound to the preferences' tilt-inversion setting. It is declared after preferences, so that
    // member is already constructed when the reference is taken.
    IBooleanSetting& tiltInverted = *preferences.GetTiltDisplayInvertedSetting();
};

// Takes the document by value and drops checkSum, which gives the form the checksum is computed
// over.
QJsonObject WithoutChecksum(QJsonObject document)
{
    document.remove(QStringLiteral("checkSum"));
    return document;
}
}

class TestJobParserModel : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test function by init; the parser is constructed against this fixture's
    // application.
    std::unique_ptr<JobsFixture> m_fixture;
    std::unique_ptr<JobParserModel> m_parser;

    JobsFixture& F() { return *m_fixture; }

    // The document a client would get, with its found flag.
    QJsonObject Lookup(const QString& workOrderId, bool* found)
    {
        return m_parser->GetJobCdm(workOrderId, found);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<JobsFixture>();
        m_parser = std::make_unique<JobParserModel>();
        m_parser->Construct(&F().application);
        // Construction may touch the partition, so the counters are zeroed only after it.
        F().paths->Reset();
    }

    void cleanup()
    {
        // The parser goes first because it was constructed over the fixture's application.
        m_parser.reset();
        m_fixture.reset();
    }

    // --- the jobs file ---

    void writtenBytesAreTheIndentedFormOfTheArrayAlone()
    {
        // A stored file with a member beside cdm: reading returns only the array, and the rewrite
        // below drops the rest.
        QVERIFY(JobsFixture::Put(F().JobsPath(), R"({"cdm": [], "extra": {"kept": false}})"));
        bool read = false;
        QJsonArray jobs = m_parser->ReadCdmArray(&read);
        QVERIFY(read);
        jobs.append(WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")})));
        jobs.append(Object(R"({"workflow": {"workOrderId": "WO2", "template": {"steps": [1, 2.5, "x"]}},
                               "unknown": ["kept", null]})"));
        QVERIFY(m_parser->WriteJobsFile(jobs));
        // Reference bytes: the array wrapped in a lone cdm member, indented by the independent
        // serialiser.
        const QByteArray expected = QtJsonReference::Indented(QJsonObject{{QStringLiteral("cdm"), jobs}});
        // An empty reference would let the comparison below pass against an empty file.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(JobsFixture::Read(F().JobsPath()), expected);
        QVERIFY(!JobsFixture::Read(F().JobsPath()).contains("extra"));
    }

    // A rewrite that cannot finish leaves the old bytes and no temporary file.
    void aFailedRewriteKeepsEveryStoredJob()
    {
        const QJsonArray old{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")}))};
        QVERIFY(m_parser->WriteJobsFile(old));
        const QByteArray before = JobsFixture::Read(F().JobsPath());
        QJsonArray large;
        for (int i = 0; i < 200; ++i)
            large.append(WorkOrder(QStringLiteral("WO%1").arg(i), Tests({SiteTest("S1", "A", QString::number(i))})));
        {
            // Inside this FileSizeLimit scope of 4096 bytes, the 200-job rewrite must fail.
            FileSizeLimit limit(4096);
            QVERIFY(!m_parser->WriteJobsFile(large));
        }
        QCOMPARE(JobsFixture::Read(F().JobsPath()), before);
        // The temporary file the write went through must be gone after the failure.
        QVERIFY(!QFile::exists(AtomicFile::TemporaryPathFor(F().JobsPath())));
        // The file could be opened: only a failure to create it is logged as such.
        QVERIFY(!F().LoggedMessages().contains(QStringLiteral("Couldn't open jobs file")));
    }

    void aMissingJobsFolderFailsWithItsMessage()
    {
        // Folder of the jobs file, as the paths object gives it.
        const QString folder = F().paths->GetDirectory(12).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!m_parser->WriteJobsFile(QJsonArray{WorkOrder(QStringLiteral("WO1"), QJsonArray())}));
        QCOMPARE(F().LoggedMessages(), QStringList{QStringLiteral("Couldn't open jobs file")});
        // The instrument's log names the parser by its short name, not by the build machine's path.
        QCOMPARE(F().log.errors.first().sourceFile, QStringLiteral("jobparsermodel"));
        // A file where the folder should be: nothing is written through it either.
        QVERIFY(JobsFixture::Put(folder, "not a folder"));
        // With a plain file in the folder's place, the write fails and that file's bytes stay
        // unchanged.
        QVERIFY(!m_parser->WriteJobsFile(QJsonArray()));
        QCOMPARE(JobsFixture::Read(folder), QByteArray("not a folder"));
    }

    // Each row gives the stored bytes, the read flag ReadCdmArray must report, and the entry
    // count. A missing, empty or non-JSON file is not read. Valid JSON without a cdm array is read
    // but gives no entries. Non-object entries in the array are still counted.
    void readingTheStoredArray_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "<missing>" for no file
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("count");
        QTest::newRow("missing") << QByteArray("<missing>") << false << 0;
        QTest::newRow("empty file") << QByteArray() << false << 0;
        QTest::newRow("not JSON") << QByteArray("{\"cdm\": [") << false << 0;
        QTest::newRow("no cdm") << QByteArray("{}") << true << 0;
        QTest::newRow("cdm not an array") << QByteArray(R"({"cdm": {"workflow": {}}})") << true << 0;
        QTest::newRow("top-level array") << QByteArray(R"([{"workflow": {}}])") << true << 0;
        QTest::newRow("two entries") << QByteArray(R"({"cdm": [{}, 5]})") << true << 2;
        // More values than the largest push holds: as a file that does not parse.
        const QByteArray zeros = QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0";
        // MaximumValues zeros plus one more push the value count past the bound.
        QTest::newRow("too many values") << "{\"cdm\": [{}], \"padding\": [" + zeros + "]}" << false << 0;
    }

    void readingTheStoredArray()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, read);
        QFETCH(int, count);
        if (contents != "<missing>")
            QVERIFY(JobsFixture::Put(F().JobsPath(), contents));
        // The flag starts at the opposite of the expected value, so the check proves the call set
        // it.
        bool wasRead = !read;
        QCOMPARE(m_parser->ReadCdmArray(&wasRead).size(), count);
        QCOMPARE(wasRead, read);
        // Without a flag the call returns nothing, even for a readable file.
        QVERIFY(m_parser->ReadCdmArray(nullptr).isEmpty());
    }

    // A file one byte over JobsFile::MaximumBytes is refused before parsing, by both ReadCdmArray
    // and ReadJobs.
    void anOversizedFileIsNotRead()
    {
        QFile file(F().JobsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(R"({"cdm": [{}]})") > 0);
        QVERIFY(file.resize(JobsFile::MaximumBytes + 1)); // sparse: costs no disk
        file.close();
        bool read = true;
        QVERIFY(m_parser->ReadCdmArray(&read).isEmpty());
        QVERIFY(!read);
        QVERIFY(m_parser->ReadJobs().isEmpty());
    }

    // --- the job list ---

    void readJobsKeepsInvalidJobsInFileOrder()
    {
        // Four entries: a valid site job, one with a climbing id, a bare number, and a path job.
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")})),
                                       WorkOrder(QStringLiteral("../x"), QJsonArray()), 7,
                                       WorkOrder(QStringLiteral("WO3"), Tests({PathTest("P9")}))}));
        // Captures debug output so the invalid-job messages can be counted.
        DebugCapture debug;
        const QVector<IJob*> jobs = m_parser->ReadJobs();
        QCOMPARE(jobs.size(), 4);
        QCOMPARE(jobs[0]->WorkOrderId(), QStringLiteral("WO1"));
        QVERIFY(jobs[0]->Valid());
        QVERIFY(!jobs[1]->Valid());
        QCOMPARE(jobs[1]->WorkOrderId(), QStringLiteral("../x"));
        QVERIFY(!jobs[2]->Valid());
        QCOMPARE(jobs[3]->AlignmentInfoType(), AlignmentInformationType::Path);
        // The bare number has no id, so its message ends with an empty id.
        QCOMPARE(debug.Count(QStringLiteral("Appending invalid job with workorder id ../x")), 1);
        QCOMPARE(debug.Count(QStringLiteral("Appending invalid job with workorder id ")), 1);
        for (IJob* job : jobs)
            ReleaseJob(job);
        // Parsing and releasing the jobs takes no path lock.
        QCOMPARE(F().paths->locks, 0);
    }

    // No jobs file gives no jobs and logs no error. An exported partition gives no jobs and logs
    // the lock message.
    void readJobsWhileExportedOrWithoutAFile()
    {
        QVERIFY(m_parser->ReadJobs().isEmpty());
        QVERIFY(F().log.errors.isEmpty());
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), QJsonArray())}));
        F().paths->exported = true;
        QVERIFY(m_parser->ReadJobs().isEmpty());
        QCOMPARE(F().LoggedMessages(), QStringList{QStringLiteral("Read/write locked, can't open jobs")});
    }

    // Each row gives a job entry, whether it parses valid, its alignment type, its site or path
    // name, its task count, and the one message logged, if any. Tests of other types are skipped.
    // Repeating an antenna or a path, or mixing two sites or two paths, makes the job invalid
    // without a log.
    void parsing_data()
    {
        QTest::addColumn<QJsonObject>("job");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<AlignmentInformationType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("logged");

        const auto site = AlignmentInformationType::Site;
        const auto path = AlignmentInformationType::Path;
        const auto none = AlignmentInformationType::Unassigned;
        const QString wo = QStringLiteral("WO1");
        const QJsonObject other{{QStringLiteral("type"), QStringLiteral("Inspection")}};

        QTest::newRow("no tests member") << Object(R"({"workflow": {"workOrderId": "WO1"}})") << true << none << "" << 0 << "";
        QTest::newRow("empty tests") << WorkOrder(wo, QJsonArray()) << true << none << "" << 0 << "";
        QTest::newRow("only another kind") << WorkOrder(wo, Tests({other})) << true << none << "" << 0 << "";
        // Without a workflow, or with one that is not an object or has no workOrderId, the entry
        // is invalid and the log names the missing value.
        QTest::newRow("no workflow") << Object(R"({"tests": []})") << false << none << "" << 0 << "no workflow value found";
        QTest::newRow("workflow of another type") << Object(R"({"workflow": 3})") << false << none << "" << 0 << "no workOrderId value found";
        QTest::newRow("no work order") << Object(R"({"workflow": {}})") << false << none << "" << 0 << "no workOrderId value found";
        // The work order id must be a non-empty string with no slash, and neither a climbing name
        // nor "..".
        QTest::newRow("numeric work order") << WorkOrder(123, QJsonArray()) << false << none << "" << 0 << "Invalid work order ID";
        QTest::newRow("empty work order") << WorkOrder(QString(), QJsonArray()) << false << none << "" << 0 << "Invalid work order ID";
        QTest::newRow("climbing work order") << WorkOrder(QStringLiteral("../x"), QJsonArray()) << false << none << "" << 0 << "Invalid work order ID";
        QTest::newRow("work order with slash") << WorkOrder(QStringLiteral("a/b"), QJsonArray()) << false << none << "" << 0 << "Invalid work order ID";
        QTest::newRow("work order dot-dot") << WorkOrder(QStringLiteral(".."), QJsonArray()) << false << none << "" << 0 << "Invalid work order ID";

        QTest::newRow("site") << WorkOrder(wo, Tests({other, SiteTest("S1", "A", "2")})) << true << site << "S1" << 1 << "";
        QTest::newRow("same sector, other antennas") << WorkOrder(wo, Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2")})) << true << site << "S1" << 2 << "";
        QTest::newRow("same sector and antenna twice") << WorkOrder(wo, Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "A", "1")})) << false << none << "" << 0 << "";
        QTest::newRow("two sites") << WorkOrder(wo, Tests({SiteTest("S1", "A", "1"), SiteTest("S2", "A", "2")})) << false << none << "" << 0 << "";
        // Site ids must be non-empty, contain no slash, not climb, and not start with a dot.
        QTest::newRow("empty site") << WorkOrder(wo, Tests({SiteTest("", "A", "1")})) << false << none << "" << 0 << "Invalid Site ID";
        QTest::newRow("climbing site") << WorkOrder(wo, Tests({SiteTest("../x", "A", "1")})) << false << none << "" << 0 << "Invalid Site ID";
        QTest::newRow("site with slash") << WorkOrder(wo, Tests({SiteTest("a/b", "A", "1")})) << false << none << "" << 0 << "Invalid Site ID";
        QTest::newRow("hidden site") << WorkOrder(wo, Tests({SiteTest(".S1", "A", "1")})) << false << none << "" << 0 << "Invalid Site ID";
        // A number sign is allowed in site, sector and antenna ids, but a comma in a sector is
        // not.
        QTest::newRow("number sign in site, sector, antenna") << WorkOrder(wo, Tests({SiteTest("a#b", "a#b", "a#b")})) << true << site << "a#b" << 1 << "";
        QTest::newRow("comma in sector") << WorkOrder(wo, Tests({SiteTest("S1", "A,B", "1")})) << false << none << "" << 0 << "Invalid Sector ID";
        QTest::newRow("empty sector") << WorkOrder(wo, Tests({SiteTest("S1", "", "1")})) << false << none << "" << 0 << "Invalid Sector ID";
        // Antenna ids may be up to 64 characters long; 65 is refused.
        QTest::newRow("antenna of 64") << WorkOrder(wo, Tests({SiteTest("S1", "A", QString(64, 'a'))})) << true << site << "S1" << 1 << "";
        QTest::newRow("antenna of 65") << WorkOrder(wo, Tests({SiteTest("S1", "A", QString(65, 'a'))})) << false << none << "" << 0 << "Invalid Antenna ID";
        QTest::newRow("antenna climbing") << WorkOrder(wo, Tests({SiteTest("S1", "A", "..")})) << false << none << "" << 0 << "Invalid Antenna ID";

        QTest::newRow("path") << WorkOrder(wo, Tests({PathTest("P9")})) << true << path << "P9" << 1 << "";
        // Once a path test has set the type, the later site test is not counted as a task.
        QTest::newRow("path decides over later sites") << WorkOrder(wo, Tests({PathTest("P9"), SiteTest("S1", "A", "1")})) << true << path << "P9" << 1 << "";
        QTest::newRow("two tests of one path") << WorkOrder(wo, Tests({PathTest("P9"), PathTest("P9")})) << false << none << "" << 0 << "";
        QTest::newRow("two paths") << WorkOrder(wo, Tests({PathTest("P9"), PathTest("P8")})) << false << none << "" << 0 << "";
        // Unlike site ids, a path id may not hold a number sign.
        QTest::newRow("number sign in path") << WorkOrder(wo, Tests({PathTest("a#b")})) << false << none << "" << 0 << "Invalid Path ID";
        QTest::newRow("empty path") << WorkOrder(wo, Tests({PathTest("")})) << false << none << "" << 0 << "Invalid Path ID";
        QTest::newRow("climbing path") << WorkOrder(wo, Tests({PathTest("../P9")})) << false << none << "" << 0 << "Invalid Path ID";
    }

    void parsing()
    {
        QFETCH(QJsonObject, job);
        QFETCH(bool, valid);
        QFETCH(AlignmentInformationType, type);
        QFETCH(QString, name);
        QFETCH(int, tasks);
        QFETCH(QString, logged);

        // The flag starts at the opposite of the expected value, so the comparison shows that
        // ParseJob set it.
        bool isValid = !valid;
        IJob* parsed = m_parser->ParseJob(job, &isValid);
        // ParseJob returns a job even for an invalid entry.
        QVERIFY(parsed);
        QCOMPARE(isValid, valid);
        QCOMPARE(parsed->Valid(), valid);
        QCOMPARE(parsed->AlignmentInfoType(), type);
        QCOMPARE(parsed->SiteOrPathName(), name);
        QCOMPARE(parsed->TotalTasks(), tasks);
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        // Only valid rows built with WorkOrder carry jobModifiedOn. For those, the helper's tech
        // id, modified date and scheduled date must be read.
        if (valid && job.contains(QStringLiteral("jobModifiedOn"))) {
            QCOMPARE(parsed->WorkOrderId(), QStringLiteral("WO1"));
            QCOMPARE(parsed->TechId(), QStringLiteral("T-9"));
            QCOMPARE(parsed->ModifiedDate(), QDateTime(QDate(2019, 3, 1), QTime(10, 0), Qt::UTC));
            QCOMPARE(parsed->ScheduledDate(), QDateTime(QDate(2019, 3, 5), QTime(8, 30), Qt::UTC));
        }
        ReleaseJob(parsed);
    }

    void parsingWithoutAFlag()
    {
        // With no flag to set, a well-formed job comes back invalid and the call logs the null
        // flag.
        IJob* job = m_parser->ParseJob(WorkOrder(QStringLiteral("WO1"), QJsonArray()), nullptr);
        QVERIFY(!job->Valid());
        QCOMPARE(F().LoggedMessages(), QStringList{QStringLiteral("NULL valid flag")});
        ReleaseJob(job);
    }

    void siteTasksCarryTheirTargets()
    {
        bool valid = false;
        IJob* job = m_parser->ParseJob(WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")})), &valid);
        QVERIFY(valid);
        bool isSite = false;
        ISiteInformation* site = job->AlignmentTasks()->first()->SiteInfo(&isSite);
        QVERIFY(isSite);
        QCOMPARE(site->SectorIdentifier(), QStringLiteral("A"));
        QCOMPARE(site->AntennaPosition(), QStringLiteral("2"));
        // The target values are exact in binary floating point, so exact comparisons hold.
        QCOMPARE(site->TargetOrientation()->AzimuthInDegrees(), 120.5f);
        QCOMPARE(site->TargetOrientation()->TiltInDegrees(), -2.0f);
        QCOMPARE(site->TargetOrientation()->RollInDegrees(), 0.25f);
        ReleaseJob(job);
    }

    void aHeightInFeetBecomesMetres()
    {
        // Parses one path test and returns its far-end location, or a fallback location when the
        // job is invalid or has no path. The job is released either way.
        const auto farEnd = [this](const QJsonObject& test) {
            bool valid = false;
            IJob* job = m_parser->ParseJob(WorkOrder(QStringLiteral("WO1"), Tests({test})), &valid);
            bool isPath = false;
            IPathInformation* path = valid ? job->AlignmentTasks()->first()->PathInfo(&isPath) : nullptr;
            const Geolocation end = path ? Geolocation(path->TargetLocation()) : Geolocation(0, 0, -1, GpsDatum(0), QDateTime(), false);
            ReleaseJob(job);
            return end;
        };
        const Geolocation metric = farEnd(PathTest("P9", 100));
        // 328.083989501 ft is 100 m (100 / 0.3048), so after conversion every coordinate must
        // match the metric case.
        const Geolocation feet = farEnd(PathTest("P9", 328.083989501, QStringLiteral("Feet (ft)")));
        // Only the unit string "Feet (ft)" is expected to convert. With "feet", the check below
        // expects a far end more than 200 higher, as 328.08 unconverted against 100 would be.
        const Geolocation otherUnits = farEnd(PathTest("P9", 328.083989501, QStringLiteral("feet")));
        // Rules out the fallback, which would make the comparisons below meaningless.
        QVERIFY(metric.IsValid());
        QCOMPARE(feet.ElevationInMeters(), metric.ElevationInMeters());
        QCOMPARE(feet.LatitudeInDegreesNorth(), metric.LatitudeInDegreesNorth());
        QCOMPARE(feet.LongitudeInDegreesEast(), metric.LongitudeInDegreesEast());
        QVERIFY(otherUnits.ElevationInMeters() > metric.ElevationInMeters() + 200);
    }

    void sitesThatMayJoinAJob()
    {
        bool valid = false;
        IJob* siteJob = m_parser->ParseJob(WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "1")})), &valid);
        // A path job whose path is named S1, so a site named S1 cannot join it by name alone.
        IJob* pathJob = m_parser->ParseJob(WorkOrder(QStringLiteral("WO2"), Tests({PathTest("S1")})), &valid);
        SiteInformation newAntenna("S1", "A", "2", 0, 0, 0);
        SiteInformation sameAntenna("S1", "A", "1", 0, 0, 0);
        SiteInformation otherSite("S2", "A", "2", 0, 0, 0);
        QVERIFY(m_parser->CanAddSiteToJob(siteJob, &newAntenna));
        QVERIFY(!m_parser->CanAddSiteToJob(siteJob, &sameAntenna));
        QVERIFY(!m_parser->CanAddSiteToJob(siteJob, &otherSite));
        QVERIFY(!m_parser->CanAddSiteToJob(pathJob, &newAntenna));
        // A null job or a null site is refused.
        QVERIFY(!m_parser->CanAddSiteToJob(nullptr, &newAntenna));
        QVERIFY(!m_parser->CanAddSiteToJob(siteJob, nullptr));
        ReleaseJob(siteJob);
        ReleaseJob(pathJob);
    }

    // --- job documents ---

    void theChecksumCoversTheDocumentAsHandedOut()
    {
        // The stored job gets a workflow template and its own checkSum string, and neither may
        // reach the handed-out document.
        QJsonObject stored = WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")}));
        QJsonObject workflow = stored.value(QStringLiteral("workflow")).toObject();
        workflow.insert(QStringLiteral("template"), QJsonObject{{QStringLiteral("form"), 1}});
        stored.insert(QStringLiteral("workflow"), workflow);
        stored.insert(QStringLiteral("checkSum"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(F().PutJobs(QJsonArray{stored}));

        bool found = false;
        const QJsonObject document = Lookup(QStringLiteral("WO1"), &found);
        QVERIFY(found);
        // The template is stripped from the handed-out workflow.
        QVERIFY(!document.value(QStringLiteral("workflow")).toObject().contains(QStringLiteral("template")));
        const QString checksum = document.value(QStringLiteral("checkSum")).toString();
        // The checksum is the MD5 of the document without its checkSum member, recomputed rather
        // than copied from the file.
        QCOMPARE(checksum, QtJsonReference::Md5(WithoutChecksum(document)));
        QVERIFY(checksum != QStringLiteral("0123456789abcdef0123456789abcdef"));

        // The same job written with its members in another order gives the same checksum.
        QVERIFY(JobsFixture::Put(F().JobsPath(), R"({"cdm": [{"tests": [{"testPlanIndex": 0, "configuration": {
            "target": {"roll": 0.25, "tilt": -2, "azimuth": 120.5}, "antenna": "2", "sector": "A", "siteId": "S1"},
            "type": "AntennaAlign"}], "workflow": {"techInfo": {"techId": "T-9"}, "date": "2019-03-05T08:30:00Z",
            "type": "mobileJob", "workOrderId": "WO1"}, "jobModifiedOn": "2019-03-01T10:00:00Z"}]})"));
        QCOMPARE(Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString(), checksum);
        QCOMPARE(F().paths->Held(), 0);
    }

    // An invalid job, here one with two sites, is still found and handed out whole with both
    // tests. It carries no checkSum, and one "Invalid job" debug message is logged.
    void anInvalidJobIsFoundWithoutChecksum()
    {
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "1"), SiteTest("S2", "A", "1")}))}));
        DebugCapture debug;
        bool found = false;
        const QJsonObject document = Lookup(QStringLiteral("WO1"), &found);
        QVERIFY(found);
        QVERIFY(!document.contains(QStringLiteral("checkSum")));
        QCOMPARE(document.value(QStringLiteral("tests")).toArray().size(), 2);
        QCOMPARE(debug.Count(QStringLiteral("Invalid job")), 1);
    }

    void lookupsThatFindNothing_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "<missing>" for no file
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<QString>("logged");
        // Stored entries with no id, a numeric id, and WO1 with no tests.
        const QByteArray stored = QJsonDocument(QJsonObject{{"cdm", QJsonArray{
            Object(R"({"workflow": {}, "tests": []})"),
            Object(R"({"workflow": {"workOrderId": 5}, "tests": []})"),
            WorkOrder(QStringLiteral("WO1"), QJsonArray())}}}).toJson();
        // A missing file logs nothing; a file that does not parse logs the CDM array message.
        QTest::newRow("no file") << QByteArray("<missing>") << "WO1" << "";
        QTest::newRow("not JSON") << QByteArray("{") << "WO1" << "Couldn't read CDM array";
        QTest::newRow("other work order") << stored << "WO2" << "";
        // Ids match case-sensitively.
        QTest::newRow("case differs") << stored << "wo1" << "";
        // Entries without a string id do not match an empty id.
        QTest::newRow("empty id matches no job") << stored << "" << "";
    }

    void lookupsThatFindNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, workOrderId);
        QFETCH(QString, logged);
        if (contents != "<missing>")
            QVERIFY(JobsFixture::Put(F().JobsPath(), contents));
        // Starts true so the check shows the call cleared it.
        bool found = true;
        QCOMPARE(Lookup(workOrderId, &found), QJsonObject());
        QVERIFY(!found);
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        QCOMPARE(F().paths->Held(), 0);
    }

    // A result file named for the work order replaces the stored test of its antenna in the
    // handed-out document and changes the checksum. Removing the file brings the stored checksum
    // back.
    void reportResultsAreMergedAndChangeTheChecksum()
    {
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2")}))}));
        bool found = false;
        const QString before = Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString();
        QCOMPARE(F().paths->Held(), 0);

        const QString report = F().ReportFolder(QStringLiteral("S1-A-Report/S1-A-2-WO1-A-Report.json"));
        const QJsonObject result{{QStringLiteral("type"), QStringLiteral("AntennaAlign")},
                                 {QStringLiteral("results"), QJsonObject{{QStringLiteral("status"), QStringLiteral("pass")}}}};
        // The result file's first test, the object, is expected as test 1 of the document, the one
        // for antenna 2.
        QVERIFY(JobsFixture::Put(report, QJsonDocument(QJsonObject{{"tests", QJsonArray{result, 1}}}).toJson()));
        // A report of the antenna outside the work order is not its result.
        QVERIFY(JobsFixture::Put(F().ReportFolder(QStringLiteral("S1-A-Report/S1-A-1-A-Report.json")),
                                 QJsonDocument(QJsonObject{{"tests", QJsonArray{QJsonObject{{"x", 1}}}}}).toJson()));

        // Zeroes the counters so the lookup below is counted alone: it takes exactly one lock and
        // releases it.
        F().paths->Reset();
        const QJsonObject merged = Lookup(QStringLiteral("WO1"), &found);
        const QJsonArray tests = merged.value(QStringLiteral("tests")).toArray();
        // Test 0, for antenna 1, keeps its stored form, because its only report lacks the work
        // order in its name.
        QCOMPARE(tests.at(0).toObject(), SiteTest("S1", "A", "1"));
        QCOMPARE(tests.at(1).toObject(), result);
        const QString withResult = merged.value(QStringLiteral("checkSum")).toString();
        QVERIFY(withResult != before);
        QCOMPARE(withResult, QtJsonReference::Md5(WithoutChecksum(merged)));
        QCOMPARE(F().paths->locks, 1);
        QCOMPARE(F().paths->Held(), 0);

        QVERIFY(QFile::remove(report));
        // The checksum depends only on the content, so without the report it equals the first one
        // again.
        QCOMPARE(Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString(), before);
    }

    void reportResultsAreMergedUpToABoundInTotal()
    {
        // Four antennas whose result files of 150 KB each hold a test that takes 10 MB in
        // the document, a line of some 400 bytes for each of its zeros: three fill it.
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(
            QStringLiteral("WO1"),
            Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2"), SiteTest("S1", "A", "3"), SiteTest("S1", "A", "4")}))}));
        // Every antenna gets a report of the same shape and size.
        for (const char* antenna : {"1", "2", "3", "4"}) {
            const QString report =
                F().ReportFolder(QStringLiteral("S1-A-Report/S1-A-%1-WO1-A-Report.json").arg(antenna));
            // Each of the 25,000 zeros sits 100 arrays deep. Indented at four spaces a level, that
            // is some 400 bytes per zero, about 10 MB per test in the document.
            const QByteArray zeros =
                QByteArray(100, '[') + QByteArray("0,").repeated(24999) + "0" + QByteArray(100, ']');
            QVERIFY(JobsFixture::Put(report, "{\"tests\": [{\"antenna\": \"" + QByteArray(antenna) +
                                                 "\", \"zeros\": " + zeros + "}]}"));
        }
        bool found = false;
        const QJsonObject merged = Lookup(QStringLiteral("WO1"), &found);
        QVERIFY(found);
        QStringList antennas;
        // Tests without an antenna member are stored ones and show as "stored": three results fit,
        // and the fourth antenna keeps its stored test.
        for (const QJsonValue test : merged.value(QStringLiteral("tests")).toArray())
            antennas << test.toObject().value(QStringLiteral("antenna")).toString(QStringLiteral("stored"));
        QCOMPARE(antennas, (QStringList{"1", "2", "3", "stored"}));
        // The large document is hashed with QtJson::IndentedMd5 instead of the reference.
        QCOMPARE(merged.value(QStringLiteral("checkSum")).toString(), QtJson::IndentedMd5(WithoutChecksum(merged)));
        // The log names the first report left out and the byte bound its test would pass.
        QCOMPARE(F().LoggedMessages(),
                 QStringList{"The report files of work order WO1 from S1-A-4-WO1-A-Report.json on are left out of its "
                             "document: their tests would pass 33554432 bytes"});
        QCOMPARE(F().paths->Held(), 0);
    }

    // A path job's result file leaves the stored checksum when it is not JSON, has no tests, has a
    // non-object test, or holds too many values. A file whose test is an object changes the
    // checksum.
    void reportFilesThatGiveNoResult()
    {
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({PathTest("P9")}))}));
        bool found = false;
        const QString stored = Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString();
        const QString report = F().ReportFolder(QStringLiteral("P9-M-Report/P9-WO1-M-Report.json"));
        // A result among more values than any result file holds is one that does not parse.
        const QByteArray padded = R"({"tests": [{"pathId": "P9", "results": {}}], "padding": [)" +
                                  QByteArray("0,").repeated(int(OutsideJson::MaximumValues)) + "0]}";
        for (const QByteArray& contents :
             {QByteArray("not json"), QByteArray(R"({"tests": []})"), QByteArray(R"({"tests": [3]})"), padded}) {
            QVERIFY(JobsFixture::Put(report, contents));
            QCOMPARE(Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString(), stored);
        }
        QVERIFY(JobsFixture::Put(report, R"({"tests": [{"pathId": "P9", "results": {}}]})"));
        QVERIFY(Lookup(QStringLiteral("WO1"), &found).value(QStringLiteral("checkSum")).toString() != stored);
    }

    void anExportedPartitionHandsOutTheStoredTests()
    {
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")}))}));
        QVERIFY(JobsFixture::Put(F().ReportFolder(QStringLiteral("S1-A-Report/S1-A-2-WO1-A-Report.json")),
                                 R"({"tests": [{"results": {"status": "pass"}}]})"));
        // The export may begin before the lock is taken or while it is; the lock always
        // comes back.
        for (int query = 1; query <= 2; ++query) {
            F().paths->Reset();
            // Chooses whether the partition turns exported at the first or the second paths query
            // of the lookup.
            F().paths->exportAtQuery = query;
            bool found = false;
            const QJsonObject document = Lookup(QStringLiteral("WO1"), &found);
            QVERIFY(found);
            // The document holds the stored test, not the passed result waiting in the report
            // folder.
            QCOMPARE(document.value(QStringLiteral("tests")).toArray().first().toObject(), SiteTest("S1", "A", "2"));
            QCOMPARE(document.value(QStringLiteral("checkSum")).toString(), QtJsonReference::Md5(WithoutChecksum(document)));
            QCOMPARE(F().paths->Held(), 0);
        }
    }

    void documentsBySiteOrPath()
    {
        // WO0 has no tests, WO1 names S2 before S1, WO2 is on S1 sector B, WO3 is on path P9, and
        // WO4's test has an empty configuration.
        QVERIFY(F().PutJobs(QJsonArray{
            WorkOrder(QStringLiteral("WO0"), QJsonArray()),
            WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S2", "A", "1"), SiteTest("S1", "A", "1")})),
            WorkOrder(QStringLiteral("WO2"), Tests({SiteTest("S1", "B", "1")})),
            WorkOrder(QStringLiteral("WO3"), Tests({PathTest("P9")})),
            Object(R"({"workflow": {"workOrderId": "WO4"}, "tests": [{"configuration": {}}]})")}));
        const auto lookup = [this](const QString& name, AlignmentInformationType type, bool* found) {
            return m_parser->GetJobCdmForSiteOrPath(name, type, found);
        };
        bool found = false;
        // S1 gives WO2, not WO1, whose tests span two sites.
        QJsonObject document = lookup(QStringLiteral("S1"), AlignmentInformationType::Site, &found);
        QVERIFY(found);
        QCOMPARE(document.value(QStringLiteral("workflow")).toObject().value(QStringLiteral("workOrderId")).toString(), QStringLiteral("WO2"));
        QCOMPARE(document.value(QStringLiteral("checkSum")).toString(), QtJsonReference::Md5(WithoutChecksum(document)));
        document = lookup(QStringLiteral("P9"), AlignmentInformationType::Path, &found);
        QVERIFY(found);
        QCOMPARE(document.value(QStringLiteral("workflow")).toObject().value(QStringLiteral("workOrderId")).toString(), QStringLiteral("WO3"));
        // An empty name would match the test without a site; no job has an empty site.
        QCOMPARE(lookup(QString(), AlignmentInformationType::Site, &found), QJsonObject());
        QVERIFY(!found);
        // The type must match: Unassigned finds nothing, and a path name looked up as a site finds
        // nothing.
        QCOMPARE(lookup(QStringLiteral("S1"), AlignmentInformationType::Unassigned, &found), QJsonObject());
        QVERIFY(!found);
        QCOMPARE(lookup(QStringLiteral("P9"), AlignmentInformationType::Site, &found), QJsonObject());
        QVERIFY(!found);
        // Without a flag, the lookup returns an empty object and logs the null flag.
        QCOMPARE(lookup(QStringLiteral("S1"), AlignmentInformationType::Site, nullptr), QJsonObject());
        QCOMPARE(F().LoggedMessages(), QStringList{QStringLiteral("NULL found flag")});
    }

    // GetSiteTest matches sector and antenna within the work order. GetPathTest returns the job's
    // path test without comparing path ids, so P1 still gives the P9 test.
    void testsOfASiteOrAPath()
    {
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "B", "2")})),
                                       WorkOrder(QStringLiteral("WO2"), Tests({PathTest("P9")}))}));
        bool found = false;
        SiteInformation match("S1", "B", "2", 0, 0, 0);
        QCOMPARE(m_parser->GetSiteTest(QStringLiteral("WO1"), &match, &found), SiteTest("S1", "B", "2"));
        QVERIFY(found);
        SiteInformation siteOnly("S1", "C", "2", 0, 0, 0);
        QCOMPARE(m_parser->GetSiteTest(QStringLiteral("WO1"), &siteOnly, &found), QJsonObject());
        QVERIFY(!found);
        QCOMPARE(m_parser->GetSiteTest(QStringLiteral("WO9"), &match, &found), QJsonObject());
        QVERIFY(!found);

        PathInformation otherPath(QStringLiteral("P1"), 0, 0, 0);
        QCOMPARE(m_parser->GetPathTest(QStringLiteral("WO2"), &otherPath, &found), PathTest("P9"));
        QVERIFY(found);
        QCOMPARE(m_parser->GetPathTest(QStringLiteral("WO2"), nullptr, &found), QJsonObject());
        QVERIFY(!found);
        QCOMPARE(m_parser->GetSiteTest(QStringLiteral("WO1"), &match, nullptr), QJsonObject());
        QCOMPARE(F().LoggedMessages(), (QStringList{QStringLiteral("NULL found flag"), QStringLiteral("NULL found flag")}));
    }

    // --- life ---

    void constructionClearsInterruptedRewrites()
    {
        // Temporary rewrite file left by an interrupted write, holding a truncated job.
        const QString stale = AtomicFile::TemporaryPathFor(F().JobsPath());
        QVERIFY(JobsFixture::Put(stale, "{\"cdm\": [{\"work"));
        QVERIFY(JobsFixture::Put(F().JobsPath(), "{\"cdm\": []}"));
        // Construction removes the leftover temporary file, keeps the jobs file, and leaves no
        // lock held.
        JobParserModel parser;
        parser.Construct(&F().application);
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(F().JobsPath()));
        QCOMPARE(F().paths->Held(), 0);

        // While exported, nothing on the partition is touched.
        QVERIFY(JobsFixture::Put(stale, "x"));
        F().paths->exported = true;
        // Constructed while exported, it leaves the leftover in place.
        JobParserModel exported;
        exported.Construct(&F().application);
        QVERIFY(QFile::exists(stale));
    }

    // --- uploads and edits ---

    void firstUploadIsStoredAsItCame()
    {
        // The upload includes a bare number and an entry with its own checkSum. With no stored
        // file, both are written unchanged.
        const QJsonArray upload{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")})), 5,
                                Object(R"({"workflow": {"workOrderId": "WO1"}, "checkSum": "x"})")};
        DebugCapture debug;
        // Debug output marks that the file is replaced whole.
        QVERIFY(m_parser->ImportJobs(upload));
        QCOMPARE(debug.Count(QStringLiteral("Overwriting jobs file")), 1);
        // "mobileJob" and the upload's own date stay; so does every element.
        QCOMPARE(JobsFixture::Read(F().JobsPath()), QtJsonReference::Indented(QJsonObject{{"cdm", upload}}));
        QCOMPARE(F().paths->Held(), 0);
    }

    // Each row gives the stored jobs, an upload, and the cdm array the file must then hold. The
    // upload replaces the list, so stored jobs missing from it are gone. A mobileJob becomes
    // corvaneJob. Its date, or a stored date the upload lacks, moves on ten seconds: 23:59:55
    // becomes 00:00:05 the next day, and an unreadable date becomes empty. Uploaded jobs matching
    // a stored id gain an empty tests array when they bring none.
    void importsMergeIntoTheStoredJobs_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("upload");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("mobileJob renamed and dated on") << QByteArray(R"([{"workflow": {"workOrderId": "WO9"}}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "mobileJob"}, "jobModifiedOn": "2019-03-01T23:59:55Z"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "corvaneJob"}, "jobModifiedOn": "2019-03-02T00:00:05Z"}])");
        QTest::newRow("mobileJob with a bad date") << QByteArray("[]")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "mobileJob"}, "jobModifiedOn": "yesterday"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "corvaneJob"}, "jobModifiedOn": ""}])");
        // The upload wins for its workflow members, tests and date, even an older date;
        // the stored date of the workflow, its template and other members stay; a stored
        // checksum would be stale and goes.
        QTest::newRow("merge")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "date": "2019-03-05T08:30:00Z", "template": {"s": [1]}, "type": "corvaneJob"},
                              "tests": [{"a": 1}, {"b": 2}], "jobModifiedOn": "2019-03-01T10:00:00Z", "note": "kept", "checkSum": "abc"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "x", "extra": 1}, "tests": [{"c": 3}],
                              "jobModifiedOn": "2018-01-01T00:00:00Z", "dropped": true}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "date": "2019-03-05T08:30:00Z", "template": {"s": [1]}, "type": "x", "extra": 1},
                              "tests": [{"c": 3}], "jobModifiedOn": "2018-01-01T00:00:00Z", "note": "kept"}])");
        QTest::newRow("merge without a date or tests")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1"}, "tests": [{"a": 1}], "jobModifiedOn": "2019-03-01T10:00:00Z"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "template": "new"}}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "template": "new"}, "tests": [], "jobModifiedOn": "2019-03-01T10:00:10Z"}])");
        QTest::newRow("mobileJob merged") << QByteArray(R"([{"workflow": {"workOrderId": "WO1"}, "jobModifiedOn": "2019-03-01T10:00:00Z"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "mobileJob"}, "jobModifiedOn": "2019-04-01T10:00:00Z"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "corvaneJob"}, "tests": [], "jobModifiedOn": "2019-04-01T10:00:10Z"}])");
        // No stored job matches WO4, so it is stored just as uploaded, with no tests or date
        // added.
        QTest::newRow("one job into three")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1"}}, {"workflow": {"workOrderId": "WO2"}}, {"workflow": {"workOrderId": "WO3"}}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO4"}}])") << QByteArray(R"([{"workflow": {"workOrderId": "WO4"}}])");
        QTest::newRow("empty upload") << QByteArray(R"([{"workflow": {"workOrderId": "WO1"}}])") << QByteArray("[]") << QByteArray("[]");
        // Both uploads named WO1 merge with the one stored WO1, and both are kept in upload order.
        QTest::newRow("one id twice")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "date": "d"}, "jobModifiedOn": "2019-03-01T10:00:00Z"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1"}, "tests": [{"a": 1}]}, {"workflow": {"workOrderId": "WO1"}, "jobModifiedOn": "j"}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "date": "d"}, "tests": [{"a": 1}], "jobModifiedOn": "2019-03-01T10:00:10Z"},
                              {"workflow": {"workOrderId": "WO1", "date": "d"}, "tests": [], "jobModifiedOn": "j"}])");
        // Elements that are no jobs are stored (as empty jobs) and read back as invalid;
        // the upload as a whole is not refused for them.
        QTest::newRow("no jobs") << QByteArray(R"([{"workflow": {}}])")
            << QByteArray(R"([5, "x", null, {"workflow": {}}, {"workflow": {"workOrderId": 7}}, {"workflow": {"workOrderId": ""}}])")
            << QByteArray(R"([{}, {}, {}, {"workflow": {}}, {"workflow": {"workOrderId": 7}}, {"workflow": {"workOrderId": ""}}])");
        // An unreadable stored file is merged into as if it held no jobs, unlike a missing file on
        // the first upload: the mobileJob is still renamed.
        QTest::newRow("unreadable file") << QByteArray("{\"cdm\": [")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "mobileJob"}}])")
            << QByteArray(R"([{"workflow": {"workOrderId": "WO1", "type": "corvaneJob"}, "jobModifiedOn": ""}])");
    }

    void importsMergeIntoTheStoredJobs()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, upload);
        QFETCH(QByteArray, expected);
        // Array rows are wrapped in a cdm member; any other row, such as the unreadable one, is
        // written byte for byte.
        const QJsonDocument storedDocument = QJsonDocument::fromJson(stored);
        QVERIFY(JobsFixture::Put(F().JobsPath(), storedDocument.isArray()
                                     ? QJsonDocument(QJsonObject{{"cdm", storedDocument.array()}}).toJson()
                                     : stored));
        QVERIFY(m_parser->ImportJobs(QJsonDocument::fromJson(upload).array()));
        const QJsonArray want = QJsonDocument::fromJson(expected).array();
        // Guards against a typo in a row's expected JSON, which would parse to an empty array.
        QVERIFY(!expected.isEmpty() && (want.size() > 0 || expected == "[]"));
        QCOMPARE(JobsFixture::Read(F().JobsPath()), QtJsonReference::Indented(QJsonObject{{"cdm", want}}));
        QCOMPARE(F().paths->Held(), 0);
        // No row logs anything, not even those with non-job elements or an unreadable file.
        QVERIFY(F().LoggedMessages().isEmpty());
    }

    // Runs with and without a stored jobs file.
    void anUploadIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("over a stored file") << true;
        // The first upload is written as it came: a failed write leaves no jobs file.
        QTest::newRow("into a missing file") << false;
    }

    void anUploadIsStoredWholeOrNotAtAll()
    {
        QFETCH(bool, stored);
        if (stored)
            QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "2")}))}));
        const QByteArray before = JobsFixture::Read(F().JobsPath());
        QJsonArray upload;
        // 1000 jobs over ids WO0 to WO998, where i = 999 gives WO0 a second time; job i is on
        // antenna i.
        for (int i = 0; i < 1000; ++i)
            upload.append(WorkOrder(QStringLiteral("WO%1").arg(i % 999), Tests({SiteTest("S1", "A", QString::number(i))})));
        {
            // Under a 64 KB FileSizeLimit, writing the merged upload fails.
            FileSizeLimit limit(64 * 1024);
            QVERIFY(!m_parser->ImportJobs(upload));
        }
        // The failure leaves the file as it was, or absent when there was none, and no temporary
        // file.
        QCOMPARE(QFile::exists(F().JobsPath()), stored);
        QCOMPARE(JobsFixture::Read(F().JobsPath()), before);
        QVERIFY(!QFile::exists(AtomicFile::TemporaryPathFor(F().JobsPath())));
        QCOMPARE(F().paths->Held(), 0);
        // Without the limit, the same upload is stored, and all 1000 entries read back as jobs.
        QVERIFY(m_parser->ImportJobs(upload));
        bool read = false;
        const QJsonArray jobsFile = m_parser->ReadCdmArray(&read);
        QVERIFY(read);
        QCOMPARE(jobsFile.size(), 1000);
        // The upload's tests win over a stored WO1's; the id sent twice is stored twice.
        QCOMPARE(jobsFile.at(1).toObject().value("tests").toArray(), Tests({SiteTest("S1", "A", "1")}));
        // Entry 999 is the second WO0, stored as a separate job.
        QCOMPARE(jobsFile.at(999).toObject().value("workflow").toObject().value("workOrderId").toString(), QStringLiteral("WO0"));
        const QVector<IJob*> jobs = m_parser->ReadJobs();
        QCOMPARE(jobs.size(), 1000);
        for (IJob* job : jobs)
            ReleaseJob(job);
    }

    // Each row gives the stored file, the id given to the update, whether it replaces a job, and
    // the message logged. Only an existing id in a readable file is updated; an empty or unknown
    // id changes nothing and logs nothing.
    void updatingOneJob_data()
    {
        QTest::addColumn<QByteArray>("stored"); // "<missing>" for no file
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<QString>("logged");
        const QByteArray three = R"({"cdm": [{"workflow": {"workOrderId": "WO1", "type": "mobileJob"}, "jobModifiedOn": "2019-03-01T10:00:00Z"},
                                             {"workflow": {"workOrderId": "WO2"}}, {"workflow": {"workOrderId": "WO3"}}]})";
        QTest::newRow("replaced") << three << "WO2" << true << QString();
        QTest::newRow("unknown id") << three << "WO7" << false << QString();
        QTest::newRow("no id") << three << "" << false << QString();
        QTest::newRow("no file") << QByteArray("<missing>") << "WO2" << false
                                 << "Single job update shouldn't only support updating existing jobs file";
        QTest::newRow("unreadable") << QByteArray("{\"cdm\"") << "WO2" << false << "Failed to get CDM array";
    }

    void updatingOneJob()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, workOrderId);
        QFETCH(bool, updated);
        QFETCH(QString, logged);
        if (stored != "<missing>")
            QVERIFY(JobsFixture::Put(F().JobsPath(), stored));
        const QByteArray before = JobsFixture::Read(F().JobsPath());
        // The replacement job; its workOrderId is filled in from the row just below.
        const QJsonObject job = Object(R"({"workflow": {"workOrderId": "", "date": "2020-01-01T00:00:00Z"}, "tests": [{"n": 1}]})");
        QJsonObject withId = job;
        QJsonObject workflow = job.value("workflow").toObject();
        workflow.insert("workOrderId", workOrderId);
        withId.insert("workflow", workflow);
        QCOMPARE(m_parser->UpdateJob(withId), updated);
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        QCOMPARE(F().paths->Held(), 0);
        // Every refused update leaves the file's bytes as they were.
        if (!updated) {
            QCOMPARE(JobsFixture::Read(F().JobsPath()), before);
            return;
        }
        // In place, and every stored job passes the import rules once more.
        const QJsonArray expected = QJsonDocument::fromJson(R"([
            {"workflow": {"workOrderId": "WO1", "type": "corvaneJob"}, "jobModifiedOn": "2019-03-01T10:00:10Z", "tests": []},
            {"workflow": {"workOrderId": "WO2", "date": "2020-01-01T00:00:00Z"}, "tests": [{"n": 1}], "jobModifiedOn": ""},
            {"workflow": {"workOrderId": "WO3"}, "tests": [], "jobModifiedOn": ""}])").array();
        // WO1 is a mobileJob, so it is renamed and its date moves from 10:00:00 to 10:00:10. Jobs
        // without jobModifiedOn get an empty one, and jobs without tests get an empty array.
        QCOMPARE(JobsFixture::Read(F().JobsPath()), QtJsonReference::Indented(QJsonObject{{"cdm", expected}}));
    }

    // Each row gives the stored file, whether the partition is exported, the id, whether a job is
    // deleted, the message logged, and the locks taken. One lock is taken except while exported,
    // when nothing is tried.
    void deletingAJob_data()
    {
        QTest::addColumn<QByteArray>("stored"); // "<missing>" for no file
        QTest::addColumn<bool>("exported");
        QTest::addColumn<QString>("workOrderId");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("locks");
        // WO2 appears twice: only the first is removed, and the second, marked second, stays along
        // with the entry that has no id.
        const QByteArray three = R"({"cdm": [{"workflow": {"workOrderId": "WO1"}}, {"workflow": {"workOrderId": "WO2"}},
                                             {"workflow": {"workOrderId": "WO2"}, "second": true}, {"workflow": {}}]})";
        QTest::newRow("deleted") << three << false << "WO2" << true << QString() << 1;
        QTest::newRow("unknown id") << three << false << "WO7" << false << QString() << 1;
        QTest::newRow("exported") << three << true << "WO2" << false << "Read/write locked, can't open jobs" << 0;
        QTest::newRow("no file") << QByteArray("<missing>") << false << "WO2" << false
                                 << "Attempted to delete job without job file present" << 1;
        QTest::newRow("unreadable") << QByteArray("[") << false << "WO2" << false << "Couldn't read jobs file" << 1;
    }

    void deletingAJob()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, exported);
        QFETCH(QString, workOrderId);
        QFETCH(bool, deleted);
        QFETCH(QString, logged);
        QFETCH(int, locks);
        if (stored != "<missing>")
            QVERIFY(JobsFixture::Put(F().JobsPath(), stored));
        const QByteArray before = JobsFixture::Read(F().JobsPath());
        F().paths->exported = exported;
        QCOMPARE(m_parser->DeleteJob(workOrderId), deleted);
        QCOMPARE(F().LoggedMessages(), logged.isEmpty() ? QStringList() : QStringList{logged});
        // Counts the locks the delete took; the next check confirms none stays held.
        QCOMPARE(F().paths->locks, locks);
        QCOMPARE(F().paths->Held(), 0);
        if (!deleted) {
            QCOMPARE(JobsFixture::Read(F().JobsPath()), before);
            return;
        }
        const QJsonArray expected = QJsonDocument::fromJson(R"([{"workflow": {"workOrderId": "WO1"}},
            {"workflow": {"workOrderId": "WO2"}, "second": true}, {"workflow": {}}])").array();
        QCOMPARE(JobsFixture::Read(F().JobsPath()), QtJsonReference::Indented(QJsonObject{{"cdm", expected}}));
    }

    // Site tests with and without a GNSS date, and a path test with one.
    void addingATestToAJob_data()
    {
        QTest::addColumn<bool>("pathTest");
        QTest::addColumn<bool>("gnssDate");
        QTest::newRow("site, GNSS date") << false << true;
        QTest::newRow("site, no GNSS date") << false << false;
        QTest::newRow("path, GNSS date") << true << true;
    }

    void addingATestToAJob()
    {
        QFETCH(bool, pathTest);
        QFETCH(bool, gnssDate);
        // Created before the parser is called: it points the application at the generator,
        // aligner, GNSS model and preferences the add reads.
        TestJobServices services(F().application);
        if (gnssDate)
            services.gps.geolocation.UpdateDateAndTime(QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10), Qt::UTC));
        // The inverted-tilt preference must reach the generator as its tiltInverted argument.
        services.tiltInverted.SetValue(true);

        QJsonObject stored = pathTest ? WorkOrder(QStringLiteral("WO1"), Tests({PathTest("P9")}))
                                      : WorkOrder(QStringLiteral("WO1"), Tests({SiteTest("S1", "A", "1"), SiteTest("S1", "A", "2")}));
        QJsonObject workflow = stored.value("workflow").toObject();
        workflow.insert("template", QJsonObject{{"steps", QJsonArray{1, 2}}});
        workflow.insert("type", "corvaneJob");
        stored.insert("workflow", workflow);
        // WO0 comes first, so the test shows the add finds WO1 by id at index 1.
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO0"), QJsonArray()), stored}));
        // A result with its screenshot: it belongs to the report file, never to the jobs file.
        QVERIFY(JobsFixture::Put(F().ReportFolder(pathTest ? QStringLiteral("P9-M-Report/P9-WO1-M-Report.json")
                                                           : QStringLiteral("S1-A-Report/S1-A-1-WO1-A-Report.json")),
                                 R"({"tests": [{"results": {"data": {"imageData": "/9j/"}}}]})"));

        // A job object made only from the id: the add looks the job up in the file by its work
        // order.
        std::unique_ptr<IJob> job(Job::CreateInvalidJob(QStringLiteral("WO1")));
        SiteInformation site("S1", "B", "3", 0, 0, 0);
        PathInformation path(QStringLiteral("P9"), 0, 0, 0);
        if (pathTest)
            m_parser->AddPathTestToJob(job.get(), &path);
        else
            m_parser->AddSiteTestToJob(job.get(), &site);
        QVERIFY(F().LoggedMessages().isEmpty());
        QCOMPARE(F().paths->Held(), 0);
        // One descriptor call, with the preference's tilt flag and no height. A path test also
        // passes the aligner's target; a site test passes none.
        QCOMPARE(services.generator.calls, 1);
        QCOMPARE(services.generator.lastTiltInverted, true);
        QCOMPARE(services.generator.lastHeight, static_cast<IHeight*>(nullptr));
        QCOMPARE(services.generator.lastTarget, pathTest ? static_cast<IOrientation*>(&services.aligner.target) : nullptr);

        QJsonArray tests = stored.value("tests").toArray();
        QJsonObject added = services.generator.Descriptor(pathTest);
        // The appended test's testPlanIndex is the count of tests before it: 2 for the site job, 1
        // for the path job.
        added.insert("testPlanIndex", tests.size());
        tests.append(added);
        QJsonObject expected = stored;
        expected.insert("tests", tests);
        // jobModifiedOn is the GNSS date when the GPS model has one; otherwise it is the stored
        // 10:00:00 moved on ten seconds.
        expected.insert("jobModifiedOn", gnssDate ? QStringLiteral("2021-06-07T08:09:10Z") : QStringLiteral("2019-03-01T10:00:10Z"));
        bool read = false;
        const QJsonArray after = m_parser->ReadCdmArray(&read);
        QCOMPARE(after.at(1).toObject(), expected);
        // Neither the report's image data nor a checksum may reach the jobs file.
        QVERIFY(!JobsFixture::Read(F().JobsPath()).contains("imageData"));
        QVERIFY(!JobsFixture::Read(F().JobsPath()).contains("checkSum"));
    }

    // Each call below fails in its own way and logs one message, in order: a null job, a null
    // path, an unknown id for a site and for a path, an empty descriptor, and no report manager.
    // The file stays as it was.
    void addingATestThatCannotBeAdded()
    {
        TestJobServices services(F().application);
        QVERIFY(F().PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO1"), QJsonArray())}));
        const QByteArray before = JobsFixture::Read(F().JobsPath());
        std::unique_ptr<IJob> known(Job::CreateInvalidJob(QStringLiteral("WO1")));
        std::unique_ptr<IJob> unknown(Job::CreateInvalidJob(QStringLiteral("WO2")));
        SiteInformation site("S1", "B", "3", 0, 0, 0);
        PathInformation path(QStringLiteral("P9"), 0, 0, 0);
        m_parser->AddSiteTestToJob(nullptr, &site);
        m_parser->AddPathTestToJob(known.get(), nullptr);
        m_parser->AddSiteTestToJob(unknown.get(), &site);
        m_parser->AddPathTestToJob(unknown.get(), &path);
        services.generator.empty = true;
        m_parser->AddSiteTestToJob(known.get(), &site);
        // Without a report manager there is no generator to ask.
        F().application.reportManager = nullptr;
        m_parser->AddSiteTestToJob(known.get(), &site);
        QCOMPARE(F().LoggedMessages(), (QStringList{"NULL job append input", "NULL job append input",
                                                    "Attempte to get CDM of non-existent job",
                                                    "Attempted to get CDM of non-existent job",
                                                    "No test descriptor", "No CDM report generator"}));
        QCOMPARE(JobsFixture::Read(F().JobsPath()), before);
        QCOMPARE(F().paths->Held(), 0);
    }
};

TARVELL_TEST_MAIN(TestJobParserModel)
#include "tst_jobparsermodel.moc"
