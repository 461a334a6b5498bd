#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <functional>

// Renders a widget offscreen, saves the picture for review by eye and returns it for pixel
// probes. The PNG goes to $TARVELL_GRAB_DIR, or else to "tarvell-grabs" in the system's
// temporary folder, named "<test program>-<name>.png"; a picture that cannot be saved is
// still returned.
//
// Over a transparent ground (the default) the probes read exactly what the widget
// painted, translucent panels included; withBackground paints the widget's own
// background first, as on the screen.
inline QImage GrabWidget(QWidget* widget, const QString& name, bool withBackground = false)
{
    if (!widget)
        return QImage();
    widget->ensurePolished();
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    if (withBackground)
        flags |= QWidget::DrawWindowBackground;
    widget->render(&image, QPoint(), QRegion(), flags);

    QString folder = qEnvironmentVariable("TARVELL_GRAB_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
    if (QDir().mkpath(folder)) {
        const QString program = QCoreApplication::applicationName();
        image.save(QDir(folder).filePath(program + QLatin1Char('-') + name + QStringLiteral(".png")), "PNG");
    }
    return image;
}

// The smallest rectangle holding every pixel of the area that the test accepts (for
// example the white of a text on a dark panel); a null rectangle when there is none.
inline QRect InkBounds(const QImage& image, const std::function<bool(const QColor&)>& isInk,
                       QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isInk(image.pixelColor(x, y)))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
