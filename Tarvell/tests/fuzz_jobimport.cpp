// Work orders arrive over the hotspot as whatever a client sends: any JSON at all. An
// upload merged into the stored jobs must never crash, must leave a jobs file that reads
// back as a list of jobs (one per uploaded element), and must release every lock.
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Job.h"
#include "JobParserModel.h"
#include "PathManager.h"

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
FakeApplicationModel* application = nullptr;
JobParserModel* parser = nullptr;
QString jobsPath;

// Stored work orders for the upload to merge into: a site job with its template, a
// path job, one id twice and an entry that is no job.
const char StoredJobs[] = R"({"cdm": [
    {"workflow": {"workOrderId": "WO1", "type": "mobileJob", "template": {"steps": [1]}},
     "jobModifiedOn": "2019-03-01T10:00:00Z",
     "tests": [{"type": "AntennaAlign", "configuration": {"siteId": "S1", "sector": "A", "antenna": "2"}}]},
    {"workflow": {"workOrderId": "WO2"}, "checkSum": "0",
     "tests": [{"type": "MicrowaveAlign", "configuration": {"pathId": "P9"}}]},
    {"workflow": {"workOrderId": "WO2", "date": "2019-03-05T08:30:00Z"}},
    7]})";
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A stand-in root of our own: nothing of the host is touched.
    static QTemporaryDir root;
    if (!root.isValid())
        abort();
    qputenv("TARVELL_ROOT", root.path().toLocal8Bit());
    QDir().mkpath(root.path() + QStringLiteral("/var/run"));
    static PathManager paths;
    static FakeLogManager log;
    static FakeApplicationModel model;
    model.pathManager = &paths;
    model.logManager = &log;
    static JobParserModel jobs;
    jobs.Construct(&model);
    application = &model;
    parser = &jobs;
    jobsPath = paths.GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument upload =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    // The body of a client's request, whose "cdm" array is handed over. The jobs file
    // nests its jobs exactly as deep as the body does, so whatever the body could carry
    // the file can hold.
    const QJsonArray jobs = upload.object().value(QStringLiteral("cdm")).toArray();

    // Once into the stored jobs and once into a missing file (the first upload).
    for (const bool existing : {true, false}) {
        QFile::remove(jobsPath);
        if (existing) {
            QFile file(jobsPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(StoredJobs) <= 0)
                abort();
        }
        if (!parser->ImportJobs(jobs))
            abort();
        const QVector<IJob*> read = parser->ReadJobs();
        if (read.size() != jobs.size())
            abort();
        for (IJob* job : read)
            ReleaseJob(job);
        if (!jobs.isEmpty()) {
            // A merge of the same list again finds every stored namesake.
            if (!parser->ImportJobs(jobs))
                abort();
            const QVector<IJob*> again = parser->ReadJobs();
            if (again.size() != jobs.size())
                abort();
            for (IJob* job : again)
                ReleaseJob(job);
        }
    }
    if (application->pathManager->IsStorageLocked())
        abort();
    return 0;
}
