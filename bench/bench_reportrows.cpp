// Report rows and CSV reports of sites of 1, 50, 200 and 500 measurements, shown in ED50
// with degrees, minutes and seconds, against the work they cannot avoid, in the same run:
//  (a) one FormatSiteRow, as a report being written formats its rows (each screenshot
//      looked for once while the report is written), against the bare datum conversion
//      of the row's position, its two coordinate prints and its date print: at most 3
//      times as long. A row formatted alone, as a report screen shows one, is printed
//      beside it;
//  (b) WriteSiteCsv against the same rows formatted and dumped with a plain QTextStream:
//      the cost of each added row, (t(500) - t(50)) / 450, at most 1.3 times the
//      baseline's, and t(500) / t(50) at most 12 (the file grows linearly).
// Each figure is the median of its runs; --quick runs each a few times only, so that the
// test suite shows the benchmark still works. Exits non-zero only when it cannot measure.

#include "AlignerModel.h"
#include "BenchmarkRun.h"
#include "AntennaAlignmentPdfReportData.h"
#include "AntennaAlignmentReportData.h"
#include "CoordinateFormatSetting.h"
#include "CsvReportGenerator.h"
#include "DatumFormatSetting.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "Geolocation.h"
#include "Height.h"
#include "IGeoidFormatSetting.h"
#include "ITimeZoneSetting.h"
#include "JobParserModel.h"
#include "MeasurementOptions.h"
#include "MetadataManager.h"
#include "Orientation.h"
#include "PathManager.h"
#include "PreferencesModel.h"
#include "ReportRowFormatter.h"
#include "ScreenshotFiles.h"
#include "SiteInformation.h"
#include "TestRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kSizes[] = {1, 50, 200, 500};
int kRuns = 31;  // 3 in a quick run
// A report write ends with two flushes to the disk, whose time varies by milliseconds
// from one write to the next; more runs keep the median steady.
int kWriteRuns = 31;  // 3 in a quick run
constexpr double kRowTarget = 3.0;
constexpr double kAddedRowTarget = 1.3;
constexpr double kGrowthTarget = 12.0;

template <class Operation>
double MedianMicroseconds(int runs, Operation operation)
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

bool Select(IEnumeratedSetting* setting, const QString& name)
{
    for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->AsciiMetadataName().startsWith(name)) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return true;
        }
    }
    return false;
}

// A site of `count` measurements over four sectors and three antennas, each with its
// screenshot in the report folder.
std::unique_ptr<AntennaAlignmentPdfReportData> MakeSite(PathManager& paths, int count)
{
    const QString name = QStringLiteral("BENCH%1").arg(count);
    auto* data = new QVector<IAntennaAlignmentReportData*>;
    QDir folder;
    for (int i = 0; i < count; ++i) {
        auto* site = new SiteInformation(name, QString::number(1 + i % 4), QString(QChar('A' + i % 3)),
                                         120.0f + i % 4 * 90.0f, -2.0f, 0.5f);
        if (i == 0)
            folder = paths.GetReportDirectory(site, true);
        const QDateTime time = QDateTime(QDate(2019, 3, 5), QTime(8, 0), Qt::UTC).addSecs(i * 97);
        Geolocation position(40.4168 + i * 1e-5, -3.7038 - i * 1e-5, 650.0 + i % 7, GpsDatum::Default, time, true);
        Orientation measured(119.5f + i % 4 * 90.0f, -1.8f, 0.3f);
        Height height(31.5, HeightSource::Gps);
        MeasurementOptions options(0.0f, i % 2 == 0, 1.0f, 1.0f, 1.0f, -1.0f,
                                   QStringLiteral("Checked after retorque %1").arg(i), 1);
        QFile screenshot(folder.filePath(QStringLiteral("KTX%1.JPG").arg(i + 1, 3, 10, QLatin1Char('0'))));
        if (screenshot.open(QIODevice::WriteOnly))
            screenshot.close();
        data->append(new AntennaAlignmentReportData(unsigned(i + 1), site, &position, &measured, &height, time,
                                                    &options));
    }
    QString fileName = name + QStringLiteral("-A-Report");
    return std::make_unique<AntennaAlignmentPdfReportData>(name, fileName, data);
}

struct Bench
{
    Bench()
    {
        Select(preferences.GetDatumFormatSetting(), QStringLiteral("ED50"));
        Select(preferences.GetCoordinateFormatSetting(), QStringLiteral("Degrees Minutes Seconds"));
        Select(preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters"));
        Select(preferences.GetTimeZoneSetting(), QStringLiteral("(GMT+01:00)"));
        application.preferencesModel = &preferences;
        application.alignerModel = &aligner;
        application.pathManager = &paths;
        application.logManager = &log;
        application.reportRowFormatter = &formatter;
        application.jobParserModel = &parser;
        application.metadataManager = &metadata;
        formatter.Construct(&application);
        parser.Construct(&application);
        metadata.Construct(&application);
        generator.Construct(&application);
    }

    PreferencesModel preferences;
    AlignerModel aligner;
    PathManager paths;
    FakeLogManager log;
    FakeApplicationModel application;
    ReportRowFormatter formatter;
    JobParserModel parser;
    MetadataManager metadata;
    CsvReportGenerator generator;
};

// What a row cannot do without: its position on the datum, printed twice, and its date.
QString BareRow(const IDatumFormatSetting* datum, MSP::CCS::HeightType::Enum geoid,
                const CoordinateFormatSetting* format, const QTimeZone& zone, IAntennaAlignmentReportData* m)
{
    KLT_CoordinateSystem_t record;
    std::memset(&record, 0, sizeof record);
    record.geodetic.latitude = m->SiteGeolocation()->LatitudeInDegreesNorth();
    record.geodetic.longitude = m->SiteGeolocation()->LongitudeInDegreesEast();
    bool valid = false;
    record.geodetic.height = float(m->SiteHeight()->ActiveHeightSourceValue(&valid));
    const KLT_CoordinateSystem_t converted = datum->ConvertToCurrentDatum(&record, HeightSource::Gps, geoid);
    return format->FormatLatitude(converted.geodetic.latitude) + format->FormatLongitude(converted.geodetic.longitude)
           + QLocale::c().toString(m->Time().toTimeZone(zone), QStringLiteral("MMM dd yyyy"));
}

// The rows formatted and dumped as they come, with none of the report's care.
bool DumpRows(ReportRowFormatter& formatter, AntennaAlignmentPdfReportData* site, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << CsvReportGenerator::BuildSiteCsvHeader();
    for (IAntennaAlignmentReportData* m : *site->AlignmentData()) {
        const SiteReportRow row = formatter.FormatSiteRow(m);
        out << row.Sector() << ',' << row.Antenna() << ',' << row.TargetAzimuth() << ',' << row.TargetTilt() << ','
            << row.TargetRoll() << ',' << row.MeasuredAzimuth() << ',' << row.MeasuredTilt() << ','
            << row.MeasuredRoll() << ',' << row.Height() << ',' << row.HeightType() << ',' << row.Latitude() << ','
            << row.Longitude() << ',' << row.AzimuthThreshold() << ',' << row.TiltThreshold() << ','
            << row.RollThreshold() << ',' << row.Date() << ',' << row.Time() << ',' << row.ImageName() << ','
            << row.SerialNo() << ',' << row.GNSSFW() << ',' << m->Note() << "\r\n";
    }
    out.flush();
    return out.status() == QTextStream::Ok;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--quick")))
        kRuns = kWriteRuns = 3;
    TestRoot root;
    if (!root.IsValid()) {
        std::printf("FAIL: no temporary instrument root\n");
        return 1;
    }
    QDir().mkpath(root.HostPath(QStringLiteral("/var/run")));
    Bench bench;

    std::vector<std::unique_ptr<AntennaAlignmentPdfReportData>> sites;
    for (int size : kSizes)
        sites.push_back(MakeSite(bench.paths, size));
    AntennaAlignmentPdfReportData* largest = sites.back().get();

    const auto* datum =
        dynamic_cast<const IDatumFormatSetting*>(bench.preferences.GetDatumFormatSetting()->GetCurrentValue());
    const auto* geoid =
        dynamic_cast<const IGeoidFormatSetting*>(bench.preferences.GetGeoidFormatSetting()->GetCurrentValue());
    const auto* format =
        dynamic_cast<const CoordinateFormatSetting*>(bench.preferences.GetCoordinateFormatSetting()->GetCurrentValue());
    const auto* zone = dynamic_cast<const ITimeZoneSetting*>(bench.preferences.GetTimeZoneSetting()->GetCurrentValue());
    if (!datum || !geoid || !format || !zone) {
        std::printf("FAIL: the preferences lack a datum, geoid, coordinate format or time zone\n");
        return 1;
    }
    const QTimeZone timeZone = zone->GetCurrentTimeZone();

    // Warm-up outside the timing: the datum conversion prepares its transformations.
    const SiteReportRow sample = bench.formatter.FormatSiteRow(largest->AlignmentData()->first());
    if (sample.Latitude().isEmpty() || sample.ImageName() == QLatin1String("---")) {
        std::printf("FAIL: the sample row has no position or no image (%s, %s)\n", qPrintable(sample.Latitude()),
                    qPrintable(sample.ImageName()));
        return 1;
    }
    std::printf("sample row in ED50, DMS: %s | %s | %s | %s %s | %s\n", qPrintable(sample.Latitude()),
                qPrintable(sample.Longitude()), qPrintable(sample.Height()), qPrintable(sample.Date()),
                qPrintable(sample.Time()), qPrintable(sample.ImageName()));

    // (a) One row against its unavoidable parts, over every row of the largest site. The
    // four take turns, run after run, so that each meets the machine as the others do.
    const int rows = largest->AlignmentData()->size();
    int sink = 0;
    const QDir largestFolder = bench.paths.GetReportDirectory(static_cast<IPdfReportData*>(largest));
    std::vector<double> formattedRuns, aloneRuns, bareRuns, screenshotRuns;
    for (int run = 0; run < kRuns; ++run) {
        formattedRuns.push_back(MedianMicroseconds(1, [&] {
            ScreenshotFiles::Scope report;
            for (IAntennaAlignmentReportData* m : *largest->AlignmentData())
                sink += bench.formatter.FormatSiteRow(m).Latitude().size();
        }));
        bareRuns.push_back(MedianMicroseconds(1, [&] {
            for (IAntennaAlignmentReportData* m : *largest->AlignmentData())
                sink += BareRow(datum, geoid->SelectedGeoid(), format, timeZone, m).size();
        }));
        aloneRuns.push_back(MedianMicroseconds(1, [&] {
            for (IAntennaAlignmentReportData* m : *largest->AlignmentData())
                sink += bench.formatter.FormatSiteRow(m).Latitude().size();
        }));
        // The one part of a row alone that touches the disk: whether its screenshot is there.
        screenshotRuns.push_back(MedianMicroseconds(1, [&] {
            for (IAntennaAlignmentReportData* m : *largest->AlignmentData())
                sink += QFileInfo(largestFolder.filePath(m->ScreenShotFilename())).isFile();
        }));
    }
    const auto medianOf = [](std::vector<double> samples) {
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    };
    const double formatted = medianOf(formattedRuns) / rows;
    const double bare = medianOf(bareRuns) / rows;
    const double alone = medianOf(aloneRuns) / rows;
    const double screenshotTest = medianOf(screenshotRuns) / rows;
    const double rowRatio = formatted / bare;
    std::printf("\n(a) one report row\n");
    std::printf("FormatSiteRow in a report:                   %9.2f us per row\n", formatted);
    std::printf("datum conversion, two prints, date (base):   %9.2f us per row\n", bare);
    std::printf("FormatSiteRow alone (ratio %5.2f):           %9.2f us per row\n", alone / bare, alone);
    std::printf("of a row alone, the screenshot's existence:  %9.2f us per row\n", screenshotTest);
    BenchmarkRun::Target(QStringLiteral("report row in a report at most %1 times its base").arg(kRowTarget),
                         QString::asprintf("%.2f", rowRatio), rowRatio <= kRowTarget);

    // (b) Whole CSV reports against plain dumps of the same rows.
    std::printf("\n(b) CSV report of a site\n");
    std::printf("%12s %16s %16s\n", "measurements", "WriteSiteCsv us", "plain dump us");
    // The runs of every size take turns, so that each size meets the same disk: the flushes
    // to the disk of other programs on the machine come and go.
    const int sizes = int(sites.size());
    std::vector<std::vector<double>> writeSamples(sizes);
    std::vector<std::vector<double>> dumpSamples(sizes);
    for (int run = 0; run < kWriteRuns; ++run) {
        for (int i = 0; i < sizes; ++i) {
            AntennaAlignmentPdfReportData* site = sites[i].get();
            const QDir folder = bench.paths.GetReportDirectory(static_cast<IPdfReportData*>(site));
            QElapsedTimer timer;
            timer.start();
            QString workOrderId;
            const bool written = bench.generator.WriteSiteCsv(site, folder, workOrderId);
            writeSamples[i].push_back(double(timer.nsecsElapsed()) / 1000.0);
            timer.restart();
            const bool dumped = DumpRows(bench.formatter, site, folder.filePath(QStringLiteral("dump.csv")));
            dumpSamples[i].push_back(double(timer.nsecsElapsed()) / 1000.0);
            if (!written || !dumped) {
                std::printf("FAIL: a report of %d measurements could not be written\n", site->AlignmentData()->size());
                return 1;
            }
        }
    }
    const auto median = [](std::vector<double> samples) {
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    };
    std::vector<double> written;
    std::vector<double> dumped;
    for (int i = 0; i < sizes; ++i) {
        written.push_back(median(writeSamples[i]));
        dumped.push_back(median(dumpSamples[i]));
        std::printf("%12d %16.1f %16.1f\n", sites[i]->AlignmentData()->size(), written.back(), dumped.back());
    }
    // Sizes 50 and 500 are the second and the last.
    const double addedRow = (written[3] - written[1]) / 450.0;
    const double addedRowBase = (dumped[3] - dumped[1]) / 450.0;
    const double addedRatio = addedRow / addedRowBase;
    const double growth = written[3] / written[1];
    std::printf("per added row: WriteSiteCsv %.2f us, plain dump %.2f us\n", addedRow, addedRowBase);
    BenchmarkRun::Target(QStringLiteral("CSV cost per added row at most %1 times a plain dump's").arg(kAddedRowTarget),
                         QString::asprintf("%.2f", addedRatio), addedRatio <= kAddedRowTarget);
    BenchmarkRun::Target(QStringLiteral("CSV t(500)/t(50) at most %1").arg(kGrowthTarget),
                         QString::asprintf("%.2f", growth), growth <= kGrowthTarget);
    return sink == -1 ? 1 : 0;
}
