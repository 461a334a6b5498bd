/*
 * Paints each Motif with QPainter into a target of a given size. PaintMotif draws a handful of
 * whole scenes (the switches, the skyline, the aligner background, the report banners, the
 * instrument on its table, the start-up screen) directly in the target's pixels. Every other motif
 * goes to PaintSquare after the painter is scaled so that a 100 x 100 grid fills the size, and all
 * of PaintSquare's drawing uses coordinates on that grid. The helpers share one palette and set
 * pen and brush without restoring them, so each drawing step sets what it needs; the helpers that
 * move the transform save and restore it.
 */
#include "Motifs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

// The shared palette; rims and frames below take darker shades of these with QColor::darker, where
// darker(140) divides the brightness by 1.4.
const QColor kBlue(47, 109, 181);
const QColor kDarkBlue(35, 61, 92);
const QColor kGreen(46, 160, 67);
const QColor kRed(208, 52, 44);
const QColor kOrange(240, 150, 30);
const QColor kYellow(250, 205, 40);
const QColor kGrey(128, 132, 138);
const QColor kDark(52, 56, 62);
const QColor kPaper(250, 250, 245);
const QColor kScreenBlue(55, 96, 146);

// Round caps and joins, so that the ends of open strokes and the corners of polylines such as the
// tick and the chevrons come out rounded.
QPen Stroke(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws with no pen so the disk is exactly radius r; it leaves the pen off and the brush set to
// fill, which the Info, Pause and Play motifs rely on to draw their white shapes after it with no
// outline.
void Disk(QPainter& p, qreal x, qreal y, qreal r, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(x, y), r, r);
}

// A round badge: the coloured disk with a thin darker rim.
void Badge(QPainter& p, const QColor& fill)
{
    // Radius 45 about the grid's middle; half of the 3-unit rim lies outside, so the badge reaches
    // 46.5 from the centre and leaves 3.5 units of the grid clear on each side.
    p.setPen(QPen(fill.darker(140), 3));
    p.setBrush(fill);
    p.drawEllipse(QPointF(50, 50), 45, 45);
}

// A rounded square inset 6 on each side of the grid, 88 wide, with corner radius 18, its rim
// darkened as on the badge.
void Tile(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(fill.darker(140), 3));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(6, 6, 88, 88), 18, 18);
}

// Both diagonals run from inset to 100 - inset, so inset 32 gives strokes spanning 36 units each
// way around the middle.
void Cross(QPainter& p, const QColor& colour, qreal inset, qreal width)
{
    p.setPen(Stroke(colour, width));
    p.drawLine(QPointF(inset, inset), QPointF(100 - inset, 100 - inset));
    p.drawLine(QPointF(100 - inset, inset), QPointF(inset, 100 - inset));
}

void Tick(QPainter& p, const QColor& colour, qreal width)
{
    p.setPen(Stroke(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(27, 52), QPointF(43, 68), QPointF(74, 33)}));
}

// A solid arrow pointing right across the grid, turned by the given angle about the middle.
void Arrow(QPainter& p, qreal degrees, const QColor& colour, qreal scale = 1.0)
{
    p.save();
    // The polygon is defined about the origin, pointing right from x -30 to its tip at 32;
    // translating first, then rotating and scaling, makes both act about the grid's middle. Screen
    // y grows downward, so -90 points the arrow up and 90 points it down.
    p.translate(50, 50);
    p.rotate(degrees);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(-30, -9), QPointF(4, -9), QPointF(4, -26), QPointF(32, 0),
                             QPointF(4, 26), QPointF(4, 9), QPointF(-30, 9)}));
    p.restore();
}

void Chevron(QPainter& p, qreal x, bool right, const QColor& colour)
{
    // d turns the shape: the tip sits 12 units on the pointing side of x and both arms end 10
    // units on the other side, so a right chevron at x 38 spans 28 to 50.
    const qreal d = right ? 1 : -1;
    p.setPen(Stroke(colour, 11));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x - 10 * d, 26), QPointF(x + 12 * d, 50), QPointF(x - 10 * d, 74)}));
}

void PowerSymbol(QPainter& p, const QColor& colour)
{
    p.setPen(Stroke(colour, 9));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock: the arc
    // starts at 125 degrees and runs 290, ending at 55, which leaves a 70-degree gap centred at
    // the top for the stem.
    p.drawArc(QRectF(26, 28, 48, 48), 125 * 16, 290 * 16);
    p.drawLine(QPointF(50, 20), QPointF(50, 50));
}

void BluetoothRune(QPainter& p, const QColor& colour, qreal width)
{
    p.setPen(Stroke(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(32, 34), QPointF(66, 64), QPointF(50, 80), QPointF(50, 20),
                              QPointF(66, 36), QPointF(32, 66)}));
}

QPainterPath GearPath(int teeth, qreal outer, qreal body, qreal hole)
{
    QPainterPath gear;
    // The body disk starts the outline; each tooth is united into it, and the hole is cut only
    // after all teeth are in, so no tooth fills it again.
    gear.addEllipse(QPointF(50, 50), body, body);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        // The tooth runs up from 4 units inside the body to outer, so the union joins it to the
        // disk; with outer 44 and body 31 it is 17 tall, from y -44 to -27.
        tooth.addRoundedRect(QRectF(-7, -outer, 14, outer - body + 4), 2, 2);
        QTransform turn;
        turn.translate(50, 50);
        // Each tooth is turned about the middle by its index times 360 / teeth degrees: 45 degrees
        // apart for the eight teeth of Gear.
        turn.rotate(360.0 * i / teeth);
        gear = gear.united(turn.map(tooth));
    }
    QPainterPath middle;
    middle.addEllipse(QPointF(50, 50), hole, hole);
    return gear.subtracted(middle);
}

void Gear(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(150), 2));
    p.setBrush(colour);
    p.drawPath(GearPath(8, 44, 31, 13));
}

void Magnifier(QPainter& p, qreal x, qreal y, qreal r, const QColor& rim)
{
    // The handle is drawn first, from 0.72 r out to 1.75 r along the lower-right diagonal, so the
    // lens drawn over it hides its inner end; at r 28 about (42, 42) it runs from about 62 to 91
    // on each axis.
    p.setPen(Stroke(rim, r * 0.45));
    const qreal reach = r * 0.72;
    p.drawLine(QPointF(x + reach, y + reach), QPointF(x + r * 1.75, y + r * 1.75));
    p.setPen(QPen(rim, r * 0.28));
    p.setBrush(QColor(200, 228, 250));
    p.drawEllipse(QPointF(x, y), r, r);
}

void Page(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    // The outline cuts the top-right corner 18 units each way for the folded corner.
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - 18, r.top());
    page.lineTo(r.right(), r.top() + 18);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(kGrey, 3));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setPen(QPen(QColor(170, 175, 180), 4));
    // Ruled lines every 11 units from 28 below the top, stopping 8 above the bottom; the page in
    // DocumentSearch, top 6 and bottom 82, gets four, at 34, 45, 56 and 67.
    for (qreal y = r.top() + 28; y < r.bottom() - 8; y += 11)
        p.drawLine(QPointF(r.left() + 10, y), QPointF(r.right() - 10, y));
}

void CameraBody(QPainter& p, const QColor& body)
{
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The hump at the top is drawn first and the larger body over its lower edge; the lens is
    // three disks drawn largest first, each covering the middle of the one before, with a
    // translucent white highlight over them.
    p.drawRoundedRect(QRectF(34, 22, 32, 16), 4, 4);
    p.drawRoundedRect(QRectF(8, 30, 84, 56), 10, 10);
    Disk(p, 50, 58, 22, QColor(230, 232, 236));
    Disk(p, 50, 58, 16, QColor(30, 34, 40));
    Disk(p, 50, 58, 8, QColor(70, 110, 170));
    Disk(p, 44, 52, 4, QColor(255, 255, 255, 200));
    Disk(p, 80, 40, 4, kOrange);
}

void Speaker(QPainter& p)
{
    p.setPen(QPen(kDark.darker(120), 2));
    p.setBrush(kDark);
    p.drawPolygon(QPolygonF({QPointF(12, 38), QPointF(28, 38), QPointF(48, 20), QPointF(48, 80),
                             QPointF(28, 62), QPointF(12, 62)}));
}

void Dish(QPainter& p, qreal x, qreal y, qreal size, bool facingRight)
{
    // A parabolic dish seen from the side, its hollow towards the far end, with its feed.
    p.save();
    // Moved to the dish's centre first, so that the negative x scale mirrors it about its own axis
    // and turns it to face left.
    p.translate(x, y);
    if (!facingRight)
        p.scale(-1, 1);
    p.setPen(QPen(kDark, 2));
    p.setBrush(QColor(235, 237, 240));
    // The chord of an ellipse 0.4 size wide, from 90 degrees through 180, is its left half: the
    // curved back on the left and the flat face along x 0.
    p.drawChord(QRectF(-size * 0.2, -size * 0.5, size * 0.4, size), 90 * 16, 180 * 16);
    p.setPen(QPen(kDark, size * 0.04));
    // The two feed arms run from the rim at plus and minus 0.45 size to the point 0.32 size in
    // front of the face, where the small disk is drawn.
    p.drawLine(QPointF(-size * 0.2, -size * 0.45), QPointF(size * 0.32, 0));
    p.drawLine(QPointF(-size * 0.2, size * 0.45), QPointF(size * 0.32, 0));
    Disk(p, size * 0.32, 0, size * 0.06, kDark);
    p.restore();
}

void Sun(QPainter& p, const QColor& colour, qreal r)
{
    // Centred at (42, 50), left of the grid's middle, so that the plus or minus drawn at x 74 to
    // 96 stays clear: with r 16 the eight rays run from 22 to 31 units out, ending near x 73.
    p.setPen(Stroke(colour, 6));
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(45.0 * i);
        p.drawLine(QPointF(42 + (r + 6) * qCos(a), 50 + (r + 6) * qSin(a)),
                   QPointF(42 + (r + 15) * qCos(a), 50 + (r + 15) * qSin(a)));
    }
    Disk(p, 42, 50, r, colour);
}

void Instrument(QPainter& p, const QPointF& at, qreal degrees)
{
    p.save();
    // The given point is the bottom middle of the body, which spans y -56 to 0, so the body stands
    // on that point and a rotation tilts it about there; the handle sticks out past the body's
    // right end, from x 90 to 116.
    p.translate(at);
    p.rotate(degrees);
    // Body with its screen, and the handle along one side.
    p.setPen(QPen(kDark, 3));
    p.setBrush(QColor(240, 130, 30));
    p.drawRoundedRect(QRectF(-90, -56, 180, 56), 10, 10);
    p.setBrush(QColor(40, 44, 50));
    p.drawRoundedRect(QRectF(-60, -48, 120, 38), 4, 4);
    p.setBrush(kScreenBlue);
    p.drawRect(QRectF(-54, -43, 108, 28));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(90, -40, 26, 30), 6, 6);
    p.restore();
}

void PressArrow(QPainter& p, qreal x, qreal y)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // Points down with its tip exactly at (x, y); the shaft is 16 wide and the whole arrow 44
    // tall.
    p.drawPolygon(QPolygonF({QPointF(x - 8, y - 44), QPointF(x + 8, y - 44), QPointF(x + 8, y - 18),
                             QPointF(x + 18, y - 18), QPointF(x, y), QPointF(x - 18, y - 18),
                             QPointF(x - 8, y - 18)}));
}

void Table(QPainter& p, const QSize& size)
{
    // The bottom 40 pixels are the table, with a darker 5-pixel edge along its top; the instrument
    // scenes place the instrument relative to this height.
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(246, 247, 249));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 130, 90));
    p.drawRect(QRectF(0, size.height() - 40, size.width(), 40));
    p.setBrush(QColor(140, 100, 65));
    p.drawRect(QRectF(0, size.height() - 40, size.width(), 5));
}

void Mark(QPainter& p, const QPointF& at, qreal scale, const QColor& colour)
{
    // The product mark: an antenna panel with two beams.
    p.save();
    p.translate(at);
    // Drawn about the given centre and scaled, so the report banners can place and size it in
    // their own pixels: at scale 1 the panel is 12 x 40 and the outer beam reaches x 38.
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-6, -20, 12, 40), 3, 3);
    p.setPen(Stroke(colour, 4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-2, -14, 24, 28), -50 * 16, 100 * 16);
    p.drawArc(QRectF(-2, -24, 40, 48), -50 * 16, 100 * 16);
    p.restore();
}

QFont Sans(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Pixel size rather than point size, so text follows the painter's transform: in PaintSquare a
    // size of 66 is 66 grid units, two thirds of the picture's height.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Cases that share a drawing fall through together, and those that differ only a little test motif
// again inside the shared code.
void PaintSquare(QPainter& p, Motif motif)
{
    switch (motif) {
    case Motif::DialogClose:
    case Motif::Fail:
    case Motif::RedCross:
        Badge(p, kRed);
        Cross(p, Qt::white, 32, 11);
        break;
    case Motif::DialogApply:
    case Motif::Success:
    case Motif::Selected:
        Badge(p, kGreen);
        Tick(p, Qt::white, 11);
        break;
    case Motif::Unselected:
        p.setPen(QPen(kGrey, 8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 40, 40);
        break;
    case Motif::Clear:
        Badge(p, QColor(150, 150, 150));
        Cross(p, Qt::white, 33, 12);
        break;
    case Motif::Info:
        Badge(p, kBlue);
        Disk(p, 50, 28, 8, Qt::white);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(43, 42, 14, 36), 4, 4);
        break;
    case Motif::Help:
        Badge(p, kBlue);
        p.setPen(Qt::white);
        p.setFont(Sans(66, true));
        // The box runs from y 4 to 100, so the centred question mark sits at y 52, 2 units below
        // the badge's middle.
        p.drawText(QRectF(0, 4, 100, 96), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case Motif::Shutdown:
        Badge(p, kRed);
        PowerSymbol(p, Qt::white);
        break;
    case Motif::Power:
        Badge(p, kGreen);
        PowerSymbol(p, Qt::white);
        break;
    case Motif::GoLeft:
        Badge(p, kBlue);
        Arrow(p, 180, Qt::white);
        break;
    case Motif::GoRight:
        Badge(p, kBlue);
        Arrow(p, 0, Qt::white);
        break;
    case Motif::GoUp:
        Badge(p, kBlue);
        Arrow(p, -90, Qt::white);
        break;
    case Motif::GoDown:
        Badge(p, kBlue);
        Arrow(p, 90, Qt::white);
        break;
    case Motif::ArrowLeft:
        Tile(p, kBlue);
        Arrow(p, 180, Qt::white, 0.9);
        break;
    case Motif::ArrowRight:
        Tile(p, kBlue);
        Arrow(p, 0, Qt::white, 0.9);
        break;
    case Motif::ArrowUp:
        Tile(p, kBlue);
        Arrow(p, -90, Qt::white, 0.9);
        break;
    case Motif::ArrowDown:
        Tile(p, kBlue);
        Arrow(p, 90, Qt::white, 0.9);
        break;
    case Motif::DoubleArrowLeft:
        Tile(p, kBlue);
        Chevron(p, 40, false, Qt::white);
        Chevron(p, 62, false, Qt::white);
        break;
    case Motif::DoubleArrowRight:
        Tile(p, kBlue);
        Chevron(p, 38, true, Qt::white);
        Chevron(p, 60, true, Qt::white);
        break;
    case Motif::PlainArrowLeft:
        // A dark arrow at 1.25 under a white one of the same shape at 1.05, so the dark one shows
        // as a border around the white.
        Arrow(p, 180, kDark, 1.25);
        Arrow(p, 180, Qt::white, 1.05);
        break;
    case Motif::PlainCross:
        Cross(p, kDark, 22, 14);
        break;
    case Motif::Hourglass:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 80, 40));
        p.drawRoundedRect(QRectF(20, 8, 60, 9), 3, 3);
        p.drawRoundedRect(QRectF(20, 83, 60, 9), 3, 3);
        p.setPen(QPen(kGrey, 3));
        p.setBrush(QColor(225, 238, 250));
        // The caps are drawn first; the glass runs from 17 to 83, just between them, and narrows
        // to 8 units wide at y 50.
        p.drawPolygon(QPolygonF({QPointF(27, 17), QPointF(73, 17), QPointF(54, 50), QPointF(73, 83),
                                 QPointF(27, 83), QPointF(46, 50)}));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow.darker(110));
        p.drawPolygon(QPolygonF({QPointF(36, 30), QPointF(64, 30), QPointF(50, 48)}));
        p.drawPolygon(QPolygonF({QPointF(50, 62), QPointF(68, 81), QPointF(32, 81)}));
        break;
    case Motif::FirmwareChip:
        p.setPen(QPen(kGrey, 5));
        for (int i = 0; i < 4; ++i) {
            // Four pins per side at 28, 42.5, 57 and 71.5; they are drawn before the chip body,
            // which covers their inner ends from 18 to 20 and from 80 to 82.
            const qreal at = 28 + i * 14.5;
            p.drawLine(QPointF(at, 10), QPointF(at, 20));
            p.drawLine(QPointF(at, 80), QPointF(at, 90));
            p.drawLine(QPointF(10, at), QPointF(20, at));
            p.drawLine(QPointF(80, at), QPointF(90, at));
        }
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(kDark);
        p.drawRoundedRect(QRectF(18, 18, 64, 64), 6, 6);
        Arrow(p, 90, kGreen, 0.8);
        break;
    case Motif::Screenshot:
        p.setPen(Stroke(Qt::white, 8));
        // Nothing fills the square here: the white corner brackets and the disks are the whole
        // picture.
        p.drawPolyline(QPolygonF({QPointF(8, 30), QPointF(8, 8), QPointF(30, 8)}));
        p.drawPolyline(QPolygonF({QPointF(70, 8), QPointF(92, 8), QPointF(92, 30)}));
        p.drawPolyline(QPolygonF({QPointF(92, 70), QPointF(92, 92), QPointF(70, 92)}));
        p.drawPolyline(QPolygonF({QPointF(30, 92), QPointF(8, 92), QPointF(8, 70)}));
        Disk(p, 50, 50, 20, Qt::white);
        Disk(p, 50, 50, 11, kDark);
        break;
    case Motif::BluetoothActive:
        Badge(p, kBlue);
        BluetoothRune(p, Qt::white, 7);
        p.setPen(Stroke(Qt::white, 4));
        // The right arc spans -50 to 50 degrees and the left one 130 to 230, mirror images either
        // side of the rune.
        p.drawArc(QRectF(62, 36, 20, 28), -50 * 16, 100 * 16);
        p.drawArc(QRectF(14, 36, 20, 28), 130 * 16, 100 * 16);
        break;
    case Motif::BluetoothOn:
        p.setPen(QPen(kBlue.darker(130), 3));
        p.setBrush(kBlue);
        // Corner radius 30 is half the 60 width, so the ends are semicircles and the shape is a
        // pill.
        p.drawRoundedRect(QRectF(20, 4, 60, 92), 30, 30);
        BluetoothRune(p, Qt::white, 7);
        break;
    case Motif::BluetoothOff:
        p.setPen(QPen(QColor(110, 110, 110), 3));
        p.setBrush(QColor(160, 160, 160));
        p.drawRoundedRect(QRectF(20, 4, 60, 92), 30, 30);
        BluetoothRune(p, QColor(225, 225, 225), 7);
        break;
    case Motif::Funnel:
        p.setPen(QPen(kBlue.darker(140), 3));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(10, 14), QPointF(90, 14), QPointF(58, 52), QPointF(58, 86),
                                 QPointF(42, 76), QPointF(42, 52)}));
        break;
    case Motif::Protractor: {
        p.setPen(QPen(kDarkBlue, 3));
        p.setBrush(QColor(255, 230, 120));
        // The chord from 0 through 180 degrees is the upper half of a circle of radius 44 about
        // (50, 72); the second chord, radius 16, covers its middle in the background colour.
        p.drawChord(QRectF(6, 28, 88, 88), 0, 180 * 16);
        p.setBrush(QColor(246, 247, 249));
        p.drawChord(QRectF(34, 56, 32, 32), 0, 180 * 16);
        p.setPen(QPen(kDarkBlue, 2));
        // Ticks every 10 degrees from 10 to 170; every third one, at 30, 60, 90, 120 and 150,
        // starts at 32 instead of 38 and so is longer. The y term is subtracted because screen y
        // grows downward.
        for (int i = 1; i < 18; ++i) {
            const qreal a = qDegreesToRadians(10.0 * i);
            const qreal inner = (i % 3 == 0) ? 32 : 38;
            p.drawLine(QPointF(50 + inner * qCos(a), 72 - inner * qSin(a)),
                       QPointF(50 + 43 * qCos(a), 72 - 43 * qSin(a)));
        }
        p.setPen(Stroke(kRed, 4));
        p.drawLine(QPointF(50, 72), QPointF(80, 40));
        break;
    }
    case Motif::Pause:
        Disk(p, 50, 50, 48, kDark);
        // Disk left the pen off, so the bars are plain white with no outline.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(30, 26, 14, 48));
        p.drawRect(QRectF(56, 26, 14, 48));
        break;
    case Motif::Play:
        Disk(p, 50, 50, 48, kGreen.darker(110));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(36, 24), QPointF(78, 50), QPointF(36, 76)}));
        break;
    case Motif::Warning:
        p.setPen(QPen(kOrange.darker(140), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(50, 8), QPointF(94, 88), QPointF(6, 88)}));
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawRoundedRect(QRectF(44, 32, 12, 34), 4, 4);
        Disk(p, 50, 76, 6.5, kDark);
        break;
    case Motif::Gear:
        Gear(p, QColor(150, 158, 168));
        break;
    case Motif::BlackGear:
        Gear(p, QColor(20, 20, 20));
        break;
    case Motif::Home:
        // Square caps and miter joins keep the roof's corners pointed, unlike the rounded Stroke.
        p.setPen(QPen(kRed.darker(130), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({QPointF(50, 10), QPointF(94, 50), QPointF(6, 50)}));
        p.setPen(QPen(kGrey, 3));
        p.setBrush(kPaper);
        p.drawRect(QRectF(18, 48, 64, 42));
        p.setBrush(QColor(120, 80, 40));
        p.drawRect(QRectF(42, 62, 16, 28));
        break;
    case Motif::Sliders:
        Tile(p, QColor(90, 98, 110));
        p.setPen(Stroke(QColor(220, 222, 226), 6));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(22, 28 + i * 22), QPointF(78, 28 + i * 22));
        Disk(p, 36, 28, 9, kOrange);
        Disk(p, 64, 50, 9, kOrange);
        Disk(p, 44, 72, 9, kOrange);
        break;
    case Motif::DocumentSearch:
        Page(p, QRectF(14, 6, 56, 76));
        Magnifier(p, 58, 60, 17, kDark);
        break;
    case Motif::Pencil:
        p.save();
        // The pencil is built along the x axis about the middle and then turned 45 degrees, which
        // puts its point, at x -48, at the lower left.
        p.translate(50, 50);
        p.rotate(-45);
        p.setPen(QPen(kDark, 2));
        p.setBrush(kYellow);
        p.drawRect(QRectF(-30, -10, 56, 20));
        p.setBrush(QColor(240, 150, 160));
        p.drawRoundedRect(QRectF(26, -10, 14, 20), 3, 3);
        p.setBrush(QColor(235, 205, 160));
        p.drawPolygon(QPolygonF({QPointF(-30, -10), QPointF(-48, 0), QPointF(-30, 10)}));
        p.setBrush(kDark);
        p.drawPolygon(QPolygonF({QPointF(-41, -4), QPointF(-48, 0), QPointF(-41, 4)}));
        p.restore();
        break;
    case Motif::SoundOn:
        Speaker(p);
        p.setPen(Stroke(kDark, 6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(40, 34, 24, 32), -50 * 16, 100 * 16);
        p.drawArc(QRectF(40, 22, 40, 56), -50 * 16, 100 * 16);
        p.drawArc(QRectF(40, 10, 56, 80), -50 * 16, 100 * 16);
        break;
    case Motif::SoundOff:
        Speaker(p);
        p.setPen(Stroke(kRed, 7));
        p.drawLine(QPointF(60, 36), QPointF(88, 64));
        p.drawLine(QPointF(88, 36), QPointF(60, 64));
        break;
    case Motif::Satellite:
        p.save();
        p.translate(50, 50);
        p.rotate(-35);
        p.setPen(QPen(kDarkBlue, 2));
        p.setBrush(kBlue);
        p.drawRect(QRectF(-46, -11, 30, 22));
        p.drawRect(QRectF(16, -11, 30, 22));
        p.setPen(QPen(QColor(200, 220, 245), 1.5));
        p.drawLine(QPointF(-31, -11), QPointF(-31, 11));
        p.drawLine(QPointF(31, -11), QPointF(31, 11));
        p.setPen(QPen(kDark, 2));
        p.setBrush(QColor(210, 212, 216));
        p.drawRoundedRect(QRectF(-14, -16, 28, 32), 4, 4);
        p.drawLine(QPointF(0, 16), QPointF(0, 26));
        Disk(p, 0, 28, 5, kDark);
        p.restore();
        break;
    case Motif::Network:
        p.setPen(Stroke(kDark, 5));
        p.drawLine(QPointF(50, 24), QPointF(22, 74));
        p.drawLine(QPointF(50, 24), QPointF(78, 74));
        p.drawLine(QPointF(22, 74), QPointF(78, 74));
        // The lines are drawn first so the disks, radius 15, cover their ends at each node.
        Disk(p, 50, 24, 15, kBlue);
        Disk(p, 22, 74, 15, kGreen);
        Disk(p, 78, 74, 15, kOrange);
        break;
    case Motif::MicrowaveDish:
        p.setPen(QPen(kDark, 3));
        p.setBrush(kGrey);
        p.drawRect(QRectF(20, 10, 8, 84));
        Dish(p, 40, 46, 70, true);
        break;
    case Motif::MicrowaveLink:
        p.setPen(QPen(kDark, 2));
        p.setBrush(kGrey);
        p.drawRect(QRectF(6, 20, 5, 74));
        p.drawRect(QRectF(89, 20, 5, 74));
        // The dishes face each other, the right one mirrored; their feed points are at 18 + 0.32 x
        // 40 and 82 - 0.32 x 40, about 31 and 69, and the dashed beam spans 34 to 66 between them.
        Dish(p, 18, 46, 40, true);
        Dish(p, 82, 46, 40, false);
        p.setPen(QPen(kRed, 3, Qt::DashLine));
        p.drawLine(QPointF(34, 46), QPointF(66, 46));
        break;
    case Motif::Checklist:
        p.setPen(QPen(kGrey, 3));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(18, 10, 64, 84), 5, 5);
        p.setBrush(kDark);
        p.drawRoundedRect(QRectF(36, 4, 28, 12), 3, 3);
        for (int i = 0; i < 3; ++i) {
            const qreal y = 32 + i * 20;
            p.setPen(Stroke(kGreen, 5));
            // Each row is a green tick whose lowest point is 5 below the row's y, then a grey
            // line; rows sit 20 apart, at 32, 52 and 72.
            p.drawPolyline(QPolygonF({QPointF(26, y), QPointF(31, y + 5), QPointF(39, y - 5)}));
            p.setPen(Stroke(QColor(150, 150, 150), 5));
            p.drawLine(QPointF(46, y), QPointF(72, y));
        }
        break;
    case Motif::Eye: {
        QPainterPath eye;
        // Two quadratic curves with control points 44 above and below the middle make the almond
        // shape; the iris, pupil and glint go on top.
        eye.moveTo(6, 50);
        eye.quadTo(50, 6, 94, 50);
        eye.quadTo(50, 94, 6, 50);
        p.setPen(QPen(kDark, 4));
        p.setBrush(Qt::white);
        p.drawPath(eye);
        Disk(p, 50, 50, 19, kBlue);
        Disk(p, 50, 50, 9, Qt::black);
        Disk(p, 44, 44, 4, Qt::white);
        break;
    }
    case Motif::Camera:
        CameraBody(p, kDark);
        break;
    case Motif::CameraOn:
        CameraBody(p, kDark);
        Disk(p, 80, 80, 14, Qt::white);
        Disk(p, 80, 80, 11, kGreen);
        break;
    case Motif::CameraOff:
        CameraBody(p, QColor(120, 120, 120));
        // The same line is stroked white at 13 and then red at 8, leaving a white border 2.5 wide
        // on each side of the red slash.
        p.setPen(Stroke(Qt::white, 13));
        p.drawLine(QPointF(12, 12), QPointF(88, 88));
        p.setPen(Stroke(kRed, 8));
        p.drawLine(QPointF(12, 12), QPointF(88, 88));
        break;
    case Motif::Floppy:
        p.setPen(QPen(kDarkBlue, 3));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(10, 10), QPointF(78, 10), QPointF(90, 22), QPointF(90, 90),
                                 QPointF(10, 90)}));
        p.setBrush(QColor(210, 214, 220));
        p.drawRect(QRectF(28, 10, 40, 26));
        p.setBrush(kDarkBlue);
        p.drawRect(QRectF(54, 14, 9, 18));
        p.setBrush(kPaper);
        p.drawRect(QRectF(22, 50, 56, 40));
        break;
    case Motif::Target:
        for (int i = 0; i < 5; ++i)
            Disk(p, 50, 50, 46 - i * 9, (i % 2 == 0) ? kRed : QColor(Qt::white));
        break;
    case Motif::Crosshair:
        p.setPen(QPen(kRed, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 32, 32);
        p.drawEllipse(QPointF(50, 50), 4, 4);
        // Each hair runs from near the edge to 12 units from the centre, crossing the outer ring
        // and leaving the small ring alone in the gap.
        p.drawLine(QPointF(50, 4), QPointF(50, 38));
        p.drawLine(QPointF(50, 62), QPointF(50, 96));
        p.drawLine(QPointF(4, 50), QPointF(38, 50));
        p.drawLine(QPointF(62, 50), QPointF(96, 50));
        break;
    case Motif::CellTower:
        p.setPen(QPen(kDark, 3));
        p.drawLine(QPointF(50, 24), QPointF(32, 96));
        p.drawLine(QPointF(50, 24), QPointF(68, 96));
        p.drawLine(QPointF(41, 60), QPointF(59, 60));
        p.drawLine(QPointF(37, 78), QPointF(63, 78));
        p.setPen(QPen(kGrey.darker(130), 2));
        p.setBrush(QColor(232, 234, 238));
        p.drawRoundedRect(QRectF(26, 8, 12, 36), 3, 3);
        p.drawRoundedRect(QRectF(44, 4, 12, 36), 3, 3);
        p.drawRoundedRect(QRectF(62, 8, 12, 36), 3, 3);
        p.setPen(Stroke(kBlue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(74, 12, 16, 26), -50 * 16, 100 * 16);
        p.drawArc(QRectF(10, 12, 16, 26), 130 * 16, 100 * 16);
        break;
    case Motif::ZoomIn:
    case Motif::ZoomOut:
        Magnifier(p, 42, 42, 28, kDark);
        p.setPen(Stroke(kDark, 7));
        p.drawLine(QPointF(29, 42), QPointF(55, 42));
        // Both draw the minus bar in the lens at (42, 42); only ZoomIn adds the vertical bar to
        // make a plus.
        if (motif == Motif::ZoomIn)
            p.drawLine(QPointF(42, 29), QPointF(42, 55));
        break;
    case Motif::Magnifier:
        Magnifier(p, 42, 42, 28, kDark);
        break;
    case Motif::SpiritLevel:
        p.setPen(QPen(kDark, 3));
        p.setBrush(kYellow);
        p.drawRoundedRect(QRectF(6, 34, 88, 32), 6, 6);
        p.setBrush(QColor(170, 225, 120));
        p.drawRoundedRect(QRectF(28, 40, 44, 20), 10, 10);
        Disk(p, 50, 50, 7, QColor(245, 255, 235));
        p.setPen(QPen(kDark, 2));
        p.drawLine(QPointF(40, 40), QPointF(40, 60));
        p.drawLine(QPointF(60, 40), QPointF(60, 60));
        break;
    case Motif::User:
        Disk(p, 44, 32, 20, kBlue);
        p.setBrush(kBlue);
        // The chord from 0 through 180 degrees of a circle of radius 36 about (44, 92) is its
        // upper half, from y 56 to 92, for the shoulders under the head.
        p.drawChord(QRectF(8, 56, 72, 72), 0, 180 * 16);
        Disk(p, 80, 78, 14, Qt::white);
        Disk(p, 80, 78, 11, kGreen);
        break;
    case Motif::Key:
        p.setPen(QPen(kOrange.darker(150), 3));
        p.setBrush(kYellow.darker(105));
        p.drawEllipse(QPointF(30, 50), 22, 22);
        p.drawRect(QRectF(50, 44, 42, 12));
        p.drawRect(QRectF(74, 56, 8, 14));
        p.drawRect(QRectF(62, 56, 7, 10));
        Disk(p, 24, 50, 7, Qt::transparent);
        // Clear composition mode makes the pixels under the disk fully transparent, punching a
        // hole through the bow; the mode is then set back to the default for whatever is drawn
        // later.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        Disk(p, 24, 50, 7, Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case Motif::Compass: {
        Badge(p, kBlue);
        Disk(p, 50, 50, 36, Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        // Two triangles share the base from (41, 50) to (59, 50): the red one points to the top of
        // the grid, the dark one to the bottom.
        p.drawPolygon(QPolygonF({QPointF(50, 16), QPointF(59, 50), QPointF(41, 50)}));
        p.setBrush(kDark);
        p.drawPolygon(QPolygonF({QPointF(50, 84), QPointF(59, 50), QPointF(41, 50)}));
        Disk(p, 50, 50, 4, kGrey);
        break;
    }
    case Motif::TapeMeasure:
        p.setPen(QPen(kDark, 2));
        p.setBrush(kYellow);
        // The tape and its ticks, every 6 units from 56 to 92, are drawn before the case, so the
        // case, spanning x 6 to 66, covers the tape's first 16 units.
        p.drawRect(QRectF(50, 64, 46, 14));
        p.setPen(QPen(kDark, 1.5));
        for (qreal x = 56; x < 96; x += 6)
            p.drawLine(QPointF(x, 64), QPointF(x, 70));
        p.setPen(QPen(kDark, 3));
        p.setBrush(kYellow.darker(110));
        p.drawRoundedRect(QRectF(6, 20, 60, 60), 14, 14);
        Disk(p, 36, 50, 16, kDark);
        Disk(p, 36, 50, 6, kGrey);
        break;
    case Motif::Bin:
        p.setPen(QPen(kDark, 3));
        p.setBrush(QColor(170, 176, 184));
        p.drawPolygon(QPolygonF({QPointF(22, 26), QPointF(78, 26), QPointF(72, 92), QPointF(28, 92)}));
        p.drawRoundedRect(QRectF(14, 16, 72, 10), 3, 3);
        p.drawRoundedRect(QRectF(40, 8, 20, 8), 2, 2);
        p.setPen(QPen(kDark, 4));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(38 + i * 12, 36), QPointF(38 + i * 12, 82));
        break;
    case Motif::Monitor:
        p.setPen(QPen(kDark, 3));
        p.setBrush(kDark);
        p.drawRoundedRect(QRectF(6, 12, 88, 60), 5, 5);
        p.setBrush(kScreenBlue);
        p.drawRect(QRectF(12, 18, 76, 48));
        p.setBrush(kGrey);
        p.drawRect(QRectF(44, 72, 12, 12));
        p.drawRoundedRect(QRectF(26, 84, 48, 8), 3, 3);
        break;
    case Motif::FactoryReset:
        Tile(p, kOrange);
        p.setPen(Stroke(Qt::white, 9));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 100 degrees and runs 290 anticlockwise to 30, leaving a gap at the top
        // right; the white triangle over the arc's start is its arrowhead.
        p.drawArc(QRectF(24, 24, 52, 52), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(30, 14), QPointF(52, 24), QPointF(32, 38)}));
        break;
    case Motif::BatteryPlug:
        p.setPen(QPen(kDark, 4));
        p.setBrush(Qt::white);
        // The green charge fills only x 14 to 58 of the 76-wide case, leaving its right part
        // white; the yellow bolt is drawn last across both.
        p.drawRoundedRect(QRectF(8, 28, 76, 44), 6, 6);
        p.setBrush(kDark);
        p.drawRect(QRectF(84, 40, 8, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRect(QRectF(14, 34, 44, 32));
        p.setBrush(kYellow);
        p.setPen(QPen(kDark, 2));
        p.drawPolygon(QPolygonF({QPointF(52, 18), QPointF(34, 54), QPointF(48, 54), QPointF(42, 82),
                                 QPointF(64, 44), QPointF(50, 44)}));
        break;
    case Motif::Folder:
    case Motif::FileManager:
        p.setPen(QPen(kOrange.darker(140), 3));
        p.setBrush(kYellow.darker(110));
        p.drawPolygon(QPolygonF({QPointF(6, 20), QPointF(38, 20), QPointF(46, 28), QPointF(94, 28),
                                 QPointF(94, 86), QPointF(6, 86)}));
        // FileManager puts two pages between the folder's back and its front flap, so the flap
        // drawn last hides their lower parts.
        if (motif == Motif::FileManager) {
            Page(p, QRectF(18, 30, 44, 44));
            Page(p, QRectF(40, 24, 44, 44));
        }
        p.setPen(QPen(kOrange.darker(140), 3));
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(6, 86), QPointF(16, 40), QPointF(98, 40), QPointF(94, 86)}));
        break;
    case Motif::BrightnessUp:
    case Motif::BrightnessDown:
        // The sun is dimmer for BrightnessDown; both get the minus bar at y 82, and only
        // BrightnessUp adds the vertical bar for a plus.
        Sun(p, motif == Motif::BrightnessUp ? kYellow : QColor(150, 140, 100), 16);
        p.setPen(Stroke(kDark, 8));
        p.drawLine(QPointF(74, 82), QPointF(96, 82));
        if (motif == Motif::BrightnessUp)
            p.drawLine(QPointF(85, 71), QPointF(85, 93));
        break;
    case Motif::Clock:
        p.setPen(QPen(kDark, 5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 43, 43);
        // Twelve marks 30 degrees apart, from radius 34 to 39; those with i divisible by 3, at
        // three, six, nine and twelve o'clock, are 4 wide instead of 2.
        for (int i = 0; i < 12; ++i) {
            const qreal a = qDegreesToRadians(30.0 * i);
            p.setPen(QPen(kDark, i % 3 == 0 ? 4 : 2));
            p.drawLine(QPointF(50 + 34 * qCos(a), 50 + 34 * qSin(a)),
                       QPointF(50 + 39 * qCos(a), 50 + 39 * qSin(a)));
        }
        p.setPen(Stroke(kDark, 6));
        p.drawLine(QPointF(50, 50), QPointF(50, 24));
        p.setPen(Stroke(kRed, 4));
        p.drawLine(QPointF(50, 50), QPointF(70, 60));
        break;
    case Motif::Reset:
        p.setPen(Stroke(kBlue, 11));
        p.setBrush(Qt::NoBrush);
        // The same arc and arrowhead as FactoryReset, in blue with no tile and on a radius of 32
        // instead of 26.
        p.drawArc(QRectF(18, 18, 64, 64), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(26, 4), QPointF(54, 18), QPointF(28, 34)}));
        break;
    case Motif::RadioSelected:
    case Motif::RadioUnselected:
        p.setPen(QPen(kDark, 6));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 40, 40);
        if (motif == Motif::RadioSelected)
            Disk(p, 50, 50, 22, kGreen);
        break;
    // A motif without a case here draws nothing.
    default:
        break;
    }
}

void PaintSwitch(QPainter& p, const QSize& size, bool on)
{
    // A pill-shaped track inset 2 pixels; for a size of 100 x 40 the track is 96 x 36 at (2, 2)
    // and r is 18.
    const QRectF track(2, 2, size.width() - 4, size.height() - 4);
    const qreal r = track.height() / 2;
    p.setPen(QPen(on ? kGreen.darker(130) : QColor(120, 120, 120), 2));
    p.setBrush(on ? kGreen : QColor(190, 190, 190));
    p.drawRoundedRect(track, r, r);
    p.setPen(Qt::white);
    p.setFont(Sans(16, true));
    // The label sits on the side away from the knob: on, it spans x 10 to 62 with the knob centred
    // at 80; off, it spans 38 to 90 with the knob at 20.
    const QRectF label = on ? QRectF(track.left() + 8, track.top(), track.width() - 2 * r - 8, track.height())
                            : QRectF(track.left() + 2 * r, track.top(), track.width() - 2 * r - 8, track.height());
    p.drawText(label, Qt::AlignCenter, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    const qreal knobX = on ? track.right() - r : track.left() + r;
    p.setPen(QPen(QColor(140, 140, 140), 1.5));
    p.setBrush(Qt::white);
    // The knob's radius is 3 less than the track's round ends, so a 3-pixel band of the track
    // shows round it.
    p.drawEllipse(QPointF(knobX, track.center().y()), r - 3, r - 3);
}

void PaintSkyline(QPainter& p, const QSize& size)
{
    // The upper 45 percent is a deeper shade; the sun's place and the building heights are fixed
    // pixel values, so only the building widths follow the size.
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(250, 196, 120));
    p.fillRect(QRectF(0, 0, size.width(), size.height() * 0.45), QColor(245, 160, 110));
    Disk(p, 600, 170, 60, QColor(255, 236, 170));
    const int heights[] = {160, 230, 190, 300, 250, 340, 210, 280, 180, 260, 320, 200, 240, 170, 290, 220};
    const int count = int(sizeof(heights) / sizeof(heights[0]));
    // The sixteen buildings share the width equally, each losing 3 pixels on either side for the
    // gaps: an 800-pixel target gives 50-pixel slots and 44-pixel buildings.
    const qreal width = qreal(size.width()) / count;
    for (int i = 0; i < count; ++i) {
        const QRectF building(i * width + 3, size.height() - heights[i], width - 6, heights[i]);
        p.fillRect(building, (i % 2) ? QColor(50, 54, 72) : QColor(70, 74, 96));
        // Windows of 6 x 9 on a pitch of 14 across and 22 down, starting 14 below the roof and
        // stopping 20 above the ground.
        for (qreal y = building.top() + 14; y < size.height() - 20; y += 22)
            for (qreal x = building.left() + 8; x < building.right() - 10; x += 14)
                p.fillRect(QRectF(x, y, 6, 9), QColor(255, 220, 130, 150));
        // Only buildings taller than 300, the ones of 340 and 320, get a 40-pixel mast on the
        // roof.
        if (heights[i] > 300)
            p.fillRect(QRectF(building.center().x() - 2, building.top() - 40, 4, 40), QColor(50, 54, 72));
    }
}

void PaintAlignerBackground(QPainter& p, const QSize& size)
{
    p.fillRect(QRectF(0, 0, size.width(), size.height()), QColor(38, 44, 54));
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // Lines every 40 pixels, set half a pixel in so each 1-pixel line covers one pixel column or
    // row and stays sharp; alpha 18 keeps them faint.
    for (int x = 0; x < size.width(); x += 40)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, size.height()));
    for (int y = 0; y < size.height(); y += 40)
        p.drawLine(QPointF(0, y + 0.5), QPointF(size.width(), y + 0.5));
}

void PaintReportTitle(QPainter& p, const QSize& size)
{
    p.fillRect(QRectF(0, 0, size.width(), size.height()), kScreenBlue);
    // The dark band in the bottom 30 pixels takes the centred subtitle drawn last.
    p.fillRect(QRectF(0, size.height() - 30, size.width(), 30), kDarkBlue);
    // At scale 1 the mark's beams end near x 64, clear of the name, which starts at x 72.
    Mark(p, QPointF(26, 44), 1.0, Qt::white);
    p.setPen(Qt::white);
    p.setFont(Sans(30, true));
    p.drawText(QRectF(72, 16, size.width() - 76, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tarvell"));
    p.setFont(Sans(13, false));
    p.drawText(QRectF(0, size.height() - 30, size.width(), 30), Qt::AlignCenter,
               QStringLiteral("Antenna Alignment Report"));
}

void PaintReportLogo(QPainter& p, const QSize& size)
{
    p.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::white);
    // Centred vertically; at scale 1.1 the beams reach about 24 + 42 = 66, just short of the name
    // at x 70.
    Mark(p, QPointF(24, size.height() / 2.0), 1.1, kScreenBlue);
    p.setPen(kDarkBlue);
    p.setFont(Sans(34, true));
    p.drawText(QRectF(70, 0, size.width() - 74, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Tarvell"));
}

void PaintStartUp(QPainter& p, const QSize& size)
{
    // The product name on the screen's blue with a thin rule under it.
    p.fillRect(QRectF(0, 0, size.width(), size.height()), kScreenBlue);
    p.setPen(Qt::white);
    p.setFont(Sans(72, true));
    // The rectangles assume a target 800 pixels wide: the name is centred across 0 to 800, and the
    // 300-pixel rule from 250 to 550 is centred under it.
    p.drawText(QRect(0, 140, 800, 110), Qt::AlignCenter, QStringLiteral("Tarvell"));
    p.fillRect(QRect(250, 262, 300, 3), Qt::white);
    p.setFont(Sans(26, false));
    p.drawText(QRect(0, 280, 800, 50), Qt::AlignCenter, QStringLiteral("Starting..."));
}

} // namespace

void PaintMotif(QPainter& painter, Motif motif, const QSize& size)
{
    // Scenes in this switch draw in the target's own pixels and return; every other motif falls
    // through to the scaled 100 x 100 grid.
    switch (motif) {
    case Motif::SwitchOn:
    case Motif::SwitchOff:
        PaintSwitch(painter, size, motif == Motif::SwitchOn);
        return;
    case Motif::Skyline:
        PaintSkyline(painter, size);
        return;
    case Motif::AlignerBackground:
        PaintAlignerBackground(painter, size);
        return;
    case Motif::ReportTitle:
        PaintReportTitle(painter, size);
        return;
    case Motif::ReportLogo:
        PaintReportLogo(painter, size);
        return;
    case Motif::UnitFlat:
        Table(painter, size);
        // The instrument's origin is the bottom of its body, so placing it at the table's top,
        // height - 40, stands it on the table; the arrow tip at height - 104 is 8 pixels above the
        // body's top at height - 96.
        Instrument(painter, QPointF(size.width() / 2.0 - 10, size.height() - 40), 0);
        PressArrow(painter, size.width() / 2.0 - 10, size.height() - 104);
        return;
    case Motif::UnitTilted:
        Table(painter, size);
        // Resting on its handle: the body stands tilted up from the table.
        Instrument(painter, QPointF(size.width() / 2.0 - 30, size.height() - 48), -28);
        // With the body tilted up, the arrow is raised to height - 150 and sits 10 pixels right of
        // the instrument's point.
        PressArrow(painter, size.width() / 2.0 - 20, size.height() - 150);
        return;
    case Motif::StartUp:
        PaintStartUp(painter, size);
        return;
    default:
        break;
    }
    // Saved and restored so the scale does not stay on the caller's painter.
    painter.save();
    // Separate x and y factors, so a size that is not square stretches the grid: 48 x 48 gives
    // 0.48 on both axes, while 100 x 50 squashes each drawing to half its height.
    painter.scale(size.width() / 100.0, size.height() / 100.0);
    PaintSquare(painter, motif);
    painter.restore();
}
