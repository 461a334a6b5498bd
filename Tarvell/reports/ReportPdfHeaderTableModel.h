/*
 * Declares the band model: a column count for its cell keys, two borrowed font pointers and the
 * stored texts, with copying deleted.
 */
#pragma once

#include <QHash>

#include <podofo.h>

// The one-row band above a measurement table: "Target" on green over the target columns,
// "Measured" on blue over the measured ones, matching the header cells under them.
class ReportPdfHeaderTableModel : public PoDoFo::PdfTableModel
{
public:
    // Keys stay distinct only for columns below columns. The fonts are not taken over and must
    // outlive the model.
    ReportPdfHeaderTableModel(int columns, PoDoFo::PdfFont* firstRowFont, PoDoFo::PdfFont* otherRowsFont);
    ~ReportPdfHeaderTableModel() override = default;
    ReportPdfHeaderTableModel(const ReportPdfHeaderTableModel&) = delete;
    ReportPdfHeaderTableModel& operator=(const ReportPdfHeaderTableModel&) = delete;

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

    // column + columns x row, the key under which SetText stores and GetText reads.
    int CellKey(int column, int row) const;
    // Replaces any earlier text of the cell.
    void SetText(int column, int row, const PoDoFo::PdfString& text);

private:
    // Holds only the cells that were set; every other cell reads as empty.
    QHash<int, PoDoFo::PdfString> cells;
    int columns;
    PoDoFo::PdfFont* firstRowFont;
    // Used for every row after row 0.
    PoDoFo::PdfFont* otherRowsFont;
};
