/*
 * Shows a one-time popup when the manufacturer calibration model says calibration falls due within
 * kWarningDays. Each tick asks the model again until a warning has been shown. After that, m_shown
 * makes every later tick return at once for the life of the controller. How long the popup stays
 * up is governed by the 4000 ms given to the PopupViewController.
 */
#include "CalibrationWarningViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IManufacturerCalibrationModel.h"
#include "IPopupView.h"
#include "PopupViewController.h"

namespace
{
constexpr int kWarningDays = 30;
}

CalibrationWarningViewController::CalibrationWarningViewController(IPopupView* popup)
    : m_popup(popup)
{
    if (!popup)
        throw ExceptionCodeBadArgument;
    m_popup->hide();
    m_popupController = std::make_unique<PopupViewController>(m_popup, 4000);
}

CalibrationWarningViewController::~CalibrationWarningViewController() = default;

void CalibrationWarningViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel || m_shown)
        return;
    IManufacturerCalibrationModel* calibration = m_applicationModel->GetManufacturerCalibrationModel();
    if (!calibration)
        return;
    bool valid = false;
    const int days = calibration->GetDaysUntilCalibrationDue(&valid);
    // Only 1 to 30 days gives a warning: 30 shows it, while 31, 0 or a negative count shows
    // nothing, and the next tick asks again.
    if (!valid || days < 1 || days > kWarningDays)
        return;
    // The latch is set before the popup is scheduled, so no later tick can show it a second time.
    m_shown = true;
    m_popupController->SetPopupSuccessText(QStringLiteral("Warning, calibration due in ") +
                                           QString::number(days) + QStringLiteral(" days"));
    m_popupController->ScheduleTimeout(true);
}

void CalibrationWarningViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void CalibrationWarningViewController::Shutdown()
{
}

void CalibrationWarningViewController::UpdateViewGeometry()
{
    m_popup->setGeometry(160, 171, 480, 92);
}
