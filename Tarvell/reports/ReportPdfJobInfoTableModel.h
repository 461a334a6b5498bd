/*
 * Declares the work-order table model: a column count for its cell keys, a label and a value font,
 * and the stored texts, with copying deleted.
 */
#pragma once

#include <QHash>

#include <podofo.h>

// The work-order table of the job information page: bold labels centred in column 0,
// regular values left-aligned beside them, black on white with black borders.
class ReportPdfJobInfoTableModel : public PoDoFo::PdfTableModel
{
public:
    // Neither font is owned: both are handed back unchanged by GetFont and must outlive the model.
    ReportPdfJobInfoTableModel(int columns, PoDoFo::PdfFont* labelFont, PoDoFo::PdfFont* valueFont);
    ~ReportPdfJobInfoTableModel() override = default;
    ReportPdfJobInfoTableModel(const ReportPdfJobInfoTableModel&) = delete;
    ReportPdfJobInfoTableModel& operator=(const ReportPdfJobInfoTableModel&) = delete;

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
    PoDoFo::PdfFont* labelFont;
    PoDoFo::PdfFont* valueFont;
};
