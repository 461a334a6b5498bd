#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <podofo.h>

#include <vector>

// What the sources of the PDF report generator share: the free area of a page, the
// drawing of a table into it, and the row heights of the tables.
namespace PdfReportLayout
{
const char kPdfOperationError[] = "Error while doing PDF operation";

const double kRowHeight = 18.0;
const double kNoteRowHeight = 24.0;

inline double Top(const PoDoFo::PdfRect* area)
{
    return area->GetBottom() + area->GetHeight();
}

inline void LowerTop(PoDoFo::PdfRect* area, double by)
{
    area->SetHeight(area->GetHeight() - by);
}

// Rows of a table that fits the free area, header included, 40 points kept clear of the
// page footer.
inline int RowsThatFit(const PoDoFo::PdfRect* area, double rowHeight)
{
    return int((area->GetHeight() - 40.0) / rowHeight) - 1;
}

// Column widths are fractions of `width`; (x, y) is the table's top-left corner.
template <typename Model>
void DrawTable(Model* model, int columns, int rows, const double* widths, double width, double rowHeight,
               double x, double y, PoDoFo::PdfPainter* painter)
{
    std::vector<double> columnWidths(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        columnWidths[size_t(i)] = widths[i] * width;
    PoDoFo::PdfTable table(columns, rows);
    table.SetModel(model);
    table.SetColumnWidths(columnWidths.data());
    table.SetTableHeight(rows * rowHeight);
    table.Draw(x, y, painter);
}

// A string member of a work-order object; empty for anything else.
inline QString JobText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}
}
