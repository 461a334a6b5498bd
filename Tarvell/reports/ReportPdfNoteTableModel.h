/*
 * Declares the notes table model: a column count for its cell keys, a header and a body font, and
 * the stored texts, with copying deleted.
 */
#pragma once

#include <QHash>

#include <podofo.h>

// The tables of the notes appendix: black on white with black borders, word wrap on, the
// first two columns (sector, antenna) centred and the notes column left-aligned.
class ReportPdfNoteTableModel : public PoDoFo::PdfTableModel
{
public:
    // Neither font is owned: both are handed back unchanged by GetFont and must outlive the model.
    ReportPdfNoteTableModel(int columns, PoDoFo::PdfFont* headerFont, PoDoFo::PdfFont* bodyFont);
    ~ReportPdfNoteTableModel() override = default;
    ReportPdfNoteTableModel(const ReportPdfNoteTableModel&) = delete;
    ReportPdfNoteTableModel& operator=(const ReportPdfNoteTableModel&) = delete;

    PoDoFo::PdfString GetText(int col, int row) const override;
    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override;
    PoDoFo::PdfFont* GetFont(int col, int row) const override;
    bool HasBackgroundColor(int col, int row) const override;
    PoDoFo::PdfColor GetBackgroundColor(int col, int row) const override;
    PoDoFo::PdfColor GetForegroundColor(int col, int row) const override;
    bool HasWordWrap(int col, int row) const override;
    bool HasBorders() const override;
    double GetBorderWidth() const override;
    PoDoFo::PdfColor GetBorderColor(int col, int row) const override;
    bool HasImage(int col, int row) const override;
    PoDoFo::PdfImage* GetImage(int col, int row) const override;

    // Row-major key, distinct only for columns below the count given at construction.
    int CellKey(int column, int row) const;
    // Replaces any earlier text; an unset cell reads as an empty string.
    void SetText(int column, int row, const PoDoFo::PdfString& text);

private:
    // Only the cells that were set, under their CellKey.
    QHash<int, PoDoFo::PdfString> cells;
    int columns;
    PoDoFo::PdfFont* headerFont;
    PoDoFo::PdfFont* bodyFont;
};
