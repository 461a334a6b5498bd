#pragma once

#include "IAnimationTimerProvider.h"
#include "IConstructable.h"

#include <QList>
#include <QMainWindow>

class IAnimationTimerRecipient;
class IApplicationModel;
class TitleBar;

// The one top-level window of the program: a frameless 800 x 480 window carrying the
// title bar and, as children, every screen and both on-screen keyboards. It owns the
// animation clock of the whole interface: one 200 ms timer that runs while at least one
// recipient is subscribed and calls every recipient, in subscription order, on each tick.
class MainWindow : public QMainWindow, public IAnimationTimerProvider, public IConstructable
{
    Q_OBJECT

public:
    static constexpr unsigned int AnimationPeriodMilliseconds = 200;

    MainWindow();
    ~MainWindow() override;

    // Keeps the application model and sets up the title bar on it.
    void Construct(IApplicationModel* applicationModel) override;
    // Unsubscribes every recipient (which stops the timer) and forgets the application
    // model.
    void Shutdown() override;
    // Appends the recipient (a recipient subscribed twice is called twice per tick); the
    // first one starts the timer. A null recipient throws ExceptionCodeBadArgument.
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    // Removes the recipient's first entry; the last one stops the timer. A null
    // recipient, or one that is not subscribed, throws ExceptionCodeBadArgument and
    // changes nothing.
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;

    // Runs one tick at once, outside the timer.
    void ForceUpdateAnimationTimer();
    // How many subscriptions the tick serves.
    int RecipientCount() const;
    void HideTitleBar();
    void ShowTitleBar();
    void ShowTitleScreenshotButton();

protected:
    // A close request ends the program: the shutdown is posted to the event loop, once,
    // because it deletes this window's owner and with it this window. The window stays
    // open until then.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Calls every recipient with the period. The count is read again before each call,
    // so a recipient subscribed during the pass is called in it, and removing one moves
    // the later ones down a place.
    void Tick();

    IApplicationModel* m_applicationModel = nullptr;
    TitleBar* m_titleBar;
    int m_timerId = 0;
    QList<IAnimationTimerRecipient*> m_recipients;
    bool m_shutdownRequested = false;
};
