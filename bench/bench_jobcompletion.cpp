// The job list's task completion and the merging of uploaded work orders, against the
// work they cannot avoid:
//  - refreshing the completion of 20 site jobs of 12 tasks each, whose result files each
//    hold a real 690x480 JPEG screenshot, against reading and parsing the same 240 files;
//  - importing an upload of 50 and of 200 work orders over as many stored ones of the
//    same ids: the time per job at 200 against the time per job at 50, so that a lookup
//    per uploaded job that searches the stored list shows as growth.
// Each figure is the median of its runs; both targets are a ratio of at most 1.5.

#include "BenchmarkRun.h"
#include "JobsBenchmark.h"
#include "CdmReportGenerator.h"
#include "IAlignmentTask.h"
#include "IJob.h"
#include "IReportManager.h"
#include "JobManager.h"
#include "JobParserModel.h"
#include "JobsFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kJobs = 20;
constexpr int kTasks = 12;
constexpr double kTarget = 1.5;

// The report manager as the job list sees it: only its CDM file names matter here.
class GeneratorOwner final : public IReportManager
{
public:
    ICdmReportGenerator* GetCdmReportGenerator() override { return &generator; }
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
    CdmReportGenerator generator;
};


QJsonObject StoredJob(int job)
{
    QJsonArray tests;
    for (int task = 0; task < kTasks; ++task)
        tests.append(Test(job, task));
    return QJsonObject{{"jobModifiedOn", "2019-03-01T10:00:00Z"},
                       {"workflow", QJsonObject{{"workOrderId", WorkOrder(job)}, {"workflowId", 12}, {"type", "corvaneJob"},
                                                {"techInfo", QJsonObject{{"techId", "T"}}}}},
                       {"tests", tests}};
}

// A screen-sized screenshot with enough detail that its JPEG is as large as a real one.
QByteArray Screenshot()
{
    QImage image(690, 480, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & 0x1f);
            line[x] = qRgb((x * 255 / image.width() + grain) & 0xff, (y * 255 / image.height() + grain) & 0xff,
                           ((x ^ y) + grain) & 0xff);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "JPG", 90) ? jpeg : QByteArray();
}

bool ParsedWithTests(const QString& path)
{
    return !QJsonDocument::fromJson(JobsFixture::Read(path)).object().value("tests").toArray().isEmpty();
}

double Ratio(const Medians& medians) { return medians.measured / medians.baseline; }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("Job completion and job uploads against the parsing they cannot avoid."));
    const int runs = run.Count(41, 3);

    JobsFixture fixture;
    JobParserModel parser;
    GeneratorOwner reports;
    JobManager manager;
    fixture.application.jobParserModel = &parser;
    fixture.application.reportManager = &reports;
    parser.Construct(&fixture.application);
    reports.generator.Construct(&fixture.application);
    manager.Construct(&fixture.application);

    const QByteArray jpeg = Screenshot();
    if (jpeg.isEmpty()) {
        std::printf("could not measure: no JPEG writer\n");
        return 1;
    }
    const QString imageData = QString::fromLatin1(jpeg.toBase64());

    // (a) The jobs and a passed result file for every task.
    QJsonArray jobs;
    QStringList resultFiles;
    for (int job = 0; job < kJobs; ++job) {
        jobs.append(StoredJob(job));
        for (int task = 0; task < kTasks; ++task) {
            QJsonObject result = Test(job, task);
            result.insert("results", QJsonObject{{"status", "pass"}, {"azimuth", 10.0 * task}, {"imageData", imageData}});
            const QString path = fixture.ReportFolder(Site(job) + "-A-Report/" + Site(job) + '-' + Sector(task) + "-1-" +
                                                      WorkOrder(job) + "-A-Report.json");
            if (!JobsFixture::Put(path, QJsonDocument(QJsonObject{{"tests", QJsonArray{result}}}).toJson())) {
                std::printf("could not measure: a result file was not written\n");
                return 2;
            }
            resultFiles << path;
        }
    }
    if (!parser.WriteJobsFile(jobs))
        return 2;
    manager.ReloadJobs();
    int passed = 0;
    for (IJob* job : *manager.Jobs())
        for (IAlignmentTask* task : *job->AlignmentTasks())
            passed += task->GetStatus() == AlignmentTaskStatus::Passed;
    if (manager.Jobs()->size() != kJobs || passed != kJobs * kTasks) {
        std::printf("could not measure: %d of %d tasks read as passed\n", passed, kJobs * kTasks);
        return 1;
    }
    std::printf("result files: %d of %lld bytes each (JPEG %lld bytes)\n", int(resultFiles.size()),
                static_cast<long long>(QFileInfo(resultFiles.first()).size()), static_cast<long long>(jpeg.size()));

    const Medians refresh = MedianMicroseconds(runs, [&] { manager.RefreshJobCompletion(); }, [&] {
        for (const QString& path : resultFiles)
            ParsedWithTests(path);
    });
    std::printf("job completion: %.0f us, baseline %.0f us, ratio %.2f\n", refresh.measured, refresh.baseline, Ratio(refresh));
    BenchmarkRun::Target(QStringLiteral("job completion of %1 tasks at most %2x reading and parsing their files")
                             .arg(kJobs * kTasks)
                             .arg(kTarget),
                         QStringLiteral("%1").arg(Ratio(refresh), 0, 'f', 2), Ratio(refresh) <= kTarget);

    // (b) Uploads over as many stored jobs of the same ids.
    const auto perJob = [&](int count) -> double {
        QJsonArray stored;
        QJsonArray upload;
        for (int job = 0; job < count; ++job) {
            stored.append(StoredJob(job));
            QJsonObject sent = StoredJob(job);
            sent.insert("jobModifiedOn", "2019-03-02T10:00:00Z");
            upload.append(sent);
        }
        if (!parser.WriteJobsFile(stored))
            return -1;
        std::vector<double> samples;
        for (int i = 0; i < runs; ++i) {
            bool imported = false;
            samples.push_back(Microseconds([&] { imported = parser.ImportJobs(upload); }));
            if (!imported)
                return -1;
        }
        bool read = false;
        if (parser.ReadCdmArray(&read).size() != count || !read)
            return -1;
        return Median(samples) / count;
    };
    const double at50 = perJob(50);
    const double at200 = perJob(200);
    if (at50 <= 0 || at200 <= 0) {
        std::printf("could not measure: an upload was not stored\n");
        return 1;
    }
    const double growth = at200 / at50;
    std::printf("upload: %.1f us per job at 50, %.1f us per job at 200, ratio %.2f\n", at50, at200, growth);
    BenchmarkRun::Target(QStringLiteral("upload time per job at 200 jobs at most %1x that at 50").arg(kTarget),
                         QStringLiteral("%1").arg(growth, 0, 'f', 2), growth <= kTarget);
    manager.Shutdown();
    return 0;
}
