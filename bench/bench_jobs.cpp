// The work-order store and the metadata writer against the work they cannot avoid, on 20
// site jobs of 12 tasks each whose report files hold 70 KB apiece (a screenshot in every
// result):
//  - handing out one job document (GetJobCdm) against parsing the jobs file and the
//    job's 12 report files, one indented serialisation and one MD5;
//  - writing the metadata side file of a report in job mode against parsing the jobs
//    file and one crash-safe write of the same bytes.
// Each figure is the median of its runs; the target is a ratio of at most 1.5.

#include "BenchmarkRun.h"
#include "JobsBenchmark.h"
#include "AtomicFile.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "JobParserModel.h"
#include "MetadataManager.h"
#include "MetadataOptions.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "QtJson.h"
#include "TestRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kJobs = 20;
constexpr int kTasks = 12;
// Each report's imageData is 70 * 1024 = 71,680 'Q' characters, so every report file is about 70
// KB.
constexpr int kReportBytes = 70 * 1024;
// Reassigned in main from BenchmarkRun::Count before any measurement.
int kRuns = 41; // 3 in a quick run
constexpr double kTarget = 1.5;


// Returns true only if the file opened and every byte was written; a short write counts as
// failure.
bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file cannot be opened.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Report(const char* what, double measured, double baseline)
{
    // The ratio is measured over baseline: 600 us against 500 us gives 1.20, which meets the 1.5
    // target.
    const double ratio = measured / baseline;
    std::printf("%s: %.0f us, baseline %.0f us, ratio %.2f (target <= %.1f: %s)\n", what, measured, baseline, ratio,
                kTarget, ratio <= kTarget ? "met" : "missed");
}
}

int main(int argc, char** argv)
{
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QCoreApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("Job documents and metadata against the parsing and writing they cannot avoid."));
    kRuns = run.Count(41, 3);
    // /var/run under the temporary root is made before any model is constructed.
    QDir().mkpath(root.HostPath(QStringLiteral("/var/run")));

    PathManager paths;
    FakeLogManager log;
    PreferencesModel preferences;
    FakeApplicationModel application;
    application.pathManager = &paths;
    application.logManager = &log;
    application.preferencesModel = &preferences;
    application.versionString = QStringLiteral("2.12.15");

    // The jobs and their report files.
    QJsonArray jobs;
    for (int job = 0; job < kJobs; ++job) {
        QJsonArray tests;
        // Each job has its own report folder: directory 2 of the path manager, joined with the
        // site name and -A-Report.
        const QString folder = paths.GetDirectory(2).filePath(Site(job) + QStringLiteral("-A-Report"));
        QDir().mkpath(folder);
        for (int task = 0; task < kTasks; ++task) {
            // The jobs file gets each test without results; only the report file carries the
            // result and its large image field.
            tests.append(Test(job, task));
            QJsonObject result = Test(job, task);
            result.insert("results", QJsonObject{{"status", "pass"}, {"imageData", QString(kReportBytes, QLatin1Char('Q'))}});
            const QString name = Site(job) + '-' + Sector(task) + "-1-" + WorkOrder(job) + "-A-Report.json";
            // A file that fails to write ends the run with 2, as the other setup failures do.
            if (!Put(folder + '/' + name, QtJson::Indented(QJsonObject{{"tests", QJsonArray{result}}})))
                return 2;
        }
        jobs.append(QJsonObject{{"jobModifiedOn", "2019-03-01T10:00:00Z"},
                                {"workflow", QJsonObject{{"workOrderId", WorkOrder(job)}, {"workflowId", 12},
                                                         {"techInfo", QJsonObject{{"techId", "T"}}}}},
                                {"tests", tests}});
    }
    JobParserModel parser;
    parser.Construct(&application);
    MetadataManager metadata;
    metadata.Construct(&application);
    application.jobParserModel = &parser;
    application.metadataManager = &metadata;
    // Both models are constructed before they are set on the application; the jobs file is written
    // only after both are set.
    if (!parser.WriteJobsFile(jobs))
        return 2;
    const QString jobsPath = paths.GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json"));
    // Job 10 of 20 is the probe for both measurements.
    const int probe = kJobs / 2;
    const QString folder = paths.GetDirectory(2).filePath(Site(probe) + QStringLiteral("-A-Report"));

    bool found = false;
    // Checks that the job was found and that its document carries results from the report files,
    // so the measured call does the merging the baseline does.
    if (parser.GetJobCdm(WorkOrder(probe), &found).value("tests").toArray().at(0).toObject().value("results").isUndefined() || !found) {
        std::printf("could not measure: the job document has no report results\n");
        return 1;
    }
    const Medians lookup = MedianMicroseconds(kRuns, [&] { parser.GetJobCdm(WorkOrder(probe), &found); }, [&] {
        // The baseline parses the whole jobs file and takes the entry at the probe's index from
        // its cdm array.
        QJsonArray stored = QJsonDocument::fromJson(Read(jobsPath)).object().value("cdm").toArray();
        QJsonObject job = stored.at(probe).toObject();
        QJsonArray tests;
        for (int task = 0; task < kTasks; ++task) {
            const QString name = Site(probe) + '-' + Sector(task) + "-1-" + WorkOrder(probe) + "-A-Report.json";
            // Each report is parsed in full, image included, and its first test is taken as the
            // job's task.
            tests.append(QJsonDocument::fromJson(Read(folder + '/' + name)).object().value("tests").toArray().at(0));
        }
        job.insert("tests", tests);
        // One indented serialisation and MD5 of the merged job completes the baseline.
        job.insert("checkSum", QtJson::IndentedMd5(job));
    });
    Report("job document", lookup.measured, lookup.baseline);

    const QString report = folder + '/' + Site(probe) + "-A-1-" + WorkOrder(probe) + "-A-Report.json";
    MetadataOptions options(report, WorkOrder(probe), QStringLiteral("2024-06-01T08:00:00Z"), QStringLiteral("pass"), nullptr);
    // A first write checks that job mode works and also produces the side file whose bytes the
    // baseline writes again.
    if (!metadata.WriteMetadata(&options)) {
        std::printf("could not measure: the side file was not written\n");
        return 1;
    }
    const QByteArray sideBytes = Read(MetadataManager::MetadataFilePath(report));
    const Medians write = MedianMicroseconds(kRuns, [&] { metadata.WriteMetadata(&options); }, [&] {
        QJsonDocument::fromJson(Read(jobsPath));
        // The baseline writes to a separate hidden file in the same folder, so it never overwrites
        // the side file that the measured call keeps rewriting.
        AtomicFile::Write(folder + QStringLiteral("/.baseline.metadata"), sideBytes);
    });
    // The figures are only printed; main returns 0 whether or not a target was met.
    Report("metadata side file in job mode", write.measured, write.baseline);
    return 0;
}
