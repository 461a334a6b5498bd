/*
 * Checks CsvReportGenerator against real collaborators: Fixture wires the formatter, job parser,
 * metadata manager and a measurement store into a JobsFixture application, then seeds one site and
 * one path. Each test writes a report and checks the raw bytes (CR LF endings, no byte order
 * mark). It then re-parses the file with Python's csv module and compares every row with the
 * formatter's cells plus the note. Other tests cover work-order lookup, failed writes that must
 * leave the earlier report, side file and storage hold count as they were, a file standing where
 * the folder belongs, and deletion.
 */
#include "CsvReportGenerator.h"

#include "AlignerModel.h"
#include "AntennaAlignmentPdfReportData.h"
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "JobParserModel.h"
#include "JobsFixture.h"
#include "MetadataManager.h"
#include "PathAlignmentPdfReportData.h"
#include "PreferencesModel.h"
#include "ReportRowFormatter.h"
#include "StoredMeasurements.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QJsonArray>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

using namespace JobJson;

namespace
{
// Expected site header of 21 columns, matching the 21 cells the SiteReportRow overload of
// CsvFields builds; the two must change together.
const QStringList kSiteHeader = {
    "Sector", "Antenna", "Target Azimuth", "Target Tilt (**=Inverted)", "Target Roll",
    "Measured Azimuth (*=Offset)", "Measured Tilt (**=Inverted)", "Measured Roll", "Height", "Height Type",
    "Latitude", "Longitude", "Azimuth Threshold", "Tilt Threshold", "Roll Threshold", "Date", "Time",
    "Image Name", "Serial No", "GNSS FW", "Notes"};

// Expected path header of 22 columns, matching the PathReportRow overload; the path length
// threshold sits at index 15 and the note at 21.
const QStringList kPathHeader = {
    "Path ID", "Target Latitude", "Target Longitude", "Target Height", "Target Azimuth",
    "Target Tilt (**=Inverted)", "Measured Azimuth (*=Offset)", "Measured Tilt (**=Inverted)", "Height",
    "Height Type", "Latitude", "Longitude", "Path Length", "Azimuth Threshold", "Tilt Threshold",
    "Path Length Threshold", "Date", "Time", "Image Name", "Serial No", "GNSS FW", "Notes"};

// Gives every saved measurement a fixed UTC time on one day, so the order and the formatted times
// are known; only the hour and minute vary.
QDateTime At(int hour, int minute)
{
    return QDateTime(QDate(2019, 3, 5), QTime(hour, minute), Qt::UTC);
}

// The file as a spreadsheet importer reads it: python's csv module on the decoded bytes.
QList<QStringList> ReadWithPython(const QString& path)
{
    // The script reads raw bytes and decodes them as UTF-8 itself, so a file in another encoding
    // makes Python exit non-zero. newline='' leaves CR LF handling to the csv reader.
    static const char script[] =
        "import csv, io, json, sys\n"
        "text = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
        "print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    QList<QStringList> rows;
    // A timeout after 30 s, a failed start or a non-zero exit yields an empty list, which every
    // caller's row-count comparison rejects.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return rows;
    // Python prints one JSON array of arrays of strings; each inner array becomes one row.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// Lists a site row's cells in header order and appends the note last, because the formatter's row
// does not carry it.
QStringList CsvFields(const SiteReportRow& row, const QString& note)
{
    return {row.Sector(), row.Antenna(), row.TargetAzimuth(), row.TargetTilt(), row.TargetRoll(),
            row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredRoll(), row.Height(), row.HeightType(),
            row.Latitude(), row.Longitude(), row.AzimuthThreshold(), row.TiltThreshold(), row.RollThreshold(),
            row.Date(), row.Time(), row.ImageName(), row.SerialNo(), row.GNSSFW(), note};
}

// In the path row, MeasuredHeight, MeasuredLatitude and MeasuredLongitude fill the plain Height,
// Latitude and Longitude columns.
QStringList CsvFields(const PathReportRow& row, const QString& note)
{
    return {row.PathId(), row.TargetLatitude(), row.TargetLongitude(), row.TargetHeight(), row.TargetAzimuth(),
            row.TargetTilt(), row.MeasuredAzimuth(), row.MeasuredTilt(), row.MeasuredHeight(), row.HeightType(),
            row.MeasuredLatitude(), row.MeasuredLongitude(), row.PathLength(), row.AzimuthThreshold(),
            row.TiltThreshold(), row.PathLengthThreshold(), row.Date(), row.Time(), row.ImageName(),
            row.SerialNo(), row.GNSSFW(), note};
}

// The lines of the file, each with its ending; false when a line does not end in CR LF.
bool SplitLines(const QByteArray& bytes, QList<QByteArray>* lines)
{
    // Walks from one CR LF to the next. Input left over after the last CR LF returns false. For
    // example, "h\r\nx\r\n" gives two lines and true, while "h\r\nx" gives false. Empty input
    // gives true with no lines.
    int start = 0;
    while (start < bytes.size()) {
        const int end = bytes.indexOf("\r\n", start);
        if (end < 0)
            return false;
        const QByteArray line = bytes.mid(start, end - start);
        // A bare CR or LF inside a line fails the check, so a cell holding a line break would fail
        // it too.
        if (line.contains('\r') || line.contains('\n'))
            return false;
        lines->append(line);
        // Steps past the two terminator bytes.
        start = end + 2;
    }
    return true;
}

// An instrument of its own with the real formatter, work-order store and metadata
// writer, and an alignment database with site S1 and path P7.
struct Fixture
{
    Fixture()
    {
        // Every collaborator pointer is set before any Construct call, so each Construct finds its
        // collaborators on the application.
        jobs.application.preferencesModel = &preferences;
        jobs.application.alignerModel = &aligner;
        jobs.application.reportRowFormatter = &formatter;
        jobs.application.jobParserModel = &parser;
        jobs.application.metadataManager = &metadata;
        jobs.application.alignmentDatabaseManager = &stored;
        formatter.Construct(&jobs.application);
        parser.Construct(&jobs.application);
        metadata.Construct(&jobs.application);
        // The generator is constructed last, after the formatter, parser and metadata manager.
        generator.Construct(&jobs.application);
        // Saved out of report order, with a note holding what a note may hold.
        stored.SaveSite("S1", "b", "A", At(10, 0), "Bracket loose; retightened");
        stored.SaveSite("S1", "A", "b", At(10, 5), "", {350.0f, -1.5f, 0.26f});
        stored.SaveSite("S1", "a", "A", At(10, 10), QString::fromUtf8("Mast 3 \xE2\x80\x93 \xC3\xBC" "ber Dach"));
        // The first path measurement has a note and an 800 path length threshold; the second uses
        // the defaults, which leave that threshold cell empty.
        stored.SavePath("P7", At(11, 0), "far end hidden by fog", 800.0f);
        stored.SavePath("P7", At(11, 5));
        // The reports are loaded after all saves, so they hold every measurement; tests that save
        // more must reload them.
        site = Site("S1");
        path.reset(stored.database->GetPathAlignmentReportDataForSite(QStringLiteral("P7")));
    }

    QDir SiteFolder() { return jobs.paths->GetReportDirectory(site.get()); }
    QDir PathFolder() { return jobs.paths->GetReportDirectory(path.get()); }
    // The side file is the report's name with a leading dot and a .metadata suffix, in the same
    // folder.
    QString SitePath() { return SiteFolder().filePath(QStringLiteral("S1-A-Report.csv")); }
    QString SideFile() { return SiteFolder().filePath(QStringLiteral(".S1-A-Report.csv.metadata")); }

    // workOrderId is a by-value local, so whatever the generator writes into it never reaches the
    // caller.
    bool WriteSite(QString workOrderId = QString())
    {
        return generator.WriteSiteCsv(site.get(), SiteFolder(), workOrderId);
    }

    // Loads a fresh report for the named site and takes ownership of it. An unknown id such as
    // S404 still yields a report, with an empty list.
    std::unique_ptr<AntennaAlignmentPdfReportData> Site(const char* name)
    {
        QString id = QString::fromLatin1(name);
        return std::unique_ptr<AntennaAlignmentPdfReportData>(stored.database->GetAlignmentReportDataForSite(id));
    }

    JobsFixture jobs;
    PreferencesModel preferences;
    AlignerModel aligner;
    ReportRowFormatter formatter;
    JobParserModel parser;
    MetadataManager metadata;
    StoredMeasurements stored;
    CsvReportGenerator generator;
    std::unique_ptr<AntennaAlignmentPdfReportData> site;
    std::unique_ptr<PathAlignmentPdfReportData> path;
};
}

class TestCsvReportGenerator : public QObject
{
    Q_OBJECT

private slots:
    // The site report as the office's importer reads it: the header, then one line per
    // measurement in the report's order (sector, then antenna, regardless of case), each
    // the formatter's cells with the thresholds before the date, and the note last.
    void aSiteReport()
    {
        Fixture f;
        QString workOrderId;
        QVERIFY(f.generator.WriteSiteCsv(f.site.get(), f.SiteFolder(), workOrderId));
        // With no work orders stored the identifier stays empty; Held() of 0 means the write left
        // no storage hold behind.
        QCOMPARE(workOrderId, QString());
        QCOMPARE(f.jobs.paths->Held(), 0);

        const QByteArray bytes = JobsFixture::Read(f.SitePath());
        // The file must not start with a UTF-8 byte order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QList<QByteArray> lines;
        // On failure the raw bytes are shown as the message.
        QVERIFY2(SplitLines(bytes, &lines), bytes.constData());
        // The header plus the three seeded measurements.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(QString::fromUtf8(lines.at(0)), kSiteHeader.join(QLatin1Char(',')));

        const QList<QStringList> rows = ReadWithPython(f.SitePath());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), kSiteHeader);
        // Rows are compared in AlignmentData order, so the file must follow the report's own
        // measurement order.
        const QVector<IAntennaAlignmentReportData*>& measurements = *f.site->AlignmentData();
        for (int i = 0; i < measurements.size(); ++i) {
            QCOMPARE(rows.at(i + 1).size(), 21);
            QCOMPARE(rows.at(i + 1),
                     CsvFields(f.formatter.FormatSiteRow(measurements.at(i)), measurements.at(i)->Note()));
        }
        // Saved as b/A, A/b, a/A (sector/antenna). Sectors a and A tie regardless of case, so
        // antenna A sorts before b, giving the order a, A, b.
        QCOMPARE((QStringList{rows.at(1).at(0), rows.at(2).at(0), rows.at(3).at(0)}),
                 (QStringList{"a", "A", "b"}));
        // Columns 5 to 7 of the A row hold the measured azimuth, tilt and roll; the formatter
        // writes the saved 0.26 as 0.3.
        QCOMPARE(rows.at(2).mid(5, 3), (QStringList{"350", "-1.5", "0.3"}));
        // The non-ASCII note of the a row survives the UTF-8 round trip unchanged in column 20.
        QCOMPARE(rows.at(1).at(20), QString::fromUtf8("Mast 3 \xE2\x80\x93 \xC3\xBC" "ber Dach"));
        // Columns 15 and 16 hold the formatter's date and time, which differ from the UTC values
        // stored for this measurement.
        QCOMPARE(rows.at(1).mid(15, 2), (QStringList{"Mar 04 2019", "10:10:00 PM"}));

        // The metadata side file describes the file.
        QVERIFY(QFileInfo::exists(f.SideFile()));
        bool found = false;
        // GetMetadata sets found and returns a non-empty object for a report just written.
        QVERIFY(!f.metadata.GetMetadata(f.SitePath(), &found).isEmpty());
        QVERIFY(found);
    }

    void aPathReport()
    {
        Fixture f;
        // Picks the distance unit whose metadata name starts with Meters; the test fails if none
        // does.
        QVERIFY(Select(f.preferences.GetDistanceUnitsSetting(), QStringLiteral("Meters")));
        QString workOrderId;
        QVERIFY(f.generator.WritePathCsv(f.path.get(), f.PathFolder(), workOrderId));
        const QString file = f.PathFolder().filePath(QStringLiteral("P7-M-Report.csv"));
        QList<QByteArray> lines;
        QVERIFY(SplitLines(JobsFixture::Read(file), &lines));
        QCOMPARE(lines.size(), 3);
        const QList<QStringList> rows = ReadWithPython(file);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), kPathHeader);
        const QVector<IPathAlignmentReportData*>& measurements = *f.path->PathData();
        for (int i = 0; i < measurements.size(); ++i)
            QCOMPARE(rows.at(i + 1), CsvFields(f.formatter.FormatPathRow(measurements.at(i)), measurements.at(i)->Note()));
        // Column 15 is the path length threshold, written as 800 for the first measurement.
        QCOMPARE(rows.at(1).at(15), QStringLiteral("800"));
        QCOMPARE(rows.at(2).at(15), QString());  // saved with the threshold off
        QCOMPARE(rows.at(1).at(21), QStringLiteral("far end hidden by fog"));
        QVERIFY(QFileInfo::exists(f.PathFolder().filePath(QStringLiteral(".P7-M-Report.csv.metadata"))));
    }

    void aReportWithoutMeasurements()
    {
        Fixture f;
        std::unique_ptr<AntennaAlignmentPdfReportData> empty = f.Site("S404");
        // An unknown site still gives a report whose list exists and is empty, and the generator
        // must accept it.
        QVERIFY(empty && empty->AlignmentData() && empty->AlignmentData()->isEmpty());
        const QDir folder = f.jobs.paths->GetReportDirectory(empty.get());
        QString workOrderId;
        QVERIFY(f.generator.WriteSiteCsv(empty.get(), folder, workOrderId));
        // An empty report is exactly the header followed by one CR LF.
        QCOMPARE(QString::fromUtf8(JobsFixture::Read(folder.filePath(QStringLiteral("S404-A-Report.csv")))),
                 kSiteHeader.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral(".S404-A-Report.csv.metadata"))));
    }

    // A report saved outside a job goes to the work order whose first test names its
    // site; a job's own work order is used as it is.
    void theWorkOrder()
    {
        Fixture f;
        // Only WO-17 has a first test naming S1, so the generator must pick it and report it both
        // in workOrderId and in the side file.
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder("WO-5", QJsonArray{SiteTest("S2", "1", "A")}),
                                          WorkOrder("WO-17", QJsonArray{SiteTest("S1", "2", "A")}),
                                          WorkOrder("WO-99", QJsonArray{SiteTest("S9", "1", "A")})}));
        QString workOrderId;
        QVERIFY(f.generator.WriteSiteCsv(f.site.get(), f.SiteFolder(), workOrderId));
        QCOMPARE(workOrderId, QStringLiteral("WO-17"));
        bool found = false;
        QCOMPARE(f.metadata.GetMetadata(f.SitePath(), &found).value("workOrderId").toString(), QStringLiteral("WO-17"));

        // An identifier passed in is kept, even though WO-17 names the site.
        workOrderId = QStringLiteral("WO-99");
        QVERIFY(f.generator.WriteSiteCsv(f.site.get(), f.SiteFolder(), workOrderId));
        QCOMPARE(workOrderId, QStringLiteral("WO-99"));
        QCOMPARE(f.metadata.GetMetadata(f.SitePath(), &found).value("workOrderId").toString(), QStringLiteral("WO-99"));

        // A path named by no work order keeps the empty identifier.
        workOrderId.clear();
        QVERIFY(f.generator.WritePathCsv(f.path.get(), f.PathFolder(), workOrderId));
        QCOMPARE(workOrderId, QString());
    }

    // A report that cannot be built or written whole leaves the previous report, its
    // metadata and the storage lock as they were, and says so.
    void aFailedWriteKeepsThePreviousReport_data()
    {
        // Each row picks one way the new report cannot be written whole: a file size limit, a null
        // entry, a null list, or no report at all.
        QTest::addColumn<QString>("failure");
        QTest::newRow("file too large for the partition") << "full";
        QTest::newRow("missing measurement") << "missing measurement";
        QTest::newRow("missing measurement list") << "missing list";
        QTest::newRow("no report data") << "no data";
    }

    void aFailedWriteKeepsThePreviousReport()
    {
        QFETCH(QString, failure);
        Fixture f;
        QVERIFY(f.WriteSite());
        const QByteArray previous = JobsFixture::Read(f.SitePath());
        const QByteArray previousSide = JobsFixture::Read(f.SideFile());
        QVERIFY(!previous.isEmpty() && !previousSide.isEmpty());
        // One more measurement makes the new report longer than the old one.
        f.stored.SaveSite("S1", "c", "C", At(12, 0));
        f.site = f.Site("S1");
        // The hold count before the failed write, compared again afterwards.
        const int heldBefore = f.jobs.paths->Held();

        QString workOrderId;
        bool written = true;
        if (failure == QLatin1String("full")) {
            // The limit is the old report's size plus 16 bytes: enough for the old file but not
            // for the new one with its extra row. The limit object lives only in this branch.
            FileSizeLimit limit(static_cast<rlim_t>(previous.size() + 16));
            written = f.WriteSite();
        } else if (failure == QLatin1String("missing measurement")) {
            // A null entry among the measurements must fail the whole report rather than produce a
            // partial file.
            f.site->AlignmentData()->append(nullptr);
            written = f.WriteSite();
        } else if (failure == QLatin1String("missing list")) {
            QString fileName = QStringLiteral("S1-A-Report");
            AntennaAlignmentPdfReportData noList(QStringLiteral("S1"), fileName, nullptr);
            written = f.generator.WriteSiteCsv(&noList, f.SiteFolder(), workOrderId);
            // The null list is logged once, tagged with the generator's source file name. The path
            // call below adds no further error, so the count stays at 1.
            QCOMPARE(f.jobs.LoggedMessages(), QStringList{"Null data passed to site report csv generator"});
            QCOMPARE(f.jobs.log.errors.at(0).sourceFile, QStringLiteral("csvreportgenerator"));
            QString pathName = QStringLiteral("P7-M-Report");
            PathAlignmentPdfReportData noPathList(QStringLiteral("P7"), pathName, nullptr);
            QVERIFY(!f.generator.WritePathCsv(&noPathList, f.PathFolder(), workOrderId));
            QCOMPARE(f.jobs.log.errors.size(), 1);
        } else {
            // Because of ||, the path call runs only if the site call returned false, and both
            // must fail.
            written = f.generator.WriteSiteCsv(nullptr, f.SiteFolder(), workOrderId)
                      || f.generator.WritePathCsv(nullptr, f.PathFolder(), workOrderId);
        }

        QVERIFY(!written);
        // The report and side file must be byte-identical to before, with no temporary file left
        // beside the report.
        QCOMPARE(JobsFixture::Read(f.SitePath()), previous);
        QCOMPARE(JobsFixture::Read(f.SideFile()), previousSide);
        QVERIFY(!QFileInfo::exists(AtomicFile::TemporaryPathFor(f.SitePath())));
        QCOMPARE(f.jobs.paths->Held(), heldBefore);
        QCOMPARE(workOrderId, QString());

        // Once the cause is gone the next write goes through.
        f.site = f.Site("S1");
        QVERIFY(f.WriteSite());
        QCOMPARE(ReadWithPython(f.SitePath()).size(), 5);
    }

    // A report whose side file cannot be written (the card fails where the side file's new
    // contents go) would reach the office without its work order: the write fails, the
    // report replaced, its old side file gone; with room again it goes through.
    void aSideFileThatCannotBeWrittenFailsTheWrite()
    {
        Fixture f;
        QVERIFY(f.WriteSite());
        f.stored.SaveSite("S1", "c", "C", At(12, 0));
        f.site = f.Site("S1");
        // Writes into the side file's temporary name fail. The failure is cleared before any
        // check, so a failed check cannot leave it armed for later tests.
        StorageCalls::FailWritesInto(QFileInfo(AtomicFile::TemporaryPathFor(f.SideFile())).fileName());
        const bool written = f.WriteSite();
        StorageCalls::FailWritesInto(QString());
        QVERIFY(!written);
        // The report itself was replaced (5 rows) and the old side file is gone, so no stale
        // metadata describes the new report.
        QCOMPARE(ReadWithPython(f.SitePath()).size(), 5);
        QVERIFY(!QFileInfo::exists(f.SideFile()));
        QVERIFY(f.WriteSite());
        // Once writes succeed again, the side file's fileSize equals the report's size in bytes.
        QCOMPARE(QJsonDocument::fromJson(JobsFixture::Read(f.SideFile())).object().value("fileSize").toDouble(),
                 double(QFileInfo(f.SitePath()).size()));
    }

    // A file that stands where the report folder should be (a USB host's) goes aside
    // whole, under a hidden name beside it, and the report is written in the folder made
    // in its place. Where that file cannot be moved, nothing is written through it.
    void aFolderThatIsAFile()
    {
        Fixture f;
        const QString folder = f.jobs.ReportFolder(QStringLiteral("S1-A-Report"));
        // The hidden name under which the blocking file is set aside.
        const QString aside = f.jobs.ReportFolder(QStringLiteral(".S1-A-Report.moved"));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(JobsFixture::Put(folder, "not a folder"));
        QString workOrderId;
        {
            // While this scoped object makes removals at the folder's name fail, the write is
            // refused and the blocking file stays where it is.
            StorageCalls::FailingRemovals stuck(QStringLiteral("/S1-A-Report"));
            QVERIFY(!f.generator.WriteSiteCsv(f.site.get(), QDir(folder), workOrderId));
        }
        QCOMPARE(JobsFixture::Read(folder), QByteArray("not a folder"));
        QVERIFY(!QFileInfo::exists(aside));
        // Without the failure the file moves aside whole, a folder replaces it, and the report
        // lands there with no hold left.
        QVERIFY(f.generator.WriteSiteCsv(f.site.get(), QDir(folder), workOrderId));
        QCOMPARE(JobsFixture::Read(aside), QByteArray("not a folder"));
        QVERIFY(ReadWithPython(f.SitePath()).size() > 1);
        QCOMPARE(f.jobs.paths->Held(), 0);
    }

    void deletingAReport()
    {
        Fixture f;
        // A null report returns false; deleting a report that does not exist yet returns true.
        QVERIFY(!f.generator.DeleteCsvReport(nullptr, f.SiteFolder()));
        QVERIFY(f.generator.DeleteCsvReport(f.site.get(), f.SiteFolder()));  // nothing to remove
        QVERIFY(f.WriteSite());
        QVERIFY(f.generator.DeleteCsvReport(f.site.get(), f.SiteFolder()));
        QVERIFY(!QFileInfo::exists(f.SitePath()));
        // Deleting removes only the report; its side file stays.
        QVERIFY(QFileInfo::exists(f.SideFile()));
    }

private:
    // Picks the first available value whose ASCII metadata name starts with name and makes it
    // current; returns false and changes nothing if no value matches.
    static bool Select(IEnumeratedSetting* setting, const QString& name)
    {
        for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
            if (setting->GetAvailableValue(i)->AsciiMetadataName().startsWith(name)) {
                setting->SetCurrentValue(setting->GetAvailableValue(i));
                return true;
            }
        }
        return false;
    }
};

TARVELL_TEST_MAIN(TestCsvReportGenerator)
#include "tst_csvreportgenerator.moc"
