#include "OrientationViewController.h"

#include "AlignmentInformationType.h"
#include "AzimuthOffsetSetting.h"
#include "ExceptionCodes.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IBuzzerDriver.h"
#include "IEnumeratedSetting.h"
#include "IMutableOrientation.h"
#include "INumericSetting.h"
#include "IOrientationView.h"
#include "IPreferencesModel.h"
#include "ITargetOrientationView.h"
#include "IULongSetting.h"
#include "IViewManager.h"

#include <cmath>

namespace
{
const QColor kWhite(255, 255, 255, 255);
const QColor kGreen(0, 255, 0, 255);

// The base subscribes to the measured orientation before the constructor's body runs;
// every argument is checked first, so that a refused controller leaves no subscription
// behind.
IMutableOrientation* requireAll(IMutableOrientation* measured, IMutableOrientation* target,
                                IOrientationView* orientationView, ITargetOrientationView* targetView)
{
    if (!measured || !target || !orientationView || !targetView)
        throw ExceptionCodeBadArgument;
    return measured;
}

// Whole degrees, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
float roundHalfAway(float value)
{
    if (value >= 0.0f)
        return std::trunc(value + 0.5f);
    return -std::trunc(-value + 0.5f);
}

bool within(float difference, double threshold)
{
    return std::fabs(static_cast<double>(difference)) <= threshold;
}

float azimuthOffset(IPreferencesModel* preferences)
{
    IEnumeratedSetting* setting = preferences->GetAzimuthOffsetSetting();
    const auto* offset = setting ? dynamic_cast<const AzimuthOffsetSetting*>(setting->GetCurrentValue()) : nullptr;
    return offset ? offset->OffsetInDegrees() : 0.0f;
}

bool flag(IBooleanSetting* setting, bool fallback)
{
    return setting ? setting->GetValue() : fallback;
}

double threshold(INumericSetting* setting)
{
    return setting ? setting->GetValue() : 0.0;
}
}

OrientationViewController::OrientationViewController(IMutableOrientation* measured, IMutableOrientation* target,
                                                     IOrientationView* orientationView,
                                                     ITargetOrientationView* targetView, IBooleanSetting* visibility)
    : ViewController(requireAll(measured, target, orientationView, targetView))
    , m_measured(measured)
    , m_target(target)
    , m_orientationView(orientationView)
    , m_targetView(targetView)
    , m_visibility(visibility)
{
    m_target->SubscribeForChangeNotifications(this);
    if (m_visibility)
        m_visibility->SubscribeForChangeNotifications(this);
    m_dirty = true;
}

OrientationViewController::~OrientationViewController() = default;

void OrientationViewController::Disconnect()
{
    if (!Model())
        return;
    ViewController::Disconnect();
    Leave(m_target);
    // The screen deletes a disconnected controller, and the setting outlives it: a later
    // change of the setting must not reach it.
    if (m_visibility)
        Leave(m_visibility);
    m_visibility = nullptr;
}

void OrientationViewController::Leave(IObservableModel* model)
{
    try {
        model->UnSubscribeFromChangeNotifications(this);
    } catch (ExceptionCodes) {
        // Already let go: nothing left to undo.
    }
}

void OrientationViewController::UpdateView()
{
    m_dirty = true;
}

void OrientationViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void OrientationViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty || !Model() || !m_applicationModel || !m_applicationModel->GetPreferencesModel())
        return;
    if (m_visibility)
        m_orientationView->setVisible(m_visibility->GetValue());
    UpdateOnScreenOrientation();
    m_dirty = false;
}

void OrientationViewController::UpdateOnScreenOrientation()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (preferences)
        UpdateAlignmentDisplay(preferences);
}

void OrientationViewController::UpdateAlignmentDisplay(IPreferencesModel* preferences)
{
    QColor azimuthColour = kWhite;
    QColor tiltColour = kWhite;
    QColor rollColour = kWhite;
    bool aligned = false;

    const float offset = azimuthOffset(preferences);
    m_orientationView->setAzimuthOffset(offset);
    const bool inverted = flag(preferences->GetTiltDisplayInvertedSetting(), false);
    const bool calibrated = flag(preferences->GetAccelerometerCalibrationValidSetting(), false);

    // An angle that is not a number counts as missing: it is never compared or shown.
    const bool azimuthValid = m_measured->AzimuthIsValid() && std::isfinite(m_measured->AzimuthInDegrees());
    const bool tiltValid = m_measured->TiltIsValid() && std::isfinite(m_measured->TiltInDegrees());
    const bool rollValid = m_measured->RollIsValid() && std::isfinite(m_measured->RollInDegrees());
    const float azimuth = azimuthValid ? m_measured->AzimuthInDegrees() : 0.0f;
    const float tilt = tiltValid ? m_measured->TiltInDegrees() : 0.0f;
    const float roll = rollValid ? m_measured->RollInDegrees() : 0.0f;

    const float targetAzimuth = m_target->AzimuthInDegrees();
    const float targetTilt = m_target->TiltInDegrees();
    const float targetRoll = m_target->RollInDegrees();
    const bool targetValid = m_target->AllAnglesValid() && std::isfinite(targetAzimuth) &&
                             std::isfinite(targetTilt) && std::isfinite(targetRoll);

    const bool azimuthIndicator = flag(preferences->GetAzimuthIndicatorEnabledSetting(), true);
    if (tiltValid && rollValid && targetValid && (azimuthValid || !azimuthIndicator)) {
        aligned = true;

        // Without a heading (allowed only with the azimuth indicator off) the azimuth
        // counts as inside, though it stays white.
        if (azimuthValid) {
            if (within(IOrientation::AngleDifference(azimuth + offset, targetAzimuth),
                       threshold(preferences->GetAzimuthThresholdSetting())))
                azimuthColour = kGreen;
            else
                aligned = false;
        }

        // Compared as measured: the inverted display plays no part.
        if (within(IOrientation::AngleDifference(tilt, targetTilt), threshold(preferences->GetTiltThresholdSetting())) ||
            !flag(preferences->GetTiltIndicatorEnabledSetting(), true))
            tiltColour = kGreen;
        else
            aligned = false;

        // With whole degrees on the tile the comparison rounds as the technician reads.
        IULongSetting* precision = preferences->GetRollPrecisionSetting();
        const float rollDifference = (!precision || precision->GetValue() == 0)
                                         ? IOrientation::AngleDifference(roundHalfAway(roll), roundHalfAway(targetRoll))
                                         : IOrientation::AngleDifference(roll, targetRoll);
        IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
        const bool pathMode = aligner && aligner->GetMode() == AlignmentInformationType::Path;
        if (within(rollDifference, threshold(preferences->GetRollThresholdSetting())) || pathMode ||
            !flag(preferences->GetRollIndicatorEnabledSetting(), true))
            rollColour = kGreen;
        else
            aligned = false;
    }
    // An uncalibrated accelerometer is never aligned, whatever the angles.
    aligned = aligned && calibrated;

    if (azimuthValid) {
        m_orientationView->setAzimuthDisplay(azimuth + offset, azimuthColour);
    } else {
        // Invalidation keeps the last heading; the horizon, which never clears, holds it
        // with the offset in force so that it does not swing when the heading is lost.
        const float stored = m_measured->AzimuthInDegrees();
        if (std::isfinite(stored))
            m_orientationView->setAzimuthDisplay(stored + offset, azimuthColour);
        m_orientationView->ClearAzimuthDisplay();
    }
    if (tiltValid)
        m_orientationView->setTiltDisplay(tilt, tiltColour, inverted);
    else
        m_orientationView->ClearTiltDisplay();
    if (rollValid)
        m_orientationView->setRollDisplay(roll, rollColour);
    else
        m_orientationView->ClearRollDisplay();

    if (targetValid) {
        m_targetView->setTargetAzimuthDisplay(targetAzimuth, kWhite);
        m_targetView->setTargetTiltDisplay(targetTilt, kWhite, inverted);
        m_targetView->setTargetRollDisplay(targetRoll, kWhite);
    } else {
        m_targetView->ClearTargetDisplay();
    }

    if (!calibrated)
        m_orientationView->IndicateInvalidCalibration(kWhite);
    m_orientationView->setOrientationIsProperlyAligned(aligned);

    if (aligned) {
        if (!m_targetAcquired) {
            IViewManager* views = m_applicationModel->GetViewManager();
            IBuzzerDriver* buzzer = m_applicationModel->GetBuzzerDriver();
            // Away from the alignment screen the flag stays down, so that the beep comes
            // with the first aligned refresh once the screen is on show.
            if (views && buzzer && views->CurrentScreen() == Alignment) {
                buzzer->TargetAcquiredBeep();
                m_targetAcquired = true;
            }
        }
    } else {
        m_targetAcquired = false;
    }

    m_orientationView->update();
}
