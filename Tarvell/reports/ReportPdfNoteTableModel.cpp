/*
 * Answers PoDoFo's per-cell questions for the notes appendix tables. Texts are stored under a
 * row-major key. Row 0 uses the header font and all later rows the body font. Columns 0 and 1 are
 * centred and later columns left-aligned, in black on white with black borders. Fonts are used as
 * given and never resized here.
 */
#include "ReportPdfNoteTableModel.h"

using namespace PoDoFo;

ReportPdfNoteTableModel::ReportPdfNoteTableModel(int columns, PdfFont* headerFont, PdfFont* bodyFont)
    : columns(columns)
    , headerFont(headerFont)
    , bodyFont(bodyFont)
{
}

int ReportPdfNoteTableModel::CellKey(int column, int row) const
{
    // With 3 columns, (2, 1) is 2 + 3 x 1 = 5.
    return column + columns * row;
}

void ReportPdfNoteTableModel::SetText(int column, int row, const PdfString& text)
{
    cells.insert(CellKey(column, row), text);
}

PdfString ReportPdfNoteTableModel::GetText(int col, int row) const
{
    // A cell never set reads as an empty string.
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfNoteTableModel::GetAlignment(int col, int) const
{
    // Column 2 and any further column are left-aligned; columns 0 and 1 are centred.
    return col < 2 ? ePdfAlignment_Center : ePdfAlignment_Left;
}

EPdfVerticalAlignment ReportPdfNoteTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

PdfFont* ReportPdfNoteTableModel::GetFont(int, int row) const
{
    // Only the row decides: row 0 gets the header font, every later row the body font.
    return row == 0 ? headerFont : bodyFont;
}

bool ReportPdfNoteTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfNoteTableModel::GetBackgroundColor(int, int) const
{
    return PdfColor(1.0, 1.0, 1.0);
}

PdfColor ReportPdfNoteTableModel::GetForegroundColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfNoteTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfNoteTableModel::HasBorders() const
{
    return true;
}

double ReportPdfNoteTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfNoteTableModel::GetBorderColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfNoteTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfNoteTableModel::GetImage(int, int) const
{
    return nullptr;
}
