#include "ReportPdfTableModel.h"

using namespace PoDoFo;

namespace
{
const PdfColor Yellow(1.0, 0.8745, 0.0);

bool InBand(int col, int first, int count)
{
    return count > 0 && first <= col && col < first + count;
}
}

ReportPdfTableModel::ReportPdfTableModel(int columns, PdfFont* headerFont, PdfFont* bodyFont,
                                         bool shrinkLongSecondColumn)
    : ReportPdfGridTableModel(columns)
    , headerFont(headerFont)
    , bodyFont(bodyFont)
    , bodyFontSize(bodyFont ? bodyFont->GetFontSize() : 0.0f)
    , shrinkLongSecondColumn(shrinkLongSecondColumn)
{
}

float ReportPdfTableModel::BodyFontSize(int col, int row) const
{
    if (!shrinkLongSecondColumn || col != 1)
        return bodyFontSize;
    // Long antenna names shrink step by step rather than spill over their neighbours;
    // the length is that of the bytes drawn.
    const pdf_long n = GetText(1, row).GetLength();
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

PdfColor ReportPdfTableModel::GetBackgroundColor(int col, int row) const
{
    if (row == 0 && InBand(col, greenFirstColumn, greenColumnCount))
        return TargetBandColor();
    if (row == 0 && InBand(col, blueFirstColumn, blueColumnCount))
        return MeasuredBandColor();
    for (const QList<int>& cell : markedCells) {
        if (cell.value(0) == col && cell.value(1) == row)
            return Yellow;
    }
    return ReportPdfGridTableModel::GetBackgroundColor(col, row);
}

void ReportPdfTableModel::SetHeaderHighlight(int greenFirst, int greenCount, int blueFirst, int blueCount)
{
    greenFirstColumn = greenFirst;
    greenColumnCount = greenCount;
    blueFirstColumn = blueFirst;
    blueColumnCount = blueCount;
}

void ReportPdfTableModel::MarkCell(int column, int row)
{
    markedCells.append(QList<int>{column, row});
}
