/*
 * Sets up the device list with a style sheet and no scroll bars, and maps presses to rows by the
 * fixed row height alone. SetBackgroundEnabled rebuilds the sheet, with the list's white
 * background swapped for grey while it is disabled.
 */
#include "BluetoothDeviceListView.h"

#include <QMouseEvent>

namespace {

const char* const kEnabledStyleSheet =
    "QListView {background-color: white;border: 2px solid gray;border-bottom-left-radius: 15px;"
    "border-bottom-right-radius: 15px;font: 22px \"Arial\"}QListView::item {border-bottom: 1 px solid lightgray;"
    "color: black;padding: 0 10px 0 0;background-position: center right;background-repeat: no-repeat;"
    "background-origin: content;}QListView::item:selected{background-color: rgb(100,200,100);; "
    "background-image: url(\":/icons/selected-icon-32.png\");}";

QString StyleSheet(bool enabled)
{
    QString sheet = QString::fromLatin1(kEnabledStyleSheet);
    // Only the list's own background is written as white; the selected item's colour is written as
    // rgb, so this replacement leaves it alone.
    if (!enabled)
        sheet.replace(QStringLiteral("background-color: white;"), QStringLiteral("background-color: rgb(192,192,192);"));
    return sheet;
}

} // namespace

BluetoothDeviceListView::BluetoothDeviceListView(QWidget* parent)
    : QListWidget(parent)
{
    setStyleSheet(StyleSheet(true));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void BluetoothDeviceListView::SetBackgroundEnabled(bool enabled)
{
    setStyleSheet(StyleSheet(enabled));
}

void BluetoothDeviceListView::mousePressEvent(QMouseEvent* event)
{
    const int y = event->pos().y();
    // Row i owns the band (i x 50, (i + 1) x 50]; y 0 and presses below the last row hit none.
    if (y <= 0 || y > count() * kRowHeight)
        return;
    // For example, y 50 gives row 0 and y 51 gives row 1; the test above keeps the row below
    // count().
    const int row = (y - 1) / kRowHeight;
    // Only itemClicked is emitted. The base press handler is not called, so nothing is selected or
    // scrolled here.
    if (QListWidgetItem* touched = item(row))
        emit itemClicked(touched);
}
