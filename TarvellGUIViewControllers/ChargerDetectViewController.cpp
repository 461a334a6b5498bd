/*
 * Checks external power on each tick and shows a 2000 ms popup once per plugging-in. m_shown
 * latches when the popup is shown and is cleared only by a tick that sees no external power, so a
 * cable left in shows nothing more. The text and the popup's width both depend on whether a
 * peripheral is connected.
 */
#include "ChargerDetectViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBluetoothPeripheralModel.h"
#include "IPopupView.h"
#include "IPowerModel.h"
#include "PopupViewController.h"
#include "SystemPopupTexts.h"

ChargerDetectViewController::ChargerDetectViewController(IPopupView* view)
    : m_view(view)
{
    if (!view)
        throw ExceptionCodeBadArgument;
    m_view->hide();
    m_popupController = std::make_unique<PopupViewController>(m_view, 2000);
}

ChargerDetectViewController::~ChargerDetectViewController() = default;

void ChargerDetectViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void ChargerDetectViewController::Shutdown()
{
}

void ChargerDetectViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel)
        return;
    IPowerModel* powerModel = m_applicationModel->GetPowerModel();
    if (!powerModel)
        return;
    if (!powerModel->IsExternalPowerPresent()) {
        // Unplugged: the next plugging-in gets its notice.
        m_shown = false;
        return;
    }
    if (m_shown)
        return;
    // The text is chosen from the connection state at this tick; Show then sizes the box for the
    // same state.
    Show(IsPeripheralConnected(m_applicationModel) ? SystemPopupTexts::PeripheralBlocksUsb()
                                                   : SystemPopupTexts::TurnOffToCharge());
}

void ChargerDetectViewController::UpdateViewGeometry()
{
    // Both boxes share one horizontal centre: 64 + 672/2 = 208 + 384/2 = 400.
    if (m_applicationModel && IsPeripheralConnected(m_applicationModel))
        m_view->setGeometry(64, 171, 672, 92);
    else
        m_view->setGeometry(208, 171, 384, 92);
}

void ChargerDetectViewController::Show(const QString& text)
{
    m_shown = true;
    QString shown = text;
    m_view->SetSuccessText(shown);
    m_popupController->ScheduleTimeout(true);
    // Geometry is set after the text and asks the model again, so the box width follows the
    // peripheral state at the moment of showing.
    UpdateViewGeometry();
}
