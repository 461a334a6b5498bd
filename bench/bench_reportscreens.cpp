// The two costs of the report screens that grow with what is stored:
//
// - report lists: one rebuild of both lists of the Reports screen (the report manager's
//   names, a selected name marked again) for 100 and for 1,000 names of each kind, the
//   report manager being a fake that hands out its names; the 1,000 case should cost at
//   most 12 times the 100 case (linear, with room for the larger list's bookkeeping);
// - measurement step: the next- or previous-measurement command on the report table
//   (the browser steps, the table controller formats the 28 cells with the real row
//   formatter, and reads and scales the measurement's 690 x 480 JPEG screenshot into
//   the thumbnail) against a bare QImage read and scale of the same file; at most 1.5
//   times. The pixmap cache is emptied before each step, so that every step reads its
//   file as the first view of a measurement does.

#include "BenchmarkRun.h"
#include "DismissiblePopupView.h"
#include "FakeApplicationModel.h"
#include "FakeReportMeasurementManager.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"
#include "ListingReportManager.h"
#include "PreferencesModel.h"
#include "RecordingBuzzerDriver.h"
#include "RecordingPathManager.h"
#include "RecordingViewManager.h"
#include "ReportRowFormatter.h"
#include "ReportSelectViewController.h"
#include "SiteReportTableView.h"
#include "SiteReportTableViewController.h"
#include "TestRoot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// Median in microseconds of `runs` timed calls.
double MedianMicroseconds(int runs, const std::function<void()>& operation)
{
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        operation();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One rebuild of both report lists with `count` names of each kind, the middle one chosen.
double ListRebuild(int count, int runs)
{
    FakeApplicationModel application;
    RecordingBuzzerDriver buzzer;
    FakeReportMeasurementManager measurements;
    ListingReportManager reports;
    application.buzzerDriver = &buzzer;
    application.reportManager = &reports;
    application.reportMeasurementManager = &measurements;
    for (int i = 0; i < count; ++i) {
        reports.siteNames.append(QStringLiteral("SITE-%1").arg(i, 5, 10, QLatin1Char('0')));
        reports.pathNames.append(QStringLiteral("PATH-%1").arg(i, 5, 10, QLatin1Char('0')));
    }
    measurements.GetReportSelector()->UpdateSelectedSiteID(reports.siteNames.at(count / 2));
    measurements.GetReportSelector()->UpdatedSelectedPathID(reports.pathNames.at(count / 2));
    QWidget screen;
    screen.resize(800, 480);
    auto* sites = new QListWidget(&screen);
    auto* paths = new QListWidget(&screen);
    sites->setGeometry(150, 110, 390, 301);
    paths->setGeometry(150, 110, 390, 301);
    ReportSelectViewController controller(sites, paths, &reports);
    controller.Construct(&application);
    const double median = MedianMicroseconds(runs, [&] {
        controller.UpdateView();
        controller.AnimationTimerFired(200);
    });
    if (sites->count() != count || sites->currentRow() != count / 2 || paths->currentRow() != count / 2) {
        std::printf("FAIL: the lists of %d names were not rebuilt as expected\n", count);
        std::exit(1);
    }
    return median;
}

void WriteScreenshot(const QString& path, const QColor& top)
{
    QImage image(690, 480, QImage::Format_RGB32);
    image.fill(top);
    QPainter painter(&image);
    for (int x = 0; x < 690; x += 23)
        painter.fillRect(x, 240, 11, 240, QColor(x % 255, 64, 255 - x % 255));
    painter.end();
    image.save(path, "JPG");
}
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    if (!root.IsValid()) {
        std::printf("FAIL: no temporary instrument root\n");
        return 1;
    }
    QApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("Report lists and measurement steps of the report screens."));
    const int listRuns = run.Count(41, 3);
    const int stepRuns = run.Count(101, 3);

    const double lists100 = ListRebuild(100, listRuns);
    const double lists1000 = ListRebuild(1000, listRuns);
    const double listRatio = lists1000 / lists100;
    std::printf("report lists, 100 names each: %.1f us\n", lists100);
    std::printf("report lists, 1,000 names each: %.1f us (%.2fx the 100 case)\n", lists1000, listRatio);
    BenchmarkRun::Target(QStringLiteral("1,000 names within 12x of 100"), QStringLiteral("%1x").arg(listRatio, 0, 'f', 2),
                         listRatio <= 12.0);

    // The report table of a site report of two measurements, each with its screenshot.
    QTemporaryDir folder;
    PreferencesModel preferences;
    FakeApplicationModel application;
    RecordingBuzzerDriver buzzer;
    RecordingPathManager paths;
    RecordingViewManager views;
    FakeReportMeasurementManager measurements;
    ReportRowFormatter formatter;
    GoToNextMeasurementCommand next;
    GoToPreviousMeasurementCommand previous;
    paths.directory = QDir(folder.path());
    views.current = ReportTable;
    application.preferencesModel = &preferences;
    application.buzzerDriver = &buzzer;
    application.pathManager = &paths;
    application.viewManager = &views;
    application.reportMeasurementManager = &measurements;
    application.reportRowFormatter = &formatter;
    formatter.Construct(&application);
    next.Construct(&application);
    previous.Construct(&application);
    QStringList files;
    for (const QColor& colour : {QColor(255, 128, 0), QColor(0, 160, 90)}) {
        IAntennaAlignmentReportData* measurement = measurements.MakeSite(QStringLiteral("BENCH"), QStringLiteral("note"));
        files.append(paths.directory.filePath(measurement->ScreenShotFilename()));
        WriteScreenshot(files.last(), colour);
    }
    QString name = QStringLiteral("BENCH");
    measurements.LoadReport(ReportMode::Site, name);

    QWidget screen;
    screen.resize(800, 480);
    auto* title = new QLabel(&screen);
    auto* thumbnail = new QLabel(&screen);
    thumbnail->setGeometry(350, 325, 203, 141);
    auto* nextButton = new QPushButton(&screen);
    auto* previousButton = new QPushButton(&screen);
    auto* notesButton = new QPushButton(&screen);
    auto* notes = new DismissiblePopupView(QStringLiteral("Notes: "), QString(), QString(), &screen);
    auto* table = new SiteReportTableView(&screen);
    SiteReportTableViewController controller(title, thumbnail, nextButton, previousButton, notesButton, notes, table);
    controller.Construct(&application);
    measurements.SubscribeForChangeNotifications(&controller);
    controller.ResetTableContents();

    int steps = 0;
    const double step = MedianMicroseconds(stepRuns, [&] {
        QPixmapCache::clear();
        if (measurements.CurrentMeasurementIndex() == 0)
            next.Execute();
        else
            previous.Execute();
        ++steps;
    });
    int reads = 0;
    const double bare = MedianMicroseconds(stepRuns, [&] {
        QImage image(files.at(reads++ % 2));
        const QImage scaled = image.scaled(thumbnail->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (scaled.isNull())
            std::exit(1);
    });
    measurements.UnSubscribeFromChangeNotifications(&controller);
    if (measurements.log.count(QStringLiteral("NextMeasurement")) + measurements.log.count(QStringLiteral("PreviousMeasurement")) != steps
        || table->CellText(0, 0) != QStringLiteral("Antenna") || thumbnail->pixmap(Qt::ReturnByValue).size() != QSize(203, 141)) {
        std::printf("FAIL: the steps did not reach the table\n");
        return 1;
    }
    const double stepRatio = step / bare;
    std::printf("bare QImage read and scale of the screenshot: %.1f us\n", bare);
    std::printf("measurement step (command, 28 cells, thumbnail): %.1f us (%.2fx the bare read)\n", step, stepRatio);
    BenchmarkRun::Target(QStringLiteral("measurement step within 1.5x of a bare read and scale"),
                         QStringLiteral("%1x").arg(stepRatio, 0, 'f', 2), stepRatio <= 1.5);
    return 0;
}
