/*
 * Builds a read-only device information panel. Construct wires a back button to the go-back
 * command and hands the DeviceInfoView to a DeviceInfoViewController. SetAnimationTimerProvider
 * then subscribes that controller to the animation ticks, so Construct must run first; otherwise
 * the subscription is skipped with a log line. Each appearance asks the controller to refresh, and
 * each resize fits the view into the content area.
 */
#include "DeviceInfoScreen.h"

#include "DeviceInfoView.h"
#include "DeviceInfoViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_DeviceInfoScreen.h"

#include <QDebug>

DeviceInfoScreen::DeviceInfoScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_DeviceInfoScreen>())
{
    m_form->setupUi(this);
    // Empty window flags keep the screen a plain child widget, and the styled-background attribute
    // lets a style sheet paint its background.
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // Parented to the screen, so Qt deletes it together with the screen.
    m_view = new DeviceInfoView(this);
}

DeviceInfoScreen::~DeviceInfoScreen() = default;

QString DeviceInfoScreen::ScreenTitle()
{
    return QStringLiteral("Device Info");
}

void DeviceInfoScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->backButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    m_controller = std::make_unique<DeviceInfoViewController>(m_view);
    m_controller->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void DeviceInfoScreen::Shutdown()
{
    if (m_backController)
        m_backController->Shutdown();
}

void DeviceInfoScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_controller)
        m_controller->UpdateView();
}

void DeviceInfoScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (!m_controller) {
        qDebug().noquote() << QStringLiteral("device info view controller was null, cannot subscribe for animation");
        return;
    }
    provider->SubscribeForAnimationTimerTicks(m_controller.get());
}

void DeviceInfoScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
    // QRect right() and bottom() give the last pixel inside, so +76 leaves 75 free pixels. A side
    // bar ending at x 99 puts the view's left edge at 175. On an 800-wide screen rect().right() is
    // 799, so the view ends at 724, which leaves pixels 725 to 799 free.
    const int left = m_form->SideBar->geometry().right() + 76;
    const int top = m_form->TopBar->geometry().bottom() + 76;
    const int right = rect().right() - 75;
    const int bottom = rect().bottom() - 75;
    m_view->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}
