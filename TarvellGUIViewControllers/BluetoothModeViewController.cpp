/*
 * Sends clicks on all three mode buttons through one signal mapper, which turns a click into the
 * button's index; that index picks the setting value cached at the same position. Presses and
 * Construct only raise a dirty flag, and the next animation tick checks just the button whose
 * value is current. Shutdown empties the button list and deletes the mapper, after which the tick
 * leaves the buttons alone.
 */
#include "BluetoothModeViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IEnumeratedSetting.h"

#include <QDebug>
#include <QPushButton>
#include <QSignalMapper>

namespace
{
const int kModeCount = 3;

// Runs in the base initializer, so bad arguments throw before the mapper is created or any button
// is connected.
IEnumeratedSetting* CheckedSetting(QPushButton* first, QPushButton* second, QPushButton* third,
                                   IEnumeratedSetting* setting)
{
    if (!first || !second || !third || !setting || setting->AvailableValueCount() != kModeCount)
        throw ExceptionCodeBadArgument;
    return setting;
}
}

BluetoothModeViewController::BluetoothModeViewController(QPushButton* first, QPushButton* second,
                                                         QPushButton* third, IEnumeratedSetting* setting)
    : ViewController(CheckedSetting(first, second, third, setting))
    , m_setting(setting)
    , m_mapper(new QSignalMapper(this))
{
    // Button i and value i are appended together, so m_values.indexOf gives the index of the
    // button to check.
    QPushButton* const buttons[kModeCount] = {first, second, third};
    for (int i = 0; i < kModeCount; ++i) {
        m_mapper->setMapping(buttons[i], i);
        connect(buttons[i], &QPushButton::clicked, m_mapper, QOverload<>::of(&QSignalMapper::map));
        m_buttons.append(buttons[i]);
        m_values.append(setting->GetAvailableValue(static_cast<unsigned int>(i)));
    }
    connect(m_mapper, &QSignalMapper::mappedInt, this, &BluetoothModeViewController::ButtonPressed);
}

void BluetoothModeViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        for (QPushButton* button : qAsConst(m_buttons))
            applicationModel->GetBuzzerDriver()->RegisterValidWidget(button);
    }
    // Makes the first tick show the stored mode.
    m_modeDirty = true;
}

void BluetoothModeViewController::Shutdown()
{
    // takeFirst empties m_buttons, which is what the tick's size check tests for.
    while (!m_buttons.isEmpty()) {
        QPushButton* button = m_buttons.takeFirst();
        if (m_mapper)
            disconnect(button, &QPushButton::clicked, m_mapper, nullptr);
    }
    delete m_mapper;
    m_mapper = nullptr;
}

void BluetoothModeViewController::UpdateView()
{
    m_modeDirty = true;
}

void BluetoothModeViewController::AnimationTimerFired(unsigned int)
{
    if (!m_modeDirty)
        return;
    m_modeDirty = false;
    if (!Model())
        return;
    // indexOf gives -1 when the current value is none of the three cached ones; then no button
    // changes.
    const int index = m_values.indexOf(m_setting->GetCurrentValue());
    // After Shutdown there are no buttons left to show the mode on.
    if (index < 0 || m_buttons.size() != kModeCount)
        return;
    for (int i = 0; i < kModeCount; ++i)
        m_buttons.at(i)->setChecked(i == index);
}

void BluetoothModeViewController::ButtonPressed(int SettingNumber)
{
    // Rejects indexes outside the mapped range, for example 3 when only 0 to 2 were mapped.
    if (SettingNumber < 0 || SettingNumber >= kModeCount || SettingNumber >= m_values.size()) {
        qDebug() << "Illegal mapping value given to bluetooth mode view controller";
        return;
    }
    if (!Model())
        return;
    m_setting->SetCurrentValue(m_values.at(SettingNumber));
    // The click may have toggled the pressed button itself; the next tick puts all three back in
    // line with the stored mode.
    m_modeDirty = true;
}
