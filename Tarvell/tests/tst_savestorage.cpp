// The save and the measurement deletion against the card they write to, seen at the
// system calls (StorageCalls): the order in which each file reaches the disk, and a card
// that fills up at any byte of any file they write.
//   - Durable order: each file's data is synced before it is renamed over its report, the
//     folder after; the markers of an earlier fetch are gone, on the disk, before the
//     first report is renamed; the journal entry is on the disk before the database is
//     written. (A process killed at each step, tst_interruptedsave, shows the order of the
//     steps; what a power cut adds, the page cache lost, rests on these calls.)
//   - A full card: each save and deletion is tried with the writes failing after N bytes,
//     N stepped through the sizes of the files it writes. It is either refused with
//     nothing stored and no file changed, or the measurement is stored (or deleted) and
//     every report and side file on the card is whole; once there is room again, the next
//     start and save deliver every measurement the test saved to its reports.
// The oracle is what the test itself saved and deleted, not the database it checks.

#include "InstrumentCopy.h"
#include "JobsFixture.h"
#include "MeasurementOracle.h"
#include "ReportFixture.h"
#include "StorageCalls.h"

#include "AtomicFile.h"
#include "CdmTimestamp.h"
#include "IReportRowFormatter.h"
#include "PathReportRow.h"
#include "SaveJournal.h"
#include "SiteReportRow.h"
#include "TarvellTest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <zlib.h>

#include <memory>

namespace
{
using HostFiles::Put;
using HostFiles::Read;

const QString Backed = QStringLiteral("/opt/tarvell/backed");
const QString ReportsPath = QStringLiteral("/opt/tarvell/backed/reports");
const QString DatabasePath = QStringLiteral("/opt/tarvell/database");
// Where the office keeps the bytes of every report it fetched and marked before a case.
const QString FetchedPath = QStringLiteral("/office-fetched");
const QString WorkOrder = QStringLiteral("WO-7");

using MeasurementOracle::At;
using MeasurementOracle::KeysOf;
using MeasurementOracle::Measured;
using MeasurementOracle::PdfText;

// The instrument before each case: the measurements Prepared names, every report fetched
// and marked by the office.
using MeasurementOracle::Prepared;

// What each case does on the prepared instrument.
struct Operation
{
    const char* name;
    bool deletion;
    Measured measurement;
};

const QVector<Operation> Operations = {{"a new site's save", false, {"N-1", false, "A", "1", 10, ""}},
                                       {"a site's save", false, {"S-1", false, "A", "1", 10, ""}},
                                       {"a job task's save", false, {"S-1", false, "B", "1", 10, "WO-7"}},
                                       {"a path's save", false, {"P-1", true, "", "", 10, ""}},
                                       {"a deletion", true, {"S-1", false, "A", "1", 1, ""}},
                                       {"a path measurement's deletion", true, {"P-1", true, "", "", 4, ""}}};

// The save once there is room again: a site of its own, so that it covers nothing of the
// case's.
const Measured NextSave = {"X-1", false, "A", "1", 20, ""};

// Saves the measurement as the technician would; whether the save said so.
bool Save(ReportFixture& f, const Measured& m, QString* error = nullptr)
{
    SiteInformation site(m.identifier, m.sector, m.antenna, 90.0f, 2.0f, 0.0f);
    PathInformation path(m.identifier, 45.01, 7.0, 120.0);
    f.aligner.mode = m.path ? AlignmentInformationType::Path : AlignmentInformationType::Site;
    f.aligner.site = &site;
    f.aligner.path = &path;
    f.aligner.SetJobMode(false);
    if (!m.workOrder.isEmpty() && !f.SelectFirstWorkOrder())
        return false;
    f.gps.geolocation.UpdateDateAndTime(At(m.minute));
    f.orientation.orientation.UpdateOrientation(float(90 + m.minute % 7) + 0.25f, 2.0f, 0.5f);
    const bool saved = f.Save(error);
    f.aligner.SetJobMode(false);
    f.aligner.site = &f.site;
    f.aligner.path = &f.path;
    return saved;
}

// Deletes the measurement through the report browser; false when the browser cannot show it.
bool Delete(ReportFixture& f, const Measured& m)
{
    QString name = m.identifier;
    if (!f.browser.LoadReport(m.path ? ReportMode::Path : ReportMode::Site, name))
        return false;
    for (;;) {
        IAlignmentReportData* shown = m.path ? static_cast<IAlignmentReportData*>(f.browser.CurrentPathMeasurement())
                                             : f.browser.CurrentSiteMeasurement();
        IAntennaAlignmentReportData* antenna = m.path ? nullptr : f.browser.CurrentSiteMeasurement();
        const bool same = shown && shown->Time() == At(m.minute) &&
            (m.path ||
             (antenna->SiteInformation()->SectorIdentifier() == m.sector &&
              antenna->SiteInformation()->AntennaPosition() == m.antenna));
        if (same)
            break;
        if (!f.browser.NextMeasurement())
            return false;
    }
    f.manager.DeleteMeasurement();
    return true;
}

QStringList StoredKeys(ReportFixture& f)
{
    return MeasurementOracle::StoredKeys(f.stored->database.get());
}

// --- whole files ---

// A PDF report ends in its trailer: D2 E6 C9 E4, the big-endian CRC-32 of all bytes
// before it, and "*".
bool WholePdf(const QByteArray& bytes)
{
    if (bytes.size() < 9 || !bytes.startsWith("%PDF-"))
        return false;
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size() - 9));
    const QByteArray trailer = QByteArray::fromHex("D2E6C9E4") + QByteArray(1, char(crc >> 24)) +
        QByteArray(1, char(crc >> 16)) + QByteArray(1, char(crc >> 8)) + QByteArray(1, char(crc)) + '*';
    return bytes.endsWith(trailer);
}

// A result file parses and its checksum is the MD5 of the text between its outer braces
// without the checksum member.
bool WholeResultFile(const QByteArray& bytes)
{
    const QJsonObject document = QJsonDocument::fromJson(bytes).object();
    const QString checkSum = document.value(QLatin1String("checkSum")).toString();
    if (checkSum.isEmpty())
        return false;
    QByteArray plain = bytes;
    plain.replace(",\n    \"checkSum\": \"" + checkSum.toLatin1() + '"', QByteArray());
    const int close = plain.lastIndexOf('}');
    return close > 1 &&
        QCryptographicHash::hash(plain.mid(1, close - 1), QCryptographicHash::Md5).toHex() == checkSum.toLatin1();
}

bool WholeCsv(const QByteArray& bytes)
{
    return bytes.endsWith("\r\n") && (bytes.startsWith("Sector,") || bytes.startsWith("Path ID,"));
}

QString SideFileOf(const QFileInfo& report)
{
    return report.absolutePath() + QStringLiteral("/.") + report.fileName() + QStringLiteral(".metadata");
}

// Every report and side file on the card is whole; a side file describes the report
// beside it. With `sideFilesDue` every report has one.
void CheckWholeFiles(bool sideFilesDue, QStringList* problems)
{
    QDirIterator files(DevicePath::Map(ReportsPath),
                       {QStringLiteral("*.pdf"), QStringLiteral("*.csv"), QStringLiteral("*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QByteArray bytes = Read(file.absoluteFilePath());
        const QString suffix = file.suffix();
        if ((suffix == QLatin1String("pdf") && !WholePdf(bytes)) ||
            (suffix == QLatin1String("csv") && !WholeCsv(bytes)) ||
            (suffix == QLatin1String("json") && !WholeResultFile(bytes)))
            *problems << file.fileName() + QStringLiteral(" is not whole");
        const QString side = SideFileOf(file);
        if (!QFileInfo::exists(side)) {
            if (sideFilesDue)
                *problems << file.fileName() + QStringLiteral(": no side file");
            continue;
        }
        const QJsonObject metadata = QJsonDocument::fromJson(Read(side)).object();
        if (metadata.isEmpty() || metadata.value(QLatin1String("fileSize")).toDouble() != double(file.size())) {
            *problems << file.fileName() + QStringLiteral(": its side file is not whole or tells another size");
            continue;
        }
        if (suffix == QLatin1String("json")) {
            const QJsonObject results = CdmResultsOf(bytes);
            if (metadata.value(QLatin1String("result")).toString() !=
                    results.value(QLatin1String("status")).toString() ||
                metadata.value(QLatin1String("info")).toObject().value(QLatin1String("testTime")).toString() !=
                    results.value(QLatin1String("testTime")).toString())
                *problems << file.fileName() + QStringLiteral(": its side file tells another result");
        }
    }
    // A side file beside no report is left by nothing but a failed write: it would tell of
    // a report that is not there.
    QDirIterator sides(DevicePath::Map(ReportsPath), {QStringLiteral(".*.metadata")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (sides.hasNext()) {
        const QFileInfo side(sides.next());
        const QJsonObject metadata = QJsonDocument::fromJson(Read(side.absoluteFilePath())).object();
        if (metadata.isEmpty())
            *problems << side.fileName() + QStringLiteral(" is not whole");
    }
}

// Every report marked as fetched holds the bytes the office fetched.
void CheckMarkers(QStringList* problems)
{
    const QDir reports(DevicePath::Map(ReportsPath));
    QDirIterator markers(reports.absolutePath(), {QStringLiteral(".*.sync")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (markers.hasNext()) {
        const QFileInfo marker(markers.next());
        const QString name = marker.fileName().mid(1).chopped(int(qstrlen(".sync")));
        const QString report = marker.absolutePath() + QLatin1Char('/') + name;
        if (!QFileInfo::exists(report))
            continue;
        if (Read(report) != Read(DevicePath::Map(FetchedPath) + QLatin1Char('/') + reports.relativeFilePath(report)))
            *problems << name +
                    QStringLiteral(" is marked as fetched, and the card holds other bytes than the office fetched");
    }
}

// Everything delivered: the database holds exactly the measurements expected; each is a
// row of its site's or path's PDF and CSV; the result file of each antenna (or path) and
// work order holds its newest one; every report has a side file that describes it; no
// journal entry waits; no report is marked as fetched with other bytes than the office's.
QStringList Delivered(ReportFixture& f, const QVector<Measured>& expected)
{
    QStringList problems;
    const QDir reports(DevicePath::Map(ReportsPath));
    for (const QString& name : {QStringLiteral(".save-journal"), QStringLiteral(".save-journal-set-aside")})
        if (QFileInfo::exists(reports.filePath(name)))
            problems << name + QStringLiteral(" still holds an entry");
    if (StoredKeys(f) != KeysOf(expected))
        problems << QStringLiteral("the database holds %1, the test saved %2")
                        .arg(StoredKeys(f).join(QStringLiteral(", ")), KeysOf(expected).join(QStringLiteral(", ")));

    QMap<QString, QVector<Measured>> byFolder;
    for (const Measured& m : expected)
        byFolder[m.Folder()].append(m);
    IAlignmentDatabase* database = f.stored->database.get();
    for (auto folder = byFolder.cbegin(); folder != byFolder.cend(); ++folder) {
        const Measured& first = folder.value().first();
        const QDir dir(reports.filePath(folder.key()));
        const QString pdf = dir.filePath(folder.key() + QStringLiteral(".pdf"));
        const QString csv = dir.filePath(folder.key() + QStringLiteral(".csv"));
        const QString pages = PdfText(pdf);
        const QString lines = QString::fromUtf8(Read(csv));
        if (lines.count(QStringLiteral("\r\n")) != folder.value().size() + 1)
            problems << QStringLiteral("%1 has %2 lines for %3 measurements")
                            .arg(csv)
                            .arg(lines.count(QStringLiteral("\r\n")))
                            .arg(folder.value().size());
        // The rows as the reports show them, of the measurements the database holds (the
        // same as the test saved, checked above).
        QStringList rows;
        QString name = first.identifier;
        if (first.path) {
            std::unique_ptr<PathAlignmentPdfReportData> report(database->GetPathAlignmentReportDataForSite(name));
            for (IPathAlignmentReportData* m : report ? *report->PathData() : QVector<IPathAlignmentReportData*>()) {
                const PathReportRow row = f.formatter.FormatPathRow(m);
                rows << row.Date() + QLatin1Char('|') + row.Time();
            }
        } else {
            std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(name));
            for (IAntennaAlignmentReportData* m :
                 report ? *report->AlignmentData() : QVector<IAntennaAlignmentReportData*>()) {
                const SiteReportRow row = f.formatter.FormatSiteRow(m);
                rows << row.Date() + QLatin1Char('|') + row.Time();
            }
        }
        for (const QString& row : rows) {
            const QStringList cells = row.split(QLatin1Char('|'));
            if (!pages.contains(cells.at(0)) || !pages.contains(cells.at(1)))
                problems << QStringLiteral("%1 has no row of %2").arg(pdf, row);
            if (!lines.contains(QLatin1Char(',') + cells.join(QLatin1Char(',')) + QLatin1Char(',')))
                problems << QStringLiteral("%1 has no row of %2").arg(csv, row);
        }
    }
    const QMap<QString, QString> newest = MeasurementOracle::NewestResults(expected);
    for (auto result = newest.cbegin(); result != newest.cend(); ++result) {
        const QString path = reports.filePath(result.key());
        if (!QFileInfo::exists(path)) {
            problems << result.key() + QStringLiteral(": no result file");
            continue;
        }
        const QString testTime = CdmResultsOf(Read(path)).value(QLatin1String("testTime")).toString();
        if (testTime != result.value())
            problems << QStringLiteral("%1 holds the measurement of %2, not the newest").arg(result.key(), testTime);
    }
    CheckWholeFiles(true, &problems);
    CheckMarkers(&problems);
    return problems;
}

// Every file under the reports folder with its bytes.
QMap<QString, QByteArray> Snapshot()
{
    QMap<QString, QByteArray> files;
    const QDir reports(DevicePath::Map(ReportsPath));
    QDirIterator it(reports.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(reports.relativeFilePath(path), Read(path));
    }
    return files;
}

// The free bytes with which the card fills up at each file the operation writes: at its
// first byte and at its last. Each write takes its bytes, each removal or replacement gives
// the old file's back; only a room below the highest use the operation reaches fills the
// card at all.
QVector<qint64> RoomsThatFillTheCard(const QVector<StorageCalls::Call>& calls, int* files)
{
    QVector<qint64> rooms;
    qint64 used = 0;
    qint64 peak = 0;
    *files = 0;
    for (const StorageCalls::Call& call : calls) {
        if (call.kind != StorageCalls::Call::Kind::Write) {
            used -= call.bytes;
            continue;
        }
        if (call.bytes <= 0)
            continue;
        ++*files;
        rooms << used << used + call.bytes - 1;
        used += call.bytes;
        peak = qMax(peak, used);
    }
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(), [peak](qint64 room) { return room < 0 || room >= peak; }),
                rooms.end());
    return rooms;
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

bool IsReport(const QString& path)
{
    return path.endsWith(QLatin1String(".pdf")) || path.endsWith(QLatin1String(".csv")) ||
        path.endsWith(QLatin1String(".json"));
}

// What the order of the calls says against the durable order; empty when it holds.
QStringList OrderProblems(const QVector<StorageCalls::Call>& calls, const QString& reports, const QString& database)
{
    using Kind = StorageCalls::Call::Kind;
    QStringList problems;
    auto under = [](const QString& path, const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); };
    for (int i = 0; i < calls.size(); ++i) {
        const StorageCalls::Call& rename = calls.at(i);
        if (rename.kind != Kind::Rename || !under(rename.target, reports))
            continue;
        const QString name = QFileInfo(rename.target).fileName();
        int lastWrite = -1;
        for (int j = 0; j < i; ++j)
            if (calls.at(j).kind == Kind::Write && calls.at(j).path == rename.path)
                lastWrite = j;
        bool synced = false;
        for (int j = lastWrite + 1; j < i; ++j)
            synced = synced || (calls.at(j).kind == Kind::Sync && calls.at(j).path == rename.path);
        if (!synced)
            problems << name + QStringLiteral(": renamed before its data was synced");
        bool folderSynced = false;
        for (int j = i + 1; j < calls.size() && !folderSynced; ++j) {
            if (calls.at(j).kind == Kind::Sync && calls.at(j).path == FolderOf(rename.target))
                folderSynced = true;
            else if (calls.at(j).kind == Kind::Rename)
                break;
        }
        if (!folderSynced)
            problems << name + QStringLiteral(": its folder was not synced after the rename");
    }
    // A marker removed is on the disk before a report of its folder is renamed.
    for (int i = 0; i < calls.size(); ++i) {
        const StorageCalls::Call& removal = calls.at(i);
        if (removal.kind != Kind::Remove || !removal.path.endsWith(QLatin1String(".sync")))
            continue;
        bool folderSynced = false;
        for (int j = i + 1; j < calls.size(); ++j) {
            const StorageCalls::Call& call = calls.at(j);
            if (call.kind == Kind::Sync && call.path == FolderOf(removal.path))
                folderSynced = true;
            if (call.kind == Kind::Rename && IsReport(call.target) && FolderOf(call.target) == FolderOf(removal.path)) {
                if (!folderSynced)
                    problems << QFileInfo(call.target).fileName() +
                            QStringLiteral(" was renamed before the removal of ") + QFileInfo(removal.path).fileName() +
                            QStringLiteral(" was synced");
                break;
            }
        }
    }
    // The journal entry is on the disk before the database changes.
    int firstDatabaseWrite = -1;
    for (int i = 0; i < calls.size() && firstDatabaseWrite < 0; ++i)
        if (calls.at(i).kind == Kind::Write && under(calls.at(i).path, database))
            firstDatabaseWrite = i;
    if (firstDatabaseWrite >= 0) {
        int journal = -1;
        for (int i = 0; i < firstDatabaseWrite; ++i)
            if (calls.at(i).kind == Kind::Rename && calls.at(i).target == reports + QStringLiteral("/.save-journal"))
                journal = i;
        bool synced = false;
        for (int i = journal + 1; journal >= 0 && i < firstDatabaseWrite; ++i)
            synced = synced || (calls.at(i).kind == Kind::Sync && calls.at(i).path == reports);
        if (journal < 0 || !synced)
            problems << QStringLiteral("the database was written before the journal entry was on the disk");
    }
    return problems;
}

QStringList Messages(const FakeLogManager& log)
{
    QStringList messages;
    for (const FakeLogManager::ErrorEntry& entry : log.errors)
        messages << entry.message;
    return messages;
}

// A copy of the prepared instrument as the instrument root while it lives.
class Copy
{
public:
    explicit Copy(const QString& base) { valid = m_root.IsValid() && CopyTheInstrument(base, m_root.Path()); }
    bool valid = false;

private:
    TestRoot m_root;
};
}

class TestSaveStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<TestRoot>();
        QVERIFY(m_base->IsValid());
        ReportFixture f(false);
        // Without screenshots, so that the reports are quick to rebuild; the cases' saves
        // take theirs.
        f.views.noScreenshot = true;
        const QJsonArray jobs = {JobJson::WorkOrder(WorkOrder, QJsonArray{JobJson::SiteTest("S-1", "B", "1")})};
        QVERIFY(Put(f.paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")),
                    QJsonDocument(QJsonObject{{QStringLiteral("cdm"), jobs}}).toJson()));
        for (const Measured& m : Prepared)
            QVERIFY(Save(f, m));
        // The office fetched and marked every report.
        const QDir reports(DevicePath::Map(ReportsPath));
        for (const QJsonValue& document : f.sync.PendingFiles()) {
            const QString path = document.toObject().value(QLatin1String("fileUri")).toString();
            QVERIFY(f.sync.MarkFileSynced(path));
            QVERIFY(Put(DevicePath::Map(FetchedPath) + QLatin1Char('/') + reports.relativeFilePath(path), Read(path)));
        }
        QVERIFY(f.sync.PendingFiles().isEmpty());
        m_basePath = QFileInfo(m_base->Path()).canonicalFilePath();
    }

    void cleanupTestCase()
    {
        StorageCalls::LimitWrites(QString(), -1);
        StorageCalls::StopRecording();
        m_base.reset();
    }

    // Each file's data synced before its rename, the folder synced after; the markers'
    // removal synced before the first report's rename; the journal entry on the disk
    // before the database is written.
    void theDurableOrder_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("markersRemoved");
        for (int i = 0; i < Operations.size(); ++i)
            QTest::newRow(Operations.at(i).name) << i << (i != 0);
        QTest::newRow("a job's result file") << -1 << true;
    }

    void theDurableOrder()
    {
        QFETCH(int, operation);
        QFETCH(bool, markersRemoved);
        Copy copy(m_basePath);
        QVERIFY(copy.valid);
        ReportFixture f(false);
        if (operation < 0) {
            // The job's result file, fetched and marked before, collected again.
            f.jobs.ReloadJobs();
            QVERIFY(!f.jobs.Jobs()->isEmpty());
            const QString name =
                f.SiteFolder(QStringLiteral("S-1")).filePath(QStringLiteral("S-1-all-WO-7-A-Report.json"));
            QVERIFY(f.manager.WriteJobCdm(f.jobs.Jobs()->first()));
            QVERIFY(f.sync.MarkFileSynced(name));
        }
        StorageCalls::Record(DevicePath::Map(QStringLiteral("/opt/tarvell")));
        if (operation < 0) {
            QVERIFY(f.manager.WriteJobCdm(f.jobs.Jobs()->first()));
        } else {
            const Operation& o = Operations.at(operation);
            QVERIFY(o.deletion ? Delete(f, o.measurement) : Save(f, o.measurement));
        }
        const QVector<StorageCalls::Call> calls = StorageCalls::Recorded();
        StorageCalls::StopRecording();

        const QString reports = QFileInfo(DevicePath::Map(ReportsPath)).canonicalFilePath();
        const QStringList problems =
            OrderProblems(calls, reports, QFileInfo(DevicePath::Map(DatabasePath)).canonicalFilePath());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // What the checks stand on was seen.
        int renamed = 0;
        int markers = 0;
        for (const StorageCalls::Call& call : calls) {
            renamed += call.kind == StorageCalls::Call::Kind::Rename && IsReport(call.target);
            markers += call.kind == StorageCalls::Call::Kind::Remove && call.path.endsWith(QLatin1String(".sync"));
        }
        QVERIFY(renamed >= (operation < 0 ? 1 : 3));
        QCOMPARE(markers > 0, markersRemoved);
    }

    // A card that fills up at any byte of the files a save or a deletion writes: refused
    // with nothing stored and no file changed, or stored with every report and side file
    // whole; with room again the next start and save deliver everything.
    void aFullCard_data()
    {
        QTest::addColumn<int>("operation");
        for (int i = 0; i < Operations.size(); ++i)
            QTest::newRow(Operations.at(i).name) << i;
    }

    void aFullCard()
    {
        QFETCH(int, operation);
        const Operation& o = Operations.at(operation);
        QVector<Measured> expected = Prepared;
        if (o.deletion) {
            expected = MeasurementOracle::Without(expected, o.measurement);
        } else {
            expected.append(o.measurement);
        }

        // The files the operation writes, with room for all of them.
        QVector<qint64> rooms;
        int files = 0;
        {
            Copy copy(m_basePath);
            QVERIFY(copy.valid);
            ReportFixture f(false);
            StorageCalls::Record(DevicePath::Map(Backed));
            QVERIFY(o.deletion ? Delete(f, o.measurement) : Save(f, o.measurement));
            rooms = RoomsThatFillTheCard(StorageCalls::Recorded(), &files);
            StorageCalls::StopRecording();
            const QStringList problems = Delivered(f, expected);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        }
        QVERIFY(files >= 5);

        QStringList failures;
        int refused = 0;
        int stored = 0;
        for (const qint64 room : rooms) {
            Copy copy(m_basePath);
            QVERIFY(copy.valid);
            const QString backed = DevicePath::Map(Backed);
            QStringList problems;
            QString error = QStringLiteral("stale");
            bool answered = false;
            bool tookPlace = false;
            {
                ReportFixture f(false);
                const QMap<QString, QByteArray> previous = Snapshot();
                const QStringList storedBefore = StoredKeys(f);
                StorageCalls::LimitWrites(backed, room);
                answered = o.deletion ? Delete(f, o.measurement) : Save(f, o.measurement, &error);
                const bool full = StorageCalls::RefusedWrites() > 0;
                StorageCalls::LimitWrites(backed, -1);
                if (!full)
                    problems << QStringLiteral("the card never filled up");
                if (!o.deletion && (answered || !error.isEmpty()))
                    problems << QStringLiteral("the save answered %1 \"%2\"").arg(answered).arg(error);
                const bool journalled = SaveJournal(f.Reports().absolutePath()).HasEntries();
                if (StoredKeys(f) == storedBefore) {
                    // Refused: nothing stored, nothing changed.
                    ++refused;
                    if (journalled)
                        problems << QStringLiteral("refused, and the journal holds an entry");
                    if (Snapshot() != previous)
                        problems << QStringLiteral("refused, and report files changed");
                } else {
                    ++stored;
                    tookPlace = true;
                    if (StoredKeys(f) != KeysOf(expected))
                        problems
                            << QStringLiteral("the database holds %1").arg(StoredKeys(f).join(QStringLiteral(", ")));
                    if (!journalled)
                        problems << QStringLiteral("stored without every report, and the journal holds no entry");
                    CheckWholeFiles(false, &problems);
                    CheckMarkers(&problems);
                }
            }
            // Room again: the next start, then a save of another site.
            {
                ReportFixture f(false);
                f.manager.RemoveOrphanedReports();
                f.manager.RecoverInterruptedSaves();
                // Without a screenshot: its bytes take no part in what is checked.
                f.views.noScreenshot = true;
                if (!Save(f, NextSave))
                    problems << QStringLiteral("the next save failed");
                QVector<Measured> all = tookPlace ? expected : Prepared;
                all.append(NextSave);
                problems << Delivered(f, all);
            }
            if (!problems.isEmpty())
                failures << QStringLiteral("with %1 bytes of room: ").arg(room) + problems.join(QStringLiteral("; "));
        }
        qInfo("%s: %d cases, %d refused, %d stored", o.name, int(rooms.size()), refused, stored);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // The sweep reached both outcomes: the journal's own bytes and the reports'.
        QVERIFY(refused > 0);
        QVERIFY(stored > 0);
    }

    // A side file that cannot be written (the card fills up at it) fails its step like its
    // report: the save says so (with no error text: "Save Failed"), the report stands
    // without a side file, the journal entry stays, and the next start writes the side
    // file.
    void aSideFileThatCannotBeWrittenFailsItsStep_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("report");
        QTest::newRow("a save's PDF") << 1 << "S-1-A-Report/S-1-A-Report.pdf";
        QTest::newRow("a save's CSV") << 1 << "S-1-A-Report/S-1-A-Report.csv";
        QTest::newRow("a save's result file") << 1 << "S-1-A-Report/S-1-A-1-A-Report.json";
        QTest::newRow("a job task's result file") << 2 << "S-1-A-Report/S-1-B-1-WO-7-A-Report.json";
        QTest::newRow("a path's result file") << 3 << "P-1-M-Report/P-1-M-Report.json";
        QTest::newRow("a deletion's replacement result file") << 4 << "S-1-A-Report/S-1-A-1-A-Report.json";
    }

    void aSideFileThatCannotBeWrittenFailsItsStep()
    {
        QFETCH(int, operation);
        QFETCH(QString, report);
        const Operation& o = Operations.at(operation);
        Copy copy(m_basePath);
        QVERIFY(copy.valid);
        const QString path = DevicePath::Map(ReportsPath) + QLatin1Char('/') + report;
        {
            ReportFixture f(false);
            const QByteArray before = Read(path);
            QString error = QStringLiteral("stale");
            // The side file's new contents go to its temporary first.
            StorageCalls::FailWritesInto(QFileInfo(AtomicFile::TemporaryPathFor(SideFileOf(QFileInfo(path)))).fileName());
            const bool answered = o.deletion ? Delete(f, o.measurement) : Save(f, o.measurement, &error);
            StorageCalls::FailWritesInto(QString());
            if (!o.deletion) {
                QVERIFY(!answered);
                QCOMPARE(error, QString());
            }
            QVERIFY(Read(path) != before);
            QVERIFY(!QFileInfo::exists(SideFileOf(QFileInfo(path))));
            QVERIFY(SaveJournal(f.Reports().absolutePath()).HasEntries());
        }
        ReportFixture f(false);
        f.manager.RecoverInterruptedSaves();
        const QVector<Measured> expected = o.deletion ? MeasurementOracle::Without(Prepared, o.measurement)
                                                      : Prepared + QVector<Measured>{o.measurement};
        const QStringList problems = Delivered(f, expected);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A journal that cannot be written stops the save and the deletion before the
    // database: nothing is stored or deleted, and no report changes.
    void aJournalThatCannotBeWrittenStopsBeforeTheDatabase_data()
    {
        QTest::addColumn<int>("operation");
        for (int i = 0; i < Operations.size(); ++i)
            QTest::newRow(Operations.at(i).name) << i;
    }

    void aJournalThatCannotBeWrittenStopsBeforeTheDatabase()
    {
        QFETCH(int, operation);
        const Operation& o = Operations.at(operation);
        Copy copy(m_basePath);
        QVERIFY(copy.valid);
        ReportFixture f(false);
        const QMap<QString, QByteArray> previous = Snapshot();
        const QStringList storedBefore = StoredKeys(f);
        QString error = QStringLiteral("stale");
        StorageCalls::LimitWrites(DevicePath::Map(Backed), 0);
        const bool answered = o.deletion ? Delete(f, o.measurement) : Save(f, o.measurement, &error);
        StorageCalls::LimitWrites(QString(), -1);
        if (!o.deletion) {
            QVERIFY(!answered);
            QCOMPARE(error, QString());
        }
        QCOMPARE(StoredKeys(f), storedBefore);
        QCOMPARE(Snapshot(), previous);
        QVERIFY(Messages(f.log).filter(QStringLiteral("The save journal could not be written")).size() == 1);
    }

    // A new site saved with 120 KiB left answers "Save Failed" with its measurement stored;
    // four saves of other sites follow on the full card, each trying the first again;
    // when there is room again, the next save writes the reports of every measurement
    // stored, and the log told of the first once.
    void aSaveOnAFullCardIsDeliveredOnceThereIsRoom()
    {
        Copy copy(m_basePath);
        QVERIFY(copy.valid);
        ReportFixture f(false);
        const Measured first = {"T-1", false, "A", "2", 10, ""};
        StorageCalls::LimitWrites(DevicePath::Map(Backed), 120 * 1024);
        QString error = QStringLiteral("stale");
        QVERIFY(!Save(f, first, &error));
        QCOMPARE(error, QString());
        QVERIFY(MeasurementOracle::StoredKeys(f.stored->database.get()).contains(first.Key()));
        QVector<Measured> others;
        for (int i = 0; i < 4; ++i) {
            others.append({QStringLiteral("U-%1").arg(i), false, "A", "1", 11 + i, ""});
            QVERIFY(!Save(f, others.last()));
        }
        StorageCalls::LimitWrites(QString(), -1);
        QVERIFY(Save(f, NextSave));
        // The others were told "Save Failed": each is delivered if it was stored.
        QVector<Measured> expected = Prepared;
        expected << first << NextSave;
        const QStringList stored = MeasurementOracle::StoredKeys(f.stored->database.get());
        for (const Measured& other : others)
            if (stored.contains(other.Key()))
                expected << other;
        const QStringList problems = Delivered(f, expected);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(Messages(f.log).filter(QStringLiteral("the save of site T-1 A 2")).size(), 1);
    }

private:
    std::unique_ptr<TestRoot> m_base;
    QString m_basePath;
};

TARVELL_GUI_TEST_MAIN(TestSaveStorage)
#include "tst_savestorage.moc"
