#pragma once

#include <QImage>

#include <functional>

class QPainter;
class QWidget;

// The picture of a panel view, painted once and drawn over whatever lies beneath the view
// on every paint. The alignment screen paints its panels again with every camera frame,
// and measuring and laying out their text each time costs more than the frame itself; a
// panel whose texts, colours and size stay the same now costs one drawing of its picture.
//
// The picture keeps the panel's translucency: painted on transparent pixels and drawn
// over the frame, it gives the pixels that painting the panel straight onto the frame
// gives, within a colour level of rounding.
class PanelPicture
{
public:
    // Draws the picture at the top left of the painter's device, painting it first with
    // `paint` when it is out of date: never painted, invalidated since, or of another size,
    // pixel ratio or resolution than the widget's. `paint` receives a painter on the
    // transparent picture, which has the widget's size and measures text as it does.
    // A painter on anything but pixels (a QPicture, a PDF, a recording of the texts drawn)
    // is handed to `paint` itself, so that what it records is the panel's painting.
    void Draw(QPainter& painter, const QWidget* widget, const std::function<void(QPainter&)>& paint);

    // What the view shows has changed: the next Draw paints the picture anew.
    void Invalidate();

    // How often the picture was painted; the rest of the paints reused it.
    int Paints() const;

private:
    QImage m_picture;
    int m_logicalDpiX = 0;
    int m_logicalDpiY = 0;
    bool m_valid = false;
    int m_paints = 0;
};
