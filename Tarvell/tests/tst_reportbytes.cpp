#include "ReportFixture.h"

#include "JobsFixture.h"

#include "INoteManager.h"
#include "TarvellTest.h"
#include "TestPaths.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

// Every file that the save road writes, from the same stored measurements and the same
// live values, byte for byte: the site and path PDFs (read decrypted, as the office's
// viewer does), the CSVs, the CDM reports, the screenshots and the metadata and sync
// files, checked against the digests of fixtures/reportbytes.txt. What carries the time
// of writing is blanked first: the PDF's dates and identifier, "createdOn" and
// "modifiedOn", and the folder of the test's own root in "fileUri".
//
// TARVELL_REPORT_BYTES_OUT=<folder> also writes the blanked files there, to be compared
// with those of another build when a digest changes.

namespace
{
// Plain screens, without type, so that no font of the host shows in a screenshot.
class PlainViewManager final : public RecordingViewManager
{
public:
    QImage* TakeScreenshot() override
    {
        auto* image = new QImage(690, 480, QImage::Format_RGB32);
        image->fill(QColor::fromHsv((++shots * 53) % 360, 150, 210));
        return image;
    }
    int shots = 0;
};

using HostFiles::Read;

// The PDF as qpdf writes it decrypted and uncompressed, with a fixed identifier; its
// dates blanked.
QByteArray DecryptedPdf(const QString& pdf)
{
    const QString out = pdf + QStringLiteral(".qdf");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), QStringLiteral("--qdf"),
                                        QStringLiteral("--object-streams=disable"), QStringLiteral("--static-id"),
                                        pdf, out});
    if (!qpdf.waitForFinished(60000) || qpdf.exitCode() != 0)
        return QByteArray("qpdf failed: ") + qpdf.readAllStandardError();
    QByteArray bytes = Read(out);
    QFile::remove(out);
    // The document's and the links' dates, and the document's identifier.
    static const QRegularExpression dates(
        QStringLiteral("/(CreationDate|ModDate|M) *(\\([^)]*\\)|<[0-9A-Fa-f]*>)"));
    static const QRegularExpression identifier(QStringLiteral("/ID *\\[[^]]*\\]"));
    QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    text.replace(dates, QStringLiteral("/\\1 (blank)"));
    text.replace(identifier, QStringLiteral("/ID [blank]"));
    return text.toLatin1();
}

// The file's bytes as they would be from any run: the reports folder lies in a root of
// the run's own, and the metadata's dates are those of the writing.
QByteArray Blanked(const QString& path, const QString& reportsFolder)
{
    if (path.endsWith(QLatin1String(".pdf")))
        return DecryptedPdf(path);
    QByteArray bytes = Read(path);
    static const QRegularExpression writingDates(QStringLiteral("\"(createdOn|modifiedOn)\" *: *\"[^\"]*\""));
    if (path.endsWith(QLatin1String(".json")) || path.endsWith(QLatin1String(".metadata"))) {
        QString text = QString::fromUtf8(bytes);
        text.replace(writingDates, QStringLiteral("\"\\1\": \"blank\""));
        text.replace(reportsFolder, QStringLiteral("<reports>"));
        bytes = text.toUtf8();
    }
    return bytes;
}

QByteArray PlainJpeg(int seed)
{
    QImage image(690, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 29) % 360, 120, 190));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 65);
    return bytes;
}

// The screenshots of measurements stored straight into the database.
template <class Report>
void PutPlainScreenshots(ReportFixture& f, Report* report)
{
    QVERIFY(report);
    const QDir folder = f.paths->GetReportDirectory(static_cast<IPdfReportData*>(report));
    QVERIFY(QDir().mkpath(folder.absolutePath()));
    int seed = 0;
    auto put = [&](IAlignmentReportData* measurement) {
        QFile out(folder.filePath(measurement->ScreenShotFilename()));
        if (out.open(QIODevice::WriteOnly))
            out.write(PlainJpeg(++seed));
    };
    if constexpr (std::is_same_v<Report, AntennaAlignmentPdfReportData>) {
        for (IAntennaAlignmentReportData* measurement : *report->AlignmentData())
            put(measurement);
    } else {
        for (IPathAlignmentReportData* measurement : *report->PathData())
            put(measurement);
    }
}

QDateTime At(int minutes)
{
    return QDateTime(QDate(2026, 3, 5), QTime(8, 0).addSecs(60 * minutes), Qt::UTC);
}
}

class TestReportBytes : public QObject
{
    Q_OBJECT

private slots:
    void theReportsOfADayKeepTheirBytes()
    {
        ReportFixture f;
        PlainViewManager views;
        f.application.viewManager = &views;
        QVERIFY(JobsFixture::Put(f.paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")),
                                 QJsonDocument(QJsonObject{
                                                   {QStringLiteral("cdm"),
                                                    QJsonArray{JobJson::WorkOrder(
                                                        QStringLiteral("WO-7"),
                                                        QJsonArray{JobJson::SiteTest("S1", "B", "1"),
                                                                   JobJson::PathTest("P1")})}}})
                                     .toJson()));
        f.jobs.ReloadJobs();
        QCOMPARE(f.jobs.Jobs()->size(), 1);


        // Antennas of three sectors, one out of its thresholds, one with a long name, one
        // with a note; then the work order's antenna and path.
        struct SiteSave
        {
            const char* sector;
            const char* antenna;
            float azimuth;
            float tilt;
            float roll;
            const char* note;
            bool job;
        };
        const SiteSave sites[] = {
            {"A", "1", 90.25f, 2.0f, 0.0f, "", false},
            {"A", "2", 93.5f, -1.75f, 0.5f, "Bracket retightened", false},
            {"C", "Panel antenna of the north-east corner", 120.0f, 0.0f, 0.0f, "", false},
            {"B", "1", 120.5f, -2.0f, 0.25f, "Work order antenna", true},
        };
        int minute = 0;
        for (const SiteSave& save : sites) {
            f.site = SiteInformation(QStringLiteral("S1"), QString::fromLatin1(save.sector),
                                     QString::fromLatin1(save.antenna), 90.0f, 2.0f, 0.0f);
            f.orientation.orientation.UpdateOrientation(save.azimuth, save.tilt, save.roll);
            f.gps.geolocation.UpdateDateAndTime(At(++minute));
            QString note = QString::fromLatin1(save.note);
            if (!note.isEmpty())
                QVERIFY(f.notes.SetNote(note));
            if (save.job) {
                // Before the last save, enough stored measurements that the table, the
                // screenshots and the notes run over several pages.
                for (int i = 0; i < 26; ++i)
                    f.stored->SaveSite(QStringLiteral("S1"), QStringLiteral("D"), QString::number(i + 1),
                                       At(100 + i), i % 3 ? QStringLiteral("Cable label renewed") : QString(),
                                       {float(88 + i % 5), 2.0f, 0.5f});
                PutPlainScreenshots(f, f.SiteReport().get());
                QVERIFY(f.jobs.SelectJob(f.jobs.Jobs()->first()));
            }
            f.aligner.SetJobMode(save.job);
            QString error;
            QVERIFY2(f.Save(&error), qPrintable(error));
        }
        f.aligner.mode = AlignmentInformationType::Path;
        f.preferences.GetPathLengthThresholdEnabledSetting()->SetValue(true);
        f.preferences.GetPathLengthThresholdSetting()->SetValue(250.0);
        for (bool job : {false, true}) {
            f.orientation.orientation.UpdateOrientation(job ? 10.25f : 11.5f, 1.0f, 0.0f);
            f.gps.geolocation.UpdateDateAndTime(At(++minute));
            if (job) {
                for (int i = 0; i < 24; ++i)
                    f.stored->SavePath(QStringLiteral("P1"), At(200 + i),
                                       i % 3 ? QString() : QStringLiteral("Fog at far end"), i % 2 ? 250.0f : -1.0f);
                PutPlainScreenshots(f, f.PathReport().get());
                QVERIFY(f.jobs.SelectJob(f.jobs.Jobs()->first()));
            }
            f.aligner.SetJobMode(job);
            QString error;
            QVERIFY2(f.Save(&error), qPrintable(error));
        }

        QStringList lines;
        const QString out = qEnvironmentVariable("TARVELL_REPORT_BYTES_OUT");
        const QDir reports = f.Reports();
        QDirIterator files(reports.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = reports.relativeFilePath(path);
            const QByteArray bytes = Blanked(path, reports.absolutePath());
            lines << name + QLatin1Char(' ')
                         + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            if (!out.isEmpty()) {
                const QString copy = QDir(out).filePath(name);
                QDir().mkpath(QFileInfo(copy).absolutePath());
                QFile file(copy);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
        }
        lines.sort();
        const QString expected = QString::fromUtf8(Read(TestPaths::ReportBytesFixture())).trimmed();
        QCOMPARE(lines.join(QLatin1Char('\n')), expected);
    }
};

TARVELL_GUI_TEST_MAIN(TestReportBytes)
#include "tst_reportbytes.moc"
