/*
 * Paints the shared panel (a rounded translucent fill with an outline, then a clip to it) and fits
 * text to its room in three ways: whole point sizes down until a bounding box fits, a caller's
 * metrics test down to an 11-point floor, and a font shrunk one step at a time down to the width
 * floor, after which the text gives up characters from its middle. The fitting helpers chain
 * together: FitLineToWidth and DrawLinesFitted go through FitDownToFloor, which uses
 * ShrinkTowardFloor and then ElideToFit, which in turn uses CutLongWords and KeepEnds. Every
 * measurement goes through MetricsOn, so sizes match the device that is painted on.
 */
#include "PanelLook.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

namespace PanelLook {

const char* const kDimmedBackgroundStyleSheet = "QLabel {background-color:rgba(50,50,50, 95);}";
const char* const kButtonStyleSheet = "background-color:rgba(0,0,0,0);border-style:none;border: none;outline: none;";
const char* const kTransparentStyleSheet = "background-color:rgba(0,0,0,0);";

QFont ArialFont(int pointSize, int weight)
{
    QFont font(QStringLiteral("Arial"), pointSize, weight, false);
    return font;
}

void SetSmoothRenderHints(QPainter& painter)
{
    // The toolkit deprecates the high-quality hint's name but still honours its value.
    constexpr auto kHighQualityAntialiasing = static_cast<QPainter::RenderHint>(0x08);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(kHighQualityAntialiasing, true);
}

QRectF PanelRect(int width, int height)
{
    // The 2-pixel inset on each side keeps the outer half of the 2-pixel outline, which is stroked
    // centred on the path, inside the widget; for example, 100 x 50 gives (2, 2, 96, 46).
    return QRectF(2.0, 2.0, width - 4, height - 4);
}

QRect ContentRect(int width, int height)
{
    return QRect(10, 10, width - 20, height - 20);
}

QPen PanelOutlinePen()
{
    return QPen(QBrush(PanelOutline()), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPainterPath PaintPanel(QPainter& painter, const QRectF& rect, qreal radius)
{
    QPainterPath panel;
    // AbsoluteSize takes the radius in pixels rather than as a percentage of the rectangle.
    panel.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    // The fill goes first so that the outline is drawn over its edge.
    painter.fillPath(panel, PanelFill());
    painter.strokePath(panel, PanelOutlinePen());
    return panel;
}

void BeginPanel(QPainter& painter, int width, int height, qreal radius)
{
    SetSmoothRenderHints(painter);
    const QPainterPath panel = PaintPanel(painter, PanelRect(width, height), radius);
    // ReplaceClip discards any earlier clip, so later drawing cannot spill past the rounded
    // corners until the caller turns clipping off.
    painter.setClipPath(panel, Qt::ReplaceClip);
    painter.setPen(PanelText());
}

namespace {

QFontMetrics MetricsOn(const QFont& font, QPaintDevice* device)
{
    // With a device, the metrics use its resolution; without one, they use the application's
    // default.
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

} // namespace

QFont FitToBox(int startPointSize, int weight, const QRect& target, int flags, const QString& text,
               FitExtent extent, QPaintDevice* device)
{
    // The loop steps down one point at a time from the start size and the first fit wins, so a
    // text that fits at the start keeps that size.
    for (int size = startPointSize; size > 0; --size) {
        const QFont font = ArialFont(size, weight);
        const QRect measured = MetricsOn(font, device).boundingRect(target, flags, text);
        const bool heightFits = measured.height() <= target.height();
        // HeightOnly accepts any measured width.
        const bool widthFits = extent == FitExtent::HeightOnly || measured.width() <= target.width();
        if (heightFits && widthFits)
            return font;
    }
    return ArialFont(1, weight);
}

QFont FitToLine(int startPointSize, int weight, const std::function<bool(const QFontMetrics&)>& fits,
                QPaintDevice* device)
{
    // A start size below kLineFitFloor skips the loop and returns the floor size itself; for
    // example, a start of 9 gives 11 points.
    for (int size = startPointSize; size >= kLineFitFloor; --size) {
        const QFont font = ArialFont(size, weight);
        if (fits(MetricsOn(font, device)))
            return font;
    }
    return ArialFont(kLineFitFloor, weight);
}

namespace {

// The width floor in pixels on the device, at its resolution.
int FloorPixels(QPaintDevice* device)
{
    qreal dpi = 96.0;
    if (device)
        dpi = device->logicalDpiY();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // For example, at 96 dpi the 10-point floor is qRound(10 * 96 / 72) = qRound(13.33) = 13
    // pixels; it is at least 1 pixel at any resolution.
    return qMax(1, qRound(kWidthFitFloor * dpi / 72.0));
}

// The text with `kept` of its characters, half from its beginning and half from its end
// around an ellipsis (the beginning takes the odd one); a surrogate pair stays whole.
QString KeepEnds(const QString& text, int kept)
{
    // For example, "ABCDEFGHIJ" kept to 5 gives a head of 3 and a tail of 2, so the result is
    // "ABC…IJ".
    int head = (kept + 1) / 2;
    int tail = kept / 2;
    // A cut that would split a surrogate pair keeps one character fewer on that side, so the pair
    // is dropped whole rather than halved.
    if (head > 0 && head < text.size() && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

// The text with each word longer than `length` characters cut to that length, the
// ellipsis counted; spaces and shorter words as they were.
QString CutLongWords(const QString& text, int length)
{
    QString cut;
    cut.reserve(text.size());
    int start = 0;
    while (start < text.size()) {
        int end = start;
        // The text is walked in alternating runs of spaces and non-spaces, and each run is copied
        // or cut as a whole.
        const bool space = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == space)
            ++end;
        const QString piece = text.mid(start, end - start);
        // length - 1 kept characters plus the ellipsis make length; for example, length 5 turns
        // "ABCDEFGHIJ" into "AB…IJ".
        cut += !space && piece.size() > length ? KeepEnds(piece, length - 1) : piece;
        start = end;
    }
    return cut;
}

int LongestWord(const QString& text)
{
    int longest = 0;
    int current = 0;
    for (const QChar c : text) {
        // A space resets the count, so the result is the longest run of non-space characters,
        // counted in UTF-16 units.
        current = c.isSpace() ? 0 : current + 1;
        longest = qMax(longest, current);
    }
    return longest;
}

// Two characters on either side of the ellipsis: the least a word keeps.
constexpr int kShortestCutWord = 5;

} // namespace

bool AboveWidthFitFloor(const QFont& font, QPaintDevice* device)
{
    // pixelSize() is above zero only for a font sized in pixels, and the pixel floor then depends
    // on the device's resolution.
    if (font.pixelSize() > 0)
        return font.pixelSize() > FloorPixels(device);
    // Rounding the point size keeps a fractional size such as 10.4 at the floor rather than above
    // it.
    return qRound(font.pointSizeF()) > kWidthFitFloor;
}

bool ShrinkTowardFloor(QFont& font, QPaintDevice* device)
{
    if (!AboveWidthFitFloor(font, device))
        return false;
    // For example, 12 points becomes 11 and then 10; at 10 the check above returns false and the
    // font stays as it is.
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() - 1);
    else
        font.setPointSize(qRound(font.pointSizeF()) - 1);
    return true;
}

QFont FitToWidth(const QFont& font, const QString& text, int width, QPaintDevice* device)
{
    QFont fitted = font;
    // The advance is checked before shrinking, so a text that already fits keeps the given font;
    // the loop also stops at the floor even when the text is still too wide.
    while (MetricsOn(fitted, device).horizontalAdvance(text) > width && ShrinkTowardFloor(fitted, device)) {
    }
    return fitted;
}

QString ElideToFit(const QString& text, const std::function<bool(const QString&)>& fits)
{
    // An empty text is returned as it is, without fits being called.
    if (text.isEmpty() || fits(text))
        return text;
    // The longest words first: the greatest word length at which the text fits, found by
    // halving (a shorter length never makes the text wider).
    const int longest = LongestWord(text);
    // The search's lower bound must fit, so cutting every word to kShortestCutWord is tested
    // first; the upper bound, longest, is known not to fit, because cutting at that length leaves
    // every word whole.
    if (longest > kShortestCutWord && fits(CutLongWords(text, kShortestCutWord))) {
        int fitting = kShortestCutWord;
        int tooLong = longest;
        // Invariant: fitting always fits and tooLong never does, and the loop ends when the two
        // are adjacent.
        while (tooLong - fitting > 1) {
            const int middle = (fitting + tooLong) / 2;
            if (fits(CutLongWords(text, middle)))
                fitting = middle;
            else
                tooLong = middle;
        }
        return CutLongWords(text, fitting);
    }
    // The whole text's beginning and end, as many characters as fit.
    int fitting = 0;
    int tooMany = text.size();
    while (tooMany - fitting > 1) {
        const int middle = (fitting + tooMany) / 2;
        if (fits(KeepEnds(text, middle)))
            fitting = middle;
        else
            tooMany = middle;
    }
    return KeepEnds(text, fitting);
}

FittedText FitDownToFloor(const QFont& font, const QString& text,
                          const std::function<bool(const QFont&, const QString&)>& fits, QPaintDevice* device)
{
    QFont fitted = font;
    // fits is tried first at the given font, which is kept whenever it holds.
    while (!fits(fitted, text)) {
        if (!ShrinkTowardFloor(fitted, device))
            return {fitted, ElideToFit(text, [&](const QString& shown) { return fits(fitted, shown); })};
    }
    return {fitted, text};
}

FittedText FitLineToWidth(const QFont& font, const QString& text, int width, QPaintDevice* device)
{
    return FitDownToFloor(
        font, text,
        [width, device](const QFont& fitted, const QString& shown) {
            return MetricsOn(fitted, device).horizontalAdvance(shown) <= width;
        },
        device);
}

QString ElideLinesToWidth(const QString& text, const QFontMetrics& metrics, const QRect& target, int flags)
{
    // Each line split off at a newline is elided on its own, measured with the same flags as the
    // whole text.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = ElideToFit(line, [&](const QString& shown) {
            return metrics.boundingRect(target, flags, shown).width() <= target.width();
        });
    }
    return lines.join(QLatin1Char('\n'));
}

FittedText FitToBoxWithFloor(int startPointSize, int weight, const QRect& target, int flags, const QString& text,
                             QPaintDevice* device)
{
    for (int size = startPointSize; size > 0; --size) {
        const QFont font = ArialFont(size, weight);
        const QFontMetrics metrics = MetricsOn(font, device);
        QRect measured = metrics.boundingRect(target, flags, text);
        if (measured.height() <= target.height() && measured.width() <= target.width())
            return {font, text};
        // Above the width floor, a text that is too wide just moves on to the next smaller size,
        // without elision.
        if (size > kWidthFitFloor)
            continue;
        // At the floor the width no longer makes the text smaller: its lines give up
        // characters instead, and only its height shrinks it further.
        const QString shown = ElideLinesToWidth(text, metrics, target, flags);
        measured = metrics.boundingRect(target, flags, shown);
        // At 1 point the elided text is taken even when it is still too tall, so the loop always
        // returns by size 1; the final return is reached only for a start size below 1.
        if (measured.height() <= target.height() || size == 1)
            return {font, shown};
    }
    return {ArialFont(1, weight), text};
}

void DrawLinesFitted(QPainter& painter, const QRectF& area, const QString& text, const QFont& font)
{
    // As the painter places unwrapped lines: each below the last by the font's leading and
    // its line's height, on a whole pixel.
    const QFontMetricsF metrics(font, painter.device());
    const int width = qFloor(area.width());
    // Starting at minus the leading puts the first line's top at 0 after the first step.
    qreal top = -metrics.leading();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // For example, with ascent 12.4, descent 3.2 and leading 1, line one sits at top 0 and
        // line two at qCeil(15.6 + 1) = 17.
        top = qCeil(top + metrics.leading());
        // An empty line draws nothing but still moves the top down.
        if (!line.isEmpty()) {
            const FittedText fitted = FitLineToWidth(font, line, width, painter.device());
            painter.setFont(fitted.font);
            painter.drawText(QPointF(area.left(), area.top() + top + metrics.ascent()), fitted.text);
        }
        top += metrics.ascent() + metrics.descent();
    }
    // Each fitted line changes the painter's font, so restoring it here leaves the painter as the
    // caller set it.
    painter.setFont(font);
}

QPushButton* CreateIconButton(QWidget* parent, const QString& iconPath, int iconSize)
{
    // The parent owns the button through the toolkit's parent-child ownership and deletes it along
    // with itself.
    auto* button = new QPushButton(parent);
    button->setStyleSheet(QString::fromLatin1(kButtonStyleSheet));
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

} // namespace PanelLook
