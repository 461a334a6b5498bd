#pragma once

#include "ReportPdfGridTableModel.h"

// The work-order table of the job information page: bold labels centred in column 0,
// regular values left-aligned beside them, black on white with black borders.
class ReportPdfJobInfoTableModel final : public ReportPdfGridTableModel
{
public:
    ReportPdfJobInfoTableModel(int columns, PoDoFo::PdfFont* labelFont, PoDoFo::PdfFont* valueFont);

    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::PdfFont* GetFont(int col, int row) const override;

private:
    PoDoFo::PdfFont* labelFont;
    PoDoFo::PdfFont* valueFont;
};
