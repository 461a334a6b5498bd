// The upgrade of an old main database file at start-up: a generated version-1 file of
// 10,000 antenna and 1,000 path measurements, with about one row in ten that no measurement
// uses, taken to version 7 by the six upgrade steps the database manager runs one after
// the other. Its baseline, measured in the same run on a copy of the same file, is SQLite's
// own copy of the whole file: "sqlite3 old .dump | sqlite3 new". Then the same for twice
// the measurements, to show how the upgrade grows with the file. Each figure is the median
// of three runs on fresh copies. Targets: the upgrade within 3 times the copy, and the
// doubled file within 2.5 times the first. Timings never fail the benchmark; it exits
// non-zero only when it could not measure.

#include "BenchmarkRun.h"
#include "AlignmentDatabase.h"
#include "AlignmentDatabaseConverter1to2.h"
#include "AlignmentDatabaseConverter2to3.h"
#include "AlignmentDatabaseConverter3to4.h"
#include "AlignmentDatabaseConverter4to5.h"
#include "AlignmentDatabaseConverter5to6.h"
#include "AlignmentDatabaseConverter6to7.h"
#include "LegacyDatabaseGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
int kRuns = 3; // 1 in a quick run
constexpr double kRatioTarget = 3.0;
constexpr double kGrowthTarget = 2.5;

// The six steps from version 1, as the manager runs them; false at the first that fails.
bool Upgrade(QString path)
{
    std::vector<std::unique_ptr<IAlignmentDatabaseConverter>> steps;
    steps.emplace_back(new AlignmentDatabaseConverter1to2());
    steps.emplace_back(new AlignmentDatabaseConverter2to3());
    steps.emplace_back(new AlignmentDatabaseConverter3to4());
    steps.emplace_back(new AlignmentDatabaseConverter4to5());
    steps.emplace_back(new AlignmentDatabaseConverter5to6());
    steps.emplace_back(new AlignmentDatabaseConverter6to7());
    for (auto& step : steps)
    {
        if (!step->Convert(path))
            return false;
    }
    return true;
}

bool Dump(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QProcess::execute(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("sqlite3 \"$0\" .dump | sqlite3 \"$1\""), from,
                              to}) == 0;
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Figures
{
    double upgrade = -1.0;
    double dump = -1.0;
};

// Median upgrade and dump times of one generated file, each on a fresh copy.
bool Measure(const QTemporaryDir& dir, int antennas, int paths, Figures* figures)
{
    const QString pristine = dir.filePath(QStringLiteral("pristine-%1.sqlite").arg(antennas));
    QString error;
    if (!LegacyDatabaseGenerator::WriteVersion1(pristine, LegacyDatabaseGenerator::Version1Script(), antennas, paths,
                                                0.1, &error))
    {
        std::fprintf(stderr, "could not generate the file: %s\n", qPrintable(error));
        return false;
    }
    const QString main = dir.filePath(QStringLiteral("tarvell.sqlite"));
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    std::vector<double> upgrades;
    std::vector<double> dumps;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run)
    {
        QFile::remove(main);
        if (!QFile::copy(pristine, main))
            return false;
        timer.start();
        if (!Upgrade(main))
        {
            std::fprintf(stderr, "the upgrade failed\n");
            return false;
        }
        upgrades.push_back(double(timer.nsecsElapsed()) / 1e6);
        unsigned version = 0;
        if (!AlignmentDatabase::GetDatabaseFileVersion(main, &version) || version != 7)
            return false;

        timer.start();
        if (!Dump(pristine, copy))
        {
            std::fprintf(stderr, "sqlite3 .dump failed\n");
            return false;
        }
        dumps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures->upgrade = Median(upgrades);
    figures->dump = Median(dumps);
    return true;
}

const char* Verdict(bool met)
{
    return met ? "met" : "missed";
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchmarkRun run(QStringLiteral("Upgrading a version-1 database against a dump and reload of it."));
    kRuns = run.Count(3, 1);
    const int measurements = run.Count(10000, 200);
    // The steps' own debug lines are not part of what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    Figures single;
    Figures doubled;
    if (!Measure(dir, measurements, measurements / 10, &single)
        || !Measure(dir, 2 * measurements, measurements / 5, &doubled))
        return 2;

    const double ratio = single.upgrade / single.dump;
    const double growth = doubled.upgrade / single.upgrade;
    std::printf("upgrade 1 -> 7, 10,000 + 1,000 measurements: %9.1f ms (median of %d)\n", single.upgrade, kRuns);
    std::printf("sqlite3 .dump | sqlite3 of the same file:    %9.1f ms  ratio %.2f (target <= %.1f: %s)\n",
                single.dump, ratio, kRatioTarget, Verdict(ratio <= kRatioTarget));
    std::printf("upgrade 1 -> 7, 20,000 + 2,000 measurements: %9.1f ms  %.2f x the 10,000 time (target <= %.1f: %s)\n",
                doubled.upgrade, growth, kGrowthTarget, Verdict(growth <= kGrowthTarget));
    std::printf("sqlite3 .dump | sqlite3 of the doubled file: %9.1f ms  ratio %.2f\n", doubled.dump,
                doubled.upgrade / doubled.dump);
    return 0;
}
