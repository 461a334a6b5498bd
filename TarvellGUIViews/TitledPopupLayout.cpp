#include "TitledPopupLayout.h"

#include "PanelLook.h"

#include <QPainter>

namespace TitledPopupLayout {

QRect TitleBand(int width, int height)
{
    const int x = height - 20;
    return QRect(QPoint(10, 10), QPoint(width - 11, x / 5 + 9));
}

QRect BodyBand(int width, int height)
{
    const int x = height - 20;
    return QRect(QPoint(10, x / 5 + 10), QPoint(width - 11, 3 * x / 5 + 10));
}

QRect CloseButtonRect(int width, int height)
{
    const int x = height - 20;
    const int bodyBottom = 3 * x / 5 + 10;
    const int centre = bodyBottom + (height - 1 - bodyBottom - 9) / 2;
    return QRect((width - 20) / 2 - 26, centre - 36, 72, 72);
}

void Paint(QPainter& painter, int width, int height, const QString& title, const QString& body,
           QTextOption::WrapMode bodyWrap)
{
    PanelLook::BeginPanel(painter, width, height);
    const int flags = Qt::TextWordWrap | Qt::TextExpandTabs;

    const QRect titleBand = TitleBand(width, height);
    painter.setFont(PanelLook::FitToBox(22, PanelLook::kWeightBlack, titleBand, flags, title,
                                        PanelLook::FitExtent::HeightOnly, painter.device()));
    QTextOption titleOption(Qt::AlignHCenter | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(titleBand), title, titleOption);

    const QRect bodyBand = BodyBand(width, height);
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, bodyBand, flags, body,
                                        PanelLook::FitExtent::HeightOnly, painter.device()));
    QTextOption bodyOption(Qt::AlignHCenter | Qt::AlignVCenter);
    bodyOption.setWrapMode(bodyWrap);
    painter.drawText(QRectF(bodyBand), body, bodyOption);
    painter.setClipping(false);
}

} // namespace TitledPopupLayout
