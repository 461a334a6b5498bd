/*
 * Ties a checkable button to a two-valued number setting. A click stores the checked or unchecked
 * value and beeps, while model changes only mark the view dirty so that the next tick sets the
 * check state. Disconnect releases both the subscription and the click connection and nulls the
 * pointers, after which ticks and clicks do nothing.
 */
#include "ULongSettingPushButtonViewController.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IULongSetting.h"

#include <QPushButton>

ULongSettingPushButtonViewController::ULongSettingPushButtonViewController(
    IULongSetting* setting, QPushButton* button, unsigned long uncheckedValue,
    unsigned long checkedValue)
    : ViewController(setting)
    , m_setting(setting)
    , m_button(button)
    , m_uncheckedValue(uncheckedValue)
    , m_checkedValue(checkedValue)
{
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &ULongSettingPushButtonViewController::clicked);
    m_dirty = true;
}

void ULongSettingPushButtonViewController::Disconnect()
{
    ViewController::Disconnect();
    if (m_button)
        disconnect(m_button, &QPushButton::clicked, this, &ULongSettingPushButtonViewController::clicked);
    m_setting = nullptr;
    m_button = nullptr;
}

void ULongSettingPushButtonViewController::Construct(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        return;
    m_applicationModel = applicationModel;
    // The button is registered silent because clicked plays the valid beep itself, after storing
    // the value.
    if (m_button && applicationModel->GetBuzzerDriver())
        applicationModel->GetBuzzerDriver()->RegisterSilentWidget(m_button);
}

void ULongSettingPushButtonViewController::Shutdown()
{
}

void ULongSettingPushButtonViewController::UpdateView()
{
    m_dirty = true;
}

void ULongSettingPushButtonViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty || !m_button || !m_setting)
        return;
    m_button->setChecked(m_setting->GetValue() == m_checkedValue);
    m_dirty = false;
}

void ULongSettingPushButtonViewController::clicked()
{
    if (!m_button || !m_setting)
        return;
    // A checkable button has already flipped its state when clicked fires, so the new state picks
    // which value to store.
    m_setting->SetValue(m_button->isChecked() ? m_checkedValue : m_uncheckedValue);
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->ValidBeep();
}
