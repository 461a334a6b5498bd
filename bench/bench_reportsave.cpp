// The whole save of one measurement (database row, screenshot, PDF, CSV and CDM reports
// with their metadata, pending markers, flush, job refresh) on a site that already holds
// N = 1, 50 and 200 measurements, against the bare database insert of the same
// measurement in the same run. The save rebuilds the site's PDF and CSV from every stored
// measurement, so its time grows with N: linearly, t(200) / t(50) at most 5. The N = 1
// ratio is the baseline that later work must not worsen.
// Each figure is the median of 5 runs; --quick runs smaller sites once each, so that the
// test suite shows the benchmark still works. Exits non-zero only when it cannot measure.

#include "ReportFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace
{
constexpr double kGrowthTarget = 5.0;

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

long PeakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures
{
    double save = 0;
    double bare = 0;
    qint64 pdfBytes = 0;
};

// Saves and bare inserts alternate, so that both meet the same disk and the same size of
// database; the site grows by both, which is small beside N.
bool Measure(int count, int runs, Figures* figures)
{
    ReportFixture f;
    if (count > 1)
        f.AddSiteMeasurements(count - 1);
    QString error;
    if (!f.Save(&error)) {
        std::fprintf(stderr, "the first save failed: %s\n", qPrintable(error));
        return false;
    }
    std::vector<double> saves;
    std::vector<double> bares;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!f.manager.SaveMeasurement(error))
            return false;
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);

        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QString(), 1);
        Height height(12.0, HeightSource::Manual);
        timer.restart();
        delete f.stored->database->SaveAlignmentReportData(&f.site, &f.gps.geolocation, &f.orientation.orientation,
                                                            &height, f.gps.geolocation.DateAndTime(), &options);
        bares.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures->save = Median(saves);
    figures->bare = Median(bares);
    figures->pdfBytes = QFileInfo(f.SiteFolder().filePath(QStringLiteral("S1-A-Report.pdf"))).size();
    return figures->save > 0 && figures->bare > 0 && figures->pdfBytes > 0;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int> sizes = quick ? std::vector<int>{1, 5, 20} : std::vector<int>{1, 50, 200};
    const int runs = quick ? 1 : 5;

    std::vector<Figures> all;
    for (int count : sizes) {
        Figures figures;
        if (!Measure(count, runs, &figures)) {
            std::fprintf(stderr, "could not measure a site of %d measurements\n", count);
            return 1;
        }
        all.push_back(figures);
        std::printf("N=%-4d save %9.2f ms   bare insert %7.3f ms   ratio %8.1f   PDF %8lld bytes   peak RSS %ld KB\n",
                    count, figures.save, figures.bare, figures.save / figures.bare,
                    static_cast<long long>(figures.pdfBytes), PeakRssKilobytes());
        std::fflush(stdout);
    }
    const double growth = all[2].save / all[1].save;
    std::printf("baseline: save / bare insert at N=%d: %.1f\n", sizes[0], all[0].save / all[0].bare);
    std::printf("target: save t(%d) / t(%d) at most %.1f (linear in N): %.2f — %s\n", sizes[2], sizes[1],
                kGrowthTarget, growth, growth <= kGrowthTarget ? "met" : "missed");
    return 0;
}
