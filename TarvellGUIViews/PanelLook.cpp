#include "PanelLook.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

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
    panel.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    painter.fillPath(panel, PanelFill());
    painter.strokePath(panel, PanelOutlinePen());
    return panel;
}

void BeginPanel(QPainter& painter, int width, int height, qreal radius)
{
    SetSmoothRenderHints(painter);
    const QPainterPath panel = PaintPanel(painter, PanelRect(width, height), radius);
    painter.setClipPath(panel, Qt::ReplaceClip);
    painter.setPen(PanelText());
}

namespace {

QFontMetrics MetricsOn(const QFont& font, QPaintDevice* device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

} // namespace

QFont FitToBox(int startPointSize, int weight, const QRect& target, int flags, const QString& text,
               FitExtent extent, QPaintDevice* device)
{
    for (int size = startPointSize; size > 0; --size) {
        const QFont font = ArialFont(size, weight);
        const QRect measured = MetricsOn(font, device).boundingRect(target, flags, text);
        const bool heightFits = measured.height() <= target.height();
        const bool widthFits = extent == FitExtent::HeightOnly || measured.width() <= target.width();
        if (heightFits && widthFits)
            return font;
    }
    return ArialFont(1, weight);
}

QFont FitToLine(int startPointSize, int weight, const std::function<bool(const QFontMetrics&)>& fits,
                QPaintDevice* device, int floorPointSize)
{
    for (int size = startPointSize; size >= floorPointSize; --size) {
        const QFont font = ArialFont(size, weight);
        if (fits(MetricsOn(font, device)))
            return font;
    }
    return ArialFont(floorPointSize, weight);
}

bool ShrinkByOneStep(QFont& font)
{
    if (font.pixelSize() > 0) {
        if (font.pixelSize() <= 1)
            return false;
        font.setPixelSize(font.pixelSize() - 1);
        return true;
    }
    const int points = qRound(font.pointSizeF());
    if (points <= 1)
        return false;
    font.setPointSize(points - 1);
    return true;
}

QFont FitToWidth(const QFont& font, const QString& text, int width, QPaintDevice* device)
{
    QFont fitted = font;
    while (MetricsOn(fitted, device).horizontalAdvance(text) > width && ShrinkByOneStep(fitted)) {
    }
    return fitted;
}

QPushButton* CreateIconButton(QWidget* parent, const QString& iconPath, int iconSize)
{
    auto* button = new QPushButton(parent);
    button->setStyleSheet(QString::fromLatin1(kButtonStyleSheet));
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

} // namespace PanelLook
