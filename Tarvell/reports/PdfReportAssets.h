#pragma once

namespace PoDoFo
{
class PdfFont;
}

// The fonts of one PDF report, owned by its document. Fonts of one name may be one shared
// object, so whoever draws sets the size just before selecting the font.
struct PdfReportAssets
{
    PoDoFo::PdfFont* titleFont = nullptr;     // Helvetica-Bold 18 pt
    PoDoFo::PdfFont* subtitleFont = nullptr;  // Helvetica-Bold 18 pt
    PoDoFo::PdfFont* textFont = nullptr;      // Helvetica 11.9 pt
    PoDoFo::PdfFont* textBoldFont = nullptr;  // Helvetica-Bold 11.9 pt
    PoDoFo::PdfFont* smallBoldFont = nullptr; // Helvetica-Bold 8.5 pt
    PoDoFo::PdfFont* smallFont = nullptr;     // Helvetica 8.5 pt
};
