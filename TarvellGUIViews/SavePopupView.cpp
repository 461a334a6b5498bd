/*
 * Shows the outcome of a save as a single centred line in a panel. SetResult selects between the
 * fixed success text and the replaceable failure text, and paint shows whichever was chosen when
 * it runs.
 */
#include "SavePopupView.h"

#include "PanelLook.h"

#include <QPainter>
#include <QTextOption>

SavePopupView::SavePopupView(QWidget* parent)
    : IPopupView(parent)
    , m_successText(QStringLiteral("Report Saved"))
    , m_failText(QStringLiteral("Save Failed"))
{
}

void SavePopupView::SetResult(bool success)
{
    m_success = success;
}

void SavePopupView::SetSuccessText(QString& /*text*/)
{
}

void SavePopupView::SetFailText(QString& text)
{
    m_failText = text;
}

void SavePopupView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::BeginPanel(painter, width(), height());
    const QRect content = PanelLook::ContentRect(width(), height());
    const QString& text = m_success ? m_successText : m_failText;
    // The font starts at 18 bold and is shrunk until the text fits both the content's height and
    // width. Together with NoWrap below, this keeps the text on one line.
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, content, Qt::TextExpandTabs, text,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(content), text, option);
    // Clipping is switched off before the painter ends, so no panel clip stays set on it.
    painter.setClipping(false);
}
