/*
 * Answers PoDoFo's per-cell questions for a measurement table. Texts live in a hash under a
 * row-major key. A cell's fill is decided in a fixed order: green band, blue band, marked cell,
 * and white for everything else. Body fonts are sized again on every request, from the size stored
 * at construction. BodyFontSize scales that size down for long second-column texts when the model
 * was built to do so.
 */
#include "ReportPdfTableModel.h"

using namespace PoDoFo;

namespace
{
// Green and Blue hold the same values as ReportPdfGridTableModel's TargetBandColor and
// MeasuredBandColor.
const PdfColor Green(0.586, 0.804, 0.486);
const PdfColor Blue(0.58, 0.75, 0.9);
const PdfColor Yellow(1.0, 0.8745, 0.0);
const PdfColor White(1.0, 1.0, 1.0);
const PdfColor Black(0.0, 0.0, 0.0);

// Covers columns first to first + count - 1: first 4 and count 3 cover 4, 5 and 6. A count of 0 or
// less covers nothing, whatever first is.
bool InBand(int col, int first, int count)
{
    return count > 0 && first <= col && col < first + count;
}
}

ReportPdfTableModel::ReportPdfTableModel(int columns, PdfFont* headerFont, PdfFont* bodyFont,
                                         bool shrinkLongSecondColumn)
    : columns(columns)
    , headerFont(headerFont)
    , bodyFont(bodyFont)
    , bodyFontSize(bodyFont ? bodyFont->GetFontSize() : 0.0f)
    , shrinkLongSecondColumn(shrinkLongSecondColumn)
{
}

int ReportPdfTableModel::CellKey(int column, int row) const
{
    // With 8 columns, (1, 2) is 1 + 8 x 2 = 17.
    return column + columns * row;
}

void ReportPdfTableModel::SetText(int column, int row, const PdfString& text)
{
    cells.insert(CellKey(column, row), text);
}

PdfString ReportPdfTableModel::GetText(int col, int row) const
{
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfTableModel::GetAlignment(int, int) const
{
    return ePdfAlignment_Center;
}

EPdfVerticalAlignment ReportPdfTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

float ReportPdfTableModel::BodyFontSize(int col, int row) const
{
    // GetFont never calls this for row 0. Other columns, or a model built without shrinking, keep
    // the stored size.
    if (!shrinkLongSecondColumn || col != 1)
        return bodyFontSize;
    // Long antenna names shrink step by step rather than spill over their neighbours;
    // the length is that of the bytes drawn.
    const pdf_long n = GetText(1, row).GetLength();
    // The limits run from longest down and the first match wins. At 10 pt, a 30-byte text passes
    // 22 but not 36 and draws at 7 pt. A 19-byte text draws at 8 pt, and 18 bytes or fewer keep 10
    // pt.
    if (n > 42)
        return bodyFontSize * 0.5f;
    if (n > 36)
        return bodyFontSize * 0.6f;
    if (n > 22)
        return bodyFontSize * 0.7f;
    if (n > 18)
        return bodyFontSize * 0.8f;
    return bodyFontSize;
}

PdfFont* ReportPdfTableModel::GetFont(int col, int row) const
{
    if (row == 0)
        return headerFont;
    // Every body cell sets its size again, so that a shrunk cell never leaves its size to
    // the next one.
    if (bodyFont)
        bodyFont->SetFontSize(BodyFontSize(col, row));
    return bodyFont;
}

bool ReportPdfTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfTableModel::GetBackgroundColor(int col, int row) const
{
    // The bands apply to row 0 only; a marked cell in a later row under a band column still turns
    // yellow.
    if (row == 0 && InBand(col, greenFirstColumn, greenColumnCount))
        return Green;
    if (row == 0 && InBand(col, blueFirstColumn, blueColumnCount))
        return Blue;
    // Scans every marked cell for each cell drawn. A cell marked twice matches at its first entry
    // and looks no different.
    for (const QList<int>& cell : markedCells) {
        if (cell.value(0) == col && cell.value(1) == row)
            return Yellow;
    }
    return White;
}

PdfColor ReportPdfTableModel::GetForegroundColor(int, int) const
{
    return Black;
}

bool ReportPdfTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfTableModel::HasBorders() const
{
    return true;
}

double ReportPdfTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfTableModel::GetBorderColor(int, int) const
{
    return Black;
}

bool ReportPdfTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfTableModel::GetImage(int, int) const
{
    return nullptr;
}

void ReportPdfTableModel::SetHeaderHighlight(int greenFirst, int greenCount, int blueFirst, int blueCount)
{
    // Replaces both bands at once. Until the first call, both counts are 0 and neither band is
    // drawn.
    greenFirstColumn = greenFirst;
    greenColumnCount = greenCount;
    blueFirstColumn = blueFirst;
    blueColumnCount = blueCount;
}

void ReportPdfTableModel::MarkCell(int column, int row)
{
    // Marks are only ever added; nothing removes one.
    markedCells.append(QList<int>{column, row});
}
