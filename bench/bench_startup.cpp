// The start-up of the whole program on an offscreen display, from the application
// object's construction to the main menu shown: once with the simulated receiver
// answering and once with the receiver refusing connections. Then the cost of one
// animation tick with every screen built, beside the cost of a bare pass over as many
// recipients that do nothing (the tick's own bookkeeping). Last, the tick with every
// screen built and nothing showing (the main menu on show, no popup up) against one
// synchronous repaint of the main window: a tick that nobody sees must cost no more than
// a frame, so the median tick must stay within one repaint.

#include "IAnimationTimerRecipient.h"
#include "IViewManager.h"
#include "MainWindow.h"
#include "ReceiverSimulator.h"
#include "TarvellApplication.h"
#include "TestRoot.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kTicks = 500;

qint64 startUpMs(quint16 receiverPort, std::unique_ptr<TarvellApplication>* application)
{
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(receiverPort));
    QElapsedTimer clock;
    clock.start();
    *application = std::make_unique<TarvellApplication>();
    (*application)->GetViewManager()->Show();
    QCoreApplication::processEvents();
    return clock.elapsed();
}

class IdleRecipient : public IAnimationTimerRecipient
{
public:
    void AnimationTimerFired(unsigned int) override {}
};

double medianMicroseconds(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Microseconds of each of kTicks runs of the operation.
template <class Operation>
std::vector<double> samplesOf(Operation operation)
{
    std::vector<double> samples;
    for (int run = 0; run < kTicks; ++run) {
        QElapsedTimer timer;
        timer.start();
        operation();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return samples;
}

template <class Operation>
double medianOf(Operation operation)
{
    return medianMicroseconds(samplesOf(operation));
}

struct Spread
{
    double mean;
    double median;
    double p95;
    double max;
};

Spread spreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    double sum = 0.0;
    for (double sample : samples)
        sum += sample;
    const size_t p95 = std::min(samples.size() - 1, (samples.size() * 95) / 100);
    return {sum / double(samples.size()), samples[samples.size() / 2], samples[p95], samples.back()};
}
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
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 refusingPort = closed.serverPort();
    closed.close();

    std::unique_ptr<TarvellApplication> application;
    const qint64 refusing = startUpMs(refusingPort, &application);
    application->ShutdownApplication();
    application.reset();
    const qint64 answering = startUpMs(simulator.Port(), &application);
    std::printf("start-up to the main menu: %lld ms with the receiver answering, %lld ms with it refusing\n",
                answering, refusing);

    auto* views = dynamic_cast<ViewManager*>(application->GetViewManager());
    MainWindow* window = views->Window();
    const double tick = medianOf([window] { window->ForceUpdateAnimationTimer(); });

    // The same pass over idle recipients, as many as the screens subscribed, in a window
    // of its own.
    MainWindow bare;
    std::vector<IdleRecipient> idle(64);
    for (IdleRecipient& recipient : idle)
        bare.SubscribeForAnimationTimerTicks(&recipient);
    const double baseline = medianOf([&bare] { bare.ForceUpdateAnimationTimer(); });
    for (IdleRecipient& recipient : idle)
        bare.UnSubscribeFromAnimationTimerTicks(&recipient);
    std::printf("one animation tick with every screen built: %.2f us; 64 idle recipients: %.2f us; ratio %.2f\n",
                tick, baseline, tick / std::max(baseline, 0.001));

    // Every screen built, the main menu on show, nothing up: what the idle instrument pays
    // five times a second, against one frame of the main window.
    views->PresentScreen(MainMenu);
    QCoreApplication::processEvents();
    const int recipients = window->RecipientCount();
    const Spread idleTick = spreadOf(samplesOf([window] { window->ForceUpdateAnimationTimer(); }));
    const Spread frame = spreadOf(samplesOf([window] { window->repaint(); }));
    if (recipients <= 0 || frame.median <= 0.0) {
        std::printf("could not measure the idle tick against a frame\n");
        return 1;
    }
    const double ratio = idleTick.median / frame.median;
    std::printf("idle tick, %d recipients: mean %.2f us, median %.2f us, p95 %.2f us, max %.2f us\n",
                recipients, idleTick.mean, idleTick.median, idleTick.p95, idleTick.max);
    std::printf("repaint of the main window with the main menu: mean %.2f us, median %.2f us, p95 %.2f us, max %.2f us\n",
                frame.mean, frame.median, frame.p95, frame.max);
    std::printf("idle tick / frame: %.3f (target <= 1: %s)\n", ratio, ratio <= 1.0 ? "met" : "missed");

    application->ShutdownApplication();
    application.reset();
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
    return 0;
}
