#pragma once

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

// What the application tests look at on the screen, as the technician sees it.

// The shown widget of that type and name: each screen builds its own form, so only the
// one on the screen is wanted.
template <class T>
T* shown(const QString& name = QString())
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (T* widget : window->findChildren<T*>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

// The widget painted with its children, for pixel probes.
inline QImage rendered(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
