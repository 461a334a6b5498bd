/*
 * Shows a spinning icon while a rangefinder connection is pending. UpdateView caches whether the
 * observed mode is Central. Each tick asks the Bluetooth controller, reached through the model
 * Construct stored, whether a connection is pending. It then either hides the spinner or advances
 * it one step and repaints.
 */
#include "BluetoothRadialSpinnerViewController.h"

#include "BluetoothModeOf.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"
#include "IEnumeratedSetting.h"
#include "IRadialSpinnerIconView.h"

BluetoothRadialSpinnerViewController::BluetoothRadialSpinnerViewController(
    IObservableModel* modeSetting, IRadialSpinnerIconView* spinner)
    : ViewController(modeSetting)
    , m_spinner(spinner)
{
    // Detaches from the setting given to the base before throwing, because this class's destructor
    // does not run when its constructor throws.
    if (!spinner) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
}

BluetoothRadialSpinnerViewController::~BluetoothRadialSpinnerViewController() = default;

void BluetoothRadialSpinnerViewController::UpdateView()
{
    // A model that is not an enumerated setting gives a null cast, which reads as Inactive, so the
    // spinner stays hidden.
    m_rangefinderMode = CurrentBluetoothMode(dynamic_cast<IEnumeratedSetting*>(Model())) ==
                        BluetoothModeType::Central;
}

void BluetoothRadialSpinnerViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    IBluetoothController* controller =
        m_applicationModel ? m_applicationModel->GetBluetoothController() : nullptr;
    if (!m_rangefinderMode || !controller || !controller->IsConnectionPending()) {
        m_spinner->hide();
        return;
    }
    m_spinner->show();
    m_spinner->Increment();
    m_spinner->update();
}

void BluetoothRadialSpinnerViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void BluetoothRadialSpinnerViewController::Shutdown()
{
}
