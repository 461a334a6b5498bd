// What the camera preview adds to the alignment screen's work. The program runs on the
// simulated receiver with the desktop's test-pattern camera streaming into the alignment
// screen, a site target set.
//
// - Save, stage 1: what the save command does 500 ms after the press (the forced tick and
//   repaint of the alignment screen, the measured values and the screenshot captured, the
//   free space checked), against a bare QWidget::grab of the main window. Target: at most
//   3 times (medians).
// - One camera frame: the camera area of the screen rendered with the picture under the
//   overlay, tiles and panels, against the video widget's picture alone over the same
//   area. Target: at most 2 times (medians). Each part over the picture is then timed
//   painted alone, to show where the time goes.

#include "BenchmarkRun.h"
#include "IAlignerModel.h"
#include "IGpsModel.h"
#include "IOrientationModel.h"
#include "IPathManager.h"
#include "IReportManager.h"
#include "IViewManager.h"
#include "MainWindow.h"
#include "ReceiverSimulator.h"
#include "SiteInformation.h"
#include "TarvellApplication.h"
#include "TestRoot.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGst/Init>
#include <QGst/Ui/VideoWidget>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
double medianMicroseconds(int runs, const std::function<void()>& work)
{
    std::vector<double> samples;
    samples.reserve(runs);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
        // New camera frames and the program's own timers are handled between runs.
        QCoreApplication::processEvents();
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

int run(BenchmarkRun& run, TestRoot& root)
{
    const int runs = run.Count(300, 5);
    QDir().mkpath(root.HostPath(QStringLiteral("/sys/class/backlight/lcd-bl")));
    ReceiverSimulator simulator(ReceiverScenario().WithUtcNow());
    if (!simulator.Start()) {
        std::printf("cannot start the receiver simulator\n");
        return 1;
    }
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
    auto application = std::make_unique<TarvellApplication>();
    IViewManager* views = application->GetViewManager();
    views->Show();
    MainWindow* window = dynamic_cast<ViewManager*>(views)->Window();

    SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, 2.0f, 0.0f);
    application->GetAlignerModel()->SetMode(AlignmentInformationType::Site);
    application->GetAlignerModel()->SetSiteInformation(&site);
    views->PresentScreen(Alignment);

    // The camera's picture shows once the screen has painted twice and frames arrive.
    QGst::Ui::VideoWidget* video = nullptr;
    const bool streaming = waitFor(
        [&] {
            video = window->findChild<QGst::Ui::VideoWidget*>();
            if (!video || !video->isVisible())
                return false;
            const QImage picture = video->grab().toImage();
            return picture.pixelColor(picture.width() / 2, picture.height() / 4) != QColor(Qt::black);
        },
        20000);
    int status = 0;
    if (!streaming) {
        std::printf("the test-pattern camera did not stream into the alignment screen: nothing was measured\n");
        status = 1;
    } else {
        IReportManager* reports = application->GetReportManager();
        IPathManager* paths = application->GetPathManager();
        const double grab = medianMicroseconds(runs, [window] { window->grab(); });
        const double capture = medianMicroseconds(runs, [views, reports, paths] {
            views->RepaintScreen(Alignment);
            reports->CaptureMeasurementValues();
            reports->CaptureScreenshot();
            paths->HasFreeSpace();
        });
        const double captureRatio = capture / std::max(grab, 0.001);
        std::printf("window grab (baseline)  median %9.1f us\n", grab);
        std::printf("save stage 1            median %9.1f us  ratio %6.2f\n", capture, captureRatio);
        BenchmarkRun::Target(QStringLiteral("save stage 1 at most 3x a bare window grab"),
                             QString::asprintf("%.2fx", captureRatio), captureRatio <= 3.0);

        // The same pixels of the screen either way: the part of the camera area the
        // picture covers.
        QWidget* screen = video->parentWidget();
        const QRect area = video->geometry() & screen->rect();
        QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
        const double alone = medianMicroseconds(runs, [&] {
            video->render(&canvas, QPoint(), QRegion(area.translated(-video->pos())), QWidget::RenderFlags());
        });
        const double overlaid = medianMicroseconds(runs, [&] {
            screen->render(&canvas, QPoint(), QRegion(area), QWidget::DrawChildren);
        });
        const double frameRatio = overlaid / std::max(alone, 0.001);
        std::printf("camera frame alone      median %9.1f us  (%dx%d pixels)\n", alone, area.width(), area.height());
        std::printf("frame with overlays     median %9.1f us  ratio %6.2f\n", overlaid, frameRatio);
        BenchmarkRun::Target(QStringLiteral("camera frame with overlay, tiles and panels at most 2x the picture alone"),
                             QString::asprintf("%.2fx", frameRatio), frameRatio <= 2.0);

        // What each part over the picture costs painted alone.
        for (QWidget* part : screen->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (part == video || !part->isVisible() || !part->geometry().intersects(area))
                continue;
            QImage partCanvas(part->size(), QImage::Format_ARGB32_Premultiplied);
            const double alone = medianMicroseconds(runs, [&] {
                part->render(&partCanvas, QPoint(), QRegion(), QWidget::DrawChildren);
            });
            std::printf("  %-40s %4dx%-4d painted alone: median %8.1f us\n", part->metaObject()->className(),
                        part->width(), part->height(), alone);
        }
    }

    application->ShutdownApplication();
    application.reset();
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    return status;
}
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    QApplication toolkit(argc, argv);
    QGst::init();
    BenchmarkRun benchmark(QStringLiteral("The camera preview's share of a save's capture and of a painted frame."));
    const int status = run(benchmark, root);
    QGst::cleanup();
    return status;
}
