/*
 * Each public method checks its inputs, builds a `head` lambda, a model factory and a `fill`
 * lambda, and passes them with a TableLayout to the AddTablePages template. That template starts
 * pages until every measurement has been offered to `fill`. On each page, row 0 holds the header
 * texts. The row counter moves on only when `fill` accepts a measurement, while the measurement
 * index moves on either way, so the notes tables can skip measurements that have no note. Map
 * links are added to the page as annotations while rows are filled, so their rectangles must match
 * where DrawTable later places those rows. The job information page is a fixed two-row table on a
 * page of its own.
 */
#include "PdfReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "IApplicationModel.h"
#include "IGeolocation.h"
#include "IPathInformation.h"
#include "IPreferencesModel.h"
#include "IReportRowFormatter.h"
#include "PathAlignmentPdfReportData.h"
#include "PdfReportLayout.h"
#include "ReportPdfJobInfoTableModel.h"
#include "ReportPdfNoteTableModel.h"
#include "ReportPdfTableModel.h"

#include <QDebug>

#include <podofo.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// The tables of a report: the measurement tables of a site and of a path, the notes
// appendix and the job information page. A table runs on from page to page with as many
// rows as fit, each page closed by the device footer.

using namespace PoDoFo;
using namespace PdfReportLayout;

namespace
{
// Table column widths, as fractions of the page width.
const double kA = 0.07311111;
const double kB = 0.047;
const double kC = 0.08311111;

// The shape of a table that runs over pages: its columns, their widths as fractions of
// the page width, its header row, its row height, its left edge as a fraction of the page
// width, and the footer it ends each page with.
struct TableLayout
{
    // Must equal the number of entries in `widths` and `headers`, since AddTablePages indexes both
    // up to it.
    int columns;
    const double* widths;
    const char* const* headers;
    // Used to count the rows that fit, to draw them and to lower the area's top after the table,
    // so one value sets all three.
    double rowHeight;
    double left;
    // Passed unchanged to DrawDeviceFooter on every page of the table.
    bool siteReport;
};

// Azimuth, Tilt and Roll appear twice: in the fill's text order, columns 2 to 4 hold the target
// values and 5 to 7 the measured ones, matching the header highlight (2, 3) and (5, 3).
const char* const kSiteHeaders[15] = {"Sector", "Antenna", "Azimuth", "Tilt", "Roll", "Azimuth", "Tilt", "Roll",
                                      "Height", "Height Type", "Latitude", "Longitude", "Date", "Time",
                                      "Image Name"};
// Seven kA, six kB and two kC add up to 0.51177777 + 0.282 + 0.16622222 = 0.96 of the width, so
// with the 0.02 left edge the table ends at 0.98.
const double kSiteWidths[15] = {kA, kA, kB, kB, kB, kB, kB, kB, kA, kA, kC, kC, kA, kA, kA};
const TableLayout kSiteTable{15, kSiteWidths, kSiteHeaders, kRowHeight, 0.02, true};
const char* const kPathHeaders[15] = {"Path ID", "Latitude", "Longitude", "Height", "Azimuth",
                                      "Tilt", "Azimuth", "Tilt", "Height", "Path Length",
                                      "Latitude", "Longitude", "Date", "Time", "Image Name"};
// Five kA, four kC and six kB add up to 0.36555555 + 0.33244444 + 0.282 = 0.98, which is why this
// table starts at 0.01 instead of 0.02.
const double kPathWidths[15] = {kA, kC, kC, kB, kB, kB, kB, kB, kA, kB, kC, kC, kA, kA, kA};
const TableLayout kPathTable{15, kPathWidths, kPathHeaders, kRowHeight, 0.01, false};

const char* const kSiteNoteHeaders[3] = {"Sector", "Antenna", "Notes"};
// 0.075 + 0.075 + 0.81 = 0.96, the same total width as the site measurement table.
const double kSiteNoteWidths[3] = {0.075, 0.075, 0.81};
const TableLayout kSiteNoteTable{3, kSiteNoteWidths, kSiteNoteHeaders, kNoteRowHeight, 0.02, true};
const char* const kPathNoteHeaders[1] = {"Notes"};
const double kPathNoteWidths[1] = {0.96};
const TableLayout kPathNoteTable{1, kPathNoteWidths, kPathNoteHeaders, kNoteRowHeight, 0.02, false};

// Where on its page a table is drawn, for the links of its rows.
struct TablePage
{
    // The page that receives the link annotations of the rows filled on it.
    PdfPage* page;
    // The area's width when the page started, used to turn the column fractions into link
    // rectangles.
    double width;
    // The top of the header row.
    double top;
};

// The pages of one table. `head` draws what stands above the table on a page (told
// whether it is the table's first page), `newModel` makes the table's model once the
// fonts have their size, and `fill` sets one measurement's cells into a row, with the
// row's links, and says whether it used the row.
template <typename Measurement, typename Head, typename NewModel, typename Fill>
bool AddTablePages(PdfReportGenerator* generator, PdfDocument* document, const QVector<Measurement*>& measurements,
                   PdfReportAssets* assets, const TableLayout& layout, Head head, NewModel newModel, Fill fill,
                   const std::function<void(int)>& logError)
{
    // Index of the next measurement to offer to `fill`; it only ever grows, across all pages.
    int next = 0;
    bool first = true;
    while (next < measurements.size()) {
        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = generator->StartPage(document, &rawPainter, &area);
        // Taking ownership before the check means the painter is freed on every return path.
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        // Called before RowsThatFit, so whatever `head` draws and lowers the area by reduces the
        // rows left for the table.
        head(painter.get(), &area, first);
        first = false;
        try {
            const double width = area.GetWidth();
            // Set after `head` has drawn and before `newModel` runs, so the model is always built
            // with 8.5 point fonts.
            assets->smallBoldFont->SetFontSize(8.5f);
            assets->smallFont->SetFontSize(8.5f);
            // The count includes the header row, so with n below 2 no measurement row fits and the
            // page holds only the header.
            const int n = RowsThatFit(&area, layout.rowHeight);
            const TablePage at{page, width, Top(&area)};
            const auto model = newModel();
            for (int column = 0; column < layout.columns; ++column)
                model->SetText(column, 0, PdfReportGenerator::Utf8Text(QLatin1String(layout.headers[column])));
            // Row 0 is the header; measurement rows start at 1.
            int rows = 1;
            // With n = 5, rows 1 to 4 can be filled. A declined measurement advances `next` but
            // not `rows`, so one page may consume more measurements than it has rows.
            while (n >= 2 && rows < n && next < measurements.size()) {
                if (fill(model.get(), measurements.at(next), rows, at))
                    ++rows;
                ++next;
            }
            // The table's left edge is `layout.left` times the width, e.g. 0.02 × 600 = 12 points
            // for a 600 point wide area.
            DrawTable(model.get(), layout.columns, rows, layout.widths, width, layout.rowHeight, layout.left * width,
                      at.top, painter.get());
            // Moves the top below the drawn rows plus a 20 point gap, so the footer is placed
            // beneath the table.
            LowerTop(&area, rows * layout.rowHeight + 20.0);
            generator->DrawDeviceFooter(document, painter.get(), &area, assets, layout.siteReport);
            painter->FinishPage();
        } catch (const PdfError&) {
            // The lambda receives this line so the logged error points at the table loop rather
            // than at the caller.
            logError(__LINE__);
            return false;
        }
    }
    return true;
}

// The title block on the report's first page; room above the table on every other.
void DrawTitleOrSpace(PdfReportGenerator* generator, PdfDocument* document, PdfPainter* painter, PdfRect* area,
                      const PdfString& heading, const PdfString& name, PdfReportAssets* assets)
{
    // StartPage has already added the current page, so a count of 1 means the page being drawn is
    // the document's first. The title appears only there, not on the first page of every table.
    if (document->GetPageCount() == 1)
        generator->DrawReportTitle(document, painter, heading, name, area, assets);
    else
        LowerTop(area, 20.0);
}

// The head of the appendix's pages: the title block and "Appendix:" on its first page.
auto NotesHead(PdfReportGenerator* generator, PdfDocument* document, const PdfString& heading, const PdfString& name,
               PdfReportAssets* assets)
{
    // Heading and name are captured by reference, so they must outlive the lambda; the pointers
    // are copied.
    return [=, &heading, &name](PdfPainter* painter, PdfRect* area, bool first) {
        if (first) {
            generator->DrawReportTitle(document, painter, heading, name, area, assets);
            generator->DrawSectionTitle(document, painter, PdfReportGenerator::Utf8Text(QStringLiteral("Appendix:")),
                                        area, assets);
        } else {
            LowerTop(area, 20.0);
        }
    };
}

auto NoteModel(int columns, PdfReportAssets* assets)
{
    // `assets` is read only when the lambda runs, after AddTablePages has set the fonts to 8.5
    // points.
    return [=] { return std::make_unique<ReportPdfNoteTableModel>(columns, assets->smallBoldFont, assets->smallFont); };
}

// A measurement table's model: a bold header row with its target and measured bands.
auto MeasurementModel(PdfReportAssets* assets, bool shrinkLongSecondColumn, int greenFirst, int greenCount,
                      int blueFirst, int blueCount)
{
    // The four numbers are first column and count of the two header highlight bands; the site
    // table uses columns 2 to 4 and 5 to 7, the path table 1 to 5 and 6 to 8.
    return [=] {
        auto model = std::make_unique<ReportPdfTableModel>(15, assets->smallBoldFont, assets->smallFont,
                                                           shrinkLongSecondColumn);
        model->SetHeaderHighlight(greenFirst, greenCount, blueFirst, blueCount);
        return model;
    };
}

// Links over table cells that open their positions on the map service; the actions
// are made first, then the links, in the order given.
struct MapLink
{
    // In page coordinates, measured from the page's lower edge.
    PdfRect cell;
    // May be null; the link then opens the map address for latitude 0 and longitude 0.
    IGeolocation* position;
};

void AddMapLinks(PdfDocument* document, const TablePage& at, std::initializer_list<MapLink> links)
{
    // The actions stay alive until every annotation has been given its action; `index` pairs the
    // i-th link with the i-th action.
    std::vector<std::unique_ptr<PdfAction>> actions;
    for (const MapLink& link : links) {
        actions.push_back(std::make_unique<PdfAction>(ePdfAction_URI, document));
        IGeolocation* position = link.position;
        // With no position, both coordinates fall back to 0.0 rather than skipping the link.
        actions.back()->SetURI(PdfString(PdfReportGenerator::MapAddress(
                                             position ? position->LatitudeInDegreesNorth() : 0.0,
                                             position ? position->LongitudeInDegreesEast() : 0.0)
                                             .toUtf8()
                                             .constData()));
    }
    size_t index = 0;
    for (const MapLink& link : links)
        at.page->CreateAnnotation(ePdfAnnotation_Link, link.cell)->SetAction(*actions[index++]);
}
}

// Only a null data object or a null alignment list is logged; a missing document, assets or
// formatter returns false silently.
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
    // The band starts after the Sector and Antenna columns (0.02w + 2kA·w) and gives three kB
    // widths each to the target and measured columns.
    auto head = [&](PdfPainter* painter, PdfRect* area, bool) {
        DrawTitleOrSpace(this, document, painter, area, heading, name, assets);
        const double width = area->GetWidth();
        DrawTargetMeasuredBand(document, painter, area, 0.02 * width + 2 * kA * width, Top(area), 3 * kB * width,
                               3 * kB * width, assets);
    };
    auto fill = [&](ReportPdfTableModel* model, IAntennaAlignmentReportData* measurement, int row,
                    const TablePage& at) {
        const SiteReportRow cells = formatter->FormatSiteRow(measurement);
        const QString texts[15] = {cells.Sector(), cells.Antenna(), cells.TargetAzimuth(), cells.TargetTilt(),
                                   cells.TargetRoll(), cells.MeasuredAzimuth(), cells.MeasuredTilt(),
                                   cells.MeasuredRoll(), cells.Height(), cells.HeightType(), cells.Latitude(),
                                   cells.Longitude(), cells.Date(), cells.Time(), cells.ImageName()};
        for (int column = 0; column < 15; ++column) {
            // Only the Latitude and Longitude cells go through Utf8Text; every other cell goes
            // through WinAnsiText.
            const bool coordinate = column == 10 || column == 11;
            model->SetText(column, row, coordinate ? Utf8Text(texts[column]) : WinAnsiText(texts[column]));
        }
        // Warnings mark the measured columns 5 to 7, not the target ones.
        if (cells.AzimuthWarning())
            model->MarkCell(5, row);
        if (cells.TiltWarning())
            model->MarkCell(6, row);
        if (cells.RollWarning())
            model->MarkCell(7, row);
        const double width = at.width;
        // The x offset adds the widths of columns 0 to 9 (four kA and six kB), so the link covers
        // the Latitude and Longitude cells. Row r's bottom is top − (r+1)·kRowHeight because the
        // header fills the first row height; row 1's bottom is therefore top − 2·kRowHeight.
        AddMapLinks(document, at,
                    {{PdfRect(0.02 * width + (4 * kA + 6 * kB) * width, at.top - (row + 1) * kRowHeight,
                              2 * kC * width, kRowHeight),
                      measurement->SiteGeolocation()}});
        return true;
    };
    // `true` turns on shrinking of long texts in the second column, the Antenna column in this
    // table.
    return AddTablePages(this, document, *measurements, assets, kSiteTable, head,
                         MeasurementModel(assets, true, 2, 3, 5, 3), fill,
                         [this](int line) { LogError(QLatin1String(kPdfOperationError), line); });
}

bool PdfReportGenerator::AddPathMeasurementPages(PdfDocument* document, PathAlignmentPdfReportData* data,
                                                 const PdfString& heading, const PdfString& name,
                                                 PdfReportAssets* assets)
{
    // Unlike the site version, a null data object returns false without any log.
    if (!document || !data || !assets)
        return false;
    const QVector<IPathAlignmentReportData*>* measurements = data->PathData();
    IReportRowFormatter* formatter = applicationModel ? applicationModel->GetReportRowFormatter() : nullptr;
    // May be null; the path length warning is then never marked.
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    if (!measurements || !formatter)
        return false;
    auto head = [&](PdfPainter* painter, PdfRect* area, bool) {
        DrawTitleOrSpace(this, document, painter, area, heading, name, assets);
        const double width = area->GetWidth();
        // The band skips the Path ID column. The target part spans columns 1 to 5 (2kC + 3kB) and
        // the measured part columns 6 to 8 (2kB + kA), matching the highlight ranges passed to
        // MeasurementModel.
        DrawTargetMeasuredBand(document, painter, area, 0.01 * width + kA * width, Top(area),
                               (2 * kC + 3 * kB) * width, (2 * kB + kA) * width, assets);
    };
    auto fill = [&](ReportPdfTableModel* model, IPathAlignmentReportData* measurement, int row, const TablePage& at) {
        const PathReportRow cells = formatter->FormatPathRow(measurement);
        // The height's source, as the footer's legend explains it.
        QString height = cells.MeasuredHeight();
        const QString type = cells.HeightType();
        // Any other height type leaves the height text without a suffix.
        if (type == QLatin1String("Rangefinder"))
            height += QStringLiteral(" (R)");
        else if (type == QLatin1String("Manual"))
            height += QStringLiteral(" (M)");
        else if (type == QLatin1String("GPS AMSL"))
            height += QStringLiteral(" (G)");
        else if (type == QLatin1String("AGL Height"))
            height += QStringLiteral(" (A)");
        const QString texts[15] = {cells.PathId(), cells.TargetLatitude(), cells.TargetLongitude(),
                                   cells.TargetHeight(), cells.TargetAzimuth(), cells.TargetTilt(),
                                   cells.MeasuredAzimuth(), cells.MeasuredTilt(), height, cells.PathLength(),
                                   cells.MeasuredLatitude(), cells.MeasuredLongitude(), cells.Date(),
                                   cells.Time(), cells.ImageName()};
        for (int column = 0; column < 15; ++column) {
            const bool coordinate = column == 1 || column == 2 || column == 10 || column == 11;
            model->SetText(column, row, coordinate ? Utf8Text(texts[column]) : WinAnsiText(texts[column]));
        }
        if (cells.AzimuthWarning())
            model->MarkCell(6, row);
        if (cells.TiltWarning())
            model->MarkCell(7, row);
        // Column 9, Path Length, is marked only when both the preference is on and the row reports
        // a length warning.
        IBooleanSetting* lengthCheck = preferences ? preferences->GetPathLengthThresholdEnabledSetting() : nullptr;
        if (lengthCheck && lengthCheck->GetValue() && cells.PathLengthWarning())
            model->MarkCell(9, row);

        // The far end's position and the measured one.
        IPathInformation* path = measurement->PathInformation();
        const double width = at.width;
        const double bottom = at.top - (row + 1) * kRowHeight;
        // The first rectangle starts after Path ID and covers the target Latitude and Longitude.
        // The second starts after columns 0 to 9, whose widths add up to 2kA + 2kC + 6kB, and
        // covers the measured ones.
        AddMapLinks(document, at,
                    {{PdfRect(0.01 * width + kA * width, bottom, 2 * kC * width, kRowHeight),
                      path ? path->TargetLocation() : nullptr},
                     {PdfRect(0.01 * width + (2 * kA + 2 * kC + 6 * kB) * width, bottom, 2 * kC * width, kRowHeight),
                      measurement->SiteGeolocation()}});
        return true;
    };
    return AddTablePages(this, document, *measurements, assets, kPathTable, head,
                         MeasurementModel(assets, false, 1, 5, 6, 3), fill,
                         [this](int line) { LogError(QLatin1String(kPdfOperationError), line); });
}

bool PdfReportGenerator::AddJobInformationPage(PdfDocument* document, QJsonObject job, const PdfString& heading,
                                               const PdfString& name, PdfReportAssets* assets, bool siteReport)
{
    PdfPainter* rawPainter = nullptr;
    PdfRect area;
    PdfPage* page = StartPage(document, &rawPainter, &area);
    std::unique_ptr<PdfPainter> painter(rawPainter);
    // StartPage has already run at this point, so a null `assets` returns false after the page has
    // been added.
    if (!page || !assets)
        return false;
    DrawReportTitle(document, painter.get(), heading, name, &area, assets);
    DrawSectionTitle(document, painter.get(), Utf8Text(QStringLiteral("Job Information:")), &area, assets);
    // A missing key yields an undefined value whose toObject() is an empty object, so missing
    // workflow or techInfo data reaches JobText as an empty object.
    const QJsonObject workflow = job.value(QStringLiteral("workflow")).toObject();
    const QJsonObject techInfo = workflow.value(QStringLiteral("techInfo")).toObject();
    try {
        assets->smallBoldFont->SetFontSize(8.5f);
        assets->smallFont->SetFontSize(8.5f);
        // SetText takes the column first: column 0 holds the labels and column 1 the values, one
        // row each.
        ReportPdfJobInfoTableModel model(2, assets->smallBoldFont, assets->smallFont);
        model.SetText(0, 0, Utf8Text(QStringLiteral("Work Order ID")));
        model.SetText(1, 0, WinAnsiText(JobText(workflow, "workOrderId")));
        model.SetText(0, 1, Utf8Text(QStringLiteral("Technician ID")));
        model.SetText(1, 1, WinAnsiText(JobText(techInfo, "techId")));
        // Fractions of the page width: labels get 0.09, values 0.2.
        const double widths[2] = {0.09, 0.2};
        const double width = area.GetWidth();
        DrawTable(&model, 2, 2, widths, width, kNoteRowHeight, 0.02 * width, Top(&area), painter.get());
        // Two rows of kNoteRowHeight plus the usual 20 point gap before the footer.
        LowerTop(&area, 2 * kNoteRowHeight + 20.0);
        DrawDeviceFooter(document, painter.get(), &area, assets, siteReport);
        painter->FinishPage();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::AddSiteNotesAppendix(PdfDocument* document, AntennaAlignmentPdfReportData* data,
                                              const PdfString& heading, const PdfString& name,
                                              PdfReportAssets* assets)
{
    // A null list is reported through qDebug instead of LogError, so it does not reach the
    // generator's error log.
    const QVector<IAntennaAlignmentReportData*>* measurements = data ? data->AlignmentData() : nullptr;
    if (!measurements) {
        qDebug("Null data passed to site report generator note insertion");
        return false;
    }
    IReportRowFormatter* formatter = applicationModel ? applicationModel->GetReportRowFormatter() : nullptr;
    if (!formatter || !assets)
        return false;
    // A measurement without a note is declined, so it takes no row and AddTablePages moves on to
    // the next one.
    auto fill = [formatter](ReportPdfNoteTableModel* model, IAntennaAlignmentReportData* measurement, int row,
                            const TablePage&) {
        // Only a noted measurement needs its sector and antenna texts.
        if (measurement->Note().isEmpty())
            return false;
        const SiteReportRow cells = formatter->FormatSiteRow(measurement);
        model->SetText(0, row, WinAnsiText(cells.Sector()));
        model->SetText(1, row, WinAnsiText(cells.Antenna()));
        model->SetText(2, row, WinAnsiText(measurement->Note()));
        return true;
    };
    // NoteModel's column count 3 must match kSiteNoteTable's three headers and widths.
    return AddTablePages(this, document, *measurements, assets, kSiteNoteTable,
                         NotesHead(this, document, heading, name, assets), NoteModel(3, assets), fill,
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
    // Needs no formatter, since the single column holds only the note text.
    auto fill = [](ReportPdfNoteTableModel* model, IPathAlignmentReportData* measurement, int row, const TablePage&) {
        if (measurement->Note().isEmpty())
            return false;
        model->SetText(0, row, WinAnsiText(measurement->Note()));
        return true;
    };
    return AddTablePages(this, document, *measurements, assets, kPathNoteTable,
                         NotesHead(this, document, heading, name, assets), NoteModel(1, assets), fill,
                         [this](int line) { LogError(QLatin1String(kPdfOperationError), line); });
}
