/*
 * Answers PoDoFo's per-cell questions for the band above a measurement table. Texts are stored by
 * SetText under a row-major key. Row 0 gets its own font. Text is centred and black, with black
 * borders. The first two cells of row 0 are filled with the target green and the measured blue.
 * Both fonts are borrowed and never resized here.
 */
#include "ReportPdfHeaderTableModel.h"

using namespace PoDoFo;

ReportPdfHeaderTableModel::ReportPdfHeaderTableModel(int columns, PdfFont* firstRowFont, PdfFont* otherRowsFont)
    : columns(columns)
    , firstRowFont(firstRowFont)
    , otherRowsFont(otherRowsFont)
{
}

int ReportPdfHeaderTableModel::CellKey(int column, int row) const
{
    // With 2 columns, (1, 0) is 1 and (0, 1) is 2.
    return column + columns * row;
}

void ReportPdfHeaderTableModel::SetText(int column, int row, const PdfString& text)
{
    cells.insert(CellKey(column, row), text);
}

PdfString ReportPdfHeaderTableModel::GetText(int col, int row) const
{
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfHeaderTableModel::GetAlignment(int, int) const
{
    return ePdfAlignment_Center;
}

EPdfVerticalAlignment ReportPdfHeaderTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

PdfFont* ReportPdfHeaderTableModel::GetFont(int, int row) const
{
    // Only the row decides: row 0 gets firstRowFont, every later row otherRowsFont.
    return row == 0 ? firstRowFont : otherRowsFont;
}

bool ReportPdfHeaderTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfHeaderTableModel::GetBackgroundColor(int col, int row) const
{
    // Only cells (0, 0) and (1, 0) are coloured, with the values of the grid model's
    // TargetBandColor and MeasuredBandColor. Any third band cell, or any cell of a later row, is
    // white.
    if (row == 0 && col == 0)
        return PdfColor(0.586, 0.804, 0.486);
    if (row == 0 && col == 1)
        return PdfColor(0.58, 0.75, 0.9);
    return PdfColor(1.0, 1.0, 1.0);
}

PdfColor ReportPdfHeaderTableModel::GetForegroundColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfHeaderTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfHeaderTableModel::HasBorders() const
{
    return true;
}

double ReportPdfHeaderTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfHeaderTableModel::GetBorderColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfHeaderTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfHeaderTableModel::GetImage(int, int) const
{
    return nullptr;
}
