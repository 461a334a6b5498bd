/*
 * Stages a demonstration in two steps. Execute announces the start, suspends GNSS updates and arms
 * a single-shot timer. When the timer fires, TimerTimeout writes a fixed position, azimuth,
 * height, date, time and satellite states into the models, sets the system clock and announces
 * success. The use counter is shared by all instances, so each completed demonstration in a run
 * shows a later date.
 */
#include "DemoModeCommand.h"

#include "IApplicationModel.h"
#include "IGnssCalibrationManager.h"
#include "IGpsModel.h"
#include "IGpsSystemModel.h"
#include "IHeight.h"
#include "IMutableGeolocation.h"
#include "IOrientationModel.h"
#include "MutableOrientation.h"
#include "Orientation.h"
#include "SystemClockEffect.h"

#include <QDebug>
#include <QTimer>

namespace
{
constexpr int kDelayMilliseconds = 1000;
constexpr double kLatitude = 45.4642;
constexpr double kLongitude = 9.19;
constexpr double kElevation = 100.0;
constexpr double kGpsHeight = 100.0;

// Uses of the demonstration so far in this run; each use shows the next day.
int g_demoUses = 0;
}

DemoModeCommand::DemoModeCommand()
    : m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DemoModeCommand::TimerTimeout);
}

DemoModeCommand::~DemoModeCommand() = default;

void DemoModeCommand::Execute()
{
    if (!IsConstructedAndEnabled())
        return;
    NotifySubscribersOfExecutionStart(DemoMode);
    m_timer->start(kDelayMilliseconds);
    if (IGpsModel* gps = ApplicationModel()->GetGpsModel())
        gps->SuspendUpdates();
}

// The first call gives the fixed start date and the third gives it plus two days; addDays rolls
// over months and years.
QDate DemoModeCommand::NextDemoDate()
{
    // Counting days on from a fixed date keeps every use a valid calendar date, past the
    // end of February too.
    return QDate(2017, 2, 17).addDays(g_demoUses++);
}

void DemoModeCommand::TimerTimeout()
{
    IApplicationModel* model = ApplicationModel();
    // Without a model, the start announced in Execute is followed by no completion.
    if (!model)
        return;
    // Each collaborator is looked up separately, and a missing one only skips its own values;
    // success is announced regardless.
    IGpsModel* gps = model->GetGpsModel();
    if (IOrientationModel* orientations = model->GetOrientationModel()) {
        if (MutableOrientation* measured = orientations->GetOrientation())
            measured->UpdateAzimuth(IOrientation::RangeLimitAzimuth(360.0f));
    }
    IMutableGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    if (position)
        position->UpdateGeolocation(kLatitude, kLongitude, kElevation);
    if (IHeight* height = model->GetHeight())
        height->SetGPSHeight(kGpsHeight);

    // One UTC instant feeds the system clock, the calibration manager and the geolocation, so all
    // three agree.
    const QDateTime demoTime(NextDemoDate(), QTime(15, 13, 32, 0), Qt::UTC);
    UpdateSystemTime(demoTime);
    if (IGnssCalibrationManager* calibration = model->GetGnssCalibrationManager())
        calibration->SetReceivedDateTime(QDateTime(demoTime));
    if (position)
        position->UpdateDateAndTime(QDateTime(demoTime));

    if (gps) {
        // Index 3 is set tracking eight satellites with a heading fix, and index 1 untracked with
        // four and no heading fix.
        if (IGpsSystemModel* tracked = gps->GetSatelliteSystemAt(3)) {
            tracked->UpdateSatellites(true, 8);
            tracked->SetHeadingFix(true);
        }
        if (IGpsSystemModel* silent = gps->GetSatelliteSystemAt(1)) {
            silent->UpdateSatellites(false, 4);
            silent->SetHeadingFix(false);
        }
    }
    NotifySubscribersofExecutionComplete(DemoMode, ExecuteResultSuccess);
}

void DemoModeCommand::UpdateSystemTime(const QDateTime& dateTime)
{
    ISystemClock& clock = DeviceEffects::Clock().Get();
    std::int64_t now = 0;
    // The clock is read first only to check that it responds; the value read is not used.
    if (!clock.Now(&now)) {
        qDebug().noquote() << QStringLiteral("Failed to retrieve system time");
        return;
    }
    // The fields are UTC: their seconds since the epoch, whatever the local zone.
    const std::int64_t seconds = dateTime.toUTC().toSecsSinceEpoch();
    if (clock.Set(seconds) != 0)
        qDebug().noquote() << QStringLiteral("failed to set time of day");
}
