#include "ReportPdfHeaderTableModel.h"

using namespace PoDoFo;

ReportPdfHeaderTableModel::ReportPdfHeaderTableModel(int columns, PdfFont* firstRowFont, PdfFont* otherRowsFont)
    : ReportPdfGridTableModel(columns)
    , firstRowFont(firstRowFont)
    , otherRowsFont(otherRowsFont)
{
}

PdfFont* ReportPdfHeaderTableModel::GetFont(int, int row) const
{
    return row == 0 ? firstRowFont : otherRowsFont;
}

PdfColor ReportPdfHeaderTableModel::GetBackgroundColor(int col, int row) const
{
    if (row == 0 && col == 0)
        return TargetBandColor();
    if (row == 0 && col == 1)
        return MeasuredBandColor();
    return ReportPdfGridTableModel::GetBackgroundColor(col, row);
}
