/*
 * Polls the power model on every animation tick instead of being notified. A request above
 * kPromptRequest shows the prompt over the dimming and lowers the keyboard. A request at or below
 * it hides both and raises the keyboard again. Accept asks the power model to power off, and
 * Reject clears the request, so the prompt goes away on a later tick once the model's request has
 * dropped.
 */
#include "PoweroffViewController.h"

#include "DimmedBackground.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPoweroffView.h"
#include "IPowerModel.h"
#include "IViewManager.h"

#include <QLabel>
#include <QPushButton>

namespace
{
// A request above this asks for the prompt.
constexpr int kPromptRequest = 2;
}

PoweroffViewController::PoweroffViewController(IPoweroffView* view, QWidget* parent)
    : QObject(nullptr)
    , m_view(view)
    , m_dimming(nullptr)
{
    if (!view)
        throw ExceptionCodeBadArgument;
    // Both buttons react on press, not on release.
    connect(m_view->GetAcceptButton(), &QPushButton::pressed, this,
            &PoweroffViewController::AcceptButtonPressed);
    connect(m_view->GetRejectButton(), &QPushButton::pressed, this,
            &PoweroffViewController::RejectButtonPressed);
    // The dimming is created over the parent, which is the screen.
    m_dimming = CreateDimmedBackground(parent);
    m_view->hide();
}

PoweroffViewController::~PoweroffViewController()
{
    // A parented dimming is deleted by Qt with its parent; only an orphan is deleted here.
    if (m_dimming && !m_dimming->parent())
        delete m_dimming;
}

void PoweroffViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Without a model the buttons stay unregistered and every tick does nothing.
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_view->GetAcceptButton());
        buzzer->RegisterValidWidget(m_view->GetRejectButton());
    }
}

void PoweroffViewController::Shutdown()
{
}

void PoweroffViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel)
        return;
    IPowerModel* powerModel = m_applicationModel->GetPowerModel();
    if (!powerModel)
        return;
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    const int request = powerModel->GetPowerOffRequest();
    if (request > kPromptRequest) {
        // A keyboard counts as over the prompt whenever the view manager reports it not lowered.
        const bool keyboardOver = viewManager && !viewManager->KeyboardLowered();
        // The prompt is shown and raised once per request, or again when a keyboard has come over
        // it, not on every tick.
        if (!m_shown || keyboardOver) {
            // The power state is refreshed only when the prompt is shown or re-shown.
            m_view->SetPowerState(powerModel->GetPowerState());
            UpdateViewGeometry();
            if (viewManager)
                viewManager->LowerKeyboard();
            m_dimming->show();
            m_dimming->raise();
            m_view->show();
            m_view->raise();
            m_shown = true;
        }
    } else if (m_shown) {
        if (viewManager)
            viewManager->RaiseKeyboard();
        m_dimming->hide();
        m_view->hide();
        m_shown = false;
    }
    m_view->update();
}

void PoweroffViewController::UpdateViewGeometry()
{
    // The prompt fills a fixed 800 by 480 area from the top left corner.
    m_view->setGeometry(0, 0, 800, 480);
    m_view->UpdateChildGeometry();
}

void PoweroffViewController::AcceptButtonPressed()
{
    if (!m_applicationModel)
        return;
    if (IPowerModel* powerModel = m_applicationModel->GetPowerModel())
        powerModel->PowerOff();
}

void PoweroffViewController::RejectButtonPressed()
{
    if (!m_applicationModel)
        return;
    if (IPowerModel* powerModel = m_applicationModel->GetPowerModel())
        powerModel->ClearPowerOffRequest();
}
