/*
 * Draws a titled popup whose body is the stored failure text, with a close button placed where the
 * shared layout puts it. The body sits in m_body, is replaced by SetFailText and is read at each
 * paint. The button's geometry is set again on every resize, so it follows the popup's size.
 */
#include "BluetoothConnectionFailPopupView.h"

#include "PanelLook.h"
#include "TitledPopupLayout.h"

#include <QPainter>
#include <QPushButton>

BluetoothConnectionFailPopupView::BluetoothConnectionFailPopupView(QString body, QWidget* parent)
    : IPopupView(parent)
    , m_body(std::move(body))
    , m_closeButton(PanelLook::CreateIconButton(this, QStringLiteral(":/icons/Apps-Dialog-Close-icon-72.png"), 72))
{
    m_closeButton->show();
    // Raised so the button stays above any other child of the popup.
    m_closeButton->raise();
}

void BluetoothConnectionFailPopupView::SetResult(bool /*success*/)
{
}

void BluetoothConnectionFailPopupView::SetSuccessText(QString& /*text*/)
{
}

void BluetoothConnectionFailPopupView::SetFailText(QString& text)
{
    // The new text shows at the next paint; nothing here calls update().
    m_body = text;
}

QPushButton* BluetoothConnectionFailPopupView::ClearButton()
{
    return m_closeButton;
}

void BluetoothConnectionFailPopupView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // NoWrap: the body is drawn on a single line however long it is.
    TitledPopupLayout::Paint(painter, width(), height(), QStringLiteral("Connection Unsuccessful"), m_body,
                             QTextOption::NoWrap);
}

void BluetoothConnectionFailPopupView::resizeEvent(QResizeEvent* event)
{
    IPopupView::resizeEvent(event);
    m_closeButton->setGeometry(TitledPopupLayout::CloseButtonRect(width(), height()));
}
