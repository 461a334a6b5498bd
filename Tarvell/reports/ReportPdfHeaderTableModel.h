#pragma once

#include "ReportPdfGridTableModel.h"

// The one-row band above a measurement table: "Target" on green over the target columns,
// "Measured" on blue over the measured ones, matching the header cells under them.
class ReportPdfHeaderTableModel final : public ReportPdfGridTableModel
{
public:
    ReportPdfHeaderTableModel(int columns, PoDoFo::PdfFont* firstRowFont, PoDoFo::PdfFont* otherRowsFont);

    PoDoFo::PdfFont* GetFont(int col, int row) const override;
    PoDoFo::PdfColor GetBackgroundColor(int col, int row) const override;

private:
    PoDoFo::PdfFont* firstRowFont;
    PoDoFo::PdfFont* otherRowsFont;
};
