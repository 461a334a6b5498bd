#pragma once

#include "IBuzzerDriver.h"

#include <QList>

// A buzzer for tests: it remembers which widgets were registered and counts the tones.
class RecordingBuzzerDriver : public IBuzzerDriver
{
public:
    void RegisterSilentWidget(QObject* widget) override { silentWidgets.append(widget); }
    void RegisterValidWidget(QObject* widget) override { validWidgets.append(widget); }
    void ValidBeep() override { ++validBeeps; }
    void InvalidBeep() override { ++invalidBeeps; }
    void TargetAcquiredBeep() override { ++targetAcquiredBeeps; }

    QList<QObject*> silentWidgets;
    QList<QObject*> validWidgets;
    int validBeeps = 0;
    int invalidBeeps = 0;
    int targetAcquiredBeeps = 0;
};
