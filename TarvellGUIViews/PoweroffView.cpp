/*
 * Paints the shutdown prompt's panel and its two word labels, and places the accept and reject
 * icon buttons in a column at x 202. The power state decides whether a warning title is shown, and
 * so where the buttons and labels sit. SetPowerState only repaints; the buttons move to the new
 * ButtonTop only when UpdateChildGeometry runs, as it does on each resize.
 */
#include "PoweroffView.h"

#include "PanelLook.h"

#include <QPainter>
#include <QPushButton>

namespace {

bool HasWarning(PowerState state)
{
    return state == PowerStateLow || state == PowerStateCritical;
}

} // namespace

PoweroffView::PoweroffView(QWidget* parent)
    : IPoweroffView(parent)
    , m_acceptButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/shutdown-icon-128.png"), 128))
    , m_rejectButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/Apps-Go-Left-icon-128.png"), 128))
    , m_acceptText(QStringLiteral("Shutdown"))
    , m_rejectText(QStringLiteral("Cancel"))
    , m_lowBatteryText(QStringLiteral("Low Battery!"))
    , m_underHalfText(QStringLiteral("Battery Under 50%!"))
{
    setStyleSheet(QString::fromLatin1(PanelLook::kTransparentStyleSheet));
    // The buttons stay hidden until the first paint shows them, so they never appear before the
    // panel behind them.
    m_acceptButton->hide();
    m_rejectButton->hide();
}

QPushButton* PoweroffView::GetAcceptButton()
{
    return m_acceptButton;
}

QPushButton* PoweroffView::GetRejectButton()
{
    return m_rejectButton;
}

void PoweroffView::SetPowerState(PowerState state)
{
    m_powerState = state;
    update();
}

int PoweroffView::ButtonTop() const
{
    // The 46-pixel title row from 79 to 125 pushes the buttons down by 46, and the panel grows
    // from 346 to 392 by the same amount.
    return HasWarning(m_powerState) ? 125 : 79;
}

void PoweroffView::UpdateChildGeometry()
{
    const int y = ButtonTop();
    m_acceptButton->setGeometry(202, y, 198, 161);
    // For example, without a warning the accept button spans 79 to 240 and the reject button 240
    // to 401, leaving 12 pixels to the panel's bottom at 413.
    m_rejectButton->setGeometry(202, y + 161, 198, 161);
}

void PoweroffView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const bool warning = HasWarning(m_powerState);
    PanelLook::PaintPanel(painter, QRectF(202, 67, 396, warning ? 392 : 346), 15);
    m_acceptButton->show();
    m_rejectButton->show();

    painter.setPen(PanelLook::PanelText());
    if (warning) {
        // A low state shows the under-50% title, and a critical state shows the low-battery title.
        const QString& title = m_powerState == PowerStateLow ? m_underHalfText : m_lowBatteryText;
        painter.setFont(PanelLook::ArialFont(28, PanelLook::kWeightBold));
        painter.drawText(QRectF(214, 79, 372, 46), title, QTextOption(Qt::AlignHCenter | Qt::AlignVCenter));
    }
    const int acceptTop = ButtonTop();
    painter.setFont(PanelLook::ArialFont(28, PanelLook::kWeightNormal));
    const QTextOption beside(Qt::AlignLeft | Qt::AlignVCenter);
    // The words start at x 400, where the 198-pixel-wide buttons that begin at x 202 end.
    painter.drawText(QRectF(400, acceptTop, 186, 161), m_acceptText, beside);
    painter.drawText(QRectF(400, acceptTop + 161, 186, 161), m_rejectText, beside);
}

void PoweroffView::resizeEvent(QResizeEvent* event)
{
    IPoweroffView::resizeEvent(event);
    UpdateChildGeometry();
}
