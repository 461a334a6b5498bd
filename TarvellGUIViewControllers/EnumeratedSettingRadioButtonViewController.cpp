/*
 * Presents an enumerated setting as a segmented row of radio buttons in one exclusive group. There
 * is one button per available value, in the setting's order. Each click carries its button's index
 * to ButtonPressed, which stores the matching value. Ticks then check whichever button matches the
 * setting's current value. Disconnect tears down the buttons and the group, and after that ticks
 * and presses do nothing.
 */
#include "EnumeratedSettingRadioButtonViewController.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"

#include <QButtonGroup>
#include <QRadioButton>

// The first button rounds only its left corners, the last only its right ones, and inner buttons
// have square corners, so the row reads as one control.
const char* const EnumeratedSettingRadioButtonViewController::FirstButtonStyleSheet =
    "QRadioButton {border-radius:15px;border-bottom-right-radius: 0px;border-top-right-radius: "
    "0px;font: 22px \"Arial Bold\";border:2px solid gray;}";
const char* const EnumeratedSettingRadioButtonViewController::InnerButtonStyleSheet =
    "QRadioButton {border-radius:0px;font: 22px \"Arial Bold\";border:2px solid gray;}";
const char* const EnumeratedSettingRadioButtonViewController::LastButtonStyleSheet =
    "QRadioButton {border-radius:15px;border-bottom-left-radius: 0px;border-top-left-radius: "
    "0px;font: 22px \"Arial Bold\";border:2px solid gray;}";

EnumeratedSettingRadioButtonViewController::EnumeratedSettingRadioButtonViewController(
    IEnumeratedSetting* setting, QWidget* parent)
    : ViewController(setting)
    , m_setting(setting)
    , m_group(new QButtonGroup(parent))
{
    m_group->setExclusive(true);
    // For three values, button 0 gets the first style, button 1 the inner style and button 2 the
    // last style. A single value gets only the first style, because the i == 0 test wins.
    const int count = static_cast<int>(setting->AvailableValueCount());
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(parent);
        m_group->addButton(button);
        if (i == 0)
            button->setStyleSheet(FirstButtonStyleSheet);
        else if (i < count - 1)
            button->setStyleSheet(InnerButtonStyleSheet);
        else
            button->setStyleSheet(LastButtonStyleSheet);
        IEnumeratedSettingValue* value = setting->GetAvailableValue(static_cast<unsigned int>(i));
        m_values.append(value);
        button->setText(value ? value->DisplayName() : QString());
        m_buttons.append(button);
        // The index is captured by value, so each button reports its own position. The connection
        // uses this as its context and ends with the controller.
        connect(button, &QRadioButton::clicked, this, [this, i] { ButtonPressed(i); });
    }
    m_dirty = true;
}

void EnumeratedSettingRadioButtonViewController::Disconnect()
{
    ViewController::Disconnect();
    while (!m_buttons.isEmpty()) {
        QRadioButton* button = m_buttons.takeFirst();
        // The button is disconnected before it is removed and deleted, so nothing it emits during
        // teardown reaches ButtonPressed.
        disconnect(button, nullptr, this, nullptr);
        if (m_group)
            m_group->removeButton(button);
        delete button;
    }
    // The group is deleted here and nulled, so a second Disconnect finds no buttons and deletes
    // nothing.
    delete m_group;
    m_group = nullptr;
    m_setting = nullptr;
}

void EnumeratedSettingRadioButtonViewController::UpdateView()
{
    m_dirty = true;
}

void EnumeratedSettingRadioButtonViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty)
        return;
    m_dirty = false;
    if (!m_setting)
        return;
    // If the current value is not among the known values, the index is -1 and no button changes.
    // The exclusive group unchecks the others when one is checked.
    const int index = m_values.indexOf(m_setting->GetCurrentValue());
    if (index >= 0 && index < m_buttons.size())
        m_buttons.at(index)->setChecked(true);
}

void EnumeratedSettingRadioButtonViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel || !applicationModel->GetBuzzerDriver())
        return;
    // The buttons are registered as silent because ButtonPressed sounds the valid beep itself.
    for (QRadioButton* button : qAsConst(m_buttons))
        applicationModel->GetBuzzerDriver()->RegisterSilentWidget(button);
}

void EnumeratedSettingRadioButtonViewController::ButtonPressed(int ButtonIndex)
{
    // The beep comes before the range checks, so it sounds even when nothing is stored.
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->ValidBeep();
    if (!m_setting || ButtonIndex < 0 || ButtonIndex >= m_values.size())
        return;
    m_setting->SetCurrentValue(m_values.at(ButtonIndex));
    // Marking the view dirty makes the checked button follow whatever value the setting holds
    // after the write.
    m_dirty = true;
    emit SettingChanged();
}
