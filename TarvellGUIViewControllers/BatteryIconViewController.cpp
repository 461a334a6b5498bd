/*
 * Shows the battery icon only once the model knows the battery state, and redraws it from the
 * level, low and charging flags at most once per animation tick after a model change.
 */
#include "BatteryIconViewController.h"

#include "ExceptionCodes.h"
#include "IBatteryModel.h"
#include "IBatteryView.h"

BatteryIconViewController::BatteryIconViewController(IBatteryModel* batteryModel, IBatteryView* view)
    : ViewController(batteryModel)
    , m_batteryModel(batteryModel)
    , m_view(view)
{
    if (!view) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
    m_view->hide();
    m_dirty = true;
}

BatteryIconViewController::~BatteryIconViewController() = default;

void BatteryIconViewController::UpdateView()
{
    m_dirty = true;
}

void BatteryIconViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty)
        return;
    if (m_batteryModel->IsBatteryStateKnown()) {
        m_view->show();
        const int level = m_batteryModel->GetBatteryLevel();
        // The view takes an unsigned level, so a negative level such as -3 is passed as 0.
        m_view->UpdateBatteryView(level < 0 ? 0u : static_cast<unsigned>(level),
                                  m_batteryModel->IsBatteryLow(), m_batteryModel->IsCharging());
        m_view->update();
    } else {
        m_view->hide();
    }
    m_dirty = false;
}
