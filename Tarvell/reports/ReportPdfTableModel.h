#pragma once

#include <QHash>
#include <QList>

#include <podofo.h>

// The cells of a site or path measurement table: a bold header row with a green band over
// the target columns and a blue one over the measured columns, centred texts, yellow
// cells for values out of threshold, and, where asked, smaller type for long texts of the
// second column (long antenna names) so that they stay inside their cell.
class ReportPdfTableModel : public PoDoFo::PdfTableModel
{
public:
    // Takes the body font's current size as the size of every body cell.
    ReportPdfTableModel(int columns, PoDoFo::PdfFont* headerFont, PoDoFo::PdfFont* bodyFont,
                        bool shrinkLongSecondColumn);
    ~ReportPdfTableModel() override = default;
    ReportPdfTableModel(const ReportPdfTableModel&) = delete;
    ReportPdfTableModel& operator=(const ReportPdfTableModel&) = delete;

    PoDoFo::PdfString GetText(int col, int row) const override;
    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override;
    // Row 0 the header font as it is; every other row the body font, set to its size.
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

    int CellKey(int column, int row) const;
    void SetText(int column, int row, const PoDoFo::PdfString& text);
    // The green and the blue band of the header row; a count of 0 means no band. Green
    // wins where the two overlap.
    void SetHeaderHighlight(int greenFirstColumn, int greenColumnCount, int blueFirstColumn, int blueColumnCount);
    // Draws the cell on yellow, unless it lies in a band of the header row.
    void MarkCell(int column, int row);
    // The size a body cell is drawn at.
    float BodyFontSize(int col, int row) const;

private:
    QHash<int, PoDoFo::PdfString> cells;
    int columns;
    PoDoFo::PdfFont* headerFont;
    PoDoFo::PdfFont* bodyFont;
    float bodyFontSize;
    bool shrinkLongSecondColumn;
    int greenFirstColumn = 0;
    int greenColumnCount = 0;
    int blueFirstColumn = 0;
    int blueColumnCount = 0;
    QList<QList<int>> markedCells;
};
