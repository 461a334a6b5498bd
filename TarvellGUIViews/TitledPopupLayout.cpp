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
    // not as told) and fitted to its band's width as well as its height, the width down
    // to the floor of the width fits only.
    const QRect titleBand = TitleBand(width, height);
    const PanelLook::FittedText fittedTitle = PanelLook::FitToBoxWithFloor(22, PanelLook::kWeightBlack, titleBand,
                                                                           Qt::TextExpandTabs, title, painter.device());
    painter.setFont(fittedTitle.font);
    QTextOption titleOption(Qt::AlignHCenter | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(titleBand), fittedTitle.text, titleOption);

    const QRect bodyBand = BodyBand(width, height);
    const int bodyFlags = bodyWrap == QTextOption::NoWrap ? int(Qt::TextExpandTabs)
                                                          : int(Qt::TextWordWrap | Qt::TextExpandTabs);
    const PanelLook::FittedText fittedBody =
        PanelLook::FitToBoxWithFloor(18, PanelLook::kWeightBold, bodyBand, bodyFlags, body, painter.device());
    painter.setFont(fittedBody.font);
    QTextOption bodyOption(Qt::AlignHCenter | Qt::AlignVCenter);
    bodyOption.setWrapMode(bodyWrap);
    painter.drawText(QRectF(bodyBand), fittedBody.text, bodyOption);
    painter.setClipping(false);
}

} // namespace TitledPopupLayout
