#include "MainWindow.h"

#include "ExceptionCodes.h"
#include "IAnimationTimerRecipient.h"
#include "IApplicationModel.h"
#include "TitleBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>

namespace
{
// The buzzer driver leaves presses on the window that carries this name (plus the
// toolkit's "Window" suffix) without a tone.
const char kObjectName[] = "MainWindowClass";
}

MainWindow::MainWindow()
    : QMainWindow(nullptr, Qt::FramelessWindowHint)
    , m_titleBar(new TitleBar(this))
{
    setObjectName(QLatin1String(kObjectName));
    setStyleSheet(QStringLiteral("background-color: rgb(55, 96, 146);\n"
                                 "selection-color: rgb(55, 96, 146);\n"
                                 "border-style: none;\n"
                                 "border: none;\n"
                                 "outline: none;"));
    setMaximumSize(800, 480);
    setMinimumSize(800, 480);
    update();
}

MainWindow::~MainWindow()
{
    // The title bar is a child and would go after this window's own members, the tick
    // among them: it leaves the tick while the tick still exists.
    m_titleBar->Shutdown();
    if (m_timerId != 0)
        killTimer(m_timerId);
}

void MainWindow::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_titleBar->Construct(applicationModel);
    m_titleBar->SetAnimationTimer(this);
    m_titleBar->raise();
}

void MainWindow::Shutdown()
{
    // The title bar's controllers and GNSS bars leave the tick and their models first, so
    // that nothing of the bar still counts itself subscribed once the list is emptied.
    m_titleBar->Shutdown();
    while (!m_recipients.isEmpty())
        UnSubscribeFromAnimationTimerTicks(m_recipients.first());
    m_applicationModel = nullptr;
}

void MainWindow::SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    if (!recipient)
        throw ExceptionCodeBadArgument;
    m_recipients.append(recipient);
    if (m_recipients.size() == 1)
        m_timerId = startTimer(static_cast<int>(AnimationPeriodMilliseconds), Qt::CoarseTimer);
}

void MainWindow::UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    if (!recipient)
        throw ExceptionCodeBadArgument;
    const int index = m_recipients.indexOf(recipient);
    if (index < 0)
        throw ExceptionCodeBadArgument;
    m_recipients.removeAt(index);
    if (m_recipients.isEmpty() && m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void MainWindow::ForceUpdateAnimationTimer()
{
    Tick();
}

int MainWindow::RecipientCount() const
{
    return m_recipients.size();
}

void MainWindow::HideTitleBar()
{
    m_titleBar->hide();
}

void MainWindow::ShowTitleBar()
{
    m_titleBar->show();
}

void MainWindow::ShowTitleScreenshotButton()
{
    m_titleBar->EnableScreenshotButton();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    qDebug() << "Received close event";
    if (!m_applicationModel) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_shutdownRequested)
        return;
    m_shutdownRequested = true;
    // The application object outlives the event loop; this window does not outlive the
    // shutdown, so nothing of it is kept for the posted call.
    IApplicationModel* applicationModel = m_applicationModel;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [applicationModel] {
            try {
                applicationModel->ShutdownApplication();
            } catch (ExceptionCodes code) {
                qWarning() << "Shutdown after a close request failed with code"
                           << static_cast<int>(code);
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    resize(800, 480);
    m_titleBar->setGeometry(0, 0, 800, 45);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    update();
}

void MainWindow::timerEvent(QTimerEvent* /*event*/)
{
    Tick();
}

void MainWindow::Tick()
{
    for (int i = 0; i < m_recipients.size(); ++i) {
        // A recipient's programming error must not end the tick (or the program) from
        // inside the event loop: it is reported and the next recipient still runs.
        try {
            m_recipients.at(i)->AnimationTimerFired(AnimationPeriodMilliseconds);
        } catch (ExceptionCodes code) {
            qWarning() << "Animation tick recipient failed with code" << static_cast<int>(code);
        }
    }
}
