#include "ReportPdfNoteTableModel.h"

using namespace PoDoFo;

ReportPdfNoteTableModel::ReportPdfNoteTableModel(int columns, PdfFont* headerFont, PdfFont* bodyFont)
    : ReportPdfGridTableModel(columns)
    , headerFont(headerFont)
    , bodyFont(bodyFont)
{
}

EPdfAlignment ReportPdfNoteTableModel::GetAlignment(int col, int) const
{
    return col < 2 ? ePdfAlignment_Center : ePdfAlignment_Left;
}

PdfFont* ReportPdfNoteTableModel::GetFont(int, int row) const
{
    return row == 0 ? headerFont : bodyFont;
}
