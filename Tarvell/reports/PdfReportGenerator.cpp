#include "PdfReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "AtomicFile.h"
#include "CRCValidator.h"
#include "CoordinateFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "IApplicationModel.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IManufacturerCalibrationModel.h"
#include "IMetadataManager.h"
#include "IGeolocation.h"
#include "IOrientation.h"
#include "IPathInformation.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IReportMeasurementManager.h"
#include "IReportRowFormatter.h"
#include "IReportSelector.h"
#include "MetadataOptions.h"
#include "PathAlignmentPdfReportData.h"
#include "ReportFileCommit.h"
#include "ReportPdfFooterTableModel.h"
#include "ReportPdfHeaderTableModel.h"
#include "ReportPdfJobInfoTableModel.h"
#include "ReportPdfNoteTableModel.h"
#include "ReportPdfTableModel.h"
#include "ScreenshotFiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>

#include <podofo.h>

#include <openssl/opensslv.h>
#if OPENSSL_VERSION_MAJOR >= 3
#include <openssl/provider.h>
#endif

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <unistd.h>
#include <zlib.h>

using namespace PoDoFo;

namespace
{
constexpr char kLogSource[] = "pdfreportgenerator";
const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kUnknown = QStringLiteral("UNKOWN");
const char kPdfOperationError[] = "Error while doing PDF operation";
// The public map service that opens a measurement's position from its report.
const char kMapSearchAddress[] = "https://www.google.com/maps/search/?api=1&query=";

const double kRowHeight = 18.0;
const double kNoteRowHeight = 24.0;
// Table column widths, as fractions of the page width.
const double kA = 0.07311111;
const double kB = 0.047;
const double kC = 0.08311111;
const double kFooterFractions[14] = {0.06, 0.06666667, 0.09, 0.06666667, 0.045, 0.06666667, 0.1,
                                     0.06666667, 0.085, 0.025, 0.1, 0.1, 0.07, 0.05};

const char* const kSiteHeaders[15] = {"Sector", "Antenna", "Azimuth", "Tilt", "Roll", "Azimuth", "Tilt", "Roll",
                                      "Height", "Height Type", "Latitude", "Longitude", "Date", "Time",
                                      "Image Name"};
const double kSiteWidths[15] = {kA, kA, kB, kB, kB, kB, kB, kB, kA, kA, kC, kC, kA, kA, kA};
const char* const kPathHeaders[15] = {"Path ID", "Latitude", "Longitude", "Height", "Azimuth",
                                      "Tilt", "Azimuth", "Tilt", "Height", "Path Length",
                                      "Latitude", "Longitude", "Date", "Time", "Image Name"};
const double kPathWidths[15] = {kA, kC, kC, kB, kB, kB, kB, kB, kA, kB, kC, kC, kA, kA, kA};

// PoDoFo runs RC4 and MD5 for the report's encryption through OpenSSL, which from version
// 3 on offers RC4 only in its "legacy" provider, and loads no provider itself: without
// them every encrypted report fails. Loading "legacy" turns off the implicit "default"
// provider, so both are loaded, once for the process.
bool LoadCipherProviders()
{
    static std::once_flag once;
    static bool loaded = true;
    std::call_once(once, [] {
        PdfError::EnableLogging(false);
#if OPENSSL_VERSION_MAJOR >= 3
        loaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
        loaded = OSSL_PROVIDER_load(nullptr, "default") != nullptr && loaded;
        if (!loaded)
            qCritical("OpenSSL's legacy or default provider could not be loaded: PDF reports cannot be encrypted");
#endif
    });
    return loaded;
}

QTextCodec* WindowsCodec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

double Top(const PdfRect* area)
{
    return area->GetBottom() + area->GetHeight();
}

void LowerTop(PdfRect* area, double by)
{
    area->SetHeight(area->GetHeight() - by);
}

// Rows of a table that fits the free area, header included, 40 points kept clear of the
// page footer.
int RowsThatFit(const PdfRect* area, double rowHeight)
{
    return int((area->GetHeight() - 40.0) / rowHeight) - 1;
}

template <typename Model>
void DrawTable(Model* model, int columns, int rows, const double* widths, double width, double rowHeight,
               double x, double y, PdfPainter* painter)
{
    std::vector<double> columnWidths(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        columnWidths[size_t(i)] = widths[i] * width;
    PdfTable table(columns, rows);
    table.SetModel(model);
    table.SetColumnWidths(columnWidths.data());
    table.SetTableHeight(rows * rowHeight);
    table.Draw(x, y, painter);
}

// Columns 12 and 13 of the footer's last row, "Page " and the page number, as a table of
// their own: the rest of the footer is drawn once per report.
class FooterPageCells : public PdfTableModel
{
public:
    explicit FooterPageCells(const ReportPdfFooterTableModel* footer)
        : footer(footer)
    {
    }
    PdfString GetText(int col, int row) const override { return footer->GetText(col + 12, row + 2); }
    EPdfAlignment GetAlignment(int col, int row) const override { return footer->GetAlignment(col + 12, row + 2); }
    EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override
    {
        return footer->GetVerticalAlignment(col + 12, row + 2);
    }
    PdfFont* GetFont(int col, int row) const override { return footer->GetFont(col + 12, row + 2); }
    bool HasBackgroundColor(int col, int row) const override { return footer->HasBackgroundColor(col + 12, row + 2); }
    PdfColor GetBackgroundColor(int col, int row) const override
    {
        return footer->GetBackgroundColor(col + 12, row + 2);
    }
    PdfColor GetForegroundColor(int col, int row) const override
    {
        return footer->GetForegroundColor(col + 12, row + 2);
    }
    bool HasWordWrap(int col, int row) const override { return footer->HasWordWrap(col + 12, row + 2); }
    bool HasBorders() const override { return footer->HasBorders(); }
    double GetBorderWidth() const override { return footer->GetBorderWidth(); }
    PdfColor GetBorderColor(int col, int row) const override { return footer->GetBorderColor(col + 12, row + 2); }
    bool HasImage(int col, int row) const override { return footer->HasImage(col + 12, row + 2); }
    PdfImage* GetImage(int col, int row) const override { return footer->GetImage(col + 12, row + 2); }

private:
    const ReportPdfFooterTableModel* footer;
};

// The footer's left edge and top row: the table at (0, 55), three rows of 15 points.
const double kFooterTop = 55.0;
const double kFooterRowHeight = 15.0;

template <typename T>
T* CurrentValue(IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<T*>(setting->GetCurrentValue()) : nullptr;
}

QString DisplayName(IEnumeratedSetting* setting)
{
    IEnumeratedSettingValue* value = setting ? setting->GetCurrentValue() : nullptr;
    return value ? value->DisplayName() : QString();
}

QString AsciiName(IEnumeratedSetting* setting)
{
    IEnumeratedSettingValue* value = setting ? setting->GetCurrentValue() : nullptr;
    return value ? value->AsciiMetadataName() : QString();
}

QString JobText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The checks PoDoFo's own reading of a screenshot makes: it picks its decoder by the
// name's suffix, reads only a JPEG's header (embedding the bytes as they are) and a PNG
// whole.
bool ReadableAs(const QString& path, const QByteArray& format)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != format)
        return false;
    if (format == "jpeg")
        return reader.size().isValid();
    return !reader.read().isNull();
}

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

// Whether a closed PDF reached the disk whole: its cross-reference offset, at the very
// end, points at the table it names. A write lost to a full disk, in the middle or at the
// end, breaks one or the other.
bool IsCompletePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32)
        return false;
    const qint64 size = file.size();
    if (!file.seek(qMax<qint64>(0, size - 64)))
        return false;
    const QByteArray tail = file.read(64);
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(tail));
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const qint64 offset = match.captured(1).toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size || !file.seek(offset))
        return false;
    return file.read(4) == "xref";
}
}

PdfReportGenerator::PdfReportGenerator()
    : crcValidator(std::make_unique<CRCValidator>(0x04C11DB7u))
{
    LoadCipherProviders();
}

PdfReportGenerator::~PdfReportGenerator() = default;

void PdfReportGenerator::LogError(const QString& message, int line)
{
    ILogManager* log = applicationModel ? applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, kLogSource, line);
    else
        qWarning().noquote() << message;
}

void PdfReportGenerator::Construct(IApplicationModel* model)
{
    if (!model)
        return;
    applicationModel = model;
    IPathManager* paths = model->GetPathManager();
    if (!paths)
        return;
    const QDir resources = paths->GetDirectory(3);
    titleImagePath = resources.filePath(QStringLiteral("TitleImage2.png"));
    if (!QFileInfo::exists(titleImagePath))
        QImage(QStringLiteral(":/pdf/TitleImageSplash.jpg")).save(titleImagePath);
    logoImagePath = resources.filePath(QStringLiteral("LogoImageCorvane.png"));
    if (!QFileInfo::exists(logoImagePath))
        QImage(QStringLiteral(":/pdf/LogoImageSplashCorvane.jpg")).save(logoImagePath);
}

void PdfReportGenerator::Shutdown()
{
    applicationModel = nullptr;
}

PdfString PdfReportGenerator::WinAnsiText(const QString& text)
{
    // The fonts are WinAnsi: Windows-1252 bytes, tagged so that PoDoFo reads them back as
    // such (0x80-0x9F hold the dashes, quotes and euro sign there).
    QTextCodec* codec = WindowsCodec();
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    return PdfString(bytes.constData(), pdf_long(bytes.size()), false,
                     PdfEncodingFactory::GlobalWinAnsiEncodingInstance());
}

PdfString PdfReportGenerator::Utf8Text(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(bytes.constData()), pdf_long(bytes.size()));
}

QString PdfReportGenerator::MapAddress(double latitude, double longitude)
{
    return QLatin1String(kMapSearchAddress) + QString::number(latitude, 'f', 6) + QLatin1Char(',')
           + QString::number(longitude, 'f', 6);
}

QString PdfReportGenerator::ExtractGmtOffset(const QString& timeZoneName)
{
    // The first parenthesised GMT group: "(GMT-05:00)", "(GMT+05:45)", "(GMT)".
    static const QRegularExpression offset(QStringLiteral("\\(GMT[^()]*\\)"));
    const QRegularExpressionMatch match = offset.match(timeZoneName);
    return match.hasMatch() ? match.captured(0) : QString();
}

int PdfReportGenerator::CalibrationDueLevel(int daysUntilDue, bool valid)
{
    if (!valid)
        return 0;
    if (daysUntilDue <= 0)
        return 2;
    return daysUntilDue <= 60 ? 1 : 0;
}

bool PdfReportGenerator::IsEmbeddableScreenshot(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg"))
        return ReadableAs(path, "jpeg");
    if (suffix == QLatin1String("png"))
        return ReadableAs(path, "png");
    return false;
}

PdfStreamedDocument* PdfReportGenerator::CreatePdfDocument(const QString& path)
{
    if (!LoadCipherProviders())
        LogError(QStringLiteral("OpenSSL providers for RC4 are not loaded; encryption will fail"), __LINE__);
    try {
        // The writer keeps a copy of the security settings.
        std::unique_ptr<PdfEncrypt> encrypt(PdfEncrypt::CreatePdfEncrypt(
            std::string(), std::string(), PdfEncrypt::ePdfPermissions_Print | PdfEncrypt::ePdfPermissions_Copy,
            PdfEncrypt::ePdfEncryptAlgorithm_RC4V1, PdfEncrypt::ePdfKeyLength_40));
        return new PdfStreamedDocument(QFile::encodeName(path).constData(), ePdfVersion_1_3, encrypt.get(),
                                       ePdfWriteMode_Compact);
    } catch (const PdfError&) {
        LogError(QStringLiteral("Received error while creating pdf document"), __LINE__);
    }
    return nullptr;
}

bool PdfReportGenerator::CreatePdfAssets(PdfDocument* document, PdfReportAssets* assets)
{
    if (!assets || !document) {
        qDebug("Null assets provided");
        LogError(QStringLiteral("Null assets provided"), __LINE__);
        return false;
    }
    try {
        auto font = [document](const char* name, float size) {
            PdfFont* created = document->CreateFont(name, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                                    PdfFontCache::eFontCreationFlags_AutoSelectBase14, true);
            if (created)
                created->SetFontSize(size);
            return created;
        };
        assets->titleFont = font("Helvetica-Bold", 18.0f);
        assets->subtitleFont = font("Helvetica-Bold", 18.0f);
        assets->textFont = font("Helvetica", 11.9f);
        assets->textBoldFont = font("Helvetica-Bold", 11.9f);
        assets->smallBoldFont = font("Helvetica-Bold", 8.5f);
        assets->smallFont = font("Helvetica", 8.5f);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return assets->titleFont && assets->subtitleFont && assets->textFont && assets->textBoldFont
           && assets->smallBoldFont && assets->smallFont;
}

PdfPage* PdfReportGenerator::StartPage(PdfDocument* document, PdfPainter** painter, PdfRect* area)
{
    if (!document || !painter || !area)
        return nullptr;
    try {
        PdfPage* page = document->CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4, true));
        if (!page)
            return nullptr;
        auto created = std::make_unique<PdfPainter>();
        created->SetPage(page);
        *area = page->GetMediaBox();
        *painter = created.release();
        return page;
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    return nullptr;
}

bool PdfReportGenerator::DrawReportTitle(PdfDocument* document, PdfPainter* painter, const PdfString& heading,
                                         const PdfString& name, PdfRect* area, PdfReportAssets* assets)
{
    if (!document || !painter || !area || !assets)
        return false;
    // A title image or logo that cannot be read leaves the rest of the title undrawn; the
    // report goes on without it.
    try {
        const double width = area->GetWidth();
        const double height = area->GetHeight();
        // A missing file is found before the image object is made, so that no empty
        // image is left in the document.
        if (!QFileInfo::exists(titleImagePath))
            throw PdfError(ePdfError_FileNotFound, __FILE__, __LINE__);
        PdfImage title(document);
        title.LoadFromFile(QFile::encodeName(titleImagePath).constData());
        painter->DrawImage(width - title.GetWidth() - 50.0, height - title.GetHeight(), &title);

        if (!QFileInfo::exists(logoImagePath))
            throw PdfError(ePdfError_FileNotFound, __FILE__, __LINE__);
        PdfImage logo(document);
        logo.LoadFromFile(QFile::encodeName(logoImagePath).constData());
        const double logoHeight = 0.65 * logo.GetHeight();
        painter->DrawImage(50.0, height - logoHeight - 30.0, &logo, 0.65, 0.65);

        assets->titleFont->SetFontSize(18.0f);
        assets->subtitleFont->SetFontSize(18.0f);
        const double lineSpacing = assets->titleFont->GetFontMetrics()->GetLineSpacing();
        const double baseline = height - logoHeight - 30.0 - lineSpacing - 15.0;
        const double headingWidth = assets->titleFont->GetFontMetrics()->StringWidth(heading);
        painter->SetFont(assets->titleFont);
        painter->DrawText(0.03 * width, baseline, heading);
        assets->subtitleFont->SetFontSize(18.0f);
        painter->SetFont(assets->subtitleFont);
        painter->DrawText(0.03 * width + headingWidth, baseline, name);

        *area = PdfRect(0.0, area->GetBottom(), width, qMin(height - title.GetHeight(), baseline) - 15.0);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    return true;
}

bool PdfReportGenerator::DrawSectionTitle(PdfDocument* document, PdfPainter* painter, const PdfString& title,
                                          PdfRect* area, PdfReportAssets* assets)
{
    if (!document || !painter || !area || !assets)
        return false;
    try {
        assets->titleFont->SetFontSize(18.0f);
        const double lineSpacing = assets->titleFont->GetFontMetrics()->GetLineSpacing();
        painter->SetFont(assets->titleFont);
        painter->DrawText(0.03 * area->GetWidth(), Top(area) - lineSpacing, title);
        LowerTop(area, lineSpacing + 10.0);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    return true;
}

bool PdfReportGenerator::DrawTargetMeasuredBand(PdfDocument*, PdfPainter* painter, PdfRect* area, double x,
                                                double y, double targetWidth, double measuredWidth,
                                                PdfReportAssets* assets)
{
    if (!painter || !area || !assets)
        return false;
    try {
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        ReportPdfHeaderTableModel model(2, assets->smallBoldFont, assets->smallFont);
        model.SetText(0, 0, Utf8Text(QStringLiteral("Target")));
        model.SetText(1, 0, Utf8Text(QStringLiteral("Measured")));
        double widths[2] = {targetWidth, measuredWidth};
        PdfTable table(2, 1);
        table.SetModel(&model);
        table.SetColumnWidths(widths);
        table.SetTableHeight(kRowHeight);
        table.Draw(x, y, painter);
        LowerTop(area, kRowHeight);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

void PdfReportGenerator::FillDeviceFooter(ReportPdfFooterTableModel* model, bool siteReport, int pageNumber)
{
    if (!model)
        return;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    const bool pathLengthOn = !siteReport && preferences && preferences->GetPathLengthThresholdEnabledSetting()
                              && preferences->GetPathLengthThresholdEnabledSetting()->GetValue();

    auto number = [](INumericSetting* setting) { return setting ? setting->GetValue() : 0.0; };
    QString units, azimuth, fourth, position, geoid, serial, datum, zone, tilt, gnss;
    if (preferences) {
        units = AsciiName(preferences->GetDistanceUnitsSetting());
        azimuth = IOrientation::FormatAzimuthString(float(number(preferences->GetAzimuthThresholdSetting())));
        if (siteReport) {
            IULongSetting* precision = preferences->GetRollPrecisionSetting();
            fourth = IOrientation::FormatRollString(float(number(preferences->GetRollThresholdSetting())),
                                                    precision ? int(precision->GetValue()) : 0);
        } else if (!pathLengthOn) {
            fourth = QStringLiteral("---");
        } else {
            auto* distance = CurrentValue<DistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
            const double meters = number(preferences->GetPathLengthThresholdSetting());
            fourth = distance ? QString::number(distance->ConvertToLargeUnitSystem(meters), 'f', 1)
                                    + QLatin1Char(' ') + distance->LargeAbreviation()
                              : QString::number(meters / 1000.0, 'f', 1);
        }
        // Cartesian and Lambert positions are summarised by the decimal-degrees form.
        IEnumeratedSetting* formats = preferences->GetCoordinateFormatSetting();
        auto* format = CurrentValue<ICoordinateFormatSetting>(formats);
        if (formats && (!format || format->KeyValue() > 2))
            format = dynamic_cast<ICoordinateFormatSetting*>(formats->GetAvailableValue(0));
        position = format ? format->Abreviation() : QString();
        geoid = DisplayName(preferences->GetGeoidFormatSetting());
        IIntegerSetting* serialSetting = preferences->GetSerialNumberSetting();
        serial = serialSetting ? QString::number(serialSetting->GetValue()) : QString();
        datum = DisplayName(preferences->GetDatumFormatSetting());
        zone = ExtractGmtOffset(AsciiName(preferences->GetTimeZoneSetting()));
        tilt = IOrientation::FormatTiltString(float(number(preferences->GetTiltThresholdSetting())));
        ITextSetting* firmware = preferences->GetGnssFirmwareVersionSetting();
        gnss = firmware ? firmware->GetValue() : QString();
    }

    QString due = QStringLiteral("---");
    IManufacturerCalibrationModel* calibration =
        applicationModel ? applicationModel->GetManufacturerCalibrationModel() : nullptr;
    if (calibration) {
        bool dateValid = false;
        const QDate dueDate = calibration->GetCalibrationDueDate(&dateValid);
        if (dateValid && dueDate.isValid())
            due = QLocale::c().toString(dueDate, QStringLiteral("MMM dd, yyyy"));
    }
    const int level = CurrentCalibrationDueLevel();

    QVector<QPair<QString, QString>> pairs = {
        {QStringLiteral("Model#:"), QStringLiteral("KTX-2000")},
        {QStringLiteral("Firmware:"), applicationModel ? applicationModel->GetVersionString() : QString()},
        {QStringLiteral("Units:"), units},
        {QStringLiteral("Azimuth Threshold:"), azimuth},
        {siteReport ? QStringLiteral("Roll Threshold:") : QStringLiteral("Path Threshold:"), fourth},
        {QStringLiteral("Position:"), position},
        {QStringLiteral("Geoid:"), geoid},
        {QStringLiteral("Serial#:"), serial},
        {QStringLiteral("Calibration Due:"), due},
        {QStringLiteral("DATUM:"), datum},
        {QStringLiteral("Time Zone:"), zone},
        {QStringLiteral("Tilt Threshold:"), tilt},
        {QStringLiteral("Azimuth Offset:"), QStringLiteral("*")},
        {QStringLiteral("Tilt Inverted:"), QStringLiteral("**")},
        {QString(), QString()},
        {QStringLiteral("GNSS FW:"), gnss},
    };
    if (!siteReport) {
        pairs.append({QStringLiteral("Manual:"), QStringLiteral("(M)")});
        pairs.append({QStringLiteral("GNSS:"), QStringLiteral("(G)")});
        pairs.append({QStringLiteral("RangeF:"), QStringLiteral("(R)")});
        pairs.append({QStringLiteral("AGL Height:"), QStringLiteral("(A)")});
    }
    for (int i = 0; i < pairs.size(); ++i) {
        model->SetText((2 * i) % 14, i / 7, WinAnsiText(pairs[i].first));
        model->SetText((2 * i + 1) % 14, i / 7, WinAnsiText(pairs[i].second));
    }
    model->SetHighlight(2, 3, 1, level);
    FillFooterPageCells(model, pageNumber);
}

void PdfReportGenerator::FillFooterPageCells(ReportPdfFooterTableModel* model, int pageNumber)
{
    model->SetText(12, 2, WinAnsiText(QStringLiteral("Page ")));
    model->SetText(13, 2, WinAnsiText(QString::number(pageNumber)));
}

int PdfReportGenerator::CurrentCalibrationDueLevel()
{
    IManufacturerCalibrationModel* calibration =
        applicationModel ? applicationModel->GetManufacturerCalibrationModel() : nullptr;
    if (!calibration)
        return 0;
    bool daysValid = false;
    const int days = calibration->GetDaysUntilCalibrationDue(&daysValid);
    return CalibrationDueLevel(days, daysValid);
}

PdfXObject* PdfReportGenerator::CreateDeviceFooter(PdfDocument* document, PdfReportAssets* assets, bool siteReport)
{
    if (!document || !assets)
        return nullptr;
    // Drawn before any page is opened, so that its content goes to the file at once.
    try {
        const PdfRect page = PdfPage::CreateStandardPageSize(ePdfPageSize_A4, true);
        auto footer = std::make_unique<PdfXObject>(page, document);
        PdfPainter painter;
        painter.SetPage(footer.get());
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        assets->textFont->SetFontSize(11.9f);
        assets->textBoldFont->SetFontSize(11.9f);
        ReportPdfFooterTableModel model(14, assets->smallBoldFont, assets->smallFont, assets->textFont,
                                        assets->textBoldFont);
        FillDeviceFooter(&model, siteReport, 0);
        // The page cells stay empty here: each page draws its own over them.
        model.SetText(12, 2, PdfString(""));
        model.SetText(13, 2, PdfString(""));
        assets->footerCalibrationLevel = CurrentCalibrationDueLevel();
        DrawTable(&model, 14, 3, kFooterFractions, page.GetWidth(), kFooterRowHeight, 0.0, kFooterTop, &painter);
        painter.FinishPage();
        assets->footer = footer.get();
        assets->footerSiteReport = siteReport;
        assets->footerWidth = page.GetWidth();
        return footer.release();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    assets->footer = nullptr;
    return nullptr;
}

bool PdfReportGenerator::DrawDeviceFooter(PdfDocument* document, PdfPainter* painter, const PdfRect* area,
                                          PdfReportAssets* assets, bool siteReport)
{
    if (!document || !painter || !area || !assets)
        return false;
    try {
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        assets->textFont->SetFontSize(11.9f);
        assets->textBoldFont->SetFontSize(11.9f);
        ReportPdfFooterTableModel model(14, assets->smallBoldFont, assets->smallFont, assets->textFont,
                                        assets->textBoldFont);
        const int pageNumber = document->GetPageCount();
        // The report's footer with only the page number drawn here, unless this page
        // needs another: of the other kind of report, another width, or a calibration
        // that fell due since the report began.
        if (assets->footer && assets->footerSiteReport == siteReport && assets->footerWidth == area->GetWidth()
            && assets->footerCalibrationLevel == CurrentCalibrationDueLevel()) {
            FillFooterPageCells(&model, pageNumber);
            painter->DrawXObject(0.0, 0.0, assets->footer);
            // The left edge of column 12, summed as the whole table sums its columns.
            double left = 0.0;
            for (int column = 0; column < 12; ++column)
                left += kFooterFractions[column] * area->GetWidth();
            FooterPageCells pageCells(&model);
            DrawTable(&pageCells, 2, 1, kFooterFractions + 12, area->GetWidth(), kFooterRowHeight, left,
                      kFooterTop - 2 * kFooterRowHeight, painter);
        } else {
            FillDeviceFooter(&model, siteReport, pageNumber);
            DrawTable(&model, 14, 3, kFooterFractions, area->GetWidth(), kFooterRowHeight, 0.0, kFooterTop, painter);
        }
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::AddSiteMeasurementPages(PdfDocument* document, AntennaAlignmentPdfReportData* data,
                                                 const PdfString& heading, const PdfString& name,
                                                 PdfReportAssets* assets)
{
    const QVector<IAntennaAlignmentReportData*>* measurements = data ? data->AlignmentData() : nullptr;
    if (!measurements) {
        LogError(QStringLiteral("Null data passed to site report generator"), __LINE__);
        return false;
    }
    IReportRowFormatter* formatter = applicationModel ? applicationModel->GetReportRowFormatter() : nullptr;
    if (!document || !assets || !formatter)
        return false;
    int next = 0;
    while (next < measurements->size()) {
        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = StartPage(document, &rawPainter, &area);
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        if (document->GetPageCount() == 1)
            DrawReportTitle(document, painter.get(), heading, name, &area, assets);
        else
            LowerTop(&area, 20.0);
        const double width = area.GetWidth();
        DrawTargetMeasuredBand(document, painter.get(), &area, 0.02 * width + 2 * kA * width, Top(&area),
                               3 * kB * width, 3 * kB * width, assets);
        try {
            assets->smallBoldFont->SetFontSize(8.5f);
            assets->smallFont->SetFontSize(8.5f);
            const int n = RowsThatFit(&area, kRowHeight);
            const double top = Top(&area);
            ReportPdfTableModel model(15, assets->smallBoldFont, assets->smallFont, true);
            model.SetHeaderHighlight(2, 3, 5, 3);
            for (int column = 0; column < 15; ++column)
                model.SetText(column, 0, Utf8Text(QLatin1String(kSiteHeaders[column])));
            int rows = 1;
            while (n >= 2 && rows < n && next < measurements->size()) {
                IAntennaAlignmentReportData* measurement = measurements->at(next);
                const SiteReportRow row = formatter->FormatSiteRow(measurement);
                const QString cells[15] = {row.Sector(), row.Antenna(), row.TargetAzimuth(), row.TargetTilt(),
                                           row.TargetRoll(), row.MeasuredAzimuth(), row.MeasuredTilt(),
                                           row.MeasuredRoll(), row.Height(), row.HeightType(), row.Latitude(),
                                           row.Longitude(), row.Date(), row.Time(), row.ImageName()};
                for (int column = 0; column < 15; ++column) {
                    const bool coordinate = column == 10 || column == 11;
                    model.SetText(column, rows, coordinate ? Utf8Text(cells[column]) : WinAnsiText(cells[column]));
                }
                if (row.AzimuthWarning())
                    model.MarkCell(5, rows);
                if (row.TiltWarning())
                    model.MarkCell(6, rows);
                if (row.RollWarning())
                    model.MarkCell(7, rows);

                IGeolocation* position = measurement->SiteGeolocation();
                PdfAction action(ePdfAction_URI, document);
                action.SetURI(PdfString(MapAddress(position ? position->LatitudeInDegreesNorth() : 0.0,
                                                   position ? position->LongitudeInDegreesEast() : 0.0)
                                            .toUtf8()
                                            .constData()));
                PdfAnnotation* link = page->CreateAnnotation(
                    ePdfAnnotation_Link, PdfRect(0.02 * width + (4 * kA + 6 * kB) * width,
                                                 top - (rows + 1) * kRowHeight, 2 * kC * width, kRowHeight));
                link->SetAction(action);
                ++rows;
                ++next;
            }
            DrawTable(&model, 15, rows, kSiteWidths, width, kRowHeight, 0.02 * width, top, painter.get());
            LowerTop(&area, rows * kRowHeight + 20.0);
            DrawDeviceFooter(document, painter.get(), &area, assets, true);
            painter->FinishPage();
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
    }
    return true;
}

bool PdfReportGenerator::AddPathMeasurementPages(PdfDocument* document, PathAlignmentPdfReportData* data,
                                                 const PdfString& heading, const PdfString& name,
                                                 PdfReportAssets* assets)
{
    if (!document || !data || !assets)
        return false;
    const QVector<IPathAlignmentReportData*>* measurements = data->PathData();
    IReportRowFormatter* formatter = applicationModel ? applicationModel->GetReportRowFormatter() : nullptr;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    if (!measurements || !formatter)
        return false;
    int next = 0;
    while (next < measurements->size()) {
        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = StartPage(document, &rawPainter, &area);
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        if (document->GetPageCount() == 1)
            DrawReportTitle(document, painter.get(), heading, name, &area, assets);
        else
            LowerTop(&area, 20.0);
        const double width = area.GetWidth();
        DrawTargetMeasuredBand(document, painter.get(), &area, 0.01 * width + kA * width, Top(&area),
                               (2 * kC + 3 * kB) * width, (2 * kB + kA) * width, assets);
        try {
            assets->smallBoldFont->SetFontSize(8.5f);
            assets->smallFont->SetFontSize(8.5f);
            const int n = RowsThatFit(&area, kRowHeight);
            const double top = Top(&area);
            ReportPdfTableModel model(15, assets->smallBoldFont, assets->smallFont, false);
            model.SetHeaderHighlight(1, 5, 6, 3);
            for (int column = 0; column < 15; ++column)
                model.SetText(column, 0, Utf8Text(QLatin1String(kPathHeaders[column])));
            int rows = 1;
            while (n >= 2 && rows < n && next < measurements->size()) {
                IPathAlignmentReportData* measurement = measurements->at(next);
                const PathReportRow row = formatter->FormatPathRow(measurement);
                // The height's source, as the footer's legend explains it.
                QString height = row.MeasuredHeight();
                const QString type = row.HeightType();
                if (type == QLatin1String("Rangefinder"))
                    height += QStringLiteral(" (R)");
                else if (type == QLatin1String("Manual"))
                    height += QStringLiteral(" (M)");
                else if (type == QLatin1String("GPS AMSL"))
                    height += QStringLiteral(" (G)");
                else if (type == QLatin1String("AGL Height"))
                    height += QStringLiteral(" (A)");
                const QString cells[15] = {row.PathId(), row.TargetLatitude(), row.TargetLongitude(),
                                           row.TargetHeight(), row.TargetAzimuth(), row.TargetTilt(),
                                           row.MeasuredAzimuth(), row.MeasuredTilt(), height, row.PathLength(),
                                           row.MeasuredLatitude(), row.MeasuredLongitude(), row.Date(),
                                           row.Time(), row.ImageName()};
                for (int column = 0; column < 15; ++column) {
                    const bool coordinate = column == 1 || column == 2 || column == 10 || column == 11;
                    model.SetText(column, rows, coordinate ? Utf8Text(cells[column]) : WinAnsiText(cells[column]));
                }
                if (row.AzimuthWarning())
                    model.MarkCell(6, rows);
                if (row.TiltWarning())
                    model.MarkCell(7, rows);
                IBooleanSetting* lengthCheck = preferences ? preferences->GetPathLengthThresholdEnabledSetting()
                                                           : nullptr;
                if (lengthCheck && lengthCheck->GetValue() && row.PathLengthWarning())
                    model.MarkCell(9, rows);

                IPathInformation* path = measurement->PathInformation();
                IGeolocation* target = path ? path->TargetLocation() : nullptr;
                IGeolocation* measured = measurement->SiteGeolocation();
                const double bottom = top - (rows + 1) * kRowHeight;
                const QString addresses[2] = {
                    MapAddress(target ? target->LatitudeInDegreesNorth() : 0.0,
                               target ? target->LongitudeInDegreesEast() : 0.0),
                    MapAddress(measured ? measured->LatitudeInDegreesNorth() : 0.0,
                               measured ? measured->LongitudeInDegreesEast() : 0.0)};
                const double lefts[2] = {0.01 * width + kA * width,
                                         0.01 * width + (2 * kA + 2 * kC + 6 * kB) * width};
                PdfAction targetAction(ePdfAction_URI, document);
                targetAction.SetURI(PdfString(addresses[0].toUtf8().constData()));
                PdfAction measuredAction(ePdfAction_URI, document);
                measuredAction.SetURI(PdfString(addresses[1].toUtf8().constData()));
                page->CreateAnnotation(ePdfAnnotation_Link, PdfRect(lefts[0], bottom, 2 * kC * width, kRowHeight))
                    ->SetAction(targetAction);
                page->CreateAnnotation(ePdfAnnotation_Link, PdfRect(lefts[1], bottom, 2 * kC * width, kRowHeight))
                    ->SetAction(measuredAction);
                ++rows;
                ++next;
            }
            DrawTable(&model, 15, rows, kPathWidths, width, kRowHeight, 0.01 * width, top, painter.get());
            LowerTop(&area, rows * kRowHeight + 20.0);
            DrawDeviceFooter(document, painter.get(), &area, assets, false);
            painter->FinishPage();
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
    }
    return true;
}

bool PdfReportGenerator::AddScreenshotPages(PdfDocument* document, const QVector<QString>& imageNames,
                                            PdfReportAssets* assets, IPdfReportData* data, bool siteReport)
{
    if (imageNames.isEmpty())
        return true;
    IPathManager* paths = applicationModel ? applicationModel->GetPathManager() : nullptr;
    if (!document || !assets || !data || !paths)
        return false;
    int next = 0;
    while (next < imageNames.size()) {
        const QDir folder = paths->GetReportDirectory(data);
        // The page's screenshots go into the file before its drawing begins: an image
        // made while a page is open is held in memory until the report is closed, so a
        // report of a thousand measurements would hold every one of them.
        std::vector<std::pair<int, std::unique_ptr<PdfImage>>> images;
        try {
            for (int slot = 0; slot < 9 && next < imageNames.size(); ++slot, ++next) {
                const QString& imageName = imageNames.at(next);
                if (QFileInfo(imageName).suffix().isEmpty() || !ScreenshotFiles::Exists(folder.path(), imageName))
                    continue;
                const QString file = folder.filePath(imageName);
                if (!IsEmbeddableScreenshot(file)) {
                    // One damaged screenshot must not cost the whole report, nor every
                    // later save of the site: its slot stays empty, like a missing one.
                    LogError(QStringLiteral("Screenshot cannot be read, left out of the report: ") + imageName,
                             __LINE__);
                    continue;
                }
                auto image = std::make_unique<PdfImage>(document);
                image->LoadFromFile(QFile::encodeName(file).constData());
                images.emplace_back(slot, std::move(image));
            }
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }

        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = StartPage(document, &rawPainter, &area);
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        // Three screenshots of 690 x 480 side by side, each in its third of the page.
        const double width = area.GetWidth();
        const double height = area.GetHeight();
        double scale = qMax((width - 20.0) * 0.85 / 2070.0, (height - 20.0) * 0.85 / 2070.0);
        if (690.0 * scale > width / 3.0)
            scale = scale * (width / 3.0) / (690.0 * scale);
        try {
            for (const auto& [slot, image] : images) {
                const int row = slot / 3 + 1;
                const int column = slot % 3;
                const double x = column * width / 3.0 + (width / 3.0 - 690.0 * scale) / 2.0;
                const double y = area.GetBottom() + height - 5.0 - row * (5.0 + 480.0 * scale);
                painter->DrawImage(x, y, image.get(), scale, scale);
            }
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
        if (!DrawDeviceFooter(document, painter.get(), &area, assets, siteReport))
            return false;
        try {
            painter->FinishPage();
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
    }
    return true;
}

bool PdfReportGenerator::AddJobInformationPage(PdfDocument* document, QJsonObject job, const PdfString& heading,
                                               const PdfString& name, PdfReportAssets* assets, bool siteReport)
{
    PdfPainter* rawPainter = nullptr;
    PdfRect area;
    PdfPage* page = StartPage(document, &rawPainter, &area);
    std::unique_ptr<PdfPainter> painter(rawPainter);
    if (!page || !assets)
        return false;
    DrawReportTitle(document, painter.get(), heading, name, &area, assets);
    DrawSectionTitle(document, painter.get(), Utf8Text(QStringLiteral("Job Information:")), &area, assets);
    const QJsonObject workflow = job.value(QStringLiteral("workflow")).toObject();
    const QJsonObject techInfo = workflow.value(QStringLiteral("techInfo")).toObject();
    try {
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        ReportPdfJobInfoTableModel model(2, assets->smallBoldFont, assets->smallFont);
        model.SetText(0, 0, Utf8Text(QStringLiteral("Work Order ID")));
        model.SetText(1, 0, WinAnsiText(JobText(workflow, "workOrderId")));
        model.SetText(0, 1, Utf8Text(QStringLiteral("Technician ID")));
        model.SetText(1, 1, WinAnsiText(JobText(techInfo, "techId")));
        const double widths[2] = {0.09, 0.2};
        const double width = area.GetWidth();
        DrawTable(&model, 2, 2, widths, width, kNoteRowHeight, 0.02 * width, Top(&area), painter.get());
        LowerTop(&area, 2 * kNoteRowHeight + 20.0);
        DrawDeviceFooter(document, painter.get(), &area, assets, siteReport);
        painter->FinishPage();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

namespace
{
// The pages of the notes appendix, shared by the site and the path report: `columns` and
// `widths` describe the table; `fill` sets the cells of one measurement into a row and
// says whether it used the row.
template <typename Measurement, typename Fill>
bool AddNotesPages(PdfReportGenerator* generator, PdfDocument* document,
                   const QVector<Measurement*>& measurements, const PdfString& heading, const PdfString& name,
                   PdfReportAssets* assets, int columns, const double* widths, const char* const* headers,
                   bool siteReport, Fill fill, const std::function<void(int)>& logError)
{
    int next = 0;
    bool first = true;
    while (next < measurements.size()) {
        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = generator->StartPage(document, &rawPainter, &area);
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        if (first) {
            generator->DrawReportTitle(document, painter.get(), heading, name, &area, assets);
            generator->DrawSectionTitle(document, painter.get(), PdfReportGenerator::Utf8Text(QStringLiteral("Appendix:")),
                                        &area, assets);
            first = false;
        } else {
            LowerTop(&area, 20.0);
        }
        try {
            const double width = area.GetWidth();
            assets->smallBoldFont->SetFontSize(8.5f);
            assets->smallFont->SetFontSize(8.5f);
            const int n = RowsThatFit(&area, kNoteRowHeight);
            ReportPdfNoteTableModel model(columns, assets->smallBoldFont, assets->smallFont);
            for (int column = 0; column < columns; ++column)
                model.SetText(column, 0, PdfReportGenerator::Utf8Text(QLatin1String(headers[column])));
            int rows = 1;
            while (n >= 2 && rows < n && next < measurements.size()) {
                if (fill(&model, measurements.at(next), rows))
                    ++rows;
                ++next;
            }
            DrawTable(&model, columns, rows, widths, width, kNoteRowHeight, 0.02 * width, Top(&area),
                      painter.get());
            LowerTop(&area, rows * kNoteRowHeight + 20.0);
            generator->DrawDeviceFooter(document, painter.get(), &area, assets, siteReport);
            painter->FinishPage();
        } catch (const PdfError&) {
            logError(__LINE__);
            return false;
        }
    }
    return true;
}

const char* const kSiteNoteHeaders[3] = {"Sector", "Antenna", "Notes"};
const double kSiteNoteWidths[3] = {0.075, 0.075, 0.81};
const char* const kPathNoteHeaders[1] = {"Notes"};
const double kPathNoteWidths[1] = {0.96};
}

bool PdfReportGenerator::AddSiteNotesAppendix(PdfDocument* document, AntennaAlignmentPdfReportData* data,
                                              const PdfString& heading, const PdfString& name,
                                              PdfReportAssets* assets)
{
    const QVector<IAntennaAlignmentReportData*>* measurements = data ? data->AlignmentData() : nullptr;
    if (!measurements) {
        qDebug("Null data passed to site report generator note insertion");
        return false;
    }
    IReportRowFormatter* formatter = applicationModel ? applicationModel->GetReportRowFormatter() : nullptr;
    if (!formatter || !assets)
        return false;
    auto fill = [formatter](ReportPdfNoteTableModel* model, IAntennaAlignmentReportData* measurement, int row) {
        // Only a noted measurement needs its sector and antenna texts.
        if (measurement->Note().isEmpty())
            return false;
        const SiteReportRow cells = formatter->FormatSiteRow(measurement);
        model->SetText(0, row, WinAnsiText(cells.Sector()));
        model->SetText(1, row, WinAnsiText(cells.Antenna()));
        model->SetText(2, row, WinAnsiText(measurement->Note()));
        return true;
    };
    return AddNotesPages(this, document, *measurements, heading, name, assets, 3, kSiteNoteWidths,
                         kSiteNoteHeaders, true, fill,
                         [this](int line) { LogError(QLatin1String(kPdfOperationError), line); });
}

bool PdfReportGenerator::AddPathNotesAppendix(PdfDocument* document, PathAlignmentPdfReportData* data,
                                              const PdfString& heading, const PdfString& name,
                                              PdfReportAssets* assets)
{
    const QVector<IPathAlignmentReportData*>* measurements = data ? data->PathData() : nullptr;
    if (!measurements) {
        qDebug("Null data passed to site report generator note insertion");
        return false;
    }
    if (!assets)
        return false;
    auto fill = [](ReportPdfNoteTableModel* model, IPathAlignmentReportData* measurement, int row) {
        if (measurement->Note().isEmpty())
            return false;
        model->SetText(0, row, WinAnsiText(measurement->Note()));
        return true;
    };
    return AddNotesPages(this, document, *measurements, heading, name, assets, 1, kPathNoteWidths,
                         kPathNoteHeaders, false, fill,
                         [this](int line) { LogError(QLatin1String(kPdfOperationError), line); });
}

bool PdfReportGenerator::SetDocumentInfo(PdfStreamedDocument* document, const PdfString& title)
{
    if (!document)
        return false;
    try {
        PdfInfo* info = document->GetInfo();
        info->SetCreator(Utf8Text(QStringLiteral("Bellmoor Tarvell")));
        info->SetAuthor(Utf8Text(QStringLiteral("Bellmoor Inc.")));
        info->SetTitle(title);
        info->SetSubject(Utf8Text(QStringLiteral("Bellmoor Antenna Alignment Report")));
        info->SetKeywords(Utf8Text(QStringLiteral("Bellmoor, Antenna, Alignment, Report")));
        info->SetProducer(Utf8Text(QStringLiteral("Bellmoor Inc.")));
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::AppendChecksum(const QString& path)
{
    if (!crcValidator) {
        LogError(QStringLiteral("Error, CRC validator is currently null"), __LINE__);
        return true;
    }
    if (!QFileInfo::exists(path)) {
        LogError(QStringLiteral("Error: tried to append checksum to non-existent file: ") + path, __LINE__);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Error: failed to open file ") + path, __LINE__);
        return false;
    }
    // zlib's CRC-32 is the validator's, computed many bytes at a time; in large blocks, so
    // that a report with many screenshots is never held in memory whole.
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> chunk(1024 * 1024);
    for (;;) {
        const qint64 read = file.read(chunk.data(), qint64(chunk.size()));
        if (read < 0) {
            LogError(QStringLiteral("Error: failed to read file ") + path, __LINE__);
            return false;
        }
        if (read == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), uInt(read));
    }
    file.close();

    const char trailer[9] = {char(0xD2), char(0xE6), char(0xC9), char(0xE4), char(crc >> 24), char(crc >> 16),
                             char(crc >> 8), char(crc), '*'};
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        LogError(QStringLiteral("Error: failed to open file ") + path, __LINE__);
        return false;
    }
    const bool written = WriteAll(fd, trailer, sizeof trailer);
    if (::close(fd) != 0 || !written) {
        LogError(QStringLiteral("Error: failed to write the checksum of ") + path, __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::RemoveFileIfPresent(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    return QFile::remove(path);
}

bool PdfReportGenerator::GenerateSiteReport(AntennaAlignmentPdfReportData* data, const QDir& folder,
                                            QString& workOrderId)
{
    if (!data)
        return false;
    return GenerateReport(data, folder, workOrderId, true);
}

bool PdfReportGenerator::GeneratePathReport(PathAlignmentPdfReportData* data, const QDir& folder,
                                            QString& workOrderId)
{
    if (!data) {
        LogError(QStringLiteral("PdfData is null"), __LINE__);
        return false;
    }
    return GenerateReport(data, folder, workOrderId, false);
}

bool PdfReportGenerator::GenerateReport(IPdfReportData* data, const QDir& folder, QString& workOrderId,
                                        bool siteReport)
{
    // The new report is written beside the old one and replaces it only once it is whole,
    // with its trailer: until then the office keeps the last good report.
    AtomicFile target(folder.filePath(data->FileName(kPdfSuffix)));
    try {
        std::unique_ptr<PdfStreamedDocument> document(CreatePdfDocument(target.TemporaryPath()));
        if (!document)
            return false;
        PdfReportAssets assets;
        if (!CreatePdfAssets(document.get(), &assets))
            return false;
        // Each screenshot is looked for once, however many blocks name it.
        ScreenshotFiles::Scope screenshots;
        const std::unique_ptr<PdfXObject> footer(CreateDeviceFooter(document.get(), &assets, siteReport));

        const QString identifier = data->Name();
        const AlignmentInformationType type = siteReport ? AlignmentInformationType::Site
                                                         : AlignmentInformationType::Path;
        IJobParserModel* jobs = applicationModel ? applicationModel->GetJobParserModel() : nullptr;
        bool jobFound = false;
        QJsonObject job;
        if (jobs) {
            job = jobs->GetJobCdm(workOrderId, &jobFound);
            if (!jobFound) {
                job = jobs->GetJobCdmForSiteOrPath(identifier, type, &jobFound);
                if (jobFound)
                    workOrderId = JobText(job.value(QStringLiteral("workflow")).toObject(), "workOrderId");
            }
        }

        const QString headingText = siteReport ? QStringLiteral("Antenna Alignment Report: ")
                                               : QStringLiteral("Microwave Alignment Report: ");
        const PdfString heading = WinAnsiText(headingText);
        const PdfString name = WinAnsiText(identifier);
        QVector<QString> imageNames;
        if (siteReport) {
            auto* site = static_cast<AntennaAlignmentPdfReportData*>(data);
            if (!AddSiteMeasurementPages(document.get(), site, heading, name, &assets))
                return false;
            for (IAntennaAlignmentReportData* measurement : *site->AlignmentData())
                imageNames.append(measurement->ScreenShotFilename());
            if (!AddScreenshotPages(document.get(), imageNames, &assets, data, true))
                return false;
            if (!AddSiteNotesAppendix(document.get(), site, heading, name, &assets))
                return false;
        } else {
            auto* path = static_cast<PathAlignmentPdfReportData*>(data);
            if (!AddPathMeasurementPages(document.get(), path, heading, name, &assets))
                return false;
            for (IPathAlignmentReportData* measurement : *path->PathData())
                imageNames.append(measurement->ScreenShotFilename());
            if (!AddScreenshotPages(document.get(), imageNames, &assets, data, false))
                return false;
            if (!AddPathNotesAppendix(document.get(), path, heading, name, &assets))
                return false;
        }
        if (jobFound && !AddJobInformationPage(document.get(), job, heading, name, &assets, siteReport))
            return false;
        if (!SetDocumentInfo(document.get(), Utf8Text(headingText + identifier)))
            return false;
        document->Close();
        document.reset();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("PDF report failed: ") + QString::fromLocal8Bit(error.what()), __LINE__);
        return false;
    } catch (...) {
        LogError(QStringLiteral("PDF report failed"), __LINE__);
        return false;
    }

    if (!IsCompletePdf(target.TemporaryPath())) {
        LogError(QStringLiteral("PDF report incomplete on disk, previous report kept: ") + target.TargetPath(),
                 __LINE__);
        return false;
    }
    if (!AppendChecksum(target.TemporaryPath()))
        return false;
    // The old side file goes before the new report takes its place, the new one is written
    // after: never a new report described by the old side file.
    IMetadataManager* metadata = applicationModel ? applicationModel->GetMetadataManager() : nullptr;
    if (!ReportFileCommit::Commit(target, metadata, ReportFileCommit::Kind::Pdf)) {
        LogError(QStringLiteral("PDF report could not replace the previous one: ") + target.TargetPath(), __LINE__);
        return false;
    }
    MetadataOptions options(target.TargetPath(), workOrderId, kUnknown, kUnknown, nullptr);
    return ReportFileCommit::WriteSideFile(metadata, &options, ReportFileCommit::Kind::Pdf);
}

bool PdfReportGenerator::DeleteSelectedPdfReport()
{
    IReportMeasurementManager* browser =
        applicationModel ? applicationModel->GetReportMeasurementManager() : nullptr;
    IReportSelector* selector = browser ? browser->GetReportSelector() : nullptr;
    IPathManager* paths = applicationModel ? applicationModel->GetPathManager() : nullptr;
    if (!selector || !paths)
        return false;
    QString name;
    switch (selector->SelectedReportMode()) {
    case ReportMode::Site:
        name = selector->SelectedSiteID() + QStringLiteral("-A-Report") + kPdfSuffix;
        break;
    case ReportMode::Path:
        name = selector->SelectedPathID() + QStringLiteral("-M-Report") + kPdfSuffix;
        break;
    default:
        return false;
    }
    return RemoveFileIfPresent(paths->GetReportDirectory(selector).filePath(name));
}

namespace
{
template <typename Measurement>
bool DeleteScreenshots(IApplicationModel* model, IPdfReportData* data, const QVector<Measurement*>* measurements,
                       const std::function<void(const QString&)>& logError)
{
    IPathManager* paths = model ? model->GetPathManager() : nullptr;
    if (!measurements || !paths)
        return false;
    const QDir folder = paths->GetReportDirectory(data);
    for (Measurement* measurement : *measurements) {
        const QString name = measurement->ScreenShotFilename();
        if (!QFile::remove(folder.filePath(name)))
            logError(QStringLiteral("Error Attempting to delete ") + name
                     + QStringLiteral(", permission denied or does not exist"));
    }
    return true;
}
}

bool PdfReportGenerator::DeleteSiteScreenshots(AntennaAlignmentPdfReportData* data)
{
    if (!data)
        return false;
    return DeleteScreenshots(applicationModel, data, data->AlignmentData(),
                             [this](const QString& message) { LogError(message, __LINE__); });
}

bool PdfReportGenerator::DeletePathScreenshots(PathAlignmentPdfReportData* data)
{
    if (!data)
        return false;
    return DeleteScreenshots(applicationModel, data, data->PathData(),
                             [this](const QString& message) { LogError(message, __LINE__); });
}

bool PdfReportGenerator::DeleteScreenshotFile(const QString& imageName, const QDir& folder)
{
    if (QFile::remove(folder.filePath(imageName)))
        return true;
    // A measurement stored before screenshots were JPEG files has its image under the
    // older name: KTX017.JPG was TVA017.PNG.
    static const QRegularExpression current(QStringLiteral("^KTX(\\d+)\\.JPG$"));
    const QRegularExpressionMatch match = current.match(imageName);
    if (!match.hasMatch())
        return false;
    return QFile::remove(folder.filePath(QStringLiteral("TVA") + match.captured(1) + QStringLiteral(".PNG")));
}

bool PdfReportGenerator::DeleteSitePdfReport(AntennaAlignmentPdfReportData* data, const QDir& folder)
{
    if (!data)
        return false;
    return RemoveFileIfPresent(folder.filePath(data->FileName(kPdfSuffix)));
}

bool PdfReportGenerator::DeletePathPdfReport(PathAlignmentPdfReportData* data, const QDir& folder)
{
    if (!data)
        return false;
    return RemoveFileIfPresent(folder.filePath(data->FileName(kPdfSuffix)));
}
