// Rebuilding the job manager's lists on the tick: both tabs filled from the job list with
// a search filter set, one job selected, both lists repainted on screen. The figure is
// the median time of a rebuild for 1,000 jobs against the median for 100 jobs measured in
// the same run: ten times the jobs should cost at most twelve times the time (a rebuild
// that searched the list for each row would grow with the square).

#include "BenchmarkRun.h"
#include "AlignmentSettings.h"
#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "FakeApplicationModel.h"
#include "FilterManager.h"
#include "ICommand.h"
#include "IJobManager.h"
#include "Job.h"
#include "JobListViewController.h"
#include "PathAlignmentTask.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "SiteAlignmentTask.h"
#include "SiteInformation.h"
#include "TestRoot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double kTarget = 12.0;

// The job list of the instrument: site, path and empty work orders in turn, each site
// and path job with four tests of which one has a result.
class BenchJobManager final : public IJobManager
{
public:
    explicit BenchJobManager(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString workOrder = QStringLiteral("WO%1").arg(i, 5, 10, QLatin1Char('0'));
            const QDateTime when(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
            Job* job = nullptr;
            switch (i % 3) {
            case 0:
                job = new Job(AlignmentInformationType::Site, QStringLiteral("S%1").arg(i), workOrder,
                              QStringLiteral("T"), when, when);
                for (int task = 0; task < 4; ++task) {
                    auto* site = new SiteInformation(job->SiteOrPathName(), QStringLiteral("A"),
                                                     QString::number(task), 120.0f, -2.0f, 0.0f);
                    auto* added = new SiteAlignmentTask(new AlignmentSettings, site);
                    added->SetTaskStatus(task == 0 ? AlignmentTaskStatus::Passed : AlignmentTaskStatus::Incomplete);
                    job->AddTask(added);
                }
                break;
            case 1:
                job = new Job(AlignmentInformationType::Path, QStringLiteral("P%1").arg(i), workOrder,
                              QStringLiteral("T"), when, when);
                for (int task = 0; task < 4; ++task) {
                    auto* added = new PathAlignmentTask(new AlignmentSettings,
                                                        new PathInformation(job->SiteOrPathName(), 48.0, 11.0, 30.0));
                    added->SetTaskStatus(task == 0 ? AlignmentTaskStatus::Complete : AlignmentTaskStatus::Incomplete);
                    job->AddTask(added);
                }
                break;
            default:
                job = new Job(AlignmentInformationType::Unassigned, QString(), workOrder, QStringLiteral("T"), when, when);
                break;
            }
            m_jobs.append(job);
        }
        m_selected = m_jobs.at(count / 2);
    }
    ~BenchJobManager()
    {
        for (IJob* job : m_jobs)
            ReleaseJob(job);
    }

    QVector<IJob*>* Jobs() override { return &m_jobs; }
    void ReloadJobs() override { NotifyObserversOfChange(); }
    void RefreshJobCompletion() override { NotifyObserversOfChange(); }
    bool SelectJob(IJob* job) override
    {
        if (!m_jobs.contains(job))
            return false;
        m_selected = job;
        NotifyObserversOfChange();
        return true;
    }
    void ClearSelectedJob() override { m_selected = nullptr; }
    IJob* SelectedJob() override { return m_selected; }
    bool DeleteSelectedJob() override { return false; }

private:
    QVector<IJob*> m_jobs;
    IJob* m_selected = nullptr;
};

class NoCommand final : public ICommand
{
public:
    void Execute() override {}
    bool IsEnabled() override { return true; }
    void Enable() override {}
    void Disable() override {}
    void SubscribeToCommand(ICommandSubscriber*) override {}
    void UnsubscribeFromCommand(ICommandSubscriber*) override {}
};

// The job manager screen's lists and buttons, shown, with the controller on them.
struct JobListScreen
{
    explicit JobListScreen(int jobs)
        : manager(jobs)
    {
        application.preferencesModel = &preferences;
        application.filterManager = &filter;
        // Matches about a fifth of the work orders: those holding a 1.
        filter.SetFilter(QStringLiteral("1"));
        host.resize(800, 480);
        tabs = new QTabWidget(&host);
        tabs->setGeometry(150, 60, 391, 421);
        siteList = new QListWidget;
        pathList = new QListWidget;
        tabs->addTab(siteList, QStringLiteral("Antenna"));
        tabs->addTab(pathList, QStringLiteral("Microwave"));
        for (QPushButton** button : {&accept, &up, &down, &openReport, &deleteJob})
            *button = new QPushButton(&host);
        promptView = new ChoicePromptView(&host, QStringLiteral("Delete Job?"));
        prompt = std::make_unique<ChoicePromptViewController>(promptView, &command);
        controller = std::make_unique<JobListViewController>(&manager, tabs, siteList, pathList, accept, up, down,
                                                             openReport, deleteJob, prompt.get());
        controller->Construct(&application);
        host.show();
        QCoreApplication::processEvents();
    }
    ~JobListScreen() { controller->Disconnect(); }

    // Microseconds of one rebuild.
    double Rebuild()
    {
        controller->UpdateView();
        QElapsedTimer timer;
        timer.start();
        controller->AnimationTimerFired(200);
        return timer.nsecsElapsed() / 1000.0;
    }

    BenchJobManager manager;
    PreferencesModel preferences;
    FilterManager filter;
    FakeApplicationModel application;
    NoCommand command;
    QWidget host;
    QTabWidget* tabs;
    QListWidget* siteList;
    QListWidget* pathList;
    QPushButton* accept;
    QPushButton* up;
    QPushButton* down;
    QPushButton* openReport;
    QPushButton* deleteJob;
    ChoicePromptView* promptView;
    std::unique_ptr<ChoicePromptViewController> prompt;
    std::unique_ptr<JobListViewController> controller;
};

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The median rebuild time, after two untimed rebuilds; -1 when the lists came out wrong.
double MedianRebuild(int jobs, int runs, int* rows)
{
    JobListScreen screen(jobs);
    screen.Rebuild();
    screen.Rebuild();
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run)
        samples.push_back(screen.Rebuild());
    *rows = screen.siteList->count() + screen.pathList->count();
    return *rows > 0 ? Median(samples) : -1;
}
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    QApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("Rebuilding the job manager's lists for 100 and for 1,000 jobs."));
    const int runs = run.Count(41, 3);

    int rowsSmall = 0;
    int rowsLarge = 0;
    const double small = MedianRebuild(100, runs, &rowsSmall);
    const double large = MedianRebuild(1000, runs, &rowsLarge);
    if (small <= 0 || large <= 0) {
        std::fprintf(stderr, "the job lists came out empty\n");
        return 1;
    }
    const double ratio = large / small;
    std::printf("rebuild, 100 jobs (%d rows): %.1f us (baseline)\n", rowsSmall, small);
    std::printf("rebuild, 1,000 jobs (%d rows): %.1f us, %.2fx the baseline\n", rowsLarge, large, ratio);
    BenchmarkRun::Target(QStringLiteral("1,000 jobs within %1x of 100 jobs").arg(kTarget),
                         QStringLiteral("%1x").arg(ratio, 0, 'f', 2), ratio <= kTarget);
    return 0;
}
