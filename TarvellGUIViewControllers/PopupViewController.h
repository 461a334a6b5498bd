#pragma once

#include "IConstructable.h"
#include "ITimeoutEventGenerator.h"

#include <QObject>
#include <QString>

class IPopupView;
class QTimer;

// Shows a popup with its success or failure look for a fixed display time, then hides it.
// A request while it shows changes nothing: neither the look nor the time.
class PopupViewController : public QObject, public ITimeoutEventGenerator, public IConstructable
{
    Q_OBJECT

public:
    // The popup is not owned; a null one is reported when it is to be shown.
    PopupViewController(IPopupView* popup, int displayMilliseconds);
    ~PopupViewController() override;

    void ScheduleTimeout(bool result) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    bool TimeoutInProgress() override;
    void AbortTimeout() override;

    void SetPopupSuccessText(QString text);
    void SetPopupFailText(QString text);

public slots:
    void TimeoutCallback();

private:
    IPopupView* m_popup;
    const int m_displayMilliseconds;
    QTimer* m_timer;
    bool m_inProgress = false;
};
