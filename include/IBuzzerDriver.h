#pragma once

#include <QObject>

// The instrument's audible feedback: screens register their buttons for the short high
// tone and the widgets that must stay quiet; a press anywhere else sounds the low tone.
// A toolkit object, so that it can watch every press as an application-wide event filter.
class IBuzzerDriver : public QObject
{
public:
    using QObject::QObject;

    // A press on the widget makes no tone. Null is ignored.
    virtual void RegisterSilentWidget(QObject* widget) = 0;
    // A press on the widget makes the valid tone. Null is ignored.
    virtual void RegisterValidWidget(QObject* widget) = 0;
    virtual void ValidBeep() = 0;
    virtual void InvalidBeep() = 0;
    // The antenna has reached its target.
    virtual void TargetAcquiredBeep() = 0;
};
