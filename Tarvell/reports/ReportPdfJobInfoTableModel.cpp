/*
 * Answers PoDoFo's per-cell questions for the work-order table. Texts are stored by SetText under
 * a row-major key. Column 0 is centred in the label font, and every other column is left-aligned
 * in the value font. Text and borders are black on white. Fonts are handed out without being
 * sized, so they draw at whatever size the caller set.
 */
#include "ReportPdfJobInfoTableModel.h"

using namespace PoDoFo;

ReportPdfJobInfoTableModel::ReportPdfJobInfoTableModel(int columns, PdfFont* labelFont, PdfFont* valueFont)
    : columns(columns)
    , labelFont(labelFont)
    , valueFont(valueFont)
{
}

int ReportPdfJobInfoTableModel::CellKey(int column, int row) const
{
    // With 2 columns, (1, 3) is 1 + 2 x 3 = 7.
    return column + columns * row;
}

void ReportPdfJobInfoTableModel::SetText(int column, int row, const PdfString& text)
{
    cells.insert(CellKey(column, row), text);
}

PdfString ReportPdfJobInfoTableModel::GetText(int col, int row) const
{
    // A cell never set reads as an empty string.
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfJobInfoTableModel::GetAlignment(int col, int) const
{
    // Only column 0 is centred. In a table of more than two columns, every column after the first
    // is left-aligned.
    return col == 0 ? ePdfAlignment_Center : ePdfAlignment_Left;
}

EPdfVerticalAlignment ReportPdfJobInfoTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

PdfFont* ReportPdfJobInfoTableModel::GetFont(int col, int) const
{
    // The same split as GetAlignment: column 0 gets the label font, all others the value font,
    // whatever the row.
    return col == 0 ? labelFont : valueFont;
}

bool ReportPdfJobInfoTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfJobInfoTableModel::GetBackgroundColor(int, int) const
{
    return PdfColor(1.0, 1.0, 1.0);
}

PdfColor ReportPdfJobInfoTableModel::GetForegroundColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfJobInfoTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfJobInfoTableModel::HasBorders() const
{
    return true;
}

double ReportPdfJobInfoTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfJobInfoTableModel::GetBorderColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfJobInfoTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfJobInfoTableModel::GetImage(int, int) const
{
    return nullptr;
}
