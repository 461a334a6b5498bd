/*
 * Polls on each animation tick whether storage is reachable, whether external power is present and
 * whether a peripheral is connected, and shows one notice through a popup driven by a
 * PopupViewController. m_shown keeps a notice from being rescheduled on every tick. It drops only
 * once power is gone and storage is back. The box is wider while a peripheral is connected.
 */
#include "MassStorageDetectViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IPopupView.h"
#include "IPowerModel.h"
#include "PopupViewController.h"
#include "SystemPopupTexts.h"

MassStorageDetectViewController::MassStorageDetectViewController(IPopupView* view)
    : m_view(view)
{
    if (!view)
        throw ExceptionCodeBadArgument;
    m_view->hide();
    m_popupController = std::make_unique<PopupViewController>(m_view, 3000);
}

MassStorageDetectViewController::~MassStorageDetectViewController() = default;

void MassStorageDetectViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void MassStorageDetectViewController::Shutdown()
{
}

void MassStorageDetectViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel)
        return;
    IPathManager* pathManager = m_applicationModel->GetPathManager();
    IPowerModel* powerModel = m_applicationModel->GetPowerModel();
    if (!pathManager || !powerModel)
        return;
    const bool storage = pathManager->IsStorageAvailable();
    const bool power = powerModel->IsExternalPowerPresent();
    const bool peripheral = IsPeripheralConnected(m_applicationModel);
    // The first matching case wins. With storage gone and nothing shown, the USB notice appears.
    // With storage present and power on, the charger or peripheral notice appears once and then
    // nothing more happens while m_shown stays true.
    if (!storage && !m_shown) {
        Show(SystemPopupTexts::UnplugUsb());
    } else if (power && !peripheral && !m_shown) {
        Show(SystemPopupTexts::TurnOffToCharge());
    } else if (power && peripheral && !m_shown) {
        Show(SystemPopupTexts::PeripheralBlocksUsb());
    } else if (!storage && m_shown) {
        // The USB notice wins over a charger notice still showing, without a new time.
        QString text = SystemPopupTexts::UnplugUsb();
        m_view->SetSuccessText(text);
        m_view->update();
        UpdateViewGeometry();
    } else if (!power && storage) {
        m_shown = false;
    }
}

void MassStorageDetectViewController::UpdateViewGeometry()
{
    // The box is 672 wide at x 64 with a peripheral connected, otherwise 480 wide at x 160. The y
    // position and height stay the same.
    if (m_applicationModel && IsPeripheralConnected(m_applicationModel))
        m_view->setGeometry(64, 171, 672, 92);
    else
        m_view->setGeometry(160, 171, 480, 92);
}

void MassStorageDetectViewController::ForceUpdate()
{
    if (!m_applicationModel)
        return;
    IPathManager* pathManager = m_applicationModel->GetPathManager();
    // Nothing happens while storage is available. Otherwise the USB notice is rescheduled even if
    // it is already shown, but unlike Show the geometry is left as it was.
    if (!pathManager || pathManager->IsStorageAvailable())
        return;
    m_shown = true;
    QString text = SystemPopupTexts::UnplugUsb();
    m_view->SetSuccessText(text);
    m_popupController->ScheduleTimeout(true);
}

void MassStorageDetectViewController::Show(const QString& text)
{
    m_shown = true;
    QString shown = text;
    m_view->SetSuccessText(shown);
    m_popupController->ScheduleTimeout(true);
    UpdateViewGeometry();
}
