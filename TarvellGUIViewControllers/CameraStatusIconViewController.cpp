/*
 * Pushes the "camera enabled" preference to a camera view on every animation tick, with no change
 * tracking here. Until Construct supplies the model, ticks only log and return.
 */
#include "CameraStatusIconViewController.h"

#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "ICameraView.h"
#include "IPreferencesModel.h"

#include <QDebug>

CameraStatusIconViewController::CameraStatusIconViewController(ICameraView* view)
    : m_view(view)
{
}

void CameraStatusIconViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel) {
        qDebug() << "null application model in camera status icon view controller";
        return;
    }
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    // A null view or preferences model skips the update without logging.
    if (m_view && preferences)
        m_view->UpdateCameraView(preferences->GetCameraEnabledSetting()->GetValue());
}

void CameraStatusIconViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void CameraStatusIconViewController::Shutdown()
{
}
