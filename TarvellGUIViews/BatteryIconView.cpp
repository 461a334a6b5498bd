/*
 * Paints the battery symbol from its stored level and low flag; the charging flag is stored but
 * not drawn. The paint draws the terminal first and then the gradient body over its inner half.
 * Next it clips to the body for a level bar, green or red, as wide as the level's share of the
 * body. Last come the body outline and two translucent highlight bands, each clipped to the body.
 */
#include "BatteryIconView.h"

#include "PanelLook.h"
#include "StatusIconLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

BatteryIconView::BatteryIconView(QWidget* parent)
    : IBatteryView(parent)
{
}

void BatteryIconView::UpdateBatteryView(unsigned int level, bool low, bool charging)
{
    m_low = low;
    m_charging = charging;
    // Values above 99 become 100, so the bar can never be wider than the body.
    m_level = level > 99 ? 100 : level;
}

void BatteryIconView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);

    // The battery spans (1, 1) to (x2, y2); its width is x2 and its height y2.
    const int x2 = int((width() - 1) - 1.5);
    const int y2 = int((height() - 1) - 1.5);
    const qreal batteryWidth = x2;
    const qreal batteryHeight = y2;
    // The terminal is at least 4 px wide: 0.06 × 57 = 3.42 gives 4.
    const qreal terminal = std::max(0.06 * x2, 4.0);
    const qreal halfHeight = 0.5 * y2;

    QPainterPath body;
    body.addRoundedRect(QRectF(1, 1, batteryWidth - terminal, batteryHeight), 4.0, 4.0);

    const QColor shell(150, 150, 150);
    const QColor shellDark = DarkenedColour(shell, 8);
    QPainterPath terminalPath;
    // The terminal runs from twice its width before the battery's end to that end, with half the
    // body's height, centred vertically. For a battery width of 57 and a terminal of 4 it spans x
    // 49 to 57, while the body ends at 54.
    const QRectF terminalRect(int(batteryWidth - 2 * terminal), int(1 + (batteryHeight - halfHeight) / 2),
                              int(2 * terminal), int(halfHeight));
    terminalPath.addRoundedRect(terminalRect, 4.0, 4.0);
    QLinearGradient terminalGradient(0, terminalRect.top(), 0, terminalRect.bottom());
    terminalGradient.setColorAt(0, shell);
    terminalGradient.setColorAt(1, shellDark);
    painter.fillPath(terminalPath, terminalGradient);

    QLinearGradient bodyGradient(0, 1, 0, y2);
    bodyGradient.setColorAt(0, shell);
    bodyGradient.setColorAt(1, shellDark);
    painter.fillPath(body, bodyGradient);

    // Clipping gives the level bar the body's rounded corners.
    painter.setClipPath(body);
    // For a body width of 53 and a level of 50, the bar is int(26.5) = 26 px.
    const int levelWidth = int((batteryWidth - terminal) * m_level / 100.0);
    const QColor levelColour = m_low ? QColor(255, 0, 0) : QColor(0, 255, 0);
    QLinearGradient levelGradient(0, 1, 0, y2);
    levelGradient.setColorAt(0, levelColour);
    levelGradient.setColorAt(1, DarkenedColour(levelColour, 3));
    painter.fillRect(QRectF(QPointF(1, 0), QPointF(levelWidth, batteryHeight)), levelGradient);
    painter.setClipping(false);

    // Stroked after the fill so that the outline sits over the bar's edge.
    painter.strokePath(body, QPen(QColor(50, 50, 50, 255), 1.5));

    // Two highlights across the body: a white one high up and a bluish one low down.
    struct Highlight
    {
        qreal start;
        qreal height;
        QColor colour;
    };
    const Highlight highlights[] = {{0.125, 0.25, QColor(255, 255, 255)}, {0.725, 0.5, QColor(180, 180, 200)}};
    for (const Highlight& highlight : highlights) {
        // Each band starts at its fraction of the body height and fades in towards its middle and
        // out again.
        const int top = int(batteryHeight * highlight.start);
        const int bandHeight = int(batteryHeight * highlight.height);
        QColor faint = highlight.colour;
        faint.setAlpha(10);
        QColor strong = highlight.colour;
        strong.setAlpha(100);
        QLinearGradient gradient(0, top, 0, top + bandHeight);
        gradient.setColorAt(0, faint);
        gradient.setColorAt(0.5, strong);
        gradient.setColorAt(1, faint);
        // The clip is set and cleared for each band, so nothing painted afterwards stays clipped.
        painter.setClipPath(body);
        painter.fillRect(QRectF(0, top, x2 - 1, bandHeight), gradient);
        painter.setClipping(false);
    }
}
