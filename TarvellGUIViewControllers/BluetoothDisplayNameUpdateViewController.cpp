/*
 * Ties the display-name field to the stored preference and to the apply button. Every edit enables
 * or disables apply from the entry controller's check. UpdateDisplay only raises a flag, so the
 * stored name is copied into the field on the next animation tick. Apply writes the typed name to
 * the setting and beeps. Construct must run before apply can store anything, because the
 * preferences and the buzzer are reached only through the model it keeps.
 */
#include "BluetoothDisplayNameUpdateViewController.h"

#include "BluetoothDisplayNameViewController.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// Runs inside the QObject base initializer, so a null widget or parent throws before any member is
// built, including the entry controller.
QObject* CheckedParent(QLineEdit* field, QPushButton* applyButton, QObject* parent)
{
    if (!field || !applyButton || !parent)
        throw ExceptionCodeBadArgument;
    return parent;
}

// Walks from the model to the preferences to the name setting; a null at any step gives null,
// which callers read as no setting.
ITextSetting* DisplayNameSetting(IApplicationModel* applicationModel)
{
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    return preferences ? preferences->GetBluetoothDisplayNameSetting() : nullptr;
}
}

BluetoothDisplayNameUpdateViewController::BluetoothDisplayNameUpdateViewController(QLineEdit* field,
                                                                                   QPushButton* applyButton,
                                                                                   QObject* parent)
    : QObject(CheckedParent(field, applyButton, parent))
    , m_entry(new BluetoothDisplayNameViewController(field, parent))
    , m_applyButton(applyButton)
    , m_field(field)
{
    connect(applyButton, &QPushButton::pressed, this, &BluetoothDisplayNameUpdateViewController::UpdateButtonPressed);
    connect(field, &QLineEdit::textChanged, this, &BluetoothDisplayNameUpdateViewController::DisplayNameChanged);
    // The entry controller has emptied the field: nothing to apply yet.
    DisplayNameChanged(field->text());
}

void BluetoothDisplayNameUpdateViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty)
        return;
    // The flag is cleared even when no setting can be reached, so nothing is retried until
    // UpdateDisplay is called again.
    m_dirty = false;
    if (ITextSetting* setting = DisplayNameSetting(m_applicationModel))
        m_entry->SetValue(setting->GetValue());
}

void BluetoothDisplayNameUpdateViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr;
    if (!buzzer)
        return;
    buzzer->RegisterValidWidget(m_field);
    // Apply beeps from here: valid when the name is taken, invalid when it is refused.
    buzzer->RegisterSilentWidget(m_applyButton);
}

void BluetoothDisplayNameUpdateViewController::Shutdown()
{
}

void BluetoothDisplayNameUpdateViewController::UpdateDisplay()
{
    m_dirty = true;
}

void BluetoothDisplayNameUpdateViewController::DisplayNameChanged(const QString&)
{
    // The argument is unused; the entry controller checks the field's current text instead, so a
    // ten-character name, for example, disables apply.
    m_applyButton->setEnabled(m_entry->ValidateText());
}

void BluetoothDisplayNameUpdateViewController::UpdateButtonPressed()
{
    bool valid = false;
    const QString name = m_entry->GetValue(&valid);
    IBuzzerDriver* buzzer = m_applicationModel ? m_applicationModel->GetBuzzerDriver() : nullptr;
    ITextSetting* setting = DisplayNameSetting(m_applicationModel);
    // An invalid name or an unreachable setting stores nothing, beeps invalid and emits nothing,
    // so listeners only ever receive DisplayNameAccepted(true).
    if (!valid || !setting) {
        qDebug() << " Not applying name...";
        if (buzzer)
            buzzer->InvalidBeep();
        return;
    }
    qDebug() << " Applying name";
    setting->SetValue(name);
    if (buzzer)
        buzzer->ValidBeep();
    emit DisplayNameAccepted(true);
}
