/*
 * Mirrors an IBooleanSetting on a checkable button in both directions. A click writes the button's
 * checked state to the setting and beeps. UpdateView only raises a flag, and the next tick copies
 * the setting into the button. Disconnect drops both pointers, after which ticks and clicks do
 * nothing.
 */
#include "BooleanSettingPushbuttonViewController.h"

#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IBuzzerDriver.h"

#include <QPushButton>

BooleanSettingPushbuttonViewController::BooleanSettingPushbuttonViewController(
    IBooleanSetting* setting, QPushButton* button)
    : ViewController(setting)
    , m_setting(setting)
    , m_button(button)
{
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &BooleanSettingPushbuttonViewController::clicked);
    // Dirty from the start, so the first tick shows the stored value before any change notice
    // arrives.
    m_dirty = true;
}

void BooleanSettingPushbuttonViewController::Disconnect()
{
    ViewController::Disconnect();
    if (m_button)
        disconnect(m_button, &QPushButton::clicked, this, &BooleanSettingPushbuttonViewController::clicked);
    // With both pointers null, AnimationTimerFired and clicked return at once from then on.
    m_setting = nullptr;
    m_button = nullptr;
}

void BooleanSettingPushbuttonViewController::Construct(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        return;
    m_applicationModel = applicationModel;
    // The press beeps from here, after the value is stored, not from the buzzer's filter.
    if (m_button && applicationModel->GetBuzzerDriver())
        applicationModel->GetBuzzerDriver()->RegisterSilentWidget(m_button);
}

void BooleanSettingPushbuttonViewController::Shutdown()
{
}

void BooleanSettingPushbuttonViewController::UpdateView()
{
    m_dirty = true;
}

void BooleanSettingPushbuttonViewController::AnimationTimerFired(unsigned int)
{
    // While the button or setting is missing the flag stays set, so the update waits.
    if (!m_dirty || !m_button || !m_setting)
        return;
    m_button->setChecked(m_setting->GetValue());
    m_dirty = false;
}

void BooleanSettingPushbuttonViewController::clicked()
{
    if (!m_button || !m_setting)
        return;
    // A checkable QPushButton emits clicked after it toggles, so isChecked already holds the new
    // state to store.
    m_setting->SetValue(m_button->isChecked());
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->ValidBeep();
}
