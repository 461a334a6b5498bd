// Helper of the crash-safety test: saves (and now and then deletes) measurements in an
// endless loop until it is killed. After each change has been committed it prints one
// line, so that the test knows which changes must have survived:
//   A <key>   antenna measurement stored      P <key>   path measurement stored
//   DA <key>  antenna measurement deleted     DP <key>  path measurement deleted
// and before each deletion "TA <key>" or "TP <key>": the measurement it is about to delete.
#include "AlignmentDatabaseVersion7.h"
#include "AntennaAlignmentPdfReportData.h"
#include "AntennaAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentPdfReportData.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include <QDateTime>
#include <QString>

#include <cstdio>
#include <memory>

namespace
{
void Report(const char* kind, unsigned key)
{
    std::printf("%s %u\n", kind, key);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <main file> <second file>\n", argv[0]);
        return 2;
    }
    // The database's own debug lines would only slow the loop down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    AlignmentDatabaseVersion7 database(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    Geolocation position(45.0, -75.0, 100.0, GpsDatum::Default, QDateTime::currentDateTime(), true);
    const QDateTime time = QDateTime::currentDateTime();
    for (unsigned i = 1;; ++i)
    {
        const QString note = QStringLiteral("measurement %1").arg(i);
        MeasurementOptions options(1.0f, i % 2 == 0, 0.5f, 0.25f, 0.125f, 900.0f, note, 2);
        Height height(10.0 + i, HeightSource::Gps);
        Orientation measured(float(i % 360), 1.0f, -1.0f);
        if (i % 3 != 0)
        {
            SiteInformation site(QStringLiteral("Site %1").arg(i % 4), QStringLiteral("Sektör %1").arg(i % 2),
                                 QStringLiteral("1"), 10.0f, 2.0f, 0.0f);
            std::unique_ptr<AntennaAlignmentReportData> record(
                database.SaveAlignmentReportData(&site, &position, &measured, &height, time,
                                                 &options));
            if (record)
                Report("A", record->AntennaReportKey());
        }
        else
        {
            PathInformation path(QStringLiteral("Path %1").arg(i % 2), 45.1, -75.1, 120.0);
            Orientation target(20.0f, 0.5f, 0.0f);
            std::unique_ptr<PathAlignmentReportData> record(
                database.SavePathReportData(&path, &position, &target, &measured, &height,
                                            time, &options));
            if (record)
                Report("P", record->PathReportKey());
        }
        if (i % 5 == 0)
        {
            QString site = QStringLiteral("Site %1").arg(i % 4);
            std::unique_ptr<AntennaAlignmentPdfReportData> data(database.GetAlignmentReportDataForSite(site));
            if (data && !data->AlignmentData()->isEmpty())
            {
                const unsigned key = data->AlignmentData()->first()->AntennaReportKey();
                Report("TA", key);
                if (database.DeleteReportsBySiteAndIndex(site, 0))
                    Report("DA", key);
            }
        }
        if (i % 7 == 0)
        {
            QString path = QStringLiteral("Path %1").arg(i % 2);
            std::unique_ptr<PathAlignmentPdfReportData> data(database.GetPathAlignmentReportDataForSite(path));
            if (data && !data->PathData()->isEmpty())
            {
                const unsigned key = data->PathData()->first()->PathReportKey();
                Report("TP", key);
                if (database.DeleteReportsByPathAndIndex(path, 0))
                    Report("DP", key);
            }
        }
    }
}
