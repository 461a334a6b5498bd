// PDF reports of sites of 1, 50 and 200 measurements (one in five with a note, each with
// its screenshot as the instrument saves it: 690 x 480, JPEG at quality 65, 40 to 80 KB)
// against the work they cannot avoid, in the same run: raw PoDoFo writing the same
// encrypted pages (the same tables of the same precomputed texts, header rows included,
// every cell filled and bordered as the report's are, the same JPEGs, each written out
// before its page opens, the same notes), then flushing the file to the disk; no page
// footer, no row formatter, no trailer, no rename.
//  (a) GenerateSiteReport at most 1.5 times the baseline at 50 and at 200 measurements;
//  (b) t(200) / t(50) at most 4.8 (the report grows linearly);
//  (c) the peak resident memory grows by at most 20 MB while the 200-measurement report
//      is written, whatever the size of the PDF: the document streams to the disk.
// Each figure is the median of its runs; --quick runs each once, so that the test suite
// shows the benchmark still works. Exits non-zero only when it cannot measure.

#include "BenchmarkRun.h"
#include "PeakMemory.h"

#include "AlignerModel.h"
#include "AntennaAlignmentPdfReportData.h"
#include "JobParserModel.h"
#include "JobsFixture.h"
#include "MetadataManager.h"
#include "PdfReportGenerator.h"
#include "PreferencesModel.h"
#include "ReportFixture.h"
#include "ReportRowFormatter.h"
#include "StoredMeasurements.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <podofo.h>

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace PoDoFo;

namespace
{
constexpr int kSizes[] = {1, 50, 200};
constexpr double kRatioTarget = 1.5;
constexpr double kGrowthTarget = 4.8;
constexpr double kMemoryTargetMb = 20.0;

template <class Operation>
double MedianMilliseconds(int runs, Operation operation)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!operation())
            return -1.0;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Instrument
{
    Instrument()
    {
        jobs.application.preferencesModel = &preferences;
        jobs.application.alignerModel = &aligner;
        jobs.application.reportRowFormatter = &formatter;
        jobs.application.jobParserModel = &parser;
        jobs.application.metadataManager = &metadata;
        jobs.application.alignmentDatabaseManager = &stored;
        formatter.Construct(&jobs.application);
        parser.Construct(&jobs.application);
        metadata.Construct(&jobs.application);
        generator.Construct(&jobs.application);
    }

    JobsFixture jobs;
    PreferencesModel preferences;
    AlignerModel aligner;
    ReportRowFormatter formatter;
    JobParserModel parser;
    MetadataManager metadata;
    StoredMeasurements stored;
    PdfReportGenerator generator;
};

struct Site
{
    std::unique_ptr<AntennaAlignmentPdfReportData> data;
    QDir folder;
    // What the baseline draws: the cell texts, the screenshot files and the notes.
    std::vector<std::array<QByteArray, 15>> rows;
    QStringList screenshots;
    QList<QByteArray> notes;
};

Site MakeSite(Instrument& instrument, int count)
{
    const QString name = QStringLiteral("S%1").arg(count);
    for (int i = 0; i < count; ++i) {
        const QString note = i % 5 == 0 ? QStringLiteral("Bracket %1 retightened, feeder checked").arg(i) : QString();
        instrument.stored.SaveSite(name, QStringLiteral("A"), QString::number(i),
                                   QDateTime(QDate(2019, 3, 5), QTime(8, 0), Qt::UTC).addSecs(60 * i), note,
                                   {float(i % 360), 1.5f, 0.2f});
    }
    Site site;
    QString id = name;
    site.data.reset(instrument.stored.database->GetAlignmentReportDataForSite(id));
    site.folder = instrument.jobs.paths->GetReportDirectory(site.data.get());
    int seed = 0;
    for (IAntennaAlignmentReportData* measurement : *site.data->AlignmentData()) {
        const QString file = site.folder.filePath(measurement->ScreenShotFilename());
        JobsFixture::Put(file, ScreenshotJpeg(DrawnScreenshot(seed++)));
        site.screenshots << file;
        const SiteReportRow row = instrument.formatter.FormatSiteRow(measurement);
        site.rows.push_back({row.Sector().toLatin1(), row.Antenna().toLatin1(), row.TargetAzimuth().toLatin1(),
                             row.TargetTilt().toLatin1(), row.TargetRoll().toLatin1(), row.MeasuredAzimuth().toLatin1(),
                             row.MeasuredTilt().toLatin1(), row.MeasuredRoll().toLatin1(), row.Height().toLatin1(),
                             row.HeightType().toLatin1(), row.Latitude().toUtf8(), row.Longitude().toUtf8(),
                             row.Date().toLatin1(), row.Time().toLatin1(), row.ImageName().toLatin1()});
        if (!measurement->Note().isEmpty())
            site.notes << measurement->Note().toLatin1();
    }
    return site;
}

const char* const kSiteHeaders[15] = {"Sector", "Antenna", "Azimuth", "Tilt", "Roll", "Azimuth", "Tilt", "Roll",
                                      "Height", "Height Type", "Latitude", "Longitude", "Date", "Time",
                                      "Image Name"};

// A table as the report draws its tables: every cell filled and bordered, its text
// centred and wrapped.
void DrawSimpleTable(PdfPainter* painter, PdfFont* font, const std::vector<std::vector<QByteArray>>& cells,
                     int columns, double width, double rowHeight, double x, double y)
{
    PdfSimpleTableModel model(columns, int(cells.size()));
    model.SetFont(font);
    model.SetBorderEnabled(true);
    model.SetBorderWidth(1.0);
    model.SetBackgroundEnabled(true);
    model.SetBackgroundColor(PdfColor(1.0, 1.0, 1.0));
    model.SetAlignment(ePdfAlignment_Center);
    model.SetAlignment(ePdfVerticalAlignment_Center);
    model.SetWordWrapEnabled(true);
    for (size_t row = 0; row < cells.size(); ++row)
        for (int column = 0; column < columns; ++column)
            model.SetText(column, int(row), PdfString(cells[row][size_t(column)].constData()));
    PdfTable table(columns, int(cells.size()));
    table.SetModel(&model);
    table.SetTableWidth(width);
    table.SetTableHeight(rowHeight * double(cells.size()));
    table.Draw(x, y, painter);
}

// The same pages written with PoDoFo alone.
bool Baseline(const Site& site, const QString& path)
{
    try {
        std::unique_ptr<PdfEncrypt> encrypt(PdfEncrypt::CreatePdfEncrypt(
            std::string(), std::string(), PdfEncrypt::ePdfPermissions_Print | PdfEncrypt::ePdfPermissions_Copy,
            PdfEncrypt::ePdfEncryptAlgorithm_RC4V1, PdfEncrypt::ePdfKeyLength_40));
        {
            PdfStreamedDocument document(QFile::encodeName(path).constData(), ePdfVersion_1_3, encrypt.get(),
                                         ePdfWriteMode_Compact);
            PdfFont* font = document.CreateFont("Helvetica");
            font->SetFontSize(8.5f);
            const PdfRect a4 = PdfPage::CreateStandardPageSize(ePdfPageSize_A4, true);
            size_t next = 0;
            bool first = true;
            while (next < site.rows.size()) {
                PdfPainter painter;
                painter.SetPage(document.CreatePage(a4));
                const size_t perPage = first ? 20 : 26;
                first = false;
                std::vector<std::vector<QByteArray>> cells;
                cells.emplace_back(std::begin(kSiteHeaders), std::end(kSiteHeaders));
                for (size_t i = 0; i < perPage && next < site.rows.size(); ++i, ++next)
                    cells.emplace_back(site.rows[next].begin(), site.rows[next].end());
                DrawSimpleTable(&painter, font, cells, 15, 808, 18, 17, 442);
                painter.FinishPage();
            }
            for (int at = 0; at < site.screenshots.size(); at += 9) {
                // Each image written out before its page is opened, not held until the end.
                std::vector<std::unique_ptr<PdfImage>> images;
                for (int slot = 0; slot < 9 && at + slot < site.screenshots.size(); ++slot) {
                    images.push_back(std::make_unique<PdfImage>(&document));
                    images.back()->LoadFromFile(QFile::encodeName(site.screenshots[at + slot]).constData());
                }
                PdfPainter painter;
                painter.SetPage(document.CreatePage(a4));
                for (size_t slot = 0; slot < images.size(); ++slot)
                    painter.DrawImage(24 + (slot % 3) * 280.7, 423 - double(slot / 3) * 167, images[slot].get(), 0.3375,
                                      0.3375);
                painter.FinishPage();
            }
            for (int at = 0; at == 0 || at < site.notes.size(); at += 20) {
                PdfPainter painter;
                painter.SetPage(document.CreatePage(a4));
                std::vector<std::vector<QByteArray>> cells{{"Sector", "Antenna", "Notes"}};
                for (int i = at; i < at + 20 && i < site.notes.size(); ++i)
                    cells.push_back({QByteArray("A"), QByteArray("1"), site.notes[i]});
                DrawSimpleTable(&painter, font, cells, 3, 808, 24, 17, 500);
                painter.FinishPage();
            }
            document.Close();
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        return synced;
    } catch (const PdfError&) {
        return false;
    }
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    QGuiApplication app(argc, argv);
    BenchmarkRun run(QStringLiteral("PDF reports against raw PoDoFo writing the same pages"));
    const int runs = run.Count(7, 1);
    if (!root.IsValid())
        return 2;

    Instrument instrument;
    std::vector<Site> sites;
    for (int count : kSizes)
        sites.push_back(MakeSite(instrument, count));

    const long start = PeakMemory::Reset();
    {
        QString workOrderId;
        if (!instrument.generator.GenerateSiteReport(sites[2].data.get(), sites[2].folder, workOrderId)) {
            std::fprintf(stderr, "the report of 200 measurements could not be written\n");
            return 1;
        }
    }
    const double growthMb = PeakMemory::GrowthMb(start);

    double ours[3] = {};
    double baseline[3] = {};
    for (size_t i = 0; i < sites.size(); ++i) {
        Site& site = sites[i];
        ours[i] = MedianMilliseconds(runs, [&] {
            QString workOrderId;
            return instrument.generator.GenerateSiteReport(site.data.get(), site.folder, workOrderId);
        });
        const QString baselinePath = site.folder.filePath(QStringLiteral("baseline.pdf"));
        baseline[i] = MedianMilliseconds(runs, [&] { return Baseline(site, baselinePath); });
        if (ours[i] < 0 || baseline[i] < 0) {
            std::fprintf(stderr, "a report of %d measurements could not be written\n", kSizes[i]);
            return 1;
        }
        const qint64 size = QFileInfo(site.folder.filePath(site.data->FileName(QStringLiteral(".pdf")))).size();
        const qint64 baselineSize = QFileInfo(baselinePath).size();
        std::printf("%3d measurements: report %8.1f ms (%7.1f KB), raw PoDoFo %8.1f ms (%7.1f KB), ratio %.2f\n",
                    kSizes[i], ours[i], size / 1024.0, baseline[i], baselineSize / 1024.0, ours[i] / baseline[i]);
    }

    BenchmarkRun::Target(QStringLiteral("report at most %1 times raw PoDoFo at 50 measurements").arg(kRatioTarget),
                         QString::number(ours[1] / baseline[1], 'f', 2), ours[1] / baseline[1] <= kRatioTarget);
    BenchmarkRun::Target(QStringLiteral("report at most %1 times raw PoDoFo at 200 measurements").arg(kRatioTarget),
                         QString::number(ours[2] / baseline[2], 'f', 2), ours[2] / baseline[2] <= kRatioTarget);
    BenchmarkRun::Target(QStringLiteral("t(200) / t(50) at most %1").arg(kGrowthTarget),
                         QString::number(ours[2] / ours[1], 'f', 2), ours[2] / ours[1] <= kGrowthTarget);
    if (growthMb < 0)
        std::printf("the peak of resident memory cannot be reset here: memory growth not measured\n");
    else
        BenchmarkRun::Target(QStringLiteral("peak memory growth at 200 measurements at most %1 MB").arg(kMemoryTargetMb),
                             QString::number(growthMb, 'f', 1) + QStringLiteral(" MB"), growthMb <= kMemoryTargetMb);
    return 0;
}
