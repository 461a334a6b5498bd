/*
 * Draws the parts that every report page shares and turns Qt text into the PDF strings the
 * report's fonts take. CreatePdfAssets makes the six WinAnsi fonts that all drawing methods share.
 * A font's size is state on its object, so each block sets the sizes it uses before drawing.
 * StartPage opens a landscape A4 page and hands its painter and free area to the block, which
 * draws downward with DrawReportTitle, DrawSectionTitle and DrawTargetMeasuredBand.
 * CreateDeviceFooter draws the footer once as a form before any page exists; DrawDeviceFooter then
 * places that form and adds the page number, or redraws the whole footer when the form no longer
 * fits the page.
 */
#include "PdfReportGenerator.h"

#include "CoordinateFormatSetting.h"
#include "DistanceUnitsSetting.h"
#include "IApplicationModel.h"
#include "IManufacturerCalibrationModel.h"
#include "IOrientation.h"
#include "IPreferencesModel.h"
#include "PdfReportLayout.h"
#include "ReportPdfFooterTableModel.h"
#include "ReportPdfHeaderTableModel.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>

#include <podofo.h>

#include <memory>

// The document frame that every page of a report shares: the fonts, a new page, the
// title block, section titles, the "Target" and "Measured" band, the device footer, and
// the texts as the report's fonts take them.

using namespace PoDoFo;
using namespace PdfReportLayout;

namespace
{
// The public map service that opens a measurement's position from its report.
const char kMapSearchAddress[] = "https://www.google.com/maps/search/?api=1&query=";

// The footer's column widths, as fractions of the page width.
const double kFooterFractions[14] = {0.06, 0.06666667, 0.09, 0.06666667, 0.045, 0.06666667, 0.1,
                                     0.06666667, 0.085, 0.025, 0.1, 0.1, 0.07, 0.05};

// Columns 12 and 13 of the footer's last row, "Page " and the page number, as a table of
// their own: the rest of the footer is drawn once per report.
class FooterPageCells : public PdfTableModel
{
public:
    // Reads the footer model without owning it, so the model must outlive this view;
    // DrawDeviceFooter keeps both on its stack.
    explicit FooterPageCells(const ReportPdfFooterTableModel* footer)
        : footer(footer)
    {
    }
    // Every cell call is shifted by 12 columns and 2 rows, so this table's cell (0, 0) is the
    // footer's (12, 2) "Page " and (1, 0) is (13, 2), the number.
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
    // Border settings are table-wide in the footer model, so they are forwarded without the cell
    // shift.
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
// Three rows of 15 points below the top at 55 put the footer's bottom at 10, and its last row
// between 25 and 10.
const double kFooterRowHeight = 15.0;

// The codec is looked up once and may be null where Qt lacks it; WinAnsiText then falls back to
// Latin-1.
QTextCodec* WindowsCodec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

// The footer's model, its fonts at the sizes it starts from.
std::unique_ptr<ReportPdfFooterTableModel> NewFooterModel(PdfReportAssets* assets)
{
    // These sizes are reset because another block may have left a different size on these shared
    // font objects.
    assets->smallBoldFont->SetFontSize(8.5f);
    assets->smallFont->SetFontSize(8.5f);
    assets->textFont->SetFontSize(11.9f);
    assets->textBoldFont->SetFontSize(11.9f);
    return std::make_unique<ReportPdfFooterTableModel>(14, assets->smallBoldFont, assets->smallFont, assets->textFont,
                                                       assets->textBoldFont);
}

// Null when there is no setting, or when its current value is not of type T.
template <typename T>
T* CurrentValue(IEnumeratedSetting* setting)
{
    return setting ? dynamic_cast<T*>(setting->GetCurrentValue()) : nullptr;
}

// Empty when the setting or its current value is missing, so a footer cell is left blank rather
// than failing.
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
}

PdfString PdfReportGenerator::WinAnsiText(const QString& text)
{
    // The fonts are WinAnsi: Windows-1252 bytes, tagged so that PoDoFo reads them back as
    // such (0x80-0x9F hold the dashes, quotes and euro sign there).
    QTextCodec* codec = WindowsCodec();
    // Characters Windows-1252 cannot hold come out as the codec's replacement byte, so a text
    // never stops the report.
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    return PdfString(bytes.constData(), pdf_long(bytes.size()), false,
                     PdfEncodingFactory::GlobalWinAnsiEncodingInstance());
}

// Built from UTF-8 bytes, so characters outside Windows-1252 are kept in the string.
PdfString PdfReportGenerator::Utf8Text(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(bytes.constData()), pdf_long(bytes.size()));
}

// Six decimals each: MapAddress(4.711, -74.0721) ends in "query=4.711000,-74.072100".
QString PdfReportGenerator::MapAddress(double latitude, double longitude)
{
    return QLatin1String(kMapSearchAddress) + QString::number(latitude, 'f', 6) + QLatin1Char(',')
           + QString::number(longitude, 'f', 6);
}

QString PdfReportGenerator::ExtractGmtOffset(const QString& timeZoneName)
{
    // The first parenthesised GMT group: "(GMT-05:00)", "(GMT+05:45)", "(GMT)".
    static const QRegularExpression offset(QStringLiteral("\\(GMT[^()]*\\)"));
    // [^()]* stops at the next parenthesis, so only a closed group counts; a name without one
    // gives an empty zone cell.
    const QRegularExpressionMatch match = offset.match(timeZoneName);
    return match.hasMatch() ? match.captured(0) : QString();
}

int PdfReportGenerator::CalibrationDueLevel(int daysUntilDue, bool valid)
{
    // Without a valid day count the level is 0 whatever the number says.
    if (!valid)
        return 0;
    // Examples: -3 or 0 days give 2, 60 gives 1, 61 gives 0.
    if (daysUntilDue <= 0)
        return 2;
    return daysUntilDue <= 60 ? 1 : 0;
}

bool PdfReportGenerator::CreatePdfAssets(PdfDocument* document, PdfReportAssets* assets)
{
    // One message covers a null document as well as null assets.
    if (!assets || !document) {
        qDebug("Null assets provided");
        LogError(QStringLiteral("Null assets provided"), __LINE__);
        return false;
    }
    try {
        // Each font uses the WinAnsi encoding that WinAnsiText writes for, so the bytes it
        // produces map to the right glyphs.
        auto font = [document](const char* name, float size) {
            PdfFont* created = document->CreateFont(name, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                                    PdfFontCache::eFontCreationFlags_AutoSelectBase14, true);
            if (created)
                created->SetFontSize(size);
            return created;
        };
        // A PdfError thrown partway leaves the fonts made before it in the assets, and the method
        // returns false.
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
    // True only when all six fonts exist, because every drawing block dereferences them without
    // checking.
    return assets->titleFont && assets->subtitleFont && assets->textFont && assets->textBoldFont
           && assets->smallBoldFont && assets->smallFont;
}

PdfPage* PdfReportGenerator::StartPage(PdfDocument* document, PdfPainter** painter, PdfRect* area)
{
    if (!document || !painter || !area)
        return nullptr;
    try {
        // The second argument turns the page to landscape, 842 x 595 points.
        PdfPage* page = document->CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4, true));
        if (!page)
            return nullptr;
        // The painter is held by a unique_ptr until the page is set, so a throw there deletes it;
        // only on success does the caller take ownership.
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
    // The free area's height is read as its top below, which holds because its bottom is 0 on a
    // fresh page.
    if (!document || !painter || !area || !assets)
        return false;
    // The title and logo pictures a technician may put on the partition; one that cannot
    // be taken within the partition's bounds (missing, damaged, too large) gives way to the
    // program's own picture. Only a picture that cannot be drawn at all leaves the rest of
    // the title undrawn; the report goes on without it.
    auto picture = [this, document, assets](const QString& path, const QString& builtIn) {
        // LoadPicture leaves whyNot empty on success, so it is only logged when the picture is
        // replaced.
        QString whyNot;
        std::unique_ptr<PdfImage> image = LoadPicture(document, path, &whyNot);
        if (image)
            return image;
        // replacedPictures lives in the assets, so each replaced picture is logged once per
        // report, not once per title page.
        if (!assets->replacedPictures.contains(path)) {
            assets->replacedPictures.append(path);
            LogError(QStringLiteral("Report picture %1 %2; the built-in picture is drawn instead").arg(path, whyNot),
                     __LINE__);
        }
        // The built-in picture is loaded as JPEG data; if it cannot be opened, the PdfError skips
        // the rest of the title.
        QFile resource(builtIn);
        if (!resource.open(QIODevice::ReadOnly))
            throw PdfError(ePdfError_FileNotFound, __FILE__, __LINE__);
        const QByteArray bytes = resource.readAll();
        image = std::make_unique<PdfImage>(document);
        image->LoadFromJpegData(reinterpret_cast<const unsigned char*>(bytes.constData()), pdf_long(bytes.size()));
        return image;
    };
    try {
        const double width = area->GetWidth();
        const double height = area->GetHeight();
        const std::unique_ptr<PdfImage> title = picture(titleImagePath, QLatin1String(BuiltInTitleImage));
        // The title picture sits flush with the page top, drawn at scale 1 with its right edge 50
        // points from the page's right side.
        painter->DrawImage(width - title->GetWidth() - 50.0, height - title->GetHeight(), title.get());

        const std::unique_ptr<PdfImage> logo = picture(logoImagePath, QLatin1String(BuiltInLogoImage));
        // The logo is drawn at 65 percent, 30 points below the top, so its drawn height is what
        // places the heading.
        const double logoHeight = 0.65 * logo->GetHeight();
        painter->DrawImage(50.0, height - logoHeight - 30.0, logo.get(), 0.65, 0.65);

        assets->titleFont->SetFontSize(18.0f);
        assets->subtitleFont->SetFontSize(18.0f);
        const double lineSpacing = assets->titleFont->GetFontMetrics()->GetLineSpacing();
        // Example: a logo 100 pixels high and a line spacing of 20 give 595 - 65 - 30 - 20 - 15 =
        // 465.
        const double baseline = height - logoHeight - 30.0 - lineSpacing - 15.0;
        const double headingWidth = assets->titleFont->GetFontMetrics()->StringWidth(heading);
        painter->SetFont(assets->titleFont);
        painter->DrawText(0.03 * width, baseline, heading);
        assets->subtitleFont->SetFontSize(18.0f);
        painter->SetFont(assets->subtitleFont);
        // The name follows the heading on the same baseline, starting where the heading's measured
        // width ends.
        painter->DrawText(0.03 * width + headingWidth, baseline, name);

        *area = PdfRect(0.0, area->GetBottom(), width, qMin(height - title->GetHeight(), baseline) - 15.0);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    // The method returns true even when a PdfError cut the title short, so the report goes on
    // without it.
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
        // The title's baseline is one line spacing below the free area's top; the top is then
        // lowered by that spacing plus 10 points.
        painter->DrawText(0.03 * area->GetWidth(), Top(area) - lineSpacing, title);
        LowerTop(area, lineSpacing + 10.0);
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    // As with the report title, a drawing error is only logged and the method still returns true.
    return true;
}

bool PdfReportGenerator::DrawTargetMeasuredBand(PdfDocument*, PdfPainter* painter, PdfRect* area, double x,
                                                double y, double targetWidth, double measuredWidth,
                                                PdfReportAssets* assets)
{
    if (!painter || !area || !assets)
        return false;
    try {
        // The sizes are set again because the fonts are shared and another block may have changed
        // them.
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        ReportPdfHeaderTableModel model(2, assets->smallBoldFont, assets->smallFont);
        model.SetText(0, 0, Utf8Text(QStringLiteral("Target")));
        model.SetText(1, 0, Utf8Text(QStringLiteral("Measured")));
        // The caller chooses both column widths and the position, so the band can line up with the
        // table drawn under it.
        double widths[2] = {targetWidth, measuredWidth};
        PdfTable table(2, 1);
        table.SetModel(&model);
        table.SetColumnWidths(widths);
        table.SetTableHeight(kRowHeight);
        table.Draw(x, y, painter);
        // The free area is lowered by one row whatever y was passed, so callers draw the band at
        // the area's top.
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
    // Only a path report shows the path length threshold, and only when its enabled setting exists
    // and is on.
    const bool pathLengthOn = !siteReport && preferences && preferences->GetPathLengthThresholdEnabledSetting()
                              && preferences->GetPathLengthThresholdEnabledSetting()->GetValue();

    auto number = [](INumericSetting* setting) { return setting ? setting->GetValue() : 0.0; };
    QString units, azimuth, fourth, position, geoid, serial, datum, zone, tilt, gnss;
    if (preferences) {
        units = AsciiName(preferences->GetDistanceUnitsSetting());
        azimuth = IOrientation::FormatAzimuthString(float(number(preferences->GetAzimuthThresholdSetting())));
        // The fourth pair's value depends on the report: the roll threshold for a site, otherwise
        // the path threshold or "---".
        if (siteReport) {
            IULongSetting* precision = preferences->GetRollPrecisionSetting();
            fourth = IOrientation::FormatRollString(float(number(preferences->GetRollThresholdSetting())),
                                                    precision ? int(precision->GetValue()) : 0);
        } else if (!pathLengthOn) {
            fourth = QStringLiteral("---");
        } else {
            auto* distance = CurrentValue<DistanceUnitsSetting>(preferences->GetDistanceUnitsSetting());
            const double meters = number(preferences->GetPathLengthThresholdSetting());
            // Without a distance unit the meters are shown as kilometres: 12500 gives "12.5".
            fourth = distance ? QString::number(distance->ConvertToLargeUnitSystem(meters), 'f', 1)
                                    + QLatin1Char(' ') + distance->LargeAbreviation()
                              : QString::number(meters / 1000.0, 'f', 1);
        }
        // Cartesian and Lambert positions are summarised by the decimal-degrees form.
        IEnumeratedSetting* formats = preferences->GetCoordinateFormatSetting();
        auto* format = CurrentValue<ICoordinateFormatSetting>(formats);
        // When there is no current format, or its key is beyond 2, the first available format is
        // shown instead.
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

    // "---" remains unless the model gives a valid due date.
    QString due = QStringLiteral("---");
    IManufacturerCalibrationModel* calibration =
        applicationModel ? applicationModel->GetManufacturerCalibrationModel() : nullptr;
    if (calibration) {
        bool dateValid = false;
        const QDate dueDate = calibration->GetCalibrationDueDate(&dateValid);
        // The C locale keeps English month abbreviations whatever the system locale is.
        if (dateValid && dueDate.isValid())
            due = QLocale::c().toString(dueDate, QStringLiteral("MMM dd, yyyy"));
    }
    const int level = CurrentCalibrationDueLevel();

    // Seven pairs fill a row of 14 columns: pair i goes to columns 2i mod 14 and 2i+1 mod 14 of
    // row i / 7.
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
    // The four extra pairs fill columns 4 to 11 of row 2. The highest index, 19, lands on columns
    // 10 and 11, so the page cells at 12 and 13 are never overwritten.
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
    // Pair 8, "Calibration Due:", lands on columns 2 and 3 of row 1, the numbers passed here with
    // the level.
    model->SetHighlight(2, 3, 1, level);
    FillFooterPageCells(model, pageNumber);
}

// These are the two cells that FooterPageCells shows, and the only ones a page with the shared
// form draws.
void PdfReportGenerator::FillFooterPageCells(ReportPdfFooterTableModel* model, int pageNumber)
{
    model->SetText(12, 2, WinAnsiText(QStringLiteral("Page ")));
    model->SetText(13, 2, WinAnsiText(QString::number(pageNumber)));
}

int PdfReportGenerator::CurrentCalibrationDueLevel()
{
    IManufacturerCalibrationModel* calibration =
        applicationModel ? applicationModel->GetManufacturerCalibrationModel() : nullptr;
    // Without a calibration model the level is 0, the same as when the due date is unknown.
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
        // The form is as large as the whole page, so placing it at (0, 0) puts the footer where a
        // direct draw would.
        const PdfRect page = PdfPage::CreateStandardPageSize(ePdfPageSize_A4, true);
        auto footer = std::make_unique<PdfXObject>(page, document);
        PdfPainter painter;
        painter.SetPage(footer.get());
        const std::unique_ptr<ReportPdfFooterTableModel> footerModel = NewFooterModel(assets);
        ReportPdfFooterTableModel& model = *footerModel;
        // The page number is filled as 0 only to complete the model; it is blanked next.
        FillDeviceFooter(&model, siteReport, 0);
        // The page cells stay empty here: each page draws its own over them.
        model.SetText(12, 2, PdfString(""));
        model.SetText(13, 2, PdfString(""));
        // The level is recorded so DrawDeviceFooter can tell when the calibration state changed
        // during the report.
        assets->footerCalibrationLevel = CurrentCalibrationDueLevel();
        DrawTable(&model, 14, 3, kFooterFractions, page.GetWidth(), kFooterRowHeight, 0.0, kFooterTop, &painter);
        painter.FinishPage();
        // The assets only point at the form; the caller owns it from the release below.
        assets->footer = footer.get();
        assets->footerSiteReport = siteReport;
        assets->footerWidth = page.GetWidth();
        return footer.release();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
    }
    // Clearing the pointer makes every page draw its whole footer.
    assets->footer = nullptr;
    return nullptr;
}

bool PdfReportGenerator::DrawDeviceFooter(PdfDocument* document, PdfPainter* painter, const PdfRect* area,
                                          PdfReportAssets* assets, bool siteReport)
{
    if (!document || !painter || !area || !assets)
        return false;
    try {
        const std::unique_ptr<ReportPdfFooterTableModel> footerModel = NewFooterModel(assets);
        ReportPdfFooterTableModel& model = *footerModel;
        // The page being finished is the document's last, so the page count is its 1-based number:
        // the third page shows 3.
        const int pageNumber = document->GetPageCount();
        // The report's footer with only the page number drawn here, unless this page
        // needs another: of the other kind of report, another width, or a calibration
        // that fell due since the report began.
        if (assets->footer && assets->footerSiteReport == siteReport && assets->footerWidth == area->GetWidth()
            && assets->footerCalibrationLevel == CurrentCalibrationDueLevel()) {
            FillFooterPageCells(&model, pageNumber);
            // The shared form holds every footer cell except the page number.
            painter->DrawXObject(0.0, 0.0, assets->footer);
            // The left edge of column 12, summed as the whole table sums its columns.
            double left = 0.0;
            // With the 842-point width this comes to about 733.9 points.
            for (int column = 0; column < 12; ++column)
                left += kFooterFractions[column] * area->GetWidth();
            FooterPageCells pageCells(&model);
            // The page cells are row 2, whose top is 55 - 2 x 15 = 25; only columns 12 and 13 are
            // drawn, using their own two fractions.
            DrawTable(&pageCells, 2, 1, kFooterFractions + 12, area->GetWidth(), kFooterRowHeight, left,
                      kFooterTop - 2 * kFooterRowHeight, painter);
        } else {
            // The fallback fills and draws all 14 x 3 cells for this page, including its number.
            FillDeviceFooter(&model, siteReport, pageNumber);
            DrawTable(&model, 14, 3, kFooterFractions, area->GetWidth(), kFooterRowHeight, 0.0, kFooterTop, painter);
        }
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}
