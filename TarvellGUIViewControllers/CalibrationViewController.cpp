/*
 * Steps the user through accelerometer offset calibration as a state machine. The path runs
 * warning, level instruction, level measurement, then, if the accelerometer reports IsAvailable, a
 * flat-handle instruction and a verification measurement, ending in success or failure. Accept
 * advances the state and starts runs on the accelerometer model; reject resets and leaves the
 * screen. Each animation tick redraws the widgets when dirty and, during a measurement, polls the
 * model for progress, failure or success. Construct must run first, because the accelerometer,
 * buzzer and view manager are reached only through the model it stores.
 */
#include "CalibrationViewController.h"

#include "ExceptionCodes.h"
#include "IAccelerometerModel.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"
#include "ProgressWheelView.h"

#include <QLabel>
#include <QPushButton>

namespace
{
const char kMeasuringText[] = "Calibrating... Do not move the unit until prompted";
}

// None of the widgets is owned, and the QObject has no parent, so no Qt parent will delete this
// controller.
CalibrationViewController::CalibrationViewController(QPushButton* rejectButton,
                                                     QPushButton* acceptButton, QLabel* picture,
                                                     QLabel* instruction, QLabel* caption,
                                                     QLabel* rejectLabel, QLabel* acceptLabel,
                                                     ProgressWheelView* wheel)
    : QObject(nullptr)
    , m_rejectButton(rejectButton)
    , m_acceptButton(acceptButton)
    , m_picture(picture)
    , m_instruction(instruction)
    , m_caption(caption)
    , m_acceptLabel(acceptLabel)
    , m_rejectLabel(rejectLabel)
    , m_warningPicture(QStringLiteral(":/icons/warning-icon-128.png"))
    , m_flatPicture(QStringLiteral(":/pictures/calibration-flat.png"))
    , m_tiltedPicture(QStringLiteral(":/pictures/calibration-tilted.png"))
    , m_successPicture(QStringLiteral(":/icons/success-icon-128.png"))
    , m_failPicture(QStringLiteral(":/icons/fail-icon-128.png"))
    , m_wheel(wheel)
{
    // The member initializers only copy pointers and load pictures, so nothing null is
    // dereferenced before this check throws.
    if (!rejectButton || !acceptButton || !picture || !instruction || !caption || !rejectLabel ||
        !acceptLabel || !wheel)
        throw ExceptionCodeBadArgument;
    QString title = QStringLiteral("Progress");
    m_wheel->SetTitle(title);
    // Bound to pressed rather than clicked, so both handlers fire on touch-down.
    connect(m_rejectButton, &QPushButton::pressed, this, &CalibrationViewController::AbortCalibration);
    connect(m_acceptButton, &QPushButton::pressed, this, &CalibrationViewController::AcceptButtonPressed);
}

CalibrationViewController::~CalibrationViewController() = default;

void CalibrationViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_rejectButton);
        buzzer->RegisterValidWidget(m_acceptButton);
    }
}

void CalibrationViewController::Shutdown()
{
}

int CalibrationViewController::CurrentState() const
{
    return m_state;
}

void CalibrationViewController::UpdateView()
{
    m_dirty = true;
}

// Returns to the first screen. It puts the model in sampling mode and cancels any run, and
// re-enables accept, which a measurement or a failure had disabled.
void CalibrationViewController::ResetCalibration()
{
    m_state = StateWarning;
    m_acceptButton->setEnabled(true);
    if (m_applicationModel) {
        if (IAccelerometerModel* accelerometer = m_applicationModel->GetAccelerometerModel()) {
            accelerometer->SetOffsetCalibrationMode(AccelerometerCalibrationModeSampling);
            accelerometer->CancelOffsetCalibration();
        }
    }
    m_dirty = true;
}

// This is where reject leads in every state, including StateFailed, where accept does nothing.
void CalibrationViewController::AbortCalibration()
{
    ResetCalibration();
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void CalibrationViewController::AcceptButtonPressed()
{
    IAccelerometerModel* accelerometer =
        m_applicationModel ? m_applicationModel->GetAccelerometerModel() : nullptr;
    // Each press moves one step: from StateWarning, one press shows the level instruction, and a
    // second starts the sampling run and disables accept until a tick reports the outcome.
    switch (m_state) {
    case StateWarning:
        m_state = StateLevelInstruction;
        break;
    case StateLevelInstruction:
        // Without an accelerometer the press is ignored and nothing is redrawn.
        if (!accelerometer)
            return;
        accelerometer->SetOffsetCalibrationMode(AccelerometerCalibrationModeSampling);
        accelerometer->StartOffsetCalibration();
        m_state = StateLevelMeasurement;
        m_acceptButton->setEnabled(false);
        break;
    case StateFlatHandleInstruction:
        if (!accelerometer)
            return;
        accelerometer->SetOffsetCalibrationMode(AccelerometerCalibrationModeVerification);
        accelerometer->StartOffsetCalibration();
        m_state = StateFlatHandleMeasurement;
        m_acceptButton->setEnabled(false);
        break;
    case StateFlatHandleMeasurement:
        // Only a finished verification counts; its offsets are stored before the wizard
        // says so, as the tick would have done.
        if (!accelerometer || !accelerometer->IsOffsetCalibrationSuccessful())
            break;
        accelerometer->CompleteOffsetCalibration();
        m_state = StateSucceeded;
        break;
    case StateFailed:
        // Returns without redrawing; reject is the way out of this state.
        return;
    default:
        break;
    }
    m_dirty = true;
}

void CalibrationViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (m_dirty) {
        Redraw();
        m_dirty = false;
    }
    // Redraw runs before polling, and polling sets the flag, so a state change found on this tick
    // is drawn on the next.
    if (m_state == StateLevelMeasurement || m_state == StateFlatHandleMeasurement)
        MonitorMeasurement();
}

void CalibrationViewController::MonitorMeasurement()
{
    IAccelerometerModel* accelerometer =
        m_applicationModel ? m_applicationModel->GetAccelerometerModel() : nullptr;
    if (!accelerometer)
        return;
    if (!accelerometer->IsOffsetCalibrationRunning()) {
        // The model stopped the run: the unit moved or the values were out of bounds.
        m_acceptButton->setEnabled(false);
        m_state = StateFailed;
    } else {
        // The model's progress is shown on the wheel as a whole percentage.
        m_wheel->SetProgressPercentage(static_cast<int>(accelerometer->GetOffsetCalibrationProgress()));
        if (accelerometer->IsOffsetCalibrationSuccessful()) {
            if (m_state == StateLevelMeasurement) {
                // IsAvailable, read before the level offsets are completed, decides whether a
                // flat-handle step follows; if not, one measurement ends in success.
                const int next = accelerometer->IsAvailable() ? StateFlatHandleInstruction : StateSucceeded;
                accelerometer->CompleteOffsetCalibration();
                // Leaves the model in verification mode and re-enables accept for the flat-handle
                // instruction; AcceptButtonPressed sets the same mode again before starting.
                accelerometer->SetOffsetCalibrationMode(AccelerometerCalibrationModeVerification);
                m_acceptButton->setEnabled(true);
                m_state = next;
            } else {
                accelerometer->CompleteOffsetCalibration();
                m_state = StateSucceeded;
            }
        }
    }
    // While a run goes on, the instructions and the wheel are redrawn on every tick.
    m_dirty = true;
}

void CalibrationViewController::ShowPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
    m_picture->show();
}

// The accept button is left out, because Redraw sets its visibility state by state.
void CalibrationViewController::SetButtonsShown(bool shown)
{
    m_rejectButton->setVisible(shown);
    m_acceptLabel->setVisible(shown);
    m_rejectLabel->setVisible(shown);
}

void CalibrationViewController::Redraw()
{
    // Only sets widgets from m_state; it changes neither the state nor the model.
    switch (m_state) {
    case StateWarning:
        m_caption->setText(QStringLiteral("WARNING!"));
        m_instruction->setText(QStringLiteral("Do you wish to continue with tilt/roll calibration? "
                                              "Improper calibration will result in tilt/roll errors."));
        ShowPicture(m_warningPicture);
        m_wheel->hide();
        m_acceptButton->show();
        SetButtonsShown(true);
        break;
    case StateLevelInstruction:
        m_caption->setText(QString());
        m_instruction->setText(QStringLiteral("1. Place unit on a perfectly level surface\n"
                                              "2. Press down on unit as shown above\n"
                                              "3. Remain still during calibration\n"
                                              "4. Press accept\n"));
        ShowPicture(m_flatPicture);
        m_wheel->hide();
        m_acceptButton->show();
        SetButtonsShown(true);
        break;
    case StateLevelMeasurement:
    case StateFlatHandleMeasurement:
        m_caption->setText(QString());
        m_instruction->setText(QString::fromLatin1(kMeasuringText));
        m_picture->hide();
        m_wheel->show();
        m_wheel->update();
        // Accept stays visible during the level measurement, but it has been disabled since the
        // run started.
        if (m_state == StateLevelMeasurement)
            m_acceptButton->show();
        SetButtonsShown(true);
        break;
    // The accept button keeps the visibility the previous state gave it; MonitorMeasurement has
    // already re-enabled it.
    case StateFlatHandleInstruction:
        m_caption->setText(QString());
        m_instruction->setText(QStringLiteral("1. Place the handle flat on the table\n"
                                              "2. Press down on unit as shown above\n"
                                              "3. Remain still during calibration\n"
                                              "4. Press accept\n"));
        ShowPicture(m_tiltedPicture);
        m_wheel->hide();
        SetButtonsShown(true);
        break;
    case StateSucceeded:
        m_caption->setText(QStringLiteral("Calibration Successful!"));
        m_instruction->setText(QString());
        ShowPicture(m_successPicture);
        m_wheel->hide();
        // On success both buttons and both labels are hidden.
        m_acceptButton->hide();
        SetButtonsShown(false);
        break;
    case StateFailed:
        m_caption->setText(QStringLiteral("ERROR"));
        m_instruction->setText(
            QStringLiteral("Calibration failed. Make sure the unit is held flat and kept still."));
        ShowPicture(m_failPicture);
        m_wheel->hide();
        m_acceptButton->show();
        // Accept is shown but disabled on failure, so only reject responds.
        m_acceptButton->setEnabled(false);
        SetButtonsShown(true);
        break;
    default:
        break;
    }
}
