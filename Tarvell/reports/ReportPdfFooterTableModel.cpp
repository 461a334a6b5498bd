/*
 * Answers PoDoFo's per-cell questions for the footer band. Texts set through SetText sit in a hash
 * under CellKey, and GetText reads them back. GetFont picks a font by position and sizes it.
 * SetHighlight stores a single range that GetForegroundColor checks for each cell. Fills and
 * borders are white in every cell, so only the text shows. The four fonts are borrowed pointers.
 * GetFont changes their size each time it hands one out, and that also changes it for any other
 * user of the same font objects.
 */
#include "ReportPdfFooterTableModel.h"

using namespace PoDoFo;

namespace
{
const PdfColor Grey(0.4, 0.4, 0.4);
const PdfColor White(1.0, 1.0, 1.0);
}

ReportPdfFooterTableModel::ReportPdfFooterTableModel(int columns, PdfFont* labelFont, PdfFont* valueFont,
                                                     PdfFont* pageLabelFont, PdfFont* pageNumberFont)
    : columns(columns)
    , labelFont(labelFont)
    , valueFont(valueFont)
    , pageLabelFont(pageLabelFont)
    , pageNumberFont(pageNumberFont)
{
}

int ReportPdfFooterTableModel::CellKey(int column, int row) const
{
    // Row-major key: with 14 columns, column 3 of row 2 is 3 + 14 x 2 = 31. Keys stay distinct
    // only while column is below the count given at construction.
    return column + columns * row;
}

void ReportPdfFooterTableModel::SetText(int column, int row, const PdfString& text)
{
    cells.insert(CellKey(column, row), text);
}

void ReportPdfFooterTableModel::SetHighlight(int firstColumn, int lastColumn, int row, int level)
{
    highlightFirstColumn = firstColumn;
    highlightLastColumn = lastColumn;
    highlightRow = row;
    highlightLevel = level;
}

PdfString ReportPdfFooterTableModel::GetText(int col, int row) const
{
    // A cell never set reads as an empty string.
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfFooterTableModel::GetAlignment(int col, int) const
{
    return col % 2 == 0 ? ePdfAlignment_Right : ePdfAlignment_Left;
}

EPdfVerticalAlignment ReportPdfFooterTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

PdfFont* ReportPdfFooterTableModel::GetFont(int col, int row) const
{
    PdfFont* font = nullptr;
    float size = 8.5f;
    // Only the exact cells (12, 2) and (13, 2) take the page fonts. The rest of row 2 still gets
    // the label or value font by column parity.
    if (row == 2 && col == 12) {
        font = pageLabelFont;
        size = 10.2f;
    } else if (row == 2 && col == 13) {
        font = pageNumberFont;
        size = 10.2f;
    } else {
        font = col % 2 == 0 ? labelFont : valueFont;
    }
    // A null font is returned as null and is not sized.
    if (font)
        font->SetFontSize(size);
    return font;
}

bool ReportPdfFooterTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfFooterTableModel::GetBackgroundColor(int, int) const
{
    return White;
}

PdfColor ReportPdfFooterTableModel::GetForegroundColor(int col, int row) const
{
    // Level 1 gives orange and level 2 red. Any other level, including the default 0, leaves the
    // range grey, so before any SetHighlight call no cell is coloured.
    if (row == highlightRow && highlightFirstColumn <= col && col <= highlightLastColumn) {
        if (highlightLevel == 1)
            return PdfColor(1.0, 0.55, 0.0);
        if (highlightLevel == 2)
            return PdfColor(1.0, 0.0, 0.0);
    }
    return Grey;
}

bool ReportPdfFooterTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfFooterTableModel::HasBorders() const
{
    return true;
}

double ReportPdfFooterTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfFooterTableModel::GetBorderColor(int, int) const
{
    return White;
}

bool ReportPdfFooterTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfFooterTableModel::GetImage(int, int) const
{
    return nullptr;
}
