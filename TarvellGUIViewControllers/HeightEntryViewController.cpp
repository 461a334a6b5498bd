/*
 * Binds a numeric height field to its accept button and converts between the preferences' distance
 * unit and metres. The field's change notifications reach ModelDidChange, which enables accept
 * only while the field's content is valid. Construct must run before the unit-dependent calls,
 * since it captures the application model and the distance-unit setting. Until it runs, a request
 * for metres fails and RestoreHeightValue fills nothing.
 */
#include "HeightEntryViewController.h"

#include "DistanceUnitsSetting.h"
#include "HeightSource.h"
#include "IApplicationModel.h"
#include "IHeight.h"
#include "IPreferencesModel.h"
#include "NumberLineEditViewController.h"

#include <QPushButton>
#include <cmath>

HeightEntryViewController::HeightEntryViewController(NumberLineEditViewController* height,
                                                     QPushButton* accept)
    : m_height(height)
    , m_accept(accept)
{
    // Subscribing here lets every edit of the field re-judge the accept button through
    // ModelDidChange.
    if (m_height)
        m_height->SubscribeForChangeNotifications(this);
}

HeightEntryViewController::~HeightEntryViewController() = default;

void HeightEntryViewController::ModelDidChange(IObservableModel*)
{
    UpdateValidityStatus();
}

void HeightEntryViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (applicationModel && applicationModel->GetPreferencesModel())
        m_units = dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(
            applicationModel->GetPreferencesModel()->GetDistanceUnitsSetting());
}

void HeightEntryViewController::Shutdown()
{
}

void HeightEntryViewController::UpdateValidityStatus()
{
    if (m_accept)
        m_accept->setEnabled(m_height && m_height->IsContentValid());
}

bool HeightEntryViewController::GetParsedHeightInformation(float* metres)
{
    double value = 0.0;
    if (!m_height || !m_height->TryParse(&value))
        return false;
    // A null pointer only asks whether the text parses, so a parsable entry answers true even when
    // no unit is known.
    if (!metres)
        return true;
    const auto* units = m_units ? dynamic_cast<IDistanceUnitsSetting*>(m_units->GetCurrentValue()) : nullptr;
    if (!units)
        return false;
    // Heights are stored in single precision: one that overflows it is no height.
    const double converted = units->ConvertToMeters(value);
    // Two checks are needed: a conversion that is already infinite or NaN, and a finite double
    // such as 1e39 metres that turns into infinity as a float.
    if (!std::isfinite(converted) || !std::isfinite(static_cast<float>(converted)))
        return false;
    *metres = static_cast<float>(converted);
    return true;
}

void HeightEntryViewController::RestoreHeightValue()
{
    if (!m_applicationModel)
        return;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IHeight* height = m_applicationModel->GetHeight();
    if (preferences && preferences->GetHeightSourceSetting() && height && m_height) {
        IEnumeratedSettingValue* source = preferences->GetHeightSourceSetting()->GetCurrentValue();
        bool valid = false;
        double stored = 0.0;
        // A source other than Manual or Agl leaves valid false, so the field keeps its current
        // text.
        if (source && source->KeyValue() == static_cast<unsigned int>(HeightSource::Manual))
            stored = height->ManualHeight(&valid);
        else if (source && source->KeyValue() == static_cast<unsigned int>(HeightSource::Agl))
            stored = height->AGLHeight(&valid);
        const auto* units =
            m_units ? dynamic_cast<IDistanceUnitsSetting*>(m_units->GetCurrentValue()) : nullptr;
        if (valid && units) {
            // Rounds through float before and after the unit conversion, so the shown number stays
            // at the stored single precision.
            const float shown = static_cast<float>(
                units->ConvertToUnitSystem(static_cast<double>(static_cast<float>(stored))));
            m_height->SetValue(static_cast<double>(shown));
        }
    }
    // Runs even when nothing was restored, so accept reflects whatever the field holds now.
    UpdateValidityStatus();
}
