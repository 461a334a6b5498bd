#pragma once

#include "IAnimationTimerRecipient.h"
#include "IGpsStatusView.h"

class IAnimationTimerProvider;

// One satellite system's bar: a grey rounded bar with the system's short name, filled
// from the left by the signal level in the state's colour (yellow searching, green locked,
// orange-red searching with a heading, blue locked with a heading). While the system
// searches, the bar takes the animation tick and repaints on each one.
class GpsStatusIconView : public IGpsStatusView, public IAnimationTimerRecipient
{
    Q_OBJECT

public:
    // Throws ExceptionCodes 911 when the tick provider is null. The provider is not owned.
    GpsStatusIconView(QWidget* parent, IAnimationTimerProvider* provider);
    // Leaves the tick if still subscribed; never throws.
    ~GpsStatusIconView() override;

    // Values of 90 and more are stored as 90. No repaint.
    void setSignalLevelPercentage(unsigned int level) override;
    // Entering a searching state (1 or 3) from any other subscribes to the tick; leaving
    // the searching states unsubscribes. No repaint.
    void setState(GpsSystemState state) override;
    void setTitle(QString title) override;

    // Leaves the tick and forgets the provider, for a title bar that outlives the main
    // window's timer (it stops handing out ticks at shutdown). Later states no longer
    // subscribe.
    void DetachFromAnimationTimer();

    void AnimationTimerFired(unsigned int periodMilliseconds) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IAnimationTimerProvider* m_provider;
    QString m_title;
    unsigned int m_level = 50;
    GpsSystemState m_state = GpsSystemStateUnavailable;
    bool m_subscribed = false;
};
