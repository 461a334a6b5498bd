// Work-order result files, their metadata side files and the technician's job templates
// lie on the data partition, which the office reaches as an exported drive and over the
// file routes: whatever bytes they hold are read back. A work order handed out merges the
// results of its tests, the task list asks whether each test passed, the metadata route
// reads the side file and the templates route lists the templates. None of it may crash
// or keep the storage lock, a work order handed out must carry the checksum of itself,
// and a result that is a test must stand in the work order as it stands in the file.
#include "CdmFileNames.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Job.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "MetadataManager.h"
#include "PathManager.h"
#include "QtJson.h"
#include "RestServerRequestProcessor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

// A site work order and a path work order, each with one test.
const char StoredJobs[] = R"json({"cdm": [
    {"workflow": {"workOrderId": "WO1", "type": "mobileJob", "date": "2019-03-05T08:30:00Z"},
     "jobModifiedOn": "2019-03-01T10:00:00Z",
     "tests": [{"type": "AntennaAlign", "testPlanIndex": 0,
                "configuration": {"siteId": "S1", "sector": "A", "antenna": "2"}}]},
    {"workflow": {"workOrderId": "WO2", "type": "mobileJob", "date": "2019-03-05T08:30:00Z"},
     "jobModifiedOn": "2019-03-01T10:00:00Z",
     "tests": [{"type": "MicrowaveAlign", "testPlanIndex": 0,
                "configuration": {"pathId": "P9", "units": "Meters (m)"}}]}]})json";

struct Instrument
{
    QTemporaryDir root;
    PathManager* paths = nullptr;
    FakeLogManager log;
    FakeApplicationModel application;
    JobParserModel* parser = nullptr;
    MetadataManager* metadata = nullptr;
    RestServerRequestProcessor* processor = nullptr;
    QStringList resultFiles; // WO1's site result, WO2's path result
    QString templateFile;
};

Instrument* instrument = nullptr;

void Put(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

// The work order as handed out: found, with the checksum of itself, and with the result
// file's first test in place of its own test when the file holds one.
void CheckHandedOut(const QString& workOrderId, const QJsonValue& reported)
{
    bool found = false;
    QJsonObject document = instrument->parser->GetJobCdm(workOrderId, &found);
    require(found);
    const QString checksum = document.take(QStringLiteral("checkSum")).toString();
    require(checksum == QtJson::IndentedMd5(document));
    const QJsonArray tests = document.value(QStringLiteral("tests")).toArray();
    require(tests.size() == 1);
    if (reported.isObject())
        require(tests.first() == reported);
    else
        require(tests.first().toObject().value(QStringLiteral("configuration")).isObject());
}
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A stand-in root of our own: nothing of the host is touched.
    static Instrument self;
    instrument = &self;
    if (!self.root.isValid())
        abort();
    qputenv("TARVELL_ROOT", self.root.path().toLocal8Bit());
    QDir().mkpath(self.root.path() + QStringLiteral("/var/run"));
    static PathManager paths;
    self.paths = &paths;
    self.application.pathManager = &paths;
    self.application.logManager = &self.log;
    static JobParserModel parser;
    parser.Construct(&self.application);
    self.parser = &parser;
    self.application.jobParserModel = &parser;
    static MetadataManager metadata;
    metadata.Construct(&self.application);
    self.metadata = &metadata;
    static RestServerRequestProcessor processor;
    processor.Construct(&self.application);
    self.processor = &processor;

    QFile jobs(paths.GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")));
    if (!jobs.open(QIODevice::WriteOnly) || jobs.write(StoredJobs) <= 0)
        abort();
    jobs.close();
    // The result files where the program writes them, found through the program's own
    // folder and file naming.
    for (IJob* job : parser.ReadJobs()) {
        const QDir folder = paths.GetReportDirectory(job);
        folder.mkpath(QStringLiteral("."));
        self.resultFiles << folder.filePath(job->AlignmentInfoType() == AlignmentInformationType::Site
                                                ? CdmFileNames::Site(job->WorkOrderId(), QStringLiteral("S1"),
                                                                     QStringLiteral("A"), QStringLiteral("2"))
                                                : CdmFileNames::Path(job->WorkOrderId(), QStringLiteral("P9")));
        ReleaseJob(job);
    }
    if (self.resultFiles.size() != 2 || self.resultFiles.contains(QString()))
        abort();
    self.templateFile = paths.GetDirectory(11).filePath(QStringLiteral("office.json"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const QString& path : instrument->resultFiles) {
        Put(path, data, size);
        Put(MetadataManager::MetadataFilePath(path), data, size);
    }
    Put(instrument->templateFile, data, size);

    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    const QJsonArray tests = document.object().value(QStringLiteral("tests")).toArray();
    const QJsonValue reported = tests.isEmpty() ? QJsonValue() : tests.first();
    CheckHandedOut(QStringLiteral("WO1"), reported);
    CheckHandedOut(QStringLiteral("WO2"), reported);

    bool found = false;
    instrument->parser->GetJobCdmForSiteOrPath(QStringLiteral("S1"), AlignmentInformationType::Site, &found);
    instrument->parser->GetJobCdmForSiteOrPath(QStringLiteral("P9"), AlignmentInformationType::Path, &found);

    const bool passed = JobManager::ResultFilePassed(instrument->resultFiles.first());
    require(!passed || reported.toObject().value(QStringLiteral("results")).toObject().value(QStringLiteral("status"))
                           == QLatin1String("pass"));

    const QJsonObject side = instrument->metadata->GetMetadata(instrument->resultFiles.first(), &found);
    require(found && side == document.object());

    QJsonArray templates;
    QtJson::ContainerExtent reply;
    instrument->processor->AppendTemplatesInDirectory(instrument->paths->GetDirectory(11), &templates, &reply);
    require(QtJson::IndentedExtent(QJsonObject{{QStringLiteral("templates"), templates}}).DocumentBytes() <=
            RestServerRequestProcessor::MaximumTemplatesReplyBytes);

    require(!instrument->paths->IsStorageLocked());
    instrument->log.errors.clear();
    instrument->log.appended.clear();
    return 0;
}
