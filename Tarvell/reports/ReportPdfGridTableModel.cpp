/*
 * Keeps the cell texts of a report table in a hash keyed column + columns x row, and answers every
 * other cell question with one fixed value. GetFont is left to a derived model. The two band
 * colours have the same values that the header and measurement models use for their target and
 * measured bands.
 */
#include "ReportPdfGridTableModel.h"

using namespace PoDoFo;

ReportPdfGridTableModel::ReportPdfGridTableModel(int columns) : columns(columns)
{
}

PdfColor ReportPdfGridTableModel::TargetBandColor()
{
    return PdfColor(0.586, 0.804, 0.486);
}

PdfColor ReportPdfGridTableModel::MeasuredBandColor()
{
    return PdfColor(0.58, 0.75, 0.9);
}

int ReportPdfGridTableModel::CellKey(int column, int row) const
{
    // With 5 columns, (2, 3) gives 2 + 5 x 3 = 17.
    return column + columns * row;
}

void ReportPdfGridTableModel::SetText(int column, int row, const PdfString& text)
{
    // Nothing checks the column or row, so negative or out-of-range positions are stored under
    // whatever key they produce.
    cells.insert(CellKey(column, row), text);
}

PdfString ReportPdfGridTableModel::GetText(int col, int row) const
{
    return cells.value(CellKey(col, row), PdfString(""));
}

EPdfAlignment ReportPdfGridTableModel::GetAlignment(int, int) const
{
    return ePdfAlignment_Center;
}

EPdfVerticalAlignment ReportPdfGridTableModel::GetVerticalAlignment(int, int) const
{
    return ePdfVerticalAlignment_Center;
}

bool ReportPdfGridTableModel::HasBackgroundColor(int, int) const
{
    return true;
}

PdfColor ReportPdfGridTableModel::GetBackgroundColor(int, int) const
{
    // Every cell is filled white, never left transparent.
    return PdfColor(1.0, 1.0, 1.0);
}

PdfColor ReportPdfGridTableModel::GetForegroundColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfGridTableModel::HasWordWrap(int, int) const
{
    return true;
}

bool ReportPdfGridTableModel::HasBorders() const
{
    return true;
}

double ReportPdfGridTableModel::GetBorderWidth() const
{
    return 1.0;
}

PdfColor ReportPdfGridTableModel::GetBorderColor(int, int) const
{
    return PdfColor(0.0, 0.0, 0.0);
}

bool ReportPdfGridTableModel::HasImage(int, int) const
{
    return false;
}

PdfImage* ReportPdfGridTableModel::GetImage(int, int) const
{
    return nullptr;
}
