// What a site preload list costs at start-up, loaded by the program's own site preloader
// as the program constructs it (its path manager and preferences, in a temporary
// instrument root), from the kept copy in the database folder that every start reads
// again:
//  - the largest list of valid targets, just under the parser's 64 MiB;
//  - a 60 MiB list of rows of eight one-letter cells, every row rejected.
// For each: the load's time against reading the same file's bytes a piece at a time and
// counting its lines (the least that any load of the list does), and the load's peak growth of resident
// memory against the same targets made directly from their values (what the targets
// themselves cost) or, for a list that yields nothing, against the file's own size. The
// rejected rows' debug lines are counted, not printed.

#include "BenchmarkRun.h"
#include "CsvParser.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Geolocation.h"
#include "IPreloadedSite.h"
#include "PartitionFiles.h"
#include "PathManager.h"
#include "PeakMemory.h"
#include "PreferencesModel.h"
#include "PreloadedSite.h"
#include "SiteInformation.h"
#include "SitePreloaderModel.h"
#include "TestRoot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const QByteArray Header = "Site,Sector,Antenna,Azimuth,Tilt,Roll,Latitude,Longitude\n";

// The debug lines of rejected rows (the one-letter rows' azimuth is no number).
long long g_rejectionLines = 0;

void CountDebugLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    else if (message == QLatin1String("Bad azimuth in CSV parse"))
        ++g_rejectionLines;
}

// A site target as an office exports it: a site of its own on every row, a sector and
// an antenna, angles with decimals and a position with six of them.
QByteArray ValidRow(int i)
{
    char row[96];
    const int length = std::snprintf(row, sizeof row, "S%07d,%c,%d,%d.%d,-%d.25,0.5,%d.%06d,-%d.%06d\n", i,
                                     'A' + i % 3, 1 + i % 4, i % 360, i % 10, i % 8, 30 + i % 20, i % 1000000,
                                     70 + i % 30, (i * 7) % 1000000);
    return QByteArray(row, length);
}

// The targets of the rows made directly from their values, as the preloader keeps them:
// the peak growth in MB.
double MadeDirectlyMb(int rows)
{
    struct Target
    {
        std::unique_ptr<SiteInformation> information;
        std::unique_ptr<Geolocation> position;
        std::unique_ptr<PreloadedSite> preloaded;
    };
    const long startKb = PeakMemory::Reset();
    {
        std::vector<std::unique_ptr<Target>> targets;
        QVector<IPreloadedSite*> list;
        for (int i = 0; i < rows; ++i) {
            const QList<QByteArray> cells = ValidRow(i).trimmed().split(',');
            auto target = std::make_unique<Target>();
            target->information = std::make_unique<SiteInformation>(
                QString::fromLatin1(cells[0]), QString::fromLatin1(cells[1]), QString::fromLatin1(cells[2]),
                cells[3].toFloat(), cells[4].toFloat(), cells[5].toFloat());
            target->position = std::make_unique<Geolocation>(cells[6].toDouble(), cells[7].toDouble(), 0.0,
                                                             GpsDatum::Preloaded, QDateTime::currentDateTime(), true);
            target->preloaded = std::make_unique<PreloadedSite>(target->information.get(), target->position.get());
            list.append(target->preloaded.get());
            targets.push_back(std::move(target));
        }
    }
    return PeakMemory::GrowthMb(startKb);
}

// The header and rows up to the size, the last row whole.
template <class Row>
QByteArray List(qint64 bytes, Row row, int* rows)
{
    QByteArray list;
    list.reserve(int(bytes));
    list += Header;
    *rows = 0;
    for (;;) {
        const QByteArray next = row(*rows);
        if (list.size() + next.size() > bytes)
            break;
        list += next;
        ++*rows;
    }
    return list;
}

bool Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Load
{
    double ms = 0;
    double peakMb = -1;
    double keptMb = -1;
    int targets = 0;
    int rejected = 0;
};

// The bytes that the heap hands out and that are not freed: what the targets hold,
// without what the allocator keeps of freed memory.
qint64 HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

// One start's load of the kept list: the model lives until the figures are taken.
Load LoadOnce(IApplicationModel* application)
{
    Load load;
    const long startKb = PeakMemory::Reset();
    const qint64 heapBefore = HeapInUse();
    QElapsedTimer clock;
    clock.start();
    auto model = std::make_unique<SitePreloaderModel>();
    model->Construct(application);
    load.ms = double(clock.nsecsElapsed()) / 1e6;
    load.peakMb = PeakMemory::GrowthMb(startKb);
    load.keptMb = double(HeapInUse() - heapBefore) / 1048576.0;
    load.targets = model->PreloadedSites()->size();
    load.rejected = model->RejectedRowCount();
    return load;
}

// The bytes read from the partition a piece at a time into one buffer of 256 KiB, and
// their lines counted.
double BareReadMs(const QString& path, int* lines)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray piece;
    qint64 offset = 0;
    bool atEnd = false;
    *lines = 0;
    while (!atEnd) {
        if (PartitionFiles::ReadPiece(path, offset, 256 * 1024, &piece, &atEnd)
            != PartitionFiles::ReadResult::Read)
            return -1;
        offset += piece.size();
        const char* at = piece.constData();
        const char* const end = at + piece.size();
        while (const void* found = std::memchr(at, '\n', size_t(end - at))) {
            ++*lines;
            at = static_cast<const char*>(found) + 1;
        }
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

template <class T, class Get>
double Median(const std::vector<T>& runs, Get get)
{
    std::vector<double> values;
    for (const T& run : runs)
        values.push_back(get(run));
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures
{
    Load load; // the medians of the runs
    double bareMs = 0;
    int lines = 0;
};

// Loads the list at the path `runs` times and reads it bare as often, alternating.
bool Measure(IApplicationModel* application, const QString& path, int runs, Figures* figures)
{
    std::vector<Load> loads;
    std::vector<double> bare;
    for (int run = 0; run < runs; ++run) {
        loads.push_back(LoadOnce(application));
        bare.push_back(BareReadMs(path, &figures->lines));
        if (bare.back() < 0)
            return false;
    }
    figures->load.ms = Median(loads, [](const Load& l) { return l.ms; });
    figures->load.peakMb = Median(loads, [](const Load& l) { return l.peakMb; });
    figures->load.keptMb = Median(loads, [](const Load& l) { return l.keptMb; });
    figures->load.targets = loads.front().targets;
    figures->load.rejected = loads.front().rejected;
    figures->bareMs = Median(bare, [](double ms) { return ms; });
    return true;
}
}

int main(int argc, char** argv)
{
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QCoreApplication app(argc, argv);
    const BenchmarkRun run(QStringLiteral("What a site preload list costs at start-up, in memory and time."));
    const int runs = run.Count(3, 1);
    // The quick run's lists are small: it proves that the benchmark measures.
    const qint64 validBytes = run.Count<qint64>(CsvParser::MaximumBytes, 1 << 20);
    const qint64 rejectedBytes = run.Count<qint64>(60LL << 20, 1 << 20);
    QDir().mkpath(root.HostPath(QStringLiteral("/var/run")));
    qInstallMessageHandler(CountDebugLine);

    PathManager paths;
    FakeLogManager log;
    PreferencesModel preferences;
    FakeApplicationModel application;
    application.pathManager = &paths;
    application.logManager = &log;
    application.preferencesModel = &preferences;
    const QString databaseFolder = paths.GetDirectory(1).absolutePath();
    QDir().mkpath(databaseFolder);
    const QString kept = databaseFolder + QStringLiteral("/database.csv");

    // A first load of a small list, so that what the first load of any list pays once
    // (the datum conversion's set-up, code paged in) stays out of the figures.
    if (!Put(kept, Header + ValidRow(0) + "a,b,c,d,e,f,g,h\n") || LoadOnce(&application).targets != 1) {
        std::printf("cannot load a small list\n");
        return 2;
    }

    // The list of the fault first, while the process is small.
    int rejectedRows = 0;
    if (!Put(kept, List(rejectedBytes, [](int) { return QByteArray("a,b,c,d,e,f,g,h\n"); }, &rejectedRows))) {
        std::printf("cannot write the list of one-letter rows\n");
        return 2;
    }
    g_rejectionLines = 0;
    Figures rejected;
    if (!Measure(&application, kept, runs, &rejected) || rejected.load.targets != 0
        || rejected.load.rejected != rejectedRows || g_rejectionLines != qint64(rejectedRows) * runs) {
        std::printf("could not measure: the one-letter list gave %d targets, %d rejected rows of %d, %lld "
                    "rejection lines\n",
                    rejected.load.targets, rejected.load.rejected, rejectedRows, g_rejectionLines);
        return 1;
    }
    const double fileMb = double(rejectedBytes) / (1 << 20);
    std::printf("one-letter list of %.0f MiB, %d rows all rejected: load %.0f ms, bare read %.0f ms, ratio %.1f\n",
                fileMb, rejectedRows, rejected.load.ms, rejected.bareMs,
                rejected.load.ms / std::max(rejected.bareMs, 0.001));
    std::printf("one-letter list: peak memory growth %.1f MB, %.3f of the file's size\n", rejected.load.peakMb,
                rejected.load.peakMb / fileMb);
    BenchmarkRun::Target(QStringLiteral("a list that yields nothing grows the peak by at most a quarter of its size"),
                         QStringLiteral("%1 MB of %2 MiB").arg(rejected.load.peakMb, 0, 'f', 1).arg(fileMb, 0, 'f', 0),
                         rejected.load.peakMb >= 0 && rejected.load.peakMb <= fileMb / 4);

    int validRows = 0;
    const QByteArray valid = List(validBytes, ValidRow, &validRows);
    if (!Put(kept, valid)) {
        std::printf("cannot write the list of valid rows\n");
        return 2;
    }
    Figures largest;
    if (!Measure(&application, kept, runs, &largest) || largest.load.targets != validRows
        || largest.load.rejected != 0) {
        std::printf("could not measure: the valid list gave %d targets of %d, %d rejected\n", largest.load.targets,
                    validRows, largest.load.rejected);
        return 1;
    }
    std::printf("valid list of %.1f MiB, %d targets: load %.0f ms, bare read %.0f ms, ratio %.1f\n",
                double(valid.size()) / (1 << 20), validRows, largest.load.ms, largest.bareMs,
                largest.load.ms / std::max(largest.bareMs, 0.001));
    const double directMb = MadeDirectlyMb(validRows);
    std::printf("valid list: peak memory growth %.1f MB, kept %.1f MB (%.0f bytes a target); the same targets made "
                "directly: peak growth %.1f MB; ratio %.2f\n",
                largest.load.peakMb, largest.load.keptMb, largest.load.keptMb * 1048576.0 / validRows, directMb,
                largest.load.peakMb / std::max(directMb, 0.001));
    BenchmarkRun::Target(QStringLiteral("the peak of a valid list's load at most 1.25 times that of its targets made "
                                        "directly"),
                         QStringLiteral("%1 MB against %2 MB")
                             .arg(largest.load.peakMb, 0, 'f', 1)
                             .arg(directMb, 0, 'f', 1),
                         largest.load.peakMb >= 0 && directMb > 0 && largest.load.peakMb <= 1.25 * directMb);
    return 0;
}
