#pragma once

#include <QHash>

#include <podofo.h>

// The band at the bottom of every report page: label and value pairs in grey on white
// with invisible borders (labels right-aligned in the even columns, values left-aligned
// in the odd ones), the page label and number in larger type at columns 12 and 13 of
// row 2, and one range of cells whose text turns orange (level 1) or red (level 2), for
// a calibration that falls due.
class ReportPdfFooterTableModel : public PoDoFo::PdfTableModel
{
public:
    ReportPdfFooterTableModel(int columns, PoDoFo::PdfFont* labelFont, PoDoFo::PdfFont* valueFont,
                              PoDoFo::PdfFont* pageLabelFont, PoDoFo::PdfFont* pageNumberFont);
    ~ReportPdfFooterTableModel() override = default;
    ReportPdfFooterTableModel(const ReportPdfFooterTableModel&) = delete;
    ReportPdfFooterTableModel& operator=(const ReportPdfFooterTableModel&) = delete;

    PoDoFo::PdfString GetText(int col, int row) const override;
    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override;
    PoDoFo::EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override;
    // Sets the size of the font it hands out: 10.2 pt for the page cells, else 8.5 pt.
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
    // The one coloured range (columns inclusive); a later call replaces it.
    void SetHighlight(int firstColumn, int lastColumn, int row, int level);

private:
    QHash<int, PoDoFo::PdfString> cells;
    int columns;
    PoDoFo::PdfFont* labelFont;
    PoDoFo::PdfFont* valueFont;
    PoDoFo::PdfFont* pageLabelFont;
    PoDoFo::PdfFont* pageNumberFont;
    int highlightLevel = 0;
    int highlightRow = 0;
    int highlightFirstColumn = 0;
    int highlightLastColumn = 0;
};
