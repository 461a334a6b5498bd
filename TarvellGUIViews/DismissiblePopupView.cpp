/*
 * Paints a popup whose body is always the fail text, because the success flag stays false. The
 * close button is made in the constructor, placed on every resize and painted under the same
 * title-and-body layout from TitledPopupLayout.
 */
#include "DismissiblePopupView.h"

#include "PanelLook.h"
#include "TitledPopupLayout.h"

#include <QPainter>
#include <QPushButton>

DismissiblePopupView::DismissiblePopupView(QString title, QString successText, QString failText,
                                           QWidget* parent)
    : IPopupView(parent)
    , m_title(std::move(title))
    , m_successText(std::move(successText))
    , m_failText(std::move(failText))
    , m_closeButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/Apps-Dialog-Close-icon-72.png"), 72))
{
    // The button is a child made before any layout has run, so it is shown and raised above the
    // popup's other children here.
    m_closeButton->show();
    m_closeButton->raise();
}

void DismissiblePopupView::SetResult(bool /*success*/)
{
}

void DismissiblePopupView::SetSuccessText(QString& /*text*/)
{
}

void DismissiblePopupView::SetFailText(QString& text)
{
    // Only stored, so the new text appears at the next repaint.
    m_failText = text;
}

QPushButton* DismissiblePopupView::ClearButton()
{
    return m_closeButton;
}

void DismissiblePopupView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    TitledPopupLayout::Paint(painter, width(), height(), m_title, m_success ? m_successText : m_failText,
                             QTextOption::WordWrap);
}

void DismissiblePopupView::resizeEvent(QResizeEvent* event)
{
    IPopupView::resizeEvent(event);
    // The close button is placed only here, so it keeps the geometry it was created with until the
    // first resize.
    m_closeButton->setGeometry(TitledPopupLayout::CloseButtonRect(width(), height()));
}
