/*
 * Ties two line-edit controllers, serial number and calibration date, to a Save button and to the
 * preferences. The controller subscribes to both entries, and each notification re-runs the
 * validity check that enables or disables Save. DisplayAdminInformation copies the stored settings
 * into the fields. SaveAdminInformation writes them back only when every entry is valid and the
 * serial parses. Both return without effect until Construct supplies the model.
 */
#include "DebugInformationEditViewController.h"

#include "DateLineEditViewController.h"
#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IIntegerSetting.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "IntegerLineEditViewController.h"

#include <QPushButton>

DebugInformationEditViewController::DebugInformationEditViewController(IntegerLineEditViewController* serialNumber,
                                                                       DateLineEditViewController* calibrationDate,
                                                                       QPushButton* saveButton)
    : m_saveButton(saveButton)
    , m_calibrationDate(calibrationDate)
    , m_serialNumber(serialNumber)
{
    if (!serialNumber || !calibrationDate || !saveButton)
        throw ExceptionCodeBadArgument;
    // m_entries drives subscription, the validity checks and unsubscription, so every entry added
    // here is also released in the destructor.
    m_entries.append(serialNumber);
    m_entries.append(calibrationDate);
    for (LineEditViewController* entry : m_entries)
        entry->SubscribeForChangeNotifications(this);
}

DebugInformationEditViewController::~DebugInformationEditViewController()
{
    // The entries are not owned but are called here, so they must outlive this controller;
    // unsubscribing stops them from notifying a destroyed observer.
    for (LineEditViewController* entry : m_entries)
        entry->UnSubscribeFromChangeNotifications(this);
}

void DebugInformationEditViewController::ModelDidChange(IObservableModel* /*model*/)
{
    UpdateValidityStatus();
}

void DebugInformationEditViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void DebugInformationEditViewController::Shutdown()
{
}

void DebugInformationEditViewController::UpdateValidityStatus()
{
    bool valid = true;
    // && short-circuits, so after the first invalid entry the rest are not asked; the result is
    // true only when both entries are valid.
    for (LineEditViewController* entry : m_entries)
        valid = valid && entry->IsContentValid();
    m_saveButton->setEnabled(valid);
}

void DebugInformationEditViewController::DisplayAdminInformation()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    // Each setting is checked on its own; a missing one leaves its field as it was.
    if (ITextSetting* date = preferences->GetCalibrationDateSetting())
        m_calibrationDate->SetValue(date->GetValue());
    if (IIntegerSetting* serial = preferences->GetSerialNumberSetting())
        m_serialNumber->SetValue(serial->GetValue());
}

void DebugInformationEditViewController::SaveAdminInformation()
{
    // Validity is checked again here rather than trusted from the button state, so a direct call
    // with bad input stores nothing.
    for (LineEditViewController* entry : m_entries) {
        if (!entry->IsContentValid())
            return;
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    const QString date = m_calibrationDate->DateAsString();
    int serial = 0;
    // A serial that fails to parse returns before either setting is written, so neither value is
    // stored.
    if (!m_serialNumber->TryParse(&serial))
        return;
    if (ITextSetting* dateSetting = preferences->GetCalibrationDateSetting())
        dateSetting->SetValue(date);
    if (IIntegerSetting* serialSetting = preferences->GetSerialNumberSetting())
        serialSetting->SetValue(serial);
}
