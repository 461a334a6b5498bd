/*
 * Keeps a CameraEnableButton in step with a boolean setting. Setting changes arrive through
 * UpdateView, which only marks the controller dirty; the next animation tick copies the value onto
 * the button. A click flips the button, stores the new state in the setting, beeps and emits
 * SetupCamera. After Disconnect both pointers are null, and every tick and click returns early.
 */
#include "CameraEnableButtonViewController.h"

#include "CameraEnableButton.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IBuzzerDriver.h"

CameraEnableButtonViewController::CameraEnableButtonViewController(IBooleanSetting* setting,
                                                                   CameraEnableButton* button)
    : ViewController(setting)
    , m_setting(setting)
    , m_button(button)
{
    // A null button is tolerated: nothing is connected, and the guards in the tick and the click
    // handler skip all work.
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &CameraEnableButtonViewController::ButtonClicked);
    // The first tick shows the setting.
    m_dirty = true;
}

CameraEnableButtonViewController::~CameraEnableButtonViewController() = default;

void CameraEnableButtonViewController::Disconnect()
{
    ViewController::Disconnect();
    // This runs before the pointer is cleared, because disconnect needs the same sender as
    // connect.
    if (m_button)
        disconnect(m_button, &QPushButton::clicked, this, &CameraEnableButtonViewController::ButtonClicked);
    m_setting = nullptr;
    m_button = nullptr;
}

void CameraEnableButtonViewController::Construct(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        return;
    m_applicationModel = applicationModel;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterSilentWidget(m_button);
}

void CameraEnableButtonViewController::Shutdown()
{
}

void CameraEnableButtonViewController::UpdateView()
{
    m_dirty = true;
}

void CameraEnableButtonViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // The dirty flag stays set while the button or setting is missing, so a reattached pair is not
    // needed to catch up; nothing is drawn until both exist.
    if (!m_dirty || !m_button || !m_setting)
        return;
    m_button->SetPlaying(m_setting->GetValue());
    m_button->update();
    m_dirty = false;
}

void CameraEnableButtonViewController::ButtonClicked()
{
    if (!m_button || !m_setting)
        return;
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->ValidBeep();
    // The new value comes from the button, toggled and read back: a button showing playing becomes
    // not playing, and false is stored.
    m_button->SetPlaying(!m_button->IsPlaying());
    m_setting->SetValue(m_button->IsPlaying());
    // Emitted after the setting is written, so a receiver reading the setting sees the new value.
    emit SetupCamera();
}
