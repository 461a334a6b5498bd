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
    // Each text is measured as it is drawn (the title on one line, the body wrapped or
    // not as told) and fitted to its band's width as well as its height.
    const auto fit = PanelLook::FitExtent::HeightAndWidth;

    const QRect titleBand = TitleBand(width, height);
    painter.setFont(PanelLook::FitToBox(22, PanelLook::kWeightBlack, titleBand, Qt::TextExpandTabs, title, fit,
                                        painter.device()));
    QTextOption titleOption(Qt::AlignHCenter | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(titleBand), title, titleOption);

    const QRect bodyBand = BodyBand(width, height);
    const int bodyFlags = bodyWrap == QTextOption::NoWrap ? int(Qt::TextExpandTabs)
                                                          : int(Qt::TextWordWrap | Qt::TextExpandTabs);
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBold, bodyBand, bodyFlags, body, fit, painter.device()));
    QTextOption bodyOption(Qt::AlignHCenter | Qt::AlignVCenter);
    bodyOption.setWrapMode(bodyWrap);
    painter.drawText(QRectF(bodyBand), body, bodyOption);
    painter.setClipping(false);
}

} // namespace TitledPopupLayout
