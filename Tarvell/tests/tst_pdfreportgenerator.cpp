#include "PdfReportGenerator.h"

#include "AlignerModel.h"
#include "AntennaAlignmentPdfReportData.h"
#include "AtomicFile.h"
#include "CoordinateFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "FileSizeLimit.h"
#include "Geolocation.h"
#include "Height.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "SiteInformation.h"
#include "IManufacturerCalibrationModel.h"
#include "JobParserModel.h"
#include "JobsFixture.h"
#include "MetadataManager.h"
#include "TestPictures.h"
#include "PartitionFiles.h"
#include "PathAlignmentPdfReportData.h"
#include "PreferencesModel.h"
#include "ReportPdfFooterTableModel.h"
#include "ReportMeasurementManager.h"
#include "ReportPdfTableModel.h"
#include "IReportSelector.h"
#include "ReportRowFormatter.h"
#include "StoredMeasurements.h"
#include "TarvellTest.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <podofo.h>

#include <cmath>
#include <cstdio>

using namespace JobJson;

Q_DECLARE_METATYPE(PartitionFiles::PictureResult)

namespace
{
using TestPictures::Encoded;

const char* const kLoopSwitch = "--write-reports";

QDateTime At(int minutes)
{
    return QDateTime(QDate(2019, 3, 5), QTime(8, 0).addSecs(60 * minutes), Qt::UTC);
}

// A measurement whose screenshot has no name, as no stored one has.
class UnnamedScreenshot : public AntennaAlignmentReportData
{
public:
    using AntennaAlignmentReportData::AntennaAlignmentReportData;
    const QString& ScreenShotFilename() const override { return m_none; }

private:
    QString m_none;
};

// Runs a tool of the office's side (qpdf, poppler) and hands back what it printed. The
// reports name the standard Helvetica without embedding it: poppler draws it with the
// faces of the fixtures' font configuration, the same on every machine, not with what the
// machine's fonts would give.
QString Run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"),
                       QDir(TestPaths::PdfReportFixtures()).filePath(QStringLiteral("fonts.conf")));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Keeps a copy of a report outside the test's root, to be opened and looked at.
void KeepForReview(const QString& pdf, const QString& name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvell-review"));
    QDir().mkpath(folder);
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(pdf, folder + QLatin1Char('/') + name);
}

// The current row of a test table, as part of a file name.
QString ReviewTag()
{
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
}

int PageCount(const QString& pdf)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PageText(const QString& pdf, int page)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// The width and height of every image of the PDF (of one page when given), in the order
// pdfimages lists them.
QList<QSize> ImageSizes(const QString& pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-list")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QList<QSize> sizes;
    for (const QString& line : Run(QStringLiteral("pdfimages"), arguments << pdf).split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 4 && fields[2] == QLatin1String("image"))
            sizes << QSize(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

// The PDF as qpdf writes it decrypted and uncompressed, for reading its objects.
QByteArray Decrypted(const QString& pdf)
{
    const QString out = pdf + QStringLiteral(".qdf");
    Run(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), QStringLiteral("--qdf"),
                                 QStringLiteral("--object-streams=disable"), pdf, out});
    QFile file(out);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QFile::remove(out);
    return bytes;
}

// The trailer as the office checks it, with python's zlib.
bool TrailerIsValid(const QString& path)
{
    static const char script[] =
        "import sys, zlib\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "pdf, t = b[:-9], b[-9:]\n"
        "ok = pdf.startswith(b'%PDF-1.3') and t[:4] == bytes([0xD2, 0xE6, 0xC9, 0xE4]) \\\n"
        "     and t[4:8] == zlib.crc32(pdf).to_bytes(4, 'big') and t[8:] == b'*'\n"
        "sys.exit(0 if ok else 1)\n";
    int code = -1;
    Run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path}, &code);
    return code == 0;
}

// A screenshot as the instrument saves it: 690 x 480, JPEG at quality 65.
QByteArray ScreenshotJpeg(int seed)
{
    QImage image(690, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 47) % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(40, 40, 200, 120, Qt::black);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 65);
    return bytes;
}



// A picture of a technician's own, smaller than the program's title picture and logo.
// Puts the content as a measurement's screenshot, under its own name or, where asked,
// under the older PNG name of a measurement stored before screenshots were JPEG files
// (KTX002.JPG was TVA002.PNG); the name it stands under, empty when it could not be put.
QString PutScreenshot(const QDir& folder, QString name, const QByteArray& content, bool olderName)
{
    if (olderName) {
        QFile::remove(folder.filePath(name));
        name = QStringLiteral("TVA") + name.mid(3).replace(QLatin1String(".JPG"), QLatin1String(".PNG"));
    }
    return JobsFixture::Put(folder.filePath(name), content) ? name : QString();
}

QImage OwnPicture()
{
    QImage own(100, 50, QImage::Format_RGB32);
    own.fill(Qt::red);
    return own;
}

// The whole of a PDF's bytes as text (the QByteArray overload would stop at the first
// NUL of an image).
QString Latin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// Every "a b c d e f cm" of the decrypted content streams, as numbers.
QList<QVector<double>> Matrices(const QByteArray& qdf)
{
    QList<QVector<double>> matrices;
    static const QRegularExpression cm(QStringLiteral(
        "([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+cm\\b"));
    QRegularExpressionMatchIterator it = cm.globalMatch(Latin1(qdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QVector<double> numbers;
        for (int i = 1; i <= 6; ++i)
            numbers << match.captured(i).toDouble();
        matrices << numbers;
    }
    return matrices;
}

bool ContainsMatrix(const QList<QVector<double>>& matrices, const QVector<double>& wanted)
{
    for (const QVector<double>& matrix : matrices) {
        bool same = true;
        for (int i = 0; i < 6; ++i)
            same = same && std::abs(matrix[i] - wanted[i]) <= 0.011;
        if (same)
            return true;
    }
    return false;
}

// The /Rect of every link annotation, in file order.
QList<QVector<double>> LinkRects(const QByteArray& qdf)
{
    QList<QVector<double>> rects;
    static const QRegularExpression rect(QStringLiteral(
        "/Rect\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    QRegularExpressionMatchIterator it = rect.globalMatch(Latin1(qdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        rects << QVector<double>{match.captured(1).toDouble(), match.captured(2).toDouble(),
                                 match.captured(3).toDouble(), match.captured(4).toDouble()};
    }
    return rects;
}

QStringList Uris(const QByteArray& qdf)
{
    QStringList uris;
    static const QRegularExpression uri(QStringLiteral("/URI\\s*\\(([^)]*)\\)"));
    QRegularExpressionMatchIterator it = uri.globalMatch(Latin1(qdf));
    while (it.hasNext())
        uris << it.next().captured(1);
    return uris;
}

// The colour most pixels of a rectangle of the rendered page have.
QColor DominantColour(const QImage& page, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[page.pixel(x, y) & 0xFFFFFFu];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

bool Near(const QColor& colour, int r, int g, int b)
{
    return std::abs(colour.red() - r) <= 3 && std::abs(colour.green() - g) <= 3 && std::abs(colour.blue() - b) <= 3;
}

QImage RenderPage(const QString& pdf, int page, const QString& prefix)
{
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Fonts for table models outside any report.
struct Fonts
{
    Fonts()
    {
        bold = document.CreateFont("Helvetica-Bold", false, PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                   PoDoFo::PdfFontCache::eFontCreationFlags_AutoSelectBase14, true);
        regular = document.CreateFont("Helvetica", false, PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                      PoDoFo::PdfFontCache::eFontCreationFlags_AutoSelectBase14, true);
        bold->SetFontSize(8.5f);
        regular->SetFontSize(8.5f);
    }
    PoDoFo::PdfMemDocument document;
    PoDoFo::PdfFont* bold = nullptr;
    PoDoFo::PdfFont* regular = nullptr;
};

QString Utf8(const PoDoFo::PdfString& text)
{
    return QString::fromStdString(text.GetStringUtf8());
}

class FakeCalibration : public IManufacturerCalibrationModel
{
public:
    QDate GetCalibrationDate(bool* valid) override
    {
        *valid = daysValid;
        return QDate(2018, 1, 1);
    }
    QDate GetCalibrationDueDate(bool* valid) override
    {
        *valid = daysValid;
        if (!daysValid)
            return QDate();
        return fixedDue.isValid() ? fixedDue : QDate::currentDate().addDays(days);
    }
    int GetDaysUntilCalibrationDue(bool* valid) override
    {
        *valid = daysValid;
        return daysValid ? days : 0;
    }
    // A due date that does not move with today: the days until it follow the clock.
    void DueOn(const QDate& due)
    {
        days = int(QDate::currentDate().daysTo(due));
        fixedDue = due;
    }
    int days = 400;
    bool daysValid = true;
    QDate fixedDue;
};

// An instrument of its own with the real formatter, work-order store and metadata writer,
// and an alignment database to fill.
struct Fixture
{
    Fixture()
    {
        jobs.application.preferencesModel = &preferences;
        jobs.application.alignerModel = &aligner;
        jobs.application.reportRowFormatter = &formatter;
        jobs.application.jobParserModel = &parser;
        jobs.application.metadataManager = &metadata;
        jobs.application.alignmentDatabaseManager = &stored;
        jobs.application.manufacturerCalibrationModel = &calibration;
        preferences.GetSerialNumberSetting()->SetValue(4711);
        preferences.GetGnssFirmwareVersionSetting()->SetValue(QStringLiteral("N/A"));
        formatter.Construct(&jobs.application);
        parser.Construct(&jobs.application);
        metadata.Construct(&jobs.application);
        generator.Construct(&jobs.application);
    }

    // N measurements of site S1; every fifth has a note when asked; each has its screenshot.
    void FillSite(int count, bool notes = false, bool screenshots = true)
    {
        for (int i = 0; i < count; ++i) {
            const QString note = notes ? QStringLiteral("note %1").arg(i) : QString();
            stored.SaveSite(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                            At(i), note);
        }
        Reload();
        if (screenshots)
            PutScreenshots();
    }

    void FillPath(int count)
    {
        for (int i = 0; i < count; ++i)
            stored.SavePath(QStringLiteral("P7"), At(i));
        Reload();
    }

    void Reload()
    {
        QString id = QStringLiteral("S1");
        site.reset(stored.database->GetAlignmentReportDataForSite(id));
        path.reset(stored.database->GetPathAlignmentReportDataForSite(QStringLiteral("P7")));
    }

    void PutScreenshots()
    {
        int seed = 0;
        for (IAntennaAlignmentReportData* measurement : *site->AlignmentData())
            JobsFixture::Put(SiteFolder().filePath(measurement->ScreenShotFilename()), ScreenshotJpeg(seed++));
    }

    QDir SiteFolder() { return jobs.paths->GetReportDirectory(site.get()); }
    QDir PathFolder() { return jobs.paths->GetReportDirectory(path.get()); }
    QString SitePdf() { return SiteFolder().filePath(QStringLiteral("S1-A-Report.pdf")); }
    QString PathPdf() { return PathFolder().filePath(QStringLiteral("P7-M-Report.pdf")); }

    bool WriteSite(QString workOrderId = QString())
    {
        return generator.GenerateSiteReport(site.get(), SiteFolder(), workOrderId);
    }
    bool WritePath(QString workOrderId = QString())
    {
        return generator.GeneratePathReport(path.get(), PathFolder(), workOrderId);
    }

    JobsFixture jobs;
    PreferencesModel preferences;
    AlignerModel aligner;
    ReportRowFormatter formatter;
    JobParserModel parser;
    MetadataManager metadata;
    StoredMeasurements stored;
    FakeCalibration calibration;
    PdfReportGenerator generator;
    std::unique_ptr<AntennaAlignmentPdfReportData> site;
    std::unique_ptr<PathAlignmentPdfReportData> path;
};

// The reference reports: every page fixed, so that pictures of them rendered once stay
// true. Stored measurements of fixed times, values and notes; the version text pinned by
// the fixture; the calibration overdue since a fixed date, so that the footer shows it
// red whatever today is.
const char* const kWritePagesSwitch = "--write-reference-pages";
constexpr int kReferenceDpi = 72;

QString ReferenceFolder()
{
    return TestPaths::PdfReportFixtures();
}

// Site S1 of a work order: two table pages (sorted over three sectors, a long antenna
// name drawn smaller, warned angles on yellow), three screenshot pages with gaps where
// a screenshot is missing, the notes appendix in Windows-1252 type, the job page.
QString WriteReferenceSite(Fixture& f)
{
    f.calibration.DueOn(QDate(2020, 2, 14));
    f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO-77"), QJsonArray{SiteTest("S1", "A", "1")})});
    for (int i = 0; i < 23; ++i) {
        const QString sector = QString(QLatin1Char(char('C' - i % 3)));
        const QString antenna = i == 4 ? QStringLiteral("Roof mast north-east 2b") : QString::number(1 + i % 4);
        const QString note = i % 4 == 1 ? QString::fromUtf8("Bracket %1 retightened \xE2\x80\x93 5\xC2\xB0 S\xC3\xBC" "d").arg(i)
                                        : QString();
        StoredMeasurements::Angles measured{float(90 + i % 3), 2.0f, float(i % 5) * 0.4f};
        if (i % 7 == 3)
            measured.azimuth += 4.5f;
        if (i % 6 == 2)
            measured.tilt -= 3.0f;
        f.stored.SaveSite(QStringLiteral("S1"), sector, antenna, At(7 * i), note, measured);
    }
    f.Reload();
    int seed = 0;
    for (IAntennaAlignmentReportData* measurement : *f.site->AlignmentData()) {
        if (seed++ % 3 != 1)
            JobsFixture::Put(f.SiteFolder().filePath(measurement->ScreenShotFilename()), ScreenshotJpeg(seed));
    }
    QString workOrderId;
    f.generator.GenerateSiteReport(f.site.get(), f.SiteFolder(), workOrderId);
    return f.SitePdf();
}

// Path P7: the path-length check on and passed by one measurement only, heights of two
// sources, a note.
QString WriteReferencePath(Fixture& f)
{
    f.calibration.DueOn(QDate(2020, 2, 14));
    f.preferences.GetPathLengthThresholdEnabledSetting()->SetValue(true);
    f.preferences.GetPathLengthThresholdSetting()->SetValue(1500.0);
    f.stored.SavePath(QStringLiteral("P7"), At(0), QStringLiteral("Fog at the far end"), 500.0f);
    f.stored.SavePath(QStringLiteral("P7"), At(3), QString(), 2000.0f);
    PathInformation information(QStringLiteral("P7"), 45.01, 7.0, 120.0);
    Geolocation position(45.0005, 7.001, 310.0, GpsDatum::Default, At(9), true);
    Orientation target(0.0f, 1.0f, 0.0f);
    Orientation measured(3.5f, -0.5f, 0.0f);
    Height height(311.5, HeightSource::Gps);
    MeasurementOptions options(2.0f, true, 1.0f, 1.0f, 0.0f, 500.0f, QStringLiteral("Mast east"), 0);
    delete f.stored.database->SavePathReportData(&information, &position, &target, &measured, &height, At(9),
                                                 &options);
    f.Reload();
    int seed = 5;
    for (IPathAlignmentReportData* measurement : *f.path->PathData())
        JobsFixture::Put(f.PathFolder().filePath(measurement->ScreenShotFilename()), ScreenshotJpeg(seed++));
    QString workOrderId;
    f.generator.GeneratePathReport(f.path.get(), f.PathFolder(), workOrderId);
    return f.PathPdf();
}

// Every page of a report at the reference resolution, in page order.
QList<QImage> RenderedPages(const QString& pdf, const QString& prefix)
{
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kReferenceDpi), QStringLiteral("-png"),
                                     pdf, prefix});
    QList<QImage> pages;
    for (int page = 1; page <= PageCount(pdf); ++page) {
        // pdftoppm numbers its files with as many digits as the last page needs.
        QImage image(QStringLiteral("%1-%2.png").arg(prefix).arg(page));
        if (image.isNull())
            image = QImage(QStringLiteral("%1-%2.png").arg(prefix).arg(page, 2, 10, QLatin1Char('0')));
        pages << image.convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

QString ReferencePage(const QString& report, int page)
{
    return QDir(ReferenceFolder()).filePath(QStringLiteral("%1-page-%2.png").arg(report).arg(page));
}

// A page picture in as few bytes as it goes without losing a pixel: with a palette when
// it has no more than 256 colours, compressed as hard as PNG can.
bool SaveSmall(const QImage& page, const QString& path)
{
    QSet<QRgb> colours;
    for (int y = 0; y < page.height() && colours.size() <= 256; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            colours.insert(line[x]);
    }
    const QImage small = colours.size() <= 256 ? page.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                                                : page;
    return small.save(path, "PNG", 0);
}

// The reference pictures of both reports, written from the code as it draws them now.
int WriteReferencePages(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (const QString& report : {QStringLiteral("site"), QStringLiteral("path")}) {
        Fixture f;
        const QString pdf = report == QLatin1String("site") ? WriteReferenceSite(f) : WriteReferencePath(f);
        const QList<QImage> pages = RenderedPages(pdf, QDir(f.jobs.root.Path()).filePath(QStringLiteral("page")));
        for (int page = 0; page < pages.size(); ++page) {
            if (pages[page].isNull() || !SaveSmall(pages[page], ReferencePage(report, page + 1)))
                return 1;
        }
        std::printf("%s: %d pages\n", qPrintable(report), int(pages.size()));
    }
    return 0;
}
}

class TestPdfReportGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PoDoFo::PdfError::EnableLogging(false);
    }

    // Both reference reports render page by page as their pictures, made when the report
    // was first drawn this way (within one colour level), and end in a valid trailer.
    void everyPageLooksAsItDid_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("site of a work order") << QStringLiteral("site");
        QTest::newRow("path") << QStringLiteral("path");
    }

    void everyPageLooksAsItDid()
    {
        QFETCH(QString, report);
        Fixture f;
        const QString pdf = report == QLatin1String("site") ? WriteReferenceSite(f) : WriteReferencePath(f);
        QVERIFY(TrailerIsValid(pdf));
        const QList<QImage> pages = RenderedPages(pdf, QDir(f.jobs.root.Path()).filePath(QStringLiteral("page")));
        const QStringList references = QDir(ReferenceFolder()).entryList({report + QStringLiteral("-page-*.png")});
        QCOMPARE(pages.size(), references.size());
        QVERIFY(!pages.isEmpty());
        for (int page = 0; page < pages.size(); ++page) {
            const QImage reference = QImage(ReferencePage(report, page + 1)).convertToFormat(QImage::Format_RGB32);
            QVERIFY(!reference.isNull());
            QCOMPARE(pages[page].size(), reference.size());
            int differing = 0;
            QPoint first;
            for (int y = 0; y < reference.height(); ++y) {
                const QRgb* got = reinterpret_cast<const QRgb*>(pages[page].constScanLine(y));
                const QRgb* want = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
                for (int x = 0; x < reference.width(); ++x) {
                    const int difference = qMax(qMax(std::abs(qRed(got[x]) - qRed(want[x])),
                                                     std::abs(qGreen(got[x]) - qGreen(want[x]))),
                                                std::abs(qBlue(got[x]) - qBlue(want[x])));
                    if (difference > 1 && differing++ == 0)
                        first = QPoint(x, y);
                }
            }
            if (differing > 0)
                KeepForReview(pdf, QStringLiteral("%1-report-differs.pdf").arg(report));
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("page %1: %2 pixels differ, the first at (%3, %4)")
                                                    .arg(page + 1).arg(differing).arg(first.x()).arg(first.y())));
        }
    }

    // The report the customer receives opens without a password, passes qpdf's check,
    // carries its information entries and ends in the trailer the office verifies.
    void aSiteReportIsASealedEncryptedPdf()
    {
        Fixture f;
        f.FillSite(3);
        QString workOrderId;
        QVERIFY(f.WriteSite(workOrderId));
        QVERIFY(TrailerIsValid(f.SitePdf()));

        int code = -1;
        const QString check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), f.SitePdf()}, &code);
        QVERIFY2(code == 0, qPrintable(check));
        const QString encryption = Run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), f.SitePdf()});
        QVERIFY2(encryption.contains(QStringLiteral("R = 2")), qPrintable(encryption));
        QVERIFY2(encryption.contains(QStringLiteral("P = -3884")), qPrintable(encryption));
        QVERIFY2(encryption.contains(QStringLiteral("User password = \n")), qPrintable(encryption));

        const QString info = Run(QStringLiteral("pdfinfo"), {f.SitePdf()});
        const QStringList entries = {
            "PDF version: 1.3", "Page size: 842 x 595 pts (A4)",
            "Encrypted: yes (print:yes copy:yes change:no addNotes:no algorithm:RC4)",
            "Title: Antenna Alignment Report: S1", "Subject: Bellmoor Antenna Alignment Report",
            "Keywords: Bellmoor, Antenna, Alignment, Report", "Author: Bellmoor Inc.", "Creator: Bellmoor Tarvell",
            "Producer: Bellmoor Inc."};
        QStringList lines;
        for (const QString& line : info.split(QLatin1Char('\n')))
            lines << line.simplified();
        for (const QString& entry : entries)
            QVERIFY2(lines.contains(entry), qPrintable(info + entry));

        QVERIFY(QFileInfo::exists(f.SiteFolder().filePath(QStringLiteral(".S1-A-Report.pdf.metadata"))));
        QVERIFY(!QFileInfo::exists(AtomicFile::TemporaryPathFor(f.SitePdf())));
        QVERIFY(f.jobs.LoggedMessages().isEmpty());
    }

    // Table pages (20 rows on the first, 26 on the others), one screenshot page per nine
    // measurements and at least one appendix page; a work order adds its page.
    void pageCounts_data()
    {
        QTest::addColumn<bool>("siteReport");
        QTest::addColumn<int>("measurements");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<bool>("job");
        QTest::addColumn<int>("pages");
        QTest::newRow("site 1") << true << 1 << false << false << 3;
        QTest::newRow("site 9") << true << 9 << false << false << 3;
        QTest::newRow("site 10") << true << 10 << false << false << 4;
        QTest::newRow("site 21") << true << 21 << false << false << 6;
        QTest::newRow("site 46") << true << 46 << false << false << 9;
        QTest::newRow("site 47") << true << 47 << false << false << 10;
        QTest::newRow("site 1 of a work order") << true << 1 << false << true << 4;
        QTest::newRow("site 30 noted") << true << 30 << true << false << 2 + 4 + 2;
        QTest::newRow("path 21") << false << 21 << false << false << 6;
        QTest::newRow("path 47 of a work order") << false << 47 << false << true << 11;
    }

    void pageCounts()
    {
        QFETCH(bool, siteReport);
        QFETCH(int, measurements);
        QFETCH(bool, notes);
        QFETCH(bool, job);
        QFETCH(int, pages);
        Fixture f;
        if (job) {
            QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO-1"),
                                                         QJsonArray{siteReport ? SiteTest("S1", "A", "000")
                                                                               : PathTest("P7")})}));
        }
        if (siteReport) {
            f.FillSite(measurements, notes, false);
            QVERIFY(f.WriteSite());
            QCOMPARE(PageCount(f.SitePdf()), pages);
        } else {
            f.FillPath(measurements);
            QVERIFY(f.WritePath());
            QCOMPARE(PageCount(f.PathPdf()), pages);
        }
        if (notes) {
            // Fourteen notes under the title block, sixteen on the next page.
            const int first = pages - 1;
            QCOMPARE(PageText(f.SitePdf(), first).count(QRegularExpression(QStringLiteral("note \\d+"))), 14);
            QCOMPARE(PageText(f.SitePdf(), pages).count(QRegularExpression(QStringLiteral("note \\d+"))), 16);
        }
    }

    // What pdftotext finds: the title and headers, the footer with its page number on every
    // page, the appendix with a note as the technician wrote it, and the work order's page.
    void theTextsOfASiteReport()
    {
        Fixture f;
        QVERIFY(f.jobs.PutJobs(QJsonArray{WorkOrder(QStringLiteral("WO-1"), QJsonArray{SiteTest("S1", "A", "000")})}));
        f.FillSite(9);
        f.stored.SaveSite(QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("1"), At(50),
                          QString::fromUtf8("S\xC3\xBC" "d \xE2\x80\x93 5\xC2\xB0"));
        f.Reload();
        QString workOrderId;
        QVERIFY(f.generator.GenerateSiteReport(f.site.get(), f.SiteFolder(), workOrderId));
        // Found through the site: the metadata records that work order.
        QCOMPARE(workOrderId, QStringLiteral("WO-1"));
        KeepForReview(f.SitePdf(), QStringLiteral("site-report.pdf"));
        QCOMPARE(PageCount(f.SitePdf()), 5);

        const QString first = PageText(f.SitePdf(), 1);
        for (const char* text : {"Antenna Alignment Report: S1", "Sector", "Antenna", "Target", "Measured",
                                 "Height Type", "Latitude", "Longitude", "Image Name", "KTX001"})
            QVERIFY2(first.contains(QLatin1String(text)), text);
        for (int page = 1; page <= 5; ++page) {
            const QString text = PageText(f.SitePdf(), page);
            for (const char* footer : {"Model#:", "KTX-2000", "Serial#:", "4711", "Firmware:", "2.12.15",
                                       "Calibration Due:", "GNSS FW:", "Roll Threshold:"})
                QVERIFY2(text.contains(QLatin1String(footer)), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(footer)));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Page\\s+%1\\b").arg(page))), qPrintable(text));
            QVERIFY(!text.contains(QLatin1String("RangeF:")));
        }
        const QString appendix = PageText(f.SitePdf(), 4);
        QVERIFY(appendix.contains(QLatin1String("Appendix:")));
        QVERIFY2(appendix.contains(QString::fromUtf8("S\xC3\xBC" "d \xE2\x80\x93 5\xC2\xB0")), qPrintable(appendix));
        const QString job = PageText(f.SitePdf(), 5);
        for (const char* text : {"Antenna Alignment Report: S1", "Job Information:", "Work Order ID", "WO-1",
                                 "Technician ID", "T-9"})
            QVERIFY2(job.contains(QLatin1String(text)), text);

        // The work order is named in the side file.
        bool found = false;
        QCOMPARE(f.metadata.GetMetadata(f.SitePdf(), &found).value(QStringLiteral("workOrderId")).toString(),
                 QStringLiteral("WO-1"));
    }

    void theTextsOfAPathReport()
    {
        Fixture f;
        f.FillPath(1);
        PathInformation information(QStringLiteral("P7"), 45.01, 7.0, 120.0);
        Geolocation position(-33.5, -70.25, 300.0, GpsDatum::Default, At(5), true);
        Orientation target(0.0f, 1.0f, 0.0f);
        Orientation measured(0.5f, 1.5f, 0.0f);
        Height height(512.0, HeightSource::Gps);
        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 0.0f, -1.0f, QStringLiteral("mast east"), 0);
        delete f.stored.database->SavePathReportData(&information, &position, &target, &measured, &height, At(5),
                                                     &options);
        f.Reload();
        QVERIFY(f.WritePath());
        KeepForReview(f.PathPdf(), QStringLiteral("path-report.pdf"));
        QVERIFY(TrailerIsValid(f.PathPdf()));
        QCOMPARE(PageCount(f.PathPdf()), 3);
        const QString first = PageText(f.PathPdf(), 1);
        for (const char* text : {"Microwave Alignment Report: P7", "Path ID", "Length", "RangeF:", "(R)",
                                 "GNSS:", "Path Threshold:", "---"})
            QVERIFY2(first.contains(QLatin1String(text)), text);
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("\\d ft \\(G\\)"))), qPrintable(first));
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("\\d ft \\(M\\)"))), qPrintable(first));
        QVERIFY(PageText(f.PathPdf(), 3).contains(QLatin1String("mast east")));
        QStringList info;
        for (const QString& line : Run(QStringLiteral("pdfinfo"), {f.PathPdf()}).split(QLatin1Char('\n')))
            info << line.simplified();
        QVERIFY(info.contains(QStringLiteral("Title: Microwave Alignment Report: P7")));
        QVERIFY(info.contains(QStringLiteral("Subject: Bellmoor Antenna Alignment Report")));

        // One link over the target's coordinates and one over the measured ones, per row.
        const QByteArray qdf = Decrypted(f.PathPdf());
        const QStringList uris = Uris(qdf);
        QCOMPARE(uris.size(), 4);
        QVERIFY(uris.contains(QStringLiteral("https://www.google.com/maps/search/?api=1&query=45.010000,7.000000")));
        QVERIFY(uris.contains(QStringLiteral("https://www.google.com/maps/search/?api=1&query=-33.500000,-70.250000")));
        const QList<QVector<double>> rects = LinkRects(qdf);
        QCOMPARE(rects.size(), 4);
        QList<double> lefts;
        for (const QVector<double>& rect : rects) {
            lefts << rect[0];
            QCOMPARE(qRound((rect[2] - rect[0]) * 100), qRound(2 * 0.08311111 * 842 * 100));
            QCOMPARE(rect[3] - rect[1], 18.0);
        }
        std::sort(lefts.begin(), lefts.end());
        QVERIFY(std::abs(lefts.first() - 69.98) <= 0.01);
        QVERIFY(std::abs(lefts.last() - 508.94) <= 0.01);
    }

    // The links over the coordinates, the placement of the title images and of the
    // screenshots, the fonts and the embedded images.
    void geometryFontsAndImages()
    {
        Fixture f;
        f.FillSite(10);
        QVERIFY(f.WriteSite());
        KeepForReview(f.SitePdf(), QStringLiteral("site-report-10.pdf"));
        const QByteArray qdf = Decrypted(f.SitePdf());
        QVERIFY(!qdf.isEmpty());

        const QStringList uris = Uris(qdf);
        QCOMPARE(uris.size(), 10);
        for (const QString& uri : uris)
            QVERIFY2(uri.contains(QRegularExpression(
                         QStringLiteral("^https://www\\.google\\.com/maps/search/\\?api=1&query=-?\\d+\\.\\d{6},-?\\d+\\.\\d{6}$"))),
                     qPrintable(uri));
        QCOMPARE(uris.first(), QStringLiteral("https://www.google.com/maps/search/?api=1&query=45.000000,7.000000"));
        const QList<QVector<double>> rects = LinkRects(qdf);
        QCOMPARE(rects.size(), 10);
        const QVector<double> firstRect{500.52, 406, 640.48, 424};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::abs(rects.first()[i] - firstRect[i]) <= 0.01, qPrintable(QString::number(rects.first()[i])));

        const QList<QVector<double>> matrices = Matrices(qdf);
        QVERIFY(ContainsMatrix(matrices, {188, 0, 0, 120, 604, 475}));
        QVERIFY(ContainsMatrix(matrices, {124.8, 0, 0, 54.6, 50, 510.4}));
        QVERIFY(ContainsMatrix(matrices, {232.9, 0, 0, 162.02, 23.88, 422.98}));

        const QString fonts = Run(QStringLiteral("pdffonts"), {f.SitePdf()});
        const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        QSet<QString> names;
        for (const QString& line : lines) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            names << fields.value(0);
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral("Type 1\\s+WinAnsi\\s+no\\s+no\\s+no"))),
                     qPrintable(line));
        }
        QCOMPARE(names, (QSet<QString>{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")}));

        const QString images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), f.SitePdf()});
        QCOMPARE(images.count(QRegularExpression(QStringLiteral("\\bimage\\s+690\\s+480\\s+rgb\\s+3\\s+8\\s+jpeg\\b"))),
                 10);
    }

    // Page 1 drawn at 72 dpi: the warned measured azimuth on yellow, the header band on
    // green and blue.
    void theColoursOfTheTable()
    {
        Fixture f;
        f.FillSite(2);
        f.stored.SaveSite(QStringLiteral("S1"), QStringLiteral("B"), QStringLiteral("1"), At(9), QString(),
                          {350.0f, 2.0f, 0.0f});
        f.Reload();
        int warned = -1;
        const QVector<IAntennaAlignmentReportData*>& measurements = *f.site->AlignmentData();
        for (int i = 0; i < measurements.size(); ++i) {
            if (f.formatter.FormatSiteRow(measurements[i]).AzimuthWarning())
                warned = i + 1;
        }
        QVERIFY(warned > 0);
        QVERIFY(f.WriteSite());
        const QString prefix = QDir(f.jobs.root.Path()).filePath(QStringLiteral("page"));
        const QImage page = RenderPage(f.SitePdf(), 1, prefix);
        QCOMPARE(page.size(), QSize(842, 595));
        page.save(QDir::temp().filePath(QStringLiteral("tarvell-pdf-site-page1.png")));

        const double top = LinkRects(Decrypted(f.SitePdf())).first()[1] + 36.0;
        const double w = 842.0;
        auto cell = [&](double left, double width, double pdfTop) {
            return QRect(int(left) + 3, int(595 - pdfTop) + 3, int(width) - 6, 12);
        };
        const double measuredLeft = 0.02 * w + (2 * 0.07311111 + 3 * 0.047) * w;
        const QColor yellow = DominantColour(page, cell(measuredLeft, 0.047 * w, top - warned * 18));
        QVERIFY2(Near(yellow, 255, 223, 0), qPrintable(yellow.name()));
        const QColor green = DominantColour(page, cell(0.02 * w + 2 * 0.07311111 * w, 0.047 * w, top));
        QVERIFY2(Near(green, 149, 205, 124), qPrintable(green.name()));
        const QColor blue = DominantColour(page, cell(measuredLeft, 0.047 * w, top));
        QVERIFY2(Near(blue, 148, 191, 230), qPrintable(blue.name()));
        const QColor bandGreen = DominantColour(page, cell(0.02 * w + 2 * 0.07311111 * w, 3 * 0.047 * w, top + 18));
        QVERIFY2(Near(bandGreen, 149, 205, 124), qPrintable(bandGreen.name()));
        const QColor white = DominantColour(page, cell(measuredLeft, 0.047 * w, top - (warned == 1 ? 2 : 1) * 18));
        QVERIFY2(Near(white, 255, 255, 255), qPrintable(white.name()));
    }

    // Long antenna names shrink step by step, by the bytes drawn; the header never does.
    void longSecondColumnTextsShrink_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<float>("factor");
        const QList<QPair<int, float>> cases = {{18, 1.0f}, {19, 0.8f}, {22, 0.8f}, {23, 0.7f},
                                                {36, 0.7f}, {37, 0.6f}, {42, 0.6f}, {43, 0.5f}};
        for (const auto& c : cases)
            QTest::newRow(qPrintable(QString::number(c.first))) << c.first << c.second;
    }

    void longSecondColumnTextsShrink()
    {
        QFETCH(int, length);
        QFETCH(float, factor);
        Fonts fonts;
        fonts.regular->SetFontSize(8.5f);
        ReportPdfTableModel model(15, fonts.bold, fonts.regular, true);
        ReportPdfTableModel plain(15, fonts.bold, fonts.regular, false);
        // "ü" is one byte in the report's fonts.
        const QString text = QString(length - 1, QLatin1Char('x')) + QChar(0xFC);
        for (ReportPdfTableModel* m : {&model, &plain}) {
            m->SetText(1, 0, PdfReportGenerator::WinAnsiText(text));
            m->SetText(1, 1, PdfReportGenerator::WinAnsiText(text));
            m->SetText(0, 1, PdfReportGenerator::WinAnsiText(text));
        }
        QCOMPARE(model.GetFont(1, 1), fonts.regular);
        QCOMPARE(fonts.regular->GetFontSize(), 8.5f * factor);
        // The next cell sets its own size again; the header font is left as it is.
        model.GetFont(0, 1);
        QCOMPARE(fonts.regular->GetFontSize(), 8.5f);
        fonts.bold->SetFontSize(8.5f);
        QCOMPARE(model.GetFont(1, 0), fonts.bold);
        QCOMPARE(fonts.bold->GetFontSize(), 8.5f);
        plain.GetFont(1, 1);
        QCOMPARE(fonts.regular->GetFontSize(), 8.5f);
    }

    void cellsBandsAndMarks()
    {
        Fonts fonts;
        ReportPdfTableModel model(15, fonts.bold, fonts.regular, false);
        QCOMPARE(Utf8(model.GetText(3, 4)), QString());
        model.SetText(3, 4, PdfReportGenerator::WinAnsiText(QStringLiteral("first")));
        model.SetText(3, 4, PdfReportGenerator::WinAnsiText(QStringLiteral("second")));
        QCOMPARE(Utf8(model.GetText(3, 4)), QStringLiteral("second"));
        QCOMPARE(model.CellKey(3, 4), 63);

        // Bands overlapping at column 4: green wins; a mark never covers a band.
        model.SetHeaderHighlight(2, 3, 4, 3);
        model.MarkCell(3, 0);
        model.MarkCell(9, 0);
        model.MarkCell(5, 2);
        model.MarkCell(5, 2);
        auto rgb = [](const PoDoFo::PdfColor& c) {
            return QVector<double>{c.GetRed(), c.GetGreen(), c.GetBlue()};
        };
        const QVector<double> green{0.586, 0.804, 0.486}, blue{0.58, 0.75, 0.9}, yellow{1.0, 0.8745, 0.0},
            white{1.0, 1.0, 1.0};
        QCOMPARE(rgb(model.GetBackgroundColor(4, 0)), green);
        QCOMPARE(rgb(model.GetBackgroundColor(3, 0)), green);
        QCOMPARE(rgb(model.GetBackgroundColor(6, 0)), blue);
        QCOMPARE(rgb(model.GetBackgroundColor(9, 0)), yellow);
        QCOMPARE(rgb(model.GetBackgroundColor(5, 2)), yellow);
        QCOMPARE(rgb(model.GetBackgroundColor(4, 1)), white);
        QCOMPARE(rgb(model.GetBackgroundColor(1, 0)), white);
    }

    // Texts for the WinAnsi fonts go as Windows-1252 bytes and read back as written.
    void textsForTheReportFonts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("ascii") << QStringLiteral("S1-A") << QByteArray("S1-A") << QStringLiteral("S1-A");
        QTest::newRow("latin-1") << QString::fromUtf8("S\xC3\xBC" "d 5\xC2\xB0") << QByteArray("S\xFC" "d 5\xB0")
                                 << QString::fromUtf8("S\xC3\xBC" "d 5\xC2\xB0");
        QTest::newRow("dash and euro") << QString::fromUtf8("a \xE2\x80\x93 \xE2\x82\xAC") << QByteArray("a \x96 \x80")
                                       << QString::fromUtf8("a \xE2\x80\x93 \xE2\x82\xAC");
        QTest::newRow("outside") << QString::fromUtf8("\xE5\xA1\x94 1") << QByteArray("? 1") << QStringLiteral("? 1");
    }

    void textsForTheReportFonts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readBack);
        const PoDoFo::PdfString converted = PdfReportGenerator::WinAnsiText(text);
        QCOMPARE(QByteArray(converted.GetString(), int(converted.GetLength())), bytes);
        QCOMPARE(Utf8(converted), readBack);
    }

    void theGmtOffset_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("offset");
        QTest::newRow("west") << "(GMT-05:00) Bogota, Lima, Quito, Miami" << "(GMT-05:00)";
        QTest::newRow("quarter hour") << "(GMT+05:45) Kathmandu" << "(GMT+05:45)";
        QTest::newRow("greenwich") << "(GMT) Dublin, Lisbon, London" << "(GMT)";
        QTest::newRow("none") << "Local time" << "";
    }

    void theGmtOffset()
    {
        QFETCH(QString, name);
        QFETCH(QString, offset);
        QCOMPARE(PdfReportGenerator::ExtractGmtOffset(name), offset);
    }

    // The footer's cells as the settings make them: calibration levels, the path-length
    // threshold, the position format, the page.
    void theFooter_data()
    {
        QTest::addColumn<bool>("siteReport");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("calibrationKnown");
        QTest::addColumn<bool>("lengthCheck");
        QTest::addColumn<int>("format");
        QTest::addColumn<QVector<double>>("dueColour");
        const QVector<double> grey{0.4, 0.4, 0.4}, orange{1.0, 0.55, 0.0}, red{1.0, 0.0, 0.0};
        QTest::newRow("site, due in 61 days") << true << 61 << true << false << 0 << grey;
        QTest::newRow("site, due in 60 days") << true << 60 << true << false << 1 << orange;
        QTest::newRow("site, due today") << true << 0 << true << false << 2 << red;
        QTest::newRow("site, overdue, Lambert") << true << -3 << true << false << 4 << red;
        QTest::newRow("path, no calibration, check off") << false << 0 << false << false << 3 << grey;
        QTest::newRow("path, check on") << false << 100 << true << true << 0 << grey;
    }

    void theFooter()
    {
        QFETCH(bool, siteReport);
        QFETCH(int, days);
        QFETCH(bool, calibrationKnown);
        QFETCH(bool, lengthCheck);
        QFETCH(int, format);
        QFETCH(QVector<double>, dueColour);
        Fixture f;
        f.calibration.days = days;
        f.calibration.daysValid = calibrationKnown;
        f.preferences.GetDistanceUnitsSetting()->SetCurrentValue(DistanceUnitsSetting::AllValues().at(0));
        f.preferences.GetPathLengthThresholdEnabledSetting()->SetValue(lengthCheck);
        f.preferences.GetPathLengthThresholdSetting()->SetValue(1000.0);
        QVERIFY(f.preferences.GetCoordinateFormatSetting()->AssignValueWithKey(unsigned(format)));
        Fonts fonts;
        ReportPdfFooterTableModel model(14, fonts.bold, fonts.regular, fonts.regular, fonts.bold);
        f.generator.FillDeviceFooter(&model, siteReport, 3);

        auto text = [&](int col, int row) { return Utf8(model.GetText(col, row)); };
        QCOMPARE(text(0, 0), QStringLiteral("Model#:"));
        QCOMPARE(text(1, 0), QStringLiteral("KTX-2000"));
        QCOMPARE(text(3, 0), QStringLiteral("2.12.15"));
        QCOMPARE(text(5, 0), QStringLiteral("Meters (m)"));
        QCOMPARE(text(8, 0), siteReport ? QStringLiteral("Roll Threshold:") : QStringLiteral("Path Threshold:"));
        if (!siteReport)
            QCOMPARE(text(9, 0), lengthCheck ? QStringLiteral("1.0 Km") : QStringLiteral("---"));
        QCOMPARE(text(10, 0), QStringLiteral("Position:"));
        const QString decimalDegrees = CoordinateFormatSetting::AllValues().at(0)->Abreviation();
        QCOMPARE(text(11, 0), format <= 2 ? CoordinateFormatSetting::AllValues().at(format)->Abreviation()
                                          : decimalDegrees);
        QCOMPARE(text(0, 1), QStringLiteral("Serial#:"));
        QCOMPARE(text(1, 1), QStringLiteral("4711"));
        QCOMPARE(text(2, 1), QStringLiteral("Calibration Due:"));
        if (!calibrationKnown)
            QCOMPARE(text(3, 1), QStringLiteral("---"));
        else
            QCOMPARE(text(3, 1), QLocale::c().toString(QDate::currentDate().addDays(days), QStringLiteral("MMM dd, yyyy")));
        for (int col : {2, 3}) {
            const PoDoFo::PdfColor colour = model.GetForegroundColor(col, 1);
            QCOMPARE((QVector<double>{colour.GetRed(), colour.GetGreen(), colour.GetBlue()}), dueColour);
        }
        const PoDoFo::PdfColor other = model.GetForegroundColor(4, 1);
        QCOMPARE(other.GetRed(), 0.4);
        QCOMPARE(text(0, 2), QString());
        QCOMPARE(text(2, 2), QStringLiteral("GNSS FW:"));
        QCOMPARE(text(3, 2), QStringLiteral("N/A"));
        QCOMPARE(text(4, 2), siteReport ? QString() : QStringLiteral("Manual:"));
        QCOMPARE(text(10, 2), siteReport ? QString() : QStringLiteral("AGL Height:"));
        QCOMPARE(text(12, 2), QStringLiteral("Page "));
        QCOMPARE(text(13, 2), QStringLiteral("3"));
        // The page cells in larger type, the rest at 8.5 pt; borders invisible.
        model.GetFont(13, 2);
        QCOMPARE(fonts.bold->GetFontSize(), 10.2f);
        model.GetFont(12, 2);
        QCOMPARE(fonts.regular->GetFontSize(), 10.2f);
        model.GetFont(1, 2);
        QCOMPARE(fonts.regular->GetFontSize(), 8.5f);
        QCOMPARE(model.GetBorderColor(0, 0).GetRed(), 1.0);
    }

    // A full disk at any point of the write, the trailer included, keeps the previous
    // report and its side file, and leaves no temporary behind.
    void aFailedWriteKeepsThePreviousReport_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("at the header") << 0;
        QTest::newRow("among the pages") << 1;
        QTest::newRow("at the end of the PDF") << 2;
        QTest::newRow("in the trailer") << 3;
    }

    void aFailedWriteKeepsThePreviousReport()
    {
        QFETCH(int, cut);
        Fixture f;
        f.FillSite(12);
        QVERIFY(f.WriteSite());
        const QByteArray previous = JobsFixture::Read(f.SitePdf());
        // The new report's size, to cut it at the chosen place.
        QVERIFY(f.WriteSite());
        const qint64 size = QFileInfo(f.SitePdf()).size();
        QVERIFY(JobsFixture::Put(f.SitePdf(), previous));
        const QString sideFile = f.SiteFolder().filePath(QStringLiteral(".S1-A-Report.pdf.metadata"));
        const QByteArray previousSide = JobsFixture::Read(sideFile);
        QVERIFY(!previousSide.isEmpty());

        const rlim_t limits[] = {rlim_t(200), rlim_t(size / 2), rlim_t(size - 9 - 3), rlim_t(size - 4)};
        f.jobs.log.errors.clear();
        {
            FileSizeLimit limit(limits[cut]);
            QVERIFY(limit.Active());
            QVERIFY(!f.WriteSite());
        }
        QCOMPARE(JobsFixture::Read(f.SitePdf()), previous);
        QCOMPARE(JobsFixture::Read(sideFile), previousSide);
        QVERIFY(!QFileInfo::exists(AtomicFile::TemporaryPathFor(f.SitePdf())));
        QVERIFY(!f.jobs.LoggedMessages().isEmpty());
        // And the next save, with room again, writes it.
        QVERIFY(f.WriteSite());
        QVERIFY(TrailerIsValid(f.SitePdf()));
    }

    // A report writer killed at random moments leaves the old or the new report at its
    // name, whole and sealed, never a part of one.
    void aKilledWriteLeavesAWholeReport()
    {
        Fixture f;
        f.FillSite(3);
        QVERIFY(f.WriteSite());
        for (int run = 0; run < 4; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kLoopSwitch), f.SitePdf()});
            QVERIFY(child.waitForStarted(10000));
            QVERIFY(child.waitForReadyRead(60000));
            const QString childRoot = QString::fromLocal8Bit(child.readLine()).trimmed();
            QThread::msleep(50 + QRandomGenerator::global()->bounded(600));
            QCOMPARE(child.state(), QProcess::Running);
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            if (childRoot.startsWith(QDir::tempPath()))
                QDir(childRoot).removeRecursively();
            QVERIFY2(TrailerIsValid(f.SitePdf()), qPrintable(QStringLiteral("run %1").arg(run)));
            int code = -1;
            Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), f.SitePdf()}, &code);
            QCOMPARE(code, 0);
            QVERIFY(QList<int>({3, 4}).contains(PageCount(f.SitePdf())));
        }
    }

    // A damaged screenshot, or one beyond the bounds of a picture of the partition, costs
    // its own slot, not the report: logged once, left out, and not read whole or decoded
    // on the way (the report stays small). The screenshot stands under its current JPEG
    // name or, where it says so, under the older PNG name of its measurement.
    void aDamagedScreenshotLeavesItsSlotEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("olderName");
        QTest::addColumn<QString>("why");
        const QString notAPicture = PartitionFiles::Describe(PartitionFiles::PictureResult::NotAPicture);
        QTest::newRow("empty") << QByteArray() << false << notAPicture;
        QTest::newRow("cut inside the header") << ScreenshotJpeg(1).left(100) << false << notAPicture;
        QTest::newRow("a PNG under a JPEG name") << Encoded(QImage(690, 480, QImage::Format_RGB32), "PNG") << false
                                                 << QStringLiteral("is not a picture of the kind its name says");
        QTest::newRow("not an image") << QByteArray("this is no picture at all") << false << notAPicture;
        QTest::newRow("a JPEG padded past the byte limit")
            << TestPictures::PaddedPastTheLimit(ScreenshotJpeg(1)) << false
            << PartitionFiles::Describe(PartitionFiles::PictureResult::TooLarge);
        QTest::newRow("a PNG of 30000 x 30000")
            << TestPictures::BlackPng(30000) << true
            << PartitionFiles::Describe(PartitionFiles::PictureResult::TooManyPixels);
    }

    void aDamagedScreenshotLeavesItsSlotEmpty()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, olderName);
        QFETCH(QString, why);
        Fixture f;
        f.FillSite(3);
        const QString damaged =
            PutScreenshot(f.SiteFolder(), f.site->AlignmentData()->at(1)->ScreenShotFilename(), content, olderName);
        QVERIFY(!damaged.isEmpty());
        f.Reload();
        QCOMPARE(f.site->AlignmentData()->at(1)->ScreenShotFilename(), damaged);
        f.jobs.log.errors.clear();
        QVERIFY(f.WriteSite());
        QVERIFY(TrailerIsValid(f.SitePdf()));
        KeepForReview(f.SitePdf(), QStringLiteral("screenshot-left-out-%1.pdf").arg(ReviewTag()));
        QVERIFY(QFileInfo(f.SitePdf()).size() < 1024 * 1024);
        // Besides the title pictures and logos of the title blocks, the other two
        // screenshots and nothing else.
        QList<QSize> screenshots = ImageSizes(f.SitePdf());
        screenshots.removeAll(QSize(188, 120));
        screenshots.removeAll(QSize(192, 84));
        QCOMPARE(screenshots, (QList<QSize>{QSize(690, 480), QSize(690, 480)}));
        const QStringList logged = f.jobs.LoggedMessages();
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(damaged) && logged.first().contains(why), qPrintable(logged.first()));
    }

    // A readable screenshot goes in as the PDF library takes it: a JPEG cut after its
    // header with the bytes there are (a viewer shows what is there), a PNG under the
    // older name decoded.
    void aReadableScreenshotGoesIn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("olderName");
        const QByteArray whole = ScreenshotJpeg(0);
        QTest::newRow("a JPEG cut after its header") << whole.left(whole.size() / 2) << false;
        QTest::newRow("a PNG under the older name") << Encoded(QImage::fromData(whole), "PNG") << true;
    }

    void aReadableScreenshotGoesIn()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, olderName);
        Fixture f;
        f.FillSite(1);
        const QString name =
            PutScreenshot(f.SiteFolder(), f.site->AlignmentData()->at(0)->ScreenShotFilename(), content, olderName);
        QVERIFY(!name.isEmpty());
        f.Reload();
        QCOMPARE(f.site->AlignmentData()->at(0)->ScreenShotFilename(), name);
        QVERIFY(f.WriteSite());
        QCOMPARE(ImageSizes(f.SitePdf()).count(QSize(690, 480)), 1);
        QVERIFY(f.jobs.LoggedMessages().isEmpty());
    }

    // Slots follow the table order; a missing screenshot leaves a gap.
    void missingScreenshotsLeaveGaps()
    {
        Fixture f;
        f.FillSite(10);
        QVERIFY(QFile::remove(f.SiteFolder().filePath(f.site->AlignmentData()->at(4)->ScreenShotFilename())));
        QVERIFY(f.WriteSite());
        const QList<QVector<double>> matrices = Matrices(Decrypted(f.SitePdf()));
        // Row 2, column 1 stays empty; the tenth image is on the next page, row 1, column 0.
        const double s = 822 * 0.85 / 2070;
        const double x1 = 842.0 / 3 + (842.0 / 3 - 690 * s) / 2;
        const double y2 = 595 - 5 - 2 * (5 + 480 * s);
        QVERIFY(!ContainsMatrix(matrices, {690 * s, 0, 0, 480 * s, x1, y2}));
        QVERIFY(ContainsMatrix(matrices, {690 * s, 0, 0, 480 * s, x1, 595 - 5 - (5 + 480 * s)}));
        int screenshots = 0;
        for (const QVector<double>& m : matrices)
            screenshots += std::abs(m[0] - 690 * s) < 0.01 ? 1 : 0;
        QCOMPARE(screenshots, 9);
        QVERIFY(f.jobs.LoggedMessages().isEmpty());
    }

    // The title images are written once from the defaults; the technician's own are kept, a
    // link in their place is not.
    void theTitleImages()
    {
        Fixture f;
        const QDir resources = f.jobs.paths->GetDirectory(3);
        const QString title = resources.filePath(QStringLiteral("TitleImage2.png"));
        QCOMPARE(QImage(title).size(), QSize(188, 120));
        QCOMPARE(QImage(resources.filePath(QStringLiteral("LogoImageCorvane.png"))).size(), QSize(192, 84));
        const QImage own = OwnPicture();
        QVERIFY(own.save(title));
        PdfReportGenerator second;
        second.Construct(&f.jobs.application);
        QCOMPARE(QImage(title).size(), QSize(100, 50));
        f.FillSite(1);
        QVERIFY(f.WriteSite());
        QCOMPARE(ImageSizes(f.SitePdf(), 1), (QList<QSize>{QSize(100, 50), QSize(192, 84)}));
        QVERIFY(f.jobs.LoggedMessages().isEmpty());

        // A link at a title image's name, which a USB host may leave there, is no picture
        // of the technician's: the default takes its place, and what it pointed to stays.
        QTemporaryDir outside;
        const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.png"));
        QVERIFY(own.save(elsewhere));
        QVERIFY(QFile::remove(title));
        QVERIFY(QFile::link(elsewhere, title));
        PdfReportGenerator third;
        third.Construct(&f.jobs.application);
        QVERIFY(!QFileInfo(title).isSymLink());
        QCOMPARE(QImage(title).size(), QSize(188, 120));
        QCOMPARE(QImage(elsewhere).size(), QSize(100, 50));

        // A start while the partition is exported writes neither: the next start does, and
        // a report meanwhile draws the built-in pictures.
        QVERIFY(QDir(resources.absolutePath()).removeRecursively());
        f.jobs.paths->exported = true;
        PdfReportGenerator whileExported;
        whileExported.Construct(&f.jobs.application);
        QVERIFY(!QFileInfo::exists(resources.absolutePath()));
        f.jobs.paths->exported = false;
    }

    // A title picture or logo on the partition that cannot be taken within the bounds of a
    // picture there, or is gone since the start, gives way to the program's own picture
    // on every title block, named once in the log; the rest of the title and the report
    // are whole.
    void aTitlePictureOutOfBoundsGivesWayToTheBuiltIn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<PartitionFiles::PictureResult>("why");
        const QString title = QStringLiteral("TitleImage2.png");
        const QString logo = QStringLiteral("LogoImageCorvane.png");
        const QByteArray padded = TestPictures::PaddedPastTheLimit(Encoded(OwnPicture(), "PNG"));
        QTest::newRow("title larger than 8 MiB") << title << padded << PartitionFiles::PictureResult::TooLarge;
        QTest::newRow("title of 30000 x 30000") << title << TestPictures::BlackPng(30000)
                                                << PartitionFiles::PictureResult::TooManyPixels;
        QTest::newRow("title gone") << title << QByteArray() << PartitionFiles::PictureResult::Missing;
        QTest::newRow("logo larger than 8 MiB") << logo << padded << PartitionFiles::PictureResult::TooLarge;
        QTest::newRow("logo no picture") << logo << QByteArray("no picture")
                                         << PartitionFiles::PictureResult::NotAPicture;
    }

    void aTitlePictureOutOfBoundsGivesWayToTheBuiltIn()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(PartitionFiles::PictureResult, why);
        Fixture f;
        const QString picture = f.jobs.paths->GetDirectory(3).filePath(file);
        if (content.isNull())
            QVERIFY(QFile::remove(picture));
        else
            QVERIFY(JobsFixture::Put(picture, content));
        f.FillSite(1);
        f.jobs.log.errors.clear();
        QVERIFY(f.WriteSite());
        QVERIFY(TrailerIsValid(f.SitePdf()));
        KeepForReview(f.SitePdf(), QStringLiteral("title-built-in-%1.pdf").arg(ReviewTag()));
        QVERIFY(QFileInfo(f.SitePdf()).size() < 1024 * 1024);
        // The program's title picture and logo at their own sizes, on the first page and
        // on the appendix's.
        const QList<QSize> programs{QSize(188, 120), QSize(192, 84)};
        QCOMPARE(ImageSizes(f.SitePdf(), 1), programs);
        QCOMPARE(ImageSizes(f.SitePdf(), PageCount(f.SitePdf())), programs);
        QVERIFY(PageText(f.SitePdf(), 1).contains(QLatin1String("Antenna Alignment Report: S1")));
        // Named once for the report, however many titles it draws.
        const QStringList logged = f.jobs.LoggedMessages();
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().contains(picture) && logged.first().contains(PartitionFiles::Describe(why)),
                 qPrintable(logged.first()));
    }

    // Both names of the measurement's screenshot go, the current one and the older PNG;
    // true when neither stands afterwards. A folder that a USB host made at one of the
    // names goes out of the way.
    void deletingAScreenshot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("both names") << "KTX017.JPG" << QStringList{"KTX017.JPG", "TVA017.PNG"} << true
                                    << QStringList{};
        QTest::newRow("current") << "KTX017.JPG" << QStringList{"KTX017.JPG"} << true << QStringList{};
        QTest::newRow("legacy") << "KTX017.JPG" << QStringList{"TVA017.PNG"} << true << QStringList{};
        QTest::newRow("legacy name given") << "TVA017.PNG" << QStringList{"TVA017.PNG", "KTX017.JPG"} << true
                                           << QStringList{"KTX017.JPG"};
        QTest::newRow("four digits") << "KTX1017.JPG" << QStringList{"TVA1017.PNG", "TVA017.PNG"} << true
                                     << QStringList{"TVA017.PNG"};
        QTest::newRow("neither") << "KTX017.JPG" << QStringList{"TVA018.PNG"} << true << QStringList{"TVA018.PNG"};
        QTest::newRow("a folder at the older name") << "KTX017.JPG" << QStringList{"KTX017.JPG", "TVA017.PNG/"}
                                                    << true << QStringList{};
        QTest::newRow("no name") << "" << QStringList{"TVA017.PNG", "KTX017.JPG"} << false
                                 << QStringList{"KTX017.JPG", "TVA017.PNG"};
    }

    void deletingAScreenshot()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, present);
        QFETCH(bool, gone);
        QFETCH(QStringList, left);
        Fixture f;
        QDir folder(f.jobs.ReportFolder(QStringLiteral("S1-A-Report")));
        for (const QString& file : present) {
            if (file.endsWith(QLatin1Char('/')))
                QVERIFY(folder.mkpath(file));
            else
                QVERIFY(JobsFixture::Put(folder.filePath(file), "x"));
        }
        QCOMPARE(f.generator.DeleteScreenshotFile(name, folder), gone);
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), left);
        QCOMPARE(f.generator.ScreenshotFileRemains(name, folder), !gone && !name.isEmpty());
    }

    void deletingReports()
    {
        Fixture f;
        f.FillSite(2);
        QVERIFY(f.WriteSite());
        // The report chosen in the report list: none chosen removes nothing.
        ReportMeasurementManager browser;
        f.jobs.application.reportMeasurementManager = &browser;
        IReportSelector* selector = browser.GetReportSelector();
        selector->UpdateSelectedReportMode(ReportMode::None);
        QVERIFY(!f.generator.DeleteSelectedPdfReport());
        QVERIFY(QFileInfo::exists(f.SitePdf()));
        selector->UpdateSelectedSiteID(QStringLiteral("S1"));
        selector->UpdateSelectedReportMode(ReportMode::Site);
        QVERIFY(f.generator.DeleteSelectedPdfReport());
        QVERIFY(!QFileInfo::exists(f.SitePdf()));
        QVERIFY(f.generator.DeleteSelectedPdfReport());
        f.jobs.application.reportMeasurementManager = nullptr;

        QVERIFY(f.WriteSite());
        // A measurement without a screenshot name removes nothing: its name would have
        // named the report folder itself, which then went out of the way whole.
        {
            SiteInformation site(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("9"), 1.0f, 0.0f, 0.0f);
            Geolocation position(45.5, 7.25, 300.0, GpsDatum::Default, At(9), true);
            Orientation measured(1.0f, 0.0f, 0.0f);
            Height height(1.0, HeightSource::Manual);
            MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, QString(), 1);
            UnnamedScreenshot unnamed(99, &site, &position, &measured, &height, At(9), &options);
            const QStringList before = f.SiteFolder().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QVector<IAntennaAlignmentReportData*>* measurements = f.site->AlignmentData();
            const QVector<IAntennaAlignmentReportData*> kept = *measurements;
            *measurements = {&unnamed};
            f.jobs.log.errors.clear();
            const bool deleted = f.generator.DeleteSiteScreenshots(f.site.get());
            *measurements = kept;
            QVERIFY(deleted);
            QVERIFY(QFileInfo(f.SiteFolder().absolutePath()).isDir());
            QCOMPARE(f.SiteFolder().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
            QCOMPARE(f.jobs.LoggedMessages().size(), 1);
        }
        QVERIFY(f.generator.DeleteSiteScreenshots(f.site.get()));
        QVERIFY(f.generator.DeleteSitePdfReport(f.site.get(), f.SiteFolder()));
        QVERIFY(!QFileInfo::exists(f.SitePdf()));
        QVERIFY(f.generator.DeleteSitePdfReport(f.site.get(), f.SiteFolder()));
        QCOMPARE(f.SiteFolder().entryList(QDir::Files), QStringList());
        // A second round finds nothing to remove: logged, still true.
        f.jobs.log.errors.clear();
        QVERIFY(f.generator.DeleteSiteScreenshots(f.site.get()));
        QCOMPARE(f.jobs.LoggedMessages().size(), 2);
        QVERIFY(!f.generator.DeleteSiteScreenshots(nullptr));
        QVERIFY(!f.generator.DeleteSelectedPdfReport());
    }
};

// The child of the crash test: rewrites a site report in a loop, alternating between a
// short and a longer version, until it is killed. It tells its parent when the first
// report is written.
int WriteReportsForever(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Fixture f;
    f.FillSite(3);
    QString id = QStringLiteral("S1");
    std::unique_ptr<AntennaAlignmentPdfReportData> shorter(f.stored.database->GetAlignmentReportDataForSite(id));
    f.FillSite(9);
    const QFileInfo target(QString::fromLocal8Bit(argv[2]));
    for (int n = 0;; ++n) {
        // The side file cannot be written outside this child's own instrument root; the
        // report itself is.
        QString workOrderId;
        f.generator.GenerateSiteReport(n % 2 ? f.site.get() : shorter.get(), target.dir(), workOrderId);
        if (n == 0) {
            // The parent removes this child's instrument root once it has killed it.
            fputs(qPrintable(f.jobs.root.Path() + QLatin1Char('\n')), stdout);
            fflush(stdout);
        }
    }
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], kLoopSwitch) == 0)
        return WriteReportsForever(argc, argv);
    TestRoot root;
    if (!root.IsValid())
        return 2;
    // Makes the reference pictures anew: only when the report is meant to look different.
    if (argc == 2 && qstrcmp(argv[1], kWritePagesSwitch) == 0)
        return WriteReferencePages(argc, argv);
    QGuiApplication app(argc, argv);
    TestPdfReportGenerator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfreportgenerator.moc"
