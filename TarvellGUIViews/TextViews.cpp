/*
 * Three text widgets that choose their font at each paint from their current size.
 * AutosizeTextView keeps its text centred beside a strip covered on the right,
 * AdjustableJustificationTextView slides a fitted box along its width by a percentage, and
 * LabelledTextView stacks a smaller label over a larger value on a panel. Only LabelledTextView's
 * updaters call update(); the other setters only store, so their change shows at the next repaint.
 */
#include "AdjustableJustificationTextView.h"
#include "AutosizeTextView.h"
#include "LabelledTextView.h"
#include "PanelLook.h"

#include <QPainter>

#include <algorithm>

namespace {

QTextOption CentredOption()
{
    return QTextOption(Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace

AutosizeTextView::AutosizeTextView(QWidget* parent)
    : QWidget(parent)
    , m_text(QStringLiteral("Tarvell"))
    , m_colour(Qt::black)
    , m_options(CentredOption())
{
}

void AutosizeTextView::SetText(QString& text)
{
    m_text = text;
}

void AutosizeTextView::SetColor(QColor& colour)
{
    m_colour = colour;
}

void AutosizeTextView::SetTextOptions(QTextOption& options)
{
    m_options = options;
}

void AutosizeTextView::SetCoveredRight(int pixels)
{
    // A negative width counts as nothing covered.
    m_coveredRight = qMax(0, pixels);
}

void AutosizeTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int h = height();
    // As much is kept clear on the left as is covered on the right, so that the text
    // stays centred on the widget.
    const int inset = qMin(m_coveredRight, width() / 2);
    // Example: width 300 with 40 covered gives inset 40 and a room from 40 to 260, 220 wide and
    // centred on 150; when the covered width reaches half the widget, the room's width drops to 0.
    QRect room(inset, 0, width() - 2 * inset, h);
    // Builds a test for a given room: the text, widened by 10 percent as a margin, must be
    // narrower than the room, and its line height at most h - 1. The inner lambda copies place, so
    // each test keeps the room it was built for even after room is reassigned.
    const auto fitsIn = [&](const QRect& place) {
        return [&, place](const QFontMetrics& metrics) {
            return metrics.horizontalAdvance(m_text) * 1.1 < place.width() && metrics.height() <= h - 1;
        };
    };
    QFont font = PanelLook::FitToLine(25, PanelLook::kWeightBold, fitsIn(room), painter.device());
    // The returned font is tested again, because a fit that fails still yields a font.
    if (!fitsIn(room)(QFontMetrics(font, painter.device()))) {
        // Too long to stay centred even at the line fit's smallest size: it takes the whole
        // uncovered width, and as small a size as it needs there.
        room = QRect(0, 0, width() - m_coveredRight, h);
        font = PanelLook::FitToLine(25, PanelLook::kWeightBold, fitsIn(room), painter.device(), 1);
    }
    painter.setFont(font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(room), m_text, m_options);
}

AdjustableJustificationTextView::AdjustableJustificationTextView(QWidget* parent, int placementPercentage)
    : QWidget(parent)
    , m_text(QStringLiteral("Tarvell"))
    , m_colour(Qt::black)
    , m_options(CentredOption())
    , m_placement(placementPercentage > 100 ? 100 : placementPercentage)
{
}

void AdjustableJustificationTextView::SetText(QString& text)
{
    m_text = text;
}

void AdjustableJustificationTextView::SetColor(QColor& colour)
{
    m_colour = colour;
}

void AdjustableJustificationTextView::SetTextOptions(QTextOption& options)
{
    m_options = options;
}

void AdjustableJustificationTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    int widened = 0;
    const QFont font = PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics& metrics) {
        // Records the width of each size as it is tried; the last size tried need not be the one
        // returned.
        widened = int(metrics.horizontalAdvance(m_text) * 1.1);
        return metrics.height() <= h - 1 && widened <= w - 1;
    }, painter.device());
    // The width belongs to the size finally used (11 points when nothing passed).
    widened = int(QFontMetrics(font, painter.device()).horizontalAdvance(m_text) * 1.1);
    // Example: w 400, widened 200, placement 50 gives left 50 * 200 / 100 = 100, a box from 100 to
    // 300. Placement 0 is flush left; when the text is wider than the widget, the box fills it and
    // left is 0.
    const int box = std::min(widened, w);
    const int left = m_placement * (w - box) / 100;
    painter.setFont(font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(left, 0, box, h), m_text, m_options);
}

LabelledTextView::LabelledTextView(QString label, QString value, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_value(std::move(value))
{
}

void LabelledTextView::UpdateLabel(QString label)
{
    m_label = std::move(label);
    update();
}

void LabelledTextView::UpdateDisplayText(QString value)
{
    m_value = std::move(value);
    update();
}

QString LabelledTextView::Label() const
{
    return m_label;
}

QString LabelledTextView::DisplayText() const
{
    return m_value;
}

void LabelledTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::BeginPanel(painter, width(), height());
    // y is the height inside the 10-pixel margins: the label band takes its top quarter and the
    // value band the other three quarters. Example: height 100 gives y 80, a label band 20 high at
    // 10 and a value band 60 high at 30.
    const int y = height() - 20;
    const QRect labelBand(10, 10, width() - 20, y / 4);
    const QRect valueBand(10, y / 4 + 10, width() - 20, 3 * y / 4);
    QTextOption option(CentredOption());
    // No wrapping, so each text is fitted on a single line.
    option.setWrapMode(QTextOption::NoWrap);

    painter.setFont(PanelLook::FitToBox(16, PanelLook::kWeightNormal, labelBand, Qt::TextExpandTabs, m_label,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    painter.drawText(QRectF(labelBand), m_label, option);
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, valueBand, Qt::TextExpandTabs, m_value,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    painter.drawText(QRectF(valueBand), m_value, option);
    painter.setClipping(false);
}
