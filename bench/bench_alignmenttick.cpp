// The cost of one animation tick of the whole program while the technician aligns: the
// program runs on the simulated receiver as in the start-up benchmark, and a tick is the
// main window's forced animation pass followed by a synchronous repaint of the window.
//
// - baseline: the main menu on show and nothing changing (the shell's empty tick);
// - visible: the alignment screen on show with a target, the orientation, the position
//   and the target changed before each tick, so that every controller of the screen is
//   dirty and every view repaints;
// - hidden: the same changes behind the main menu (the controllers still refresh their
//   views, which are not painted).
// Targets: visible at most 30 times the baseline, hidden at most 3 times (medians); the
// visible p95 is also given as a share of the 200 ms tick period.

#include "AzimuthIndicatorView.h"
#include "CrosshairsBullseyeOrientationView.h"
#include "GpsAlignmentInformationView.h"
#include "IAlignerModel.h"
#include "IGpsModel.h"
#include "IOrientationModel.h"
#include "IViewManager.h"
#include "MainWindow.h"
#include "ReceiverSimulator.h"
#include "RollIndicatorView.h"
#include "SiteInformation.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TestRoot.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"
#include "VirtualHorizonOrientationView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <vector>

namespace
{
constexpr int kTicks = 320;
constexpr int kRenders = 200;

struct Figures
{
    double mean = 0;
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    Figures figures;
    figures.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    figures.median = samples[samples.size() / 2];
    figures.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    figures.max = samples.back();
    return figures;
}

// Microseconds of each run of the tick, with the change made before it untimed.
Figures timeTicks(const std::function<void(int)>& change, const std::function<void()>& tick)
{
    std::vector<double> samples;
    samples.reserve(kTicks);
    for (int run = 0; run < kTicks; ++run) {
        change(run);
        QElapsedTimer timer;
        timer.start();
        tick();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
        // Whatever the tick posted (and the program's own timers) is handled outside the
        // timed part.
        QCoreApplication::processEvents();
    }
    return figuresOf(samples);
}

void print(const char* name, const Figures& figures, const Figures& baseline)
{
    std::printf("%-9s mean %9.1f us  median %9.1f us  p95 %9.1f us  max %9.1f us  median/baseline %7.2f\n", name,
                figures.mean, figures.median, figures.p95, figures.max,
                figures.median / std::max(baseline.median, 0.001));
}

const char* viewName(QWidget* view)
{
    if (dynamic_cast<AzimuthIndicatorView*>(view))
        return "AzimuthIndicatorView";
    if (dynamic_cast<TiltIndicatorView*>(view))
        return "TiltIndicatorView";
    if (dynamic_cast<RollIndicatorView*>(view))
        return "RollIndicatorView";
    if (dynamic_cast<VirtualHorizonOrientationView*>(view))
        return "VirtualHorizonOrientationView";
    if (dynamic_cast<CrosshairsBullseyeOrientationView*>(view))
        return "CrosshairsBullseyeOrientationView";
    if (dynamic_cast<SitePathInformationView*>(view))
        return "SitePathInformationView";
    return "GpsAlignmentInformationView";
}

// Counts the paint events of the views it watches.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    std::map<QObject*, int> paints;
};
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    QApplication toolkit(argc, argv);
    QDir().mkpath(root.HostPath(QStringLiteral("/sys/class/backlight/lcd-bl")));

    ReceiverSimulator simulator(ReceiverScenario().WithUtcNow());
    if (!simulator.Start()) {
        std::printf("cannot start the receiver simulator\n");
        return 1;
    }
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(simulator.Port()));
    auto application = std::make_unique<TarvellApplication>();
    IViewManager* viewManager = application->GetViewManager();
    viewManager->Show();
    QCoreApplication::processEvents();
    MainWindow* window = dynamic_cast<ViewManager*>(viewManager)->Window();
    auto tick = [window] {
        window->ForceUpdateAnimationTimer();
        window->repaint();
    };

    SiteInformation site(QStringLiteral("TVL-1"), QStringLiteral("A"), QStringLiteral("2"), 120.0f, 2.0f, 0.0f);
    IAlignerModel* aligner = application->GetAlignerModel();
    aligner->SetMode(AlignmentInformationType::Site);
    aligner->SetSiteInformation(&site);
    MutableOrientation* orientation = application->GetOrientationModel()->GetOrientation();
    IMutableGeolocation* position = application->GetGpsModel()->GetGeolocation();
    // The antenna swings about its target, the position wanders a little, and the
    // target is set again: every controller of the alignment screen is dirty.
    auto change = [&](int run) {
        const float swing = float(run % 40) * 0.1f - 2.0f;
        orientation->UpdateOrientation(120.0f + swing, 2.0f + swing / 2, swing / 4);
        position->UpdateGeolocation(45.0 + run * 1e-6, -73.0, 30.0);
        aligner->SetSiteInformation(&site);
    };

    viewManager->PresentScreen(MainMenu);
    QCoreApplication::processEvents();
    const Figures baseline = timeTicks([](int) {}, tick);

    const Figures hidden = timeTicks(change, tick);

    viewManager->PresentScreen(Alignment);
    QCoreApplication::processEvents();
    QList<QWidget*> views;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (qobject_cast<OrientationView*>(widget) || dynamic_cast<VirtualHorizonOrientationView*>(widget) ||
            dynamic_cast<CrosshairsBullseyeOrientationView*>(widget) ||
            dynamic_cast<SitePathInformationView*>(widget) || dynamic_cast<GpsAlignmentInformationView*>(widget))
            views.append(widget);
    }
    PaintCounter counter;
    for (QWidget* view : views)
        view->installEventFilter(&counter);
    const Figures visible = timeTicks(change, tick);
    for (QWidget* view : views)
        view->removeEventFilter(&counter);

    std::printf("one tick = forced animation pass + synchronous repaint of the main window, %d ticks per case\n",
                kTicks);
    print("baseline", baseline, baseline);
    print("visible", visible, baseline);
    print("hidden", hidden, baseline);
    const double visibleRatio = visible.median / std::max(baseline.median, 0.001);
    const double hiddenRatio = hidden.median / std::max(baseline.median, 0.001);
    std::printf("visible/baseline %.2f (target at most 30): %s\n", visibleRatio, visibleRatio <= 30 ? "met" : "missed");
    std::printf("hidden/baseline %.2f (target at most 3): %s\n", hiddenRatio, hiddenRatio <= 3 ? "met" : "missed");
    std::printf("visible p95 %.1f us is %.2f%% of the 200 ms tick period\n", visible.p95, visible.p95 / 2000.0);

    // Each view painted on the visible ticks, and what one paint of it costs alone.
    bool allPainted = !views.isEmpty();
    for (QWidget* view : views) {
        QImage canvas(view->size(), QImage::Format_ARGB32_Premultiplied);
        std::vector<double> samples;
        for (int run = 0; run < kRenders; ++run) {
            canvas.fill(Qt::transparent);
            QElapsedTimer timer;
            timer.start();
            view->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
            samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        const int paints = counter.paints[view];
        allPainted = allPainted && paints > 0;
        std::printf("  %-36s painted %4d times on the visible ticks; one paint alone: median %8.1f us\n",
                    viewName(view), paints, figuresOf(samples).median);
    }

    application->ShutdownApplication();
    application.reset();
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    if (!allPainted) {
        std::printf("the alignment screen's views did not all paint: nothing was measured\n");
        return 1;
    }
    return 0;
}
