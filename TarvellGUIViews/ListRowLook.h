#pragma once

#include <QColor>
#include <QPainter>
#include <QStyleOptionViewItem>

// The rows of the work-order lists: green when selected, else white, each closed by a
// light grey line along its bottom.
namespace ListRowLook
{
inline void FillRow(QPainter* painter, const QStyleOptionViewItem& option)
{
    painter->fillRect(option.rect,
                      (option.state & QStyle::State_Selected) ? QColor(100, 200, 100, 255) : QColor(Qt::white));
}

inline void DrawSeparator(QPainter* painter, const QRect& row)
{
    painter->setPen(QColor(Qt::lightGray));
    painter->drawLine(row.left(), row.bottom(), row.right() + 1, row.bottom());
}
}
