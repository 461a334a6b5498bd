#pragma once

#include "ReportPdfGridTableModel.h"

// The tables of the notes appendix: black on white with black borders, word wrap on, the
// first two columns (sector, antenna) centred and the notes column left-aligned.
class ReportPdfNoteTableModel final : public ReportPdfGridTableModel
{
public:
    ReportPdfNoteTableModel(int columns, PoDoFo::PdfFont* headerFont, PoDoFo::PdfFont* bodyFont);

    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::PdfFont* GetFont(int col, int row) const override;

private:
    PoDoFo::PdfFont* headerFont;
    PoDoFo::PdfFont* bodyFont;
};
