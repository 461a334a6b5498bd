/*
 * Holds a label and a value and paints both on a panel. Each font is refitted to its band on every
 * paint, so a changed text needs only the update() call that its setter already makes.
 */
#include "LabelledTextView.h"

#include "PanelLook.h"

#include <QPainter>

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
    // y is the content height inside the 10-pixel margins. For a 100-pixel widget, y is 80: the
    // label band is 20 high at top 10, and the value band is 60 high at top 30.
    const int y = height() - 20;
    const QRect labelBand(10, 10, width() - 20, y / 4);
    const QRect valueBand(10, y / 4 + 10, width() - 20, 3 * y / 4);
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);

    // The starting sizes, 16 normal and 18 bold, are the largest each text gets. FitToBox only
    // shrinks from there to keep the text inside its band in both directions.
    painter.setFont(PanelLook::FitToBox(16, PanelLook::kWeightNormal, labelBand, Qt::TextExpandTabs, m_label,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    painter.drawText(QRectF(labelBand), m_label, option);
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, valueBand, Qt::TextExpandTabs, m_value,
                                        PanelLook::FitExtent::HeightAndWidth, painter.device()));
    painter.drawText(QRectF(valueBand), m_value, option);
    painter.setClipping(false);
}
