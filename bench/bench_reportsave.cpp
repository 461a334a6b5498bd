// The whole save of one measurement (database row, screenshot, PDF, CSV and CDM reports
// with their metadata, pending markers, flush, job refresh) on a site that already holds
// N = 1, 50, 200 and 1,000 measurements, each with its screenshot as the instrument saves
// it (690 x 480 JPEG at quality 65, 40 to 80 KB; eight drawn screens shared out among
// them), against the bare database insert of the same measurement in the same run.
// Beside each time it prints how much one save raises the peak of resident memory: the
// kernel's high-water mark, reset just before the save, over the resident memory then
// (with freed heap given back first, so that a save cannot hide its growth in memory an
// earlier one freed). The ratio at N = 1 is the baseline that later work must not worsen.
//
// Targets:
//  - t(200) / t(50) at most 5: the save grows linearly with N;
//  - the peak memory growth of one save at 1,000 stored under 10 MB: screenshots go into
//    the PDF page by page, whatever the number of pages;
//  - with --base <bench_reportsave of the commit before the change>: the save at 1,000
//    stored at most 0.8 times the base build's, the two measured back to back in turns
//    (each turn a fresh site of 1,000 in a child process of either build).
// Beside them, at the largest size: the screenshot pages alone (every screenshot read,
// encrypted and written into a PDF), against OpenSSL's RC4 over the same bytes in memory,
// so that the share of the save that encryption takes shows in the same run.
// The process's local time zone is settled as the program's start-up does it
// (LocalTimeZone::ReadOnce).
// Each figure is the median of 5 runs; --quick runs smaller sites once each, so that the
// test suite shows the benchmark still works. --only N --runs R measures one size and
// prints one line for a comparing parent. Exits non-zero only when it cannot measure.

#include "BenchmarkRun.h"
#include "LocalTimeZone.h"
#include "PdfReportGenerator.h"
#include "PeakMemory.h"
#include "ReportFixture.h"

#include <podofo.h>

#include <openssl/evp.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>


namespace
{
constexpr double kGrowthTarget = 5.0;
constexpr double kMemoryTargetMb = 10.0;
constexpr double kBaseRatioTarget = 0.8;
constexpr int kLargest = 1000;

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Figures
{
    double save = 0;
    double bare = 0;
    double growthMb = -1;
    qint64 pdfBytes = 0;
    // At the largest size: the screenshot pages alone, the screenshots' bytes, and
    // OpenSSL's RC4 over those bytes (medians).
    double embedding = 0;
    qint64 imageBytes = 0;
    double rc4 = 0;
};

// The screenshot pages of the site's report written into a PDF of their own, as the save
// writes them; milliseconds, or -1 when it failed.
double EmbedScreenshots(ReportFixture& f, const QString& pdfPath)
{
    PdfReportGenerator generator;
    generator.Construct(&f.application);
    const std::unique_ptr<AntennaAlignmentPdfReportData> report = f.SiteReport();
    QVector<QString> names;
    for (IAntennaAlignmentReportData* measurement : *report->AlignmentData())
        names.append(measurement->ScreenShotFilename());
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<PoDoFo::PdfStreamedDocument> document(generator.CreatePdfDocument(pdfPath));
    PdfReportAssets assets;
    if (!document || !generator.CreatePdfAssets(document.get(), &assets)
        || !generator.AddScreenshotPages(document.get(), names, &assets, report.get(), true))
        return -1;
    document->Close();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(pdfPath);
    return milliseconds;
}

// OpenSSL's RC4 over the screenshots' bytes, one key per screenshot as in the report.
double Rc4Alone(const std::vector<QByteArray>& images)
{
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out;
    const unsigned char key[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& image : images) {
        out.resize(size_t(image.size()));
        int written = 0;
        if (!EVP_EncryptInit_ex(cipher, EVP_rc4(), nullptr, nullptr, nullptr)
            || !EVP_CIPHER_CTX_set_key_length(cipher, 10) || !EVP_EncryptInit_ex(cipher, nullptr, nullptr, key, nullptr)
            || !EVP_EncryptUpdate(cipher, out.data(), &written,
                                  reinterpret_cast<const unsigned char*>(image.constData()), image.size())) {
            EVP_CIPHER_CTX_free(cipher);
            return -1;
        }
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    EVP_CIPHER_CTX_free(cipher);
    return milliseconds;
}

bool MeasureEmbedding(ReportFixture& f, int runs, Figures* figures)
{
    std::vector<QByteArray> images;
    const QDir folder = f.SiteFolder();
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.JPG")}, QDir::Files)) {
        images.push_back(HostFiles::Read(file.filePath()));
        figures->imageBytes += images.back().size();
    }
    std::vector<double> embeddings;
    std::vector<double> rc4s;
    for (int run = 0; run < runs; ++run) {
        embeddings.push_back(EmbedScreenshots(f, QDir::temp().filePath(QStringLiteral("bench-screenshots.pdf"))));
        rc4s.push_back(Rc4Alone(images));
        if (embeddings.back() < 0 || rc4s.back() < 0)
            return false;
    }
    figures->embedding = Median(embeddings);
    figures->rc4 = Median(rc4s);
    return true;
}

// Saves and bare inserts alternate, so that both meet the same disk and the same size of
// database; the site grows by both, which is small beside N.
bool Measure(int count, int runs, Figures* figures, bool embedding = false)
{
    ReportFixture f;
    if (count > 1 && !f.StoreSiteMeasurements(count - 1)) {
        std::fprintf(stderr, "could not store %d measurements\n", count - 1);
        return false;
    }
    QString error;
    if (!f.Save(&error)) {
        std::fprintf(stderr, "the first save failed: %s\n", qPrintable(error));
        return false;
    }
    std::vector<double> saves;
    std::vector<double> bares;
    std::vector<double> growths;
    for (int run = 0; run < runs; ++run) {
        const long start = PeakMemory::Reset();
        QElapsedTimer timer;
        timer.start();
        if (!f.manager.SaveMeasurement(error))
            return false;
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);
        const double growth = PeakMemory::GrowthMb(start);
        if (growth >= 0)
            growths.push_back(growth);

        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QString(), 1);
        Height height(12.0, HeightSource::Manual);
        timer.restart();
        delete f.stored->database->SaveAlignmentReportData(&f.site, &f.gps.geolocation, &f.orientation.orientation,
                                                            &height, f.gps.geolocation.DateAndTime(), &options);
        bares.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures->save = Median(saves);
    figures->bare = Median(bares);
    figures->growthMb = growths.empty() ? -1.0 : *std::max_element(growths.begin(), growths.end());
    figures->pdfBytes = QFileInfo(f.SiteFolder().filePath(QStringLiteral("S1-A-Report.pdf"))).size();
    if (embedding && !MeasureEmbedding(f, runs, figures))
        return false;
    return figures->save > 0 && figures->bare > 0 && figures->pdfBytes > 0;
}

// One turn of the comparison: a child of the given program measures the largest site.
bool ChildMedian(const QString& program, int runs, double* milliseconds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--only"), QString::number(kLargest), QStringLiteral("--runs"),
                          QString::number(runs)});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    static const QRegularExpression line(QStringLiteral("^only N=\\d+ save ([\\d.]+) ms"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLocal8Bit(child.readAllStandardOutput()));
    if (!match.hasMatch())
        return false;
    *milliseconds = match.captured(1).toDouble();
    return true;
}
}

int main(int argc, char** argv)
{
    LocalTimeZone::ReadOnce();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QCommandLineOption baseOption(QStringLiteral("base"),
                                        QStringLiteral("bench_reportsave of the build to compare the save at 1,000 "
                                                       "stored with, measured in turns with this one."),
                                        QStringLiteral("program"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Measures this size only."),
                                        QStringLiteral("N"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Saves to measure per size."),
                                        QStringLiteral("R"), QStringLiteral("5"));
    BenchmarkRun run(QStringLiteral("The whole save of a measurement at 1 to 1,000 stored ones."),
                     {baseOption, onlyOption, runsOption});
    const int runs = run.Quick() ? 1 : int(run.Number(QStringLiteral("runs")));

    if (run.IsSet(QStringLiteral("only"))) {
        const int count = int(run.Number(QStringLiteral("only")));
        Figures figures;
        if (!Measure(count, runs, &figures))
            return 1;
        std::printf("only N=%d save %.3f ms peak growth %.2f MB\n", count, figures.save, figures.growthMb);
        return 0;
    }

    const std::vector<int> sizes = run.Quick() ? std::vector<int>{1, 5, 20, 50} : std::vector<int>{1, 50, 200, kLargest};
    std::vector<Figures> all;
    for (int count : sizes) {
        Figures figures;
        if (!Measure(count, runs, &figures, count == sizes.back())) {
            std::fprintf(stderr, "could not measure a site of %d measurements\n", count);
            return 1;
        }
        all.push_back(figures);
        std::printf("N=%-5d save %9.2f ms   peak memory growth %6.2f MB   bare insert %7.3f ms   ratio %8.1f   "
                    "PDF %9lld bytes\n",
                    count, figures.save, figures.growthMb, figures.bare, figures.save / figures.bare,
                    static_cast<long long>(figures.pdfBytes));
        std::fflush(stdout);
    }
    std::printf("baseline: save / bare insert at N=%d: %.1f\n", sizes[0], all[0].save / all[0].bare);
    const Figures& embedded = all.back();
    std::printf("screenshot pages at N=%d: %.2f ms for %.1f MB of screenshots; OpenSSL RC4 of those bytes alone "
                "%.2f ms (%.1f MB/s), %.1f %% of the save\n",
                sizes.back(), embedded.embedding, double(embedded.imageBytes) / 1048576.0, embedded.rc4,
                double(embedded.imageBytes) / 1048576.0 / (embedded.rc4 / 1000.0), 100.0 * embedded.rc4 / embedded.save);
    const double growth = all[2].save / all[1].save;
    BenchmarkRun::Target(QStringLiteral("save t(%1) / t(%2) at most %3 (linear in N)")
                             .arg(sizes[2])
                             .arg(sizes[1])
                             .arg(kGrowthTarget),
                         QString::asprintf("%.2f", growth), growth <= kGrowthTarget);
    const Figures& largest = all.back();
    if (largest.growthMb < 0) {
        std::printf("the peak of resident memory cannot be reset here: memory growth not measured\n");
    } else {
        BenchmarkRun::Target(QStringLiteral("peak memory growth of one save at %1 stored under %2 MB")
                                 .arg(sizes.back())
                                 .arg(kMemoryTargetMb),
                             QString::asprintf("%.2f MB", largest.growthMb), largest.growthMb < kMemoryTargetMb);
    }

    if (!run.IsSet(QStringLiteral("base"))) {
        std::printf("save at %d stored against the build before the change: not measured (give --base <its "
                    "bench_reportsave>)\n",
                    kLargest);
        return 0;
    }
    // Turns of the two builds, each a fresh child with a fresh site, so that both meet
    // the machine as it is at that moment.
    const QString base = run.Value(QStringLiteral("base"));
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> baseTimes;
    std::vector<double> ownTimes;
    for (int turn = 0; turn < 3; ++turn) {
        double baseTime = 0;
        double ownTime = 0;
        if (!ChildMedian(base, 3, &baseTime) || !ChildMedian(self, 3, &ownTime)) {
            std::fprintf(stderr, "a turn of the comparison with %s could not measure\n", qPrintable(base));
            return 1;
        }
        baseTimes.push_back(baseTime);
        ownTimes.push_back(ownTime);
        std::printf("turn %d at %d stored: base build %9.2f ms, this build %9.2f ms\n", turn + 1, kLargest, baseTime,
                    ownTime);
        std::fflush(stdout);
    }
    const double baseMedian = Median(baseTimes);
    const double ownMedian = Median(ownTimes);
    BenchmarkRun::Target(QStringLiteral("save at %1 stored at most %2 times the build before the change")
                             .arg(kLargest)
                             .arg(kBaseRatioTarget),
                         QString::asprintf("%.1f ms against %.1f ms, %.2fx", ownMedian, baseMedian,
                                           ownMedian / baseMedian),
                         ownMedian <= kBaseRatioTarget * baseMedian);
    return 0;
}
