#pragma once

// Shared by the screen tests: a screen brought up as the view manager brings it up, its
// widgets found by their object names, and the rows of its lists read and touched as a
// finger touches them.

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Sized as on the instrument, constructed, handed the tick, shown and on the screen.
template <class Screen>
void OpenScreen(Screen& screen, IApplicationModel* model, IAnimationTimerProvider* tick)
{
    screen.resize(800, 480);
    screen.Construct(model);
    screen.SetAnimationTimerProvider(tick);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
}

// The child of that class and object name. A form without it is another screen: the
// test program ends there.
template <class T>
T* Child(QWidget& screen, const char* name)
{
    T* child = screen.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// The text of each row, top to bottom.
inline QStringList Rows(QListWidget* list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append(list->item(row)->text());
    return rows;
}

// A finger on the middle of the row.
inline void TapRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}
