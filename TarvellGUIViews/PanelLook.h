#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <functional>

class QFontMetrics;
class QPaintDevice;
class QPainter;
class QPushButton;
class QWidget;

// The one look that the painted views share: a dark translucent rounded panel with a thin
// white outline, and white "Arial" text that shrinks until it fits its box. Each view
// gives only its own rectangles, sizes and colours.
namespace PanelLook {

// Colours (RGBA).
inline QColor PanelFill() { return QColor(50, 50, 50, 200); }
inline QColor PanelOutline() { return QColor(255, 255, 255, 200); }
inline QColor PanelText() { return QColor(255, 255, 255, 255); }
// The battery percentage text and the outline of the satellite-system icons.
inline QColor StatusTextDarkBlue() { return QColor(35, 61, 92, 255); }

// The full-screen label that dims the screen behind a prompt.
extern const char* const kDimmedBackgroundStyleSheet;
// The buttons that a painted view owns: only their icon shows.
extern const char* const kButtonStyleSheet;
// A prompt sets this on itself so that only what it paints is visible.
extern const char* const kTransparentStyleSheet;

// Font weights as the toolkit numbers them.
constexpr int kWeightNormal = 50;
constexpr int kWeightBold = 75;
constexpr int kWeightBlack = 87;
// The line fit never goes below this size.
constexpr int kLineFitFloor = 11;

// "Arial" at a point size and weight, upright.
QFont ArialFont(int pointSize, int weight);

// Antialiasing and high-quality antialiasing, as every smooth view paints.
void SetSmoothRenderHints(QPainter& painter);

// QRectF(2, 2, w-4, h-4): the panel inside a widget of w x h.
QRectF PanelRect(int width, int height);
// QRect(10, 10, w-20, h-20): the panel inset by a further 8 pixels, where text goes.
QRect ContentRect(int width, int height);
// White at alpha 200, width 2.0, solid, square cap, bevel join.
QPen PanelOutlinePen();

// Fills and outlines a rounded panel and returns its path (for clipping).
QPainterPath PaintPanel(QPainter& painter, const QRectF& rect, qreal radius);

// Begins a panel view's paint: antialiasing on, the panel of the widget's size with the
// radius painted, clipped to it, and the pen set to the panel text colour. End with
// painter.setClipping(false) once the content is drawn.
void BeginPanel(QPainter& painter, int width, int height, qreal radius = 8.0);

// Whether only the height of the measured text counts, or its width too.
enum class FitExtent
{
    HeightOnly,
    HeightAndWidth,
};

// The bounding-box fit: from the start size down, the first size at which
// QFontMetrics::boundingRect(target, flags, text) fits the target (its height, and its
// width where that counts). Never enlarges; a text that fits nowhere gets 1 point.
// flags: Qt::TextExpandTabs, or Qt::TextWordWrap | Qt::TextExpandTabs. Measured for the
// device that the text is painted on (its resolution sets the pixels of a point size);
// without one, for the application's default resolution.
QFont FitToBox(int startPointSize, int weight, const QRect& target, int flags, const QString& text,
               FitExtent extent, QPaintDevice* device = nullptr);

// The line fit: from the start size down to 11 points, the first size whose metrics pass
// the view's test (the text width, widened by the view's factor, below the room, and a
// height test); 11 points when none passes.
QFont FitToLine(int startPointSize, int weight, const std::function<bool(const QFontMetrics&)>& fits,
                QPaintDevice* device = nullptr);

// The smallest size to which a text shrinks to fit its width: the smallest fixed size the
// forms use. A text still too wide there keeps that size and gives up characters from its
// middle instead (ElideToFit), so that an identifier stays readable.
constexpr int kWidthFitFloor = 10;

// Whether the font is larger than the width floor: kWidthFitFloor points for a font sized
// in points; for one sized in pixels, the pixels those points make on the device (at its
// resolution).
bool AboveWidthFitFloor(const QFont& font, QPaintDevice* device = nullptr);

// One step smaller: a font sized in pixels loses a pixel, one sized in points a point.
// False, and the font unchanged, when the step would take it below the width floor.
bool ShrinkTowardFloor(QFont& font, QPaintDevice* device = nullptr);

// The width fit of a text drawn on one line in a font that a style or a view chose: the
// font itself when the text's advance fits the width, else the same font one step smaller
// at a time until it fits, down to the width floor (a line edit scrolls a text that is
// longer still). Measured for the device painted on.
QFont FitToWidth(const QFont& font, const QString& text, int width, QPaintDevice* device = nullptr);

// A text and the font to draw it in, as a fit chose them.
struct FittedText
{
    QFont font;
    QString text;
};

// The text shortened in its middle until `fits` holds for it, the text itself when it
// fits. The longest words give up characters from their middles first, all of them to the
// same length, so that each keeps its beginning and its end around a "…" and two long
// identifiers that differ at either end are still told apart; words short enough are left
// whole. When that is not enough even at two characters on either side of each "…", the
// whole text keeps only its beginning and its end.
QString ElideToFit(const QString& text, const std::function<bool(const QString&)>& fits);

// The fit down to the width floor: the font as given when `fits` holds for it and the text;
// else one step smaller at a time until it holds; at the floor (or from a font already
// below it), the text elided in its middle until it holds at that size.
FittedText FitDownToFloor(const QFont& font, const QString& text,
                          const std::function<bool(const QFont&, const QString&)>& fits,
                          QPaintDevice* device = nullptr);

// FitDownToFloor for one line drawn in a width: its advance must not exceed the width.
FittedText FitLineToWidth(const QFont& font, const QString& text, int width, QPaintDevice* device = nullptr);

// Each line of a text that is wider than the target when measured with the flags, elided in
// its middle (a line that wraps is only too wide for a word longer than the target's width).
QString ElideLinesToWidth(const QString& text, const QFontMetrics& metrics, const QRect& target, int flags);

// The bounding-box fit of a text whose width counts down to the width floor only: from the
// start size down, the first size at which the text fits the target's height and width;
// at the floor and below (for the height alone, down to 1 point), the lines that are wider
// than the target elided in their middles.
FittedText FitToBoxWithFloor(int startPointSize, int weight, const QRect& target, int flags, const QString& text,
                             QPaintDevice* device = nullptr);

// Draws the lines of a text from the top left of an area, one below the other as the
// painter lays out an unwrapped text in the given font; a line wider than the area is
// fitted on its own (FitLineToWidth from that font), the others keep the font.
void DrawLinesFitted(QPainter& painter, const QRectF& area, const QString& text, const QFont& font);

// A transparent push button child of the view, showing only the icon at the icon size.
QPushButton* CreateIconButton(QWidget* parent, const QString& iconPath, int iconSize);

} // namespace PanelLook
