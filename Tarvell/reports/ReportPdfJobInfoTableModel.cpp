#include "ReportPdfJobInfoTableModel.h"

using namespace PoDoFo;

ReportPdfJobInfoTableModel::ReportPdfJobInfoTableModel(int columns, PdfFont* labelFont, PdfFont* valueFont)
    : ReportPdfGridTableModel(columns)
    , labelFont(labelFont)
    , valueFont(valueFont)
{
}

EPdfAlignment ReportPdfJobInfoTableModel::GetAlignment(int col, int) const
{
    return col == 0 ? ePdfAlignment_Center : ePdfAlignment_Left;
}

PdfFont* ReportPdfJobInfoTableModel::GetFont(int col, int) const
{
    return col == 0 ? labelFont : valueFont;
}
