#pragma once

#include <QString>

class QListWidget;

// What the site and path preload lists share: their rows and their paging.
namespace PreloadListRows
{
// Single selection of whole rows, without the list scrolling by itself to a row that is
// touched near its edge.
void PrepareList(QListWidget* list);
// One row of 100 pixels named after the target; the delegate paints the rest.
void AppendRow(QListWidget* list, const QString& identifier);
// Moves the list by one page; the selection stays where it is.
void PageUp(QListWidget* list);
void PageDown(QListWidget* list);
}
