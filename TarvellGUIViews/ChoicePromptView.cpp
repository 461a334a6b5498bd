/*
 * Draws a fixed 396 x 296 panel at (202, 92), not scaled to the widget's size. The question sits
 * in the panel's top band, and the words Cancel and Accept sit under two 128-pixel icon buttons.
 * The buttons are created hidden and shown by each paint. Their geometry is set on every resize
 * through UpdateChildGeometry, and the controller reaches them through the two Get accessors.
 */
#include "ChoicePromptView.h"

#include "PanelLook.h"

#include <QPainter>
#include <QPushButton>

ChoicePromptView::ChoicePromptView(QWidget* parent, QString title)
    : IChoicePromptView(parent)
    , m_acceptButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/Apps-Dialog-Apply-icon-128.png"), 128))
    , m_rejectButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/Apps-Dialog-Close-icon-128.png"), 128))
    , m_acceptText(QStringLiteral("Accept"))
    , m_rejectText(QStringLiteral("Cancel"))
    , m_title(std::move(title))
{
    setStyleSheet(QString::fromLatin1(PanelLook::kTransparentStyleSheet));
    // Shown by the first paint, once the panel is there behind them.
    m_acceptButton->hide();
    m_rejectButton->hide();
}

QPushButton* ChoicePromptView::GetAcceptButton()
{
    return m_acceptButton;
}

QPushButton* ChoicePromptView::GetRejectButton()
{
    return m_rejectButton;
}

void ChoicePromptView::UpdateChildGeometry()
{
    // The buttons split the panel at x 400: reject covers x 202 to 399 and accept x 400 to 597,
    // both from y 178 to 305.
    m_rejectButton->setGeometry(202, 178, 198, 128);
    m_acceptButton->setGeometry(400, 178, 198, 128);
}

void ChoicePromptView::SetTitleLabel(QString title)
{
    // The new title shows at the next paint; nothing here calls update().
    m_title = std::move(title);
}

void ChoicePromptView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    PanelLook::PaintPanel(painter, QRectF(202, 92, 396, 296), 15);
    m_acceptButton->show();
    m_rejectButton->show();

    // The top quarter of the panel's inner rectangle from (214, 104) to (585, 375).
    const QRect titleBand(214, 104, 372, 68);
    painter.setPen(PanelLook::PanelText());
    // Starts at 28 and shrinks, no lower than the floor, until the word-wrapped title fits the
    // band.
    const PanelLook::FittedText title = PanelLook::FitToBoxWithFloor(
        28, PanelLook::kWeightNormal, titleBand, Qt::TextWordWrap | Qt::TextExpandTabs, m_title, painter.device());
    painter.setFont(title.font);
    QTextOption titleOption(Qt::AlignHCenter | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::WordWrap);
    painter.drawText(QRectF(titleBand), title.text, titleOption);

    painter.setFont(PanelLook::ArialFont(28, PanelLook::kWeightNormal));
    const QTextOption centred(Qt::AlignHCenter | Qt::AlignVCenter);
    // Each word sits under its button, filling the panel's inner area from y 308 to 375.
    painter.drawText(QRectF(214, 308, 186, 68), m_rejectText, centred);
    painter.drawText(QRectF(400, 308, 186, 68), m_acceptText, centred);
}

void ChoicePromptView::resizeEvent(QResizeEvent* event)
{
    IChoicePromptView::resizeEvent(event);
    UpdateChildGeometry();
}
