#pragma once

#include <QHash>

#include <podofo.h>

// What every table of a PDF report answers alike: the cell texts keyed by column and row,
// centred text on white, word wrap on, and black borders 1.0 wide, without images. Each
// table's model answers on its own only where its cells look different; the font of a
// cell is always its own.
class ReportPdfGridTableModel : public PoDoFo::PdfTableModel
{
public:
    ~ReportPdfGridTableModel() override = default;
    ReportPdfGridTableModel(const ReportPdfGridTableModel&) = delete;
    ReportPdfGridTableModel& operator=(const ReportPdfGridTableModel&) = delete;

    // The stored text; "" for a cell never set.
    PoDoFo::PdfString GetText(int col, int row) const override;
    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override;
    bool HasBackgroundColor(int col, int row) const override;
    PoDoFo::PdfColor GetBackgroundColor(int col, int row) const override;
    PoDoFo::PdfColor GetForegroundColor(int col, int row) const override;
    bool HasWordWrap(int col, int row) const override;
    bool HasBorders() const override;
    double GetBorderWidth() const override;
    PoDoFo::PdfColor GetBorderColor(int col, int row) const override;
    bool HasImage(int col, int row) const override;
    PoDoFo::PdfImage* GetImage(int col, int row) const override;

    // column + columns x row: unique for the columns the model was made with.
    int CellKey(int column, int row) const;
    // Replaces the cell's text.
    void SetText(int column, int row, const PoDoFo::PdfString& text);

protected:
    explicit ReportPdfGridTableModel(int columns);

    // The green over the target columns and the blue over the measured ones, alike in the
    // "Target" and "Measured" band and in the header row of the table under it.
    static PoDoFo::PdfColor TargetBandColor();
    static PoDoFo::PdfColor MeasuredBandColor();

private:
    QHash<int, PoDoFo::PdfString> cells;
    int columns;
};
