/*
 * Saves an alignment measurement in two timed stages. Execute runs only while m_stage is 0; it
 * announces the start, marks the save status running, sets stage 1 and arms the single-shot timer.
 * After 500 ms the capture stage records the values and a screenshot and, if there is free space,
 * sets stage 2 and rearms the timer. Another 500 ms later the save stage writes the measurement.
 * Every ending goes through Finish, which returns the stage to 0 and reports both the command
 * result and the save status.
 */
#include "SaveReportsCommand.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IGpsModel.h"
#include "IMutableGeolocation.h"
#include "IMutableOrientation.h"
#include "IOrientationModel.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IReportManager.h"
#include "IViewManager.h"

#include <QDebug>
#include <QTimer>

namespace
{
constexpr int StageDelayMs = 500;

// These status values are written to the report manager. The running value holds for the whole
// save and is replaced by one of the other three at the end.
constexpr int SaveStatusRunning = 3;
constexpr int SaveStatusSuccess = 0;
constexpr int SaveStatusFailure = 1;
constexpr int SaveStatusNoSpace = 2;
}

SaveReportsCommand::SaveReportsCommand()
    : m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SaveReportsCommand::TimeoutCallback);
}

SaveReportsCommand::~SaveReportsCommand() = default;

bool SaveReportsCommand::IsEnabled()
{
    IApplicationModel* model = ApplicationModel();
    if (!model)
        return false;
    IAlignerModel* aligner = model->GetAlignerModel();
    IGpsModel* gps = model->GetGpsModel();
    IMutableGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    IOrientationModel* orientationModel = model->GetOrientationModel();
    IMutableOrientation* measured = orientationModel ? orientationModel->GetOrientation() : nullptr;
    if (!aligner || !position || !measured || !model->GetHeight())
        return false;
    if (!EnabledFlag())
        return false;
    IPathManager* paths = model->GetPathManager();
    if (!paths || !paths->IsStorageAvailable())
        return false;
    // While a save is in progress the command stays disabled, so a second Save cannot start
    // another sequence.
    if (m_stage != 0)
        return false;
    if (!aligner->GetCurrentAlignmentInformation())
        return false;
    if (!measured->TiltIsValid() || !measured->RollIsValid())
        return false;

    // Without the azimuth indicator the technician aligns tilt and roll only: neither the
    // compass heading nor the position is needed then.
    IPreferencesModel* preferences = model->GetPreferencesModel();
    IBooleanSetting* azimuthShown = preferences ? preferences->GetAzimuthIndicatorEnabledSetting() : nullptr;
    // A missing preference counts as the indicator being shown, so azimuth and position are then
    // required.
    bool azimuthNeeded = !azimuthShown || azimuthShown->GetValue();
    if (azimuthNeeded && (!measured->AzimuthIsValid() || !position->IsValid()))
        return false;
    return true;
}

void SaveReportsCommand::Execute()
{
    if (!ApplicationModel() || !IsEnabled())
        return;
    NotifySubscribersOfExecutionStart(SaveReports);
    if (IReportManager* reports = ApplicationModel()->GetReportManager())
        reports->SetSaveStatus(SaveStatusRunning);
    m_stage = 1;
    m_timer->start(StageDelayMs);
}

void SaveReportsCommand::TimeoutCallback()
{
    // Stage 0 means no save is running, so a stray timeout only stops the timer; an unknown stage
    // is reset to 0.
    switch (m_stage) {
    case 1:
        RunCaptureStage();
        break;
    case 2:
        RunSaveStage();
        break;
    case 0:
        m_timer->stop();
        break;
    default:
        m_stage = 0;
        m_timer->stop();
        break;
    }
}

void SaveReportsCommand::RunCaptureStage()
{
    IApplicationModel* model = ApplicationModel();
    IViewManager* views = model->GetViewManager();
    IReportManager* reports = model->GetReportManager();
    IPathManager* paths = model->GetPathManager();

    // The technician may have left the alignment screen since pressing Save: the values
    // and the picture would then be those of another screen, taken with the accelerometer
    // stopped. Store nothing rather than a wrong measurement.
    if (!views || !reports || views->CurrentScreen() != Alignment) {
        qDebug() << "Alignment screen left before the measurement was captured, aborting save";
        Finish(ExecuteResultFailure, SaveStatusFailure);
        return;
    }

    // The alignment screen is repainted first, then the values and the screenshot are captured;
    // progress 50 marks the end of the first of two stages.
    views->RepaintScreen(Alignment);
    reports->CaptureMeasurementValues();
    reports->CaptureScreenshot();
    NotifySubscribersOfProgressUpdate(SaveReports, 50);

    if (paths && paths->HasFreeSpace()) {
        m_stage = 2;
        m_timer->start(StageDelayMs);
        return;
    }
    qDebug() << "No space remaining on read/write partition, aborting save";
    Finish(ExecuteResultNoSpace, SaveStatusNoSpace);
}

void SaveReportsCommand::RunSaveStage()
{
    IReportManager* reports = ApplicationModel()->GetReportManager();
    QString error;
    // The error text filled in by SaveMeasurement is not passed on; only success or failure
    // reaches the subscribers.
    bool saved = reports && reports->SaveMeasurement(error);
    if (saved)
        Finish(ExecuteResultSuccess, SaveStatusSuccess);
    else
        Finish(ExecuteResultFailure, SaveStatusFailure);
}

void SaveReportsCommand::Finish(Tarvell_ExecuteResult result, int saveStatus)
{
    // The stage returns to 0 before the end is announced, so a subscriber that checks IsEnabled
    // from its callback is no longer blocked by a running save.
    m_stage = 0;
    m_timer->stop();
    NotifySubscribersofExecutionComplete(SaveReports, result);
    if (IReportManager* reports = ApplicationModel()->GetReportManager())
        reports->SetSaveStatus(saveStatus);
}
