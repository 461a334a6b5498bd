// tarvell-manual: writes the help manual of a desktop instrument root, a stand-in for the
// user manual the instrument carries as "/etc/Tarvell/tarvell_manual.pdf": a few US-Letter
// portrait pages, each marked as the stand-in it is, so that the Help screen has pages to
// turn and zoom. The build runs it; ./run.sh copies its output into the root.
//
//   QT_QPA_PLATFORM=offscreen tarvell-manual <output.pdf>
//
// The file is written whole or not at all. Exit status 0 when written, 1 when not, 2 on a
// wrong command line.

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace
{
// A page of the manual: its heading and its paragraphs.
struct Page
{
    // Converted with QString::fromUtf8 each time a page is drawn, so it must point to text that
    // lives as long as the list; the entries in Pages use string literals.
    const char* heading;
    QStringList paragraphs;
};

// Drawn twice on each page, in the coloured band at the top and at the left of the footer, so
// every printed page carries it.
const QString Marking = QStringLiteral("Desktop stand-in for the instrument's user manual");

// Built anew on each call; main calls it once and takes the page count from its size, so adding an
// entry adds a page and changes the total in every footer's counter.
QList<Page> Pages()
{
    return {
        {"Tarvell user manual",
         {QStringLiteral("This manual stands in for the user manual of the hand-held antenna-alignment "
                         "instrument on a desktop instrument root. It is made when Tarvell is built, so "
                         "that the Help screen has pages to show; its text is no instruction of the "
                         "instrument's maker."),
          QStringLiteral("Turn the pages with the arrows beside the page, go to the first or the last page "
                         "with the double arrows, and tap the magnifier to read a page larger. The counter "
                         "under the page shows the page and the number of pages."),
          QStringLiteral("Contents: 1 This page. 2 Aligning an antenna. 3 Work orders. 4 Settings and "
                         "service.")}},
        {"Aligning an antenna",
         {QStringLiteral("From the main menu, tap Antenna Alignment. Tap the target panel at the bottom "
                         "left and enter the site, sector and antenna with the target azimuth, tilt and "
                         "roll, then tap Accept."),
          QStringLiteral("Azimuth, tilt and roll show the antenna as measured beside the target. Each turns "
                         "green within its threshold; the instrument beeps once when all three are "
                         "green."),
          QStringLiteral("Tap Save to store the measurement with a picture of the screen. The site's PDF, "
                         "CSV and work-order reports are written again at once; Reports on the main menu "
                         "lists them by site.")}},
        {"Work orders",
         {QStringLiteral("The office sends work orders to the instrument over its REST interface. Job "
                         "Manager lists each work order with the number of its tasks done, antenna jobs "
                         "and microwave paths on tabs of their own."),
          QStringLiteral("Choose a job and set it up to see its tasks. Tap a task, then Align: the alignment screen "
                         "opens on its target, with the job's thresholds. Once it is saved, the task list "
                         "marks the task as passed."),
          QStringLiteral("Every save leaves a work-order report beside the site's reports. The office "
                         "fetches the reports it has not yet received and marks each one as received.")}},
        {"Settings and service",
         {QStringLiteral("Settings holds the alignment thresholds and indicators, units, date format, "
                         "sound, time zone, position format and datum, display brightness, automatic "
                         "power-off, the height source and the camera."),
          QStringLiteral("Options leads to the calibrations, the firmware upgrade, the technician's "
                         "identifier and this manual."),
          QStringLiteral("Keep the instrument charged: the battery symbol in the title bar shows the charge. "
                         "A nearly empty battery asks to power off, and an empty one powers the "
                         "instrument off by itself after the work has been stored.")}},
    };
}

// Points: the writer works at 72 dots per inch, so a US-Letter page is 612 x 792.
constexpr int Resolution = 72;
// In points, taken off every side: on the 612 x 792 page the drawing area becomes the 492 x 672
// rectangle whose top left is at (60, 60).
constexpr int Margin = 60;

// Lays a page out from the top down: the band, the heading, then the paragraphs, each placed under
// the height the previous one took when wrapped, with the footer pinned to the bottom of the area.
// The painter state is saved and restored so that pens and fonts set here do not carry into the
// next page.
void DrawPage(QPainter* painter, const Page& page, int number, int count, const QRect& area)
{
    painter->save();
    // The band that marks every page as the stand-in.
    const QRect band(area.left(), area.top(), area.width(), 40);
    painter->fillRect(band, QColor(55, 96, 146));
    painter->setPen(Qt::white);
    painter->setFont(QFont(QStringLiteral("Liberation Sans"), 16, QFont::Bold));
    painter->drawText(band.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, Marking);

    painter->setPen(Qt::black);
    painter->setFont(QFont(QStringLiteral("Liberation Sans"), 36, QFont::Bold));
    // Starts 30 points under the band; with the area's top at 60 the band ends at 99, so the
    // heading starts at 129. The rectangle keeps the full area height, which only gives the
    // wrapped text room to run on.
    QRect text(area.left(), band.bottom() + 30, area.width(), area.height());
    // Measured with the same flags and font as the drawing below, so the bottom of this rectangle
    // is the bottom of the heading's last wrapped line; the paragraphs start 24 points under it.
    QRect used = painter->boundingRect(text, Qt::AlignLeft | Qt::TextWordWrap, QString::fromUtf8(page.heading));
    painter->drawText(text, Qt::AlignLeft | Qt::TextWordWrap, QString::fromUtf8(page.heading));
    text.setTop(used.bottom() + 24);

    // Large enough to read on the Help screen, where a whole page is a few hundred
    // pixels high.
    painter->setFont(QFont(QStringLiteral("Liberation Serif"), 20));
    // Each paragraph moves the top of the remaining rectangle down by its wrapped height plus 18
    // points, so paragraphs of any length stack one under the other.
    for (const QString& paragraph : page.paragraphs) {
        used = painter->boundingRect(text, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        painter->drawText(text, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        text.setTop(used.bottom() + 18);
    }

    painter->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    painter->setPen(QColor(90, 90, 90));
    // With the area's bottom at 731 the rule runs at 707 and the footer row spans 711 to 730.
    painter->drawLine(area.left(), area.bottom() - 24, area.right(), area.bottom() - 24);
    painter->drawText(QRect(area.left(), area.bottom() - 20, area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                      Marking);
    // The same row as the marking, aligned right, so the marking and the counter share one line;
    // number is counted from 1.
    painter->drawText(QRect(area.left(), area.bottom() - 20, area.width(), 20), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Page %1 of %2").arg(number).arg(count));
    painter->restore();
}
}

int main(int argc, char** argv)
{
    // Text is laid out with fonts, which need a GUI application; the offscreen platform named in
    // the usage line lets it start with no display.
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tarvell-manual <output.pdf>\n");
        return 2;
    }

    // Writes to a temporary file and replaces the target only on commit, so a failure at any step
    // leaves any existing file as it was.
    QSaveFile file(arguments.at(1));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "tarvell-manual: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    {
        // Kept in an inner block so the writer and painter are gone before commit, and nothing is
        // written to the file once it is committed.
        QPdfWriter writer(&file);
        // At 72 dots per inch one unit is one point, so Margin, the band height and the text
        // offsets below are all in points.
        writer.setResolution(Resolution);
        // No margins, so the paint rectangle is the whole sheet and Margin is applied by hand when
        // the area is computed.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Tarvell user manual (desktop stand-in)"));
        writer.setCreator(QStringLiteral("tarvell-manual"));

        const QList<Page> pages = Pages();
        QPainter painter;
        // On failure the temporary file is dropped by cancelWriting and commit is never reached.
        if (!painter.begin(&writer)) {
            std::fprintf(stderr, "tarvell-manual: cannot paint the manual\n");
            file.cancelWriting();
            return 1;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // paintRectPixels at 72 dpi gives 612 x 792 for the margin-less Letter page; the
        // adjustment takes Margin off each side.
        const QRect area = QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(Resolution).size())
                               .adjusted(Margin, Margin, -Margin, -Margin);
        for (int page = 0; page < pages.size(); ++page) {
            // The writer already has its first page open when painting begins, so a new page is
            // started only before the second and later ones.
            if (page > 0)
                writer.newPage();
            DrawPage(&painter, pages.at(page), page + 1, int(pages.size()), area);
        }
        painter.end();
    }
    // Only here does the output replace the target path; if it cannot, the run fails with status
    // 1.
    if (!file.commit()) {
        std::fprintf(stderr, "tarvell-manual: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
