/*
 * Draws a popup that shows one of two texts, chosen by the last result set, word-wrapped and
 * centred in the panel's content rectangle with a font fitted to it. The setters only store and do
 * not call update(), so a change appears at the next repaint. The parent is checked before the
 * base class is built.
 */
#include "TextPopupView.h"

#include "ExceptionCodes.h"
#include "PanelLook.h"

#include <QPainter>
#include <QTextOption>

namespace {

// Runs inside the initializer list, so a null parent throws before the IPopupView base is
// constructed with it.
QWidget* RequiredParent(QWidget* parent)
{
    if (!parent)
        throw ExceptionCodeBadArgument;
    return parent;
}

} // namespace

TextPopupView::TextPopupView(QString successText, QString failText, QWidget* parent)
    : IPopupView(RequiredParent(parent))
    , m_successText(std::move(successText))
    , m_failText(std::move(failText))
{
}

void TextPopupView::SetResult(bool success)
{
    m_success = success;
}

void TextPopupView::SetSuccessText(QString& text)
{
    m_successText = text;
}

void TextPopupView::SetFailText(QString& text)
{
    m_failText = text;
}

void TextPopupView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::BeginPanel(painter, width(), height());
    const QRect content = PanelLook::ContentRect(width(), height());
    // A new popup shows the fail text, since m_success starts false.
    const QString& text = m_success ? m_successText : m_failText;
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, content,
                                        Qt::TextWordWrap | Qt::TextExpandTabs, text,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    painter.drawText(QRectF(content), text, option);
    painter.setClipping(false);
}
