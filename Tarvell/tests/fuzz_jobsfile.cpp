// The jobs file holds whatever an office system uploaded: any bytes at all. Reading the
// job list and handing out job documents must never crash, every job must be released,
// and a document handed out with a checksum must carry the checksum of itself.
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Job.h"
#include "JobParserModel.h"
#include "PathManager.h"
#include "QtJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
FakeApplicationModel* application = nullptr;
JobParserModel* parser = nullptr;
QString jobsPath;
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
    // A report file for the first work order of the corpus, so that merging is exercised.
    QDir().mkpath(paths.GetDirectory(2).filePath(QStringLiteral("S1-A-Report")));
    QFile report(paths.GetDirectory(2).filePath(QStringLiteral("S1-A-Report/S1-A-2-WO1-A-Report.json")));
    if (report.open(QIODevice::WriteOnly))
        report.write("{\"tests\": [{\"results\": {\"status\": \"pass\"}}]}");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(jobsPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    const QVector<IJob*> jobs = parser->ReadJobs();
    QStringList ids{QStringLiteral("WO1"), QString()};
    for (IJob* job : jobs) {
        ids << job->WorkOrderId();
        ReleaseJob(job);
    }
    for (const QString& id : ids) {
        bool found = false;
        QJsonObject document = parser->GetJobCdm(id, &found);
        if (!found && !document.isEmpty())
            abort();
        if (document.contains(QStringLiteral("checkSum"))) {
            const QString checksum = document.take(QStringLiteral("checkSum")).toString();
            if (checksum != QtJson::IndentedMd5(document))
                abort();
        }
    }
    bool found = false;
    parser->GetJobCdmForSiteOrPath(QStringLiteral("S1"), AlignmentInformationType::Site, &found);
    if (application->pathManager->IsStorageLocked())
        abort();
    return 0;
}
