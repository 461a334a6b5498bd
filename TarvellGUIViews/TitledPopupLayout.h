#pragma once

#include <QRect>
#include <QString>
#include <QTextOption>

class QPainter;

// The layout that the dismissible popup and the Bluetooth failure popup share: a bold
// title band over the top fifth of the content, a body band over the next three fifths
// and the close button centred in what remains below. Bands are inclusive rectangles.
namespace TitledPopupLayout {

QRect TitleBand(int width, int height);
QRect BodyBand(int width, int height);
QRect CloseButtonRect(int width, int height);

// Paints the panel, the title and the body; the body is drawn in the given wrap mode.
void Paint(QPainter& painter, int width, int height, const QString& title, const QString& body,
           QTextOption::WrapMode bodyWrap);

} // namespace TitledPopupLayout
