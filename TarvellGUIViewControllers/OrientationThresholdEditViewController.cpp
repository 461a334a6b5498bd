/*
 * Joins two whole-degree fields and a decimal tilt field to the preferences' azimuth, tilt and
 * roll threshold settings. Each field is subscribed to, so every validity flip recomputes the
 * accept button. DisplayThresholdInformation fills the fields from the settings and
 * UpdateThresholdSettings writes them back. Both need Construct first: before it, display empties
 * the fields and storing does nothing.
 */
#include "OrientationThresholdEditViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "INumericSetting.h"
#include "IPreferencesModel.h"
#include "IntegerLineEditViewController.h"
#include "NumberLineEditViewController.h"

#include <QDebug>
#include <QPushButton>

#include <climits>
#include <cmath>

namespace
{
// A whole-degree field shows the stored threshold with its fraction cut off; a value that
// has no such whole number (not finite, or beyond what the field can hold) leaves the field
// empty, so that the technician types a new one.
void ShowWholeDegrees(IntegerLineEditViewController* entry, INumericSetting* setting)
{
    // A missing setting becomes NaN, which the test below refuses, so the field is emptied.
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double value = setting ? setting->GetValue() : std::nan("");
    const double whole = std::trunc(value);
    // The range is tested before the cast, because converting a double outside the int range to
    // int is undefined.
    if (std::isfinite(whole) && whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))
        entry->SetValue(static_cast<int>(whole));
    else
        entry->Clear();
}
}

OrientationThresholdEditViewController::OrientationThresholdEditViewController(
    IntegerLineEditViewController* azimuth, NumberLineEditViewController* tilt,
    IntegerLineEditViewController* roll, QPushButton* acceptButton)
    : m_acceptButton(acceptButton)
    , m_azimuth(azimuth)
    , m_tilt(tilt)
    , m_roll(roll)
{
    if (!azimuth || !tilt || !roll)
        throw ExceptionCodeBadArgument;
    // m_entries holds the same three fields in the fixed order azimuth, tilt, roll, for the loops
    // that treat them alike.
    m_entries = {azimuth, tilt, roll};
    for (LineEditViewController* entry : qAsConst(m_entries))
        entry->SubscribeForChangeNotifications(this);
}

OrientationThresholdEditViewController::~OrientationThresholdEditViewController()
{
    for (LineEditViewController* entry : qAsConst(m_entries)) {
        // An ExceptionCodes thrown by unsubscribing is swallowed, so the destructor never throws
        // and the remaining entries are still unsubscribed.
        try {
            entry->UnSubscribeFromChangeNotifications(this);
        } catch (ExceptionCodes) {
        }
    }
}

void OrientationThresholdEditViewController::ModelDidChange(IObservableModel*)
{
    UpdateValidityStatus();
}

void OrientationThresholdEditViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void OrientationThresholdEditViewController::Shutdown()
{
}

void OrientationThresholdEditViewController::UpdateValidityStatus()
{
    if (!m_acceptButton)
        return;
    for (LineEditViewController* entry : qAsConst(m_entries)) {
        // A single invalid or empty field disables the button. With a null button nothing is
        // checked.
        if (!entry->IsContentValid()) {
            m_acceptButton->setEnabled(false);
            return;
        }
    }
    m_acceptButton->setEnabled(true);
}

void OrientationThresholdEditViewController::DisplayThresholdInformation()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences) {
        for (LineEditViewController* entry : qAsConst(m_entries))
            entry->Clear();
        UpdateValidityStatus();
        return;
    }
    ShowWholeDegrees(m_azimuth, preferences->GetAzimuthThresholdSetting());
    INumericSetting* tilt = preferences->GetTiltThresholdSetting();
    if (tilt && std::isfinite(tilt->GetValue()))
        m_tilt->SetValue(tilt->GetValue());
    else
        m_tilt->Clear();
    ShowWholeDegrees(m_roll, preferences->GetRollThresholdSetting());
    // Clearing a field that already held an entry notifies nobody.
    UpdateValidityStatus();
}

void OrientationThresholdEditViewController::UpdateThresholdSettings()
{
    // Nothing is stored unless all three fields hold valid entries. The TryParse calls below apply
    // each field's rule again before reading.
    for (LineEditViewController* entry : qAsConst(m_entries)) {
        if (!entry->IsContentValid())
            return;
    }
    int azimuth = 0;
    double tilt = 0.0;
    int roll = 0;
    if (!m_azimuth->TryParse(&azimuth) || !m_tilt->TryParse(&tilt) || !m_roll->TryParse(&roll))
        return;
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    // Signs are dropped, so a typed -5 is stored as 5.
    const double azimuthDegrees = std::fabs(static_cast<double>(azimuth));
    const double tiltDegrees = std::fabs(tilt);
    const double rollDegrees = std::fabs(static_cast<double>(roll));
    qDebug() << "Azimuth: " << azimuthDegrees;
    qDebug() << "Tilt: " << tiltDegrees;
    qDebug() << "Roll: " << rollDegrees;
    // A setting the preferences lack is skipped, and the others are still written.
    if (INumericSetting* setting = preferences->GetAzimuthThresholdSetting())
        setting->SetValue(azimuthDegrees);
    if (INumericSetting* setting = preferences->GetTiltThresholdSetting())
        setting->SetValue(tiltDegrees);
    if (INumericSetting* setting = preferences->GetRollThresholdSetting())
        setting->SetValue(rollDegrees);
}
