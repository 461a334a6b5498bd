/*
 * Shows the popup for a fixed time with a single-shot timer that this object owns through Qt
 * parenting. ScheduleTimeout sets the look, shows the popup and starts the timer, and m_inProgress
 * blocks any overlapping request. The timeout or AbortTimeout clears the flag and hides the popup.
 */
#include "PopupViewController.h"

#include "IPopupView.h"

#include <QDebug>
#include <QTimer>

namespace
{
void ReportNullPopup()
{
    qDebug() << "Null popup passed to popup view controller";
}
}

PopupViewController::PopupViewController(IPopupView* popup, int displayMilliseconds)
    : QObject(nullptr)
    , m_popup(popup)
    , m_displayMilliseconds(displayMilliseconds)
    , m_timer(new QTimer(this))
{
    // Fires once per show; a new show needs a new start.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PopupViewController::TimeoutCallback);
}

PopupViewController::~PopupViewController() = default;

void PopupViewController::ScheduleTimeout(bool result)
{
    if (!m_popup) {
        ReportNullPopup();
        return;
    }
    // While a popup shows, a new request changes neither the result nor the remaining time.
    if (m_inProgress)
        return;
    m_inProgress = true;
    m_popup->SetResult(result);
    m_popup->update();
    m_popup->show();
    m_popup->raise();
    m_timer->start(m_displayMilliseconds);
}

void PopupViewController::Construct(IApplicationModel* /*applicationModel*/)
{
}

void PopupViewController::Shutdown()
{
}

bool PopupViewController::TimeoutInProgress()
{
    return m_inProgress;
}

void PopupViewController::AbortTimeout()
{
    // Stopping first means TimeoutCallback cannot run for this show.
    m_timer->stop();
    m_inProgress = false;
    if (m_popup)
        m_popup->hide();
    else
        ReportNullPopup();
}

void PopupViewController::SetPopupSuccessText(QString text)
{
    if (m_popup)
        m_popup->SetSuccessText(text);
    else
        ReportNullPopup();
}

void PopupViewController::SetPopupFailText(QString text)
{
    if (m_popup)
        m_popup->SetFailText(text);
    else
        ReportNullPopup();
}

void PopupViewController::TimeoutCallback()
{
    m_inProgress = false;
    if (m_popup)
        m_popup->hide();
}
