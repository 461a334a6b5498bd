#pragma once

#include <QStringList>

namespace PoDoFo
{
class PdfFont;
class PdfXObject;
}

// What every block of one PDF report shares, owned by the report's document. Fonts of one
// name may be one shared object, so whoever draws sets the size just before selecting
// the font.
struct PdfReportAssets
{
    PoDoFo::PdfFont* titleFont = nullptr;     // Helvetica-Bold 18 pt
    PoDoFo::PdfFont* subtitleFont = nullptr;  // Helvetica-Bold 18 pt
    PoDoFo::PdfFont* textFont = nullptr;      // Helvetica 11.9 pt
    PoDoFo::PdfFont* textBoldFont = nullptr;  // Helvetica-Bold 11.9 pt
    PoDoFo::PdfFont* smallBoldFont = nullptr; // Helvetica-Bold 8.5 pt
    PoDoFo::PdfFont* smallFont = nullptr;     // Helvetica 8.5 pt

    // The device footer as every page of the report shows it but for its page number,
    // drawn once for the report and placed on each page (none when it could not be made:
    // each page then draws the whole footer). It holds the footer of a site report or of
    // a path report, drawn for a page of the given width with the calibration due date in
    // the colour of the given level.
    PoDoFo::PdfXObject* footer = nullptr;
    bool footerSiteReport = true;
    double footerWidth = 0.0;
    int footerCalibrationLevel = 0;

    // The report pictures whose built-in pictures stand in for them, named in the log once
    // for the report however many titles it draws.
    QStringList replacedPictures;
};
