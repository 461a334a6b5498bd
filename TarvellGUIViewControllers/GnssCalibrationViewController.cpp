/*
 * Draws a four-page calibration check from the GNSS calibration manager's state and sends the
 * button presses back to it. Construct subscribes to the manager, and the destructor unsubscribes
 * through the same application model. ModelDidChange marks the page dirty only when a run ends,
 * and AcceptButtonPressed marks it when a run starts. On each tick with the flag set, the
 * manager's state picks one Display method, which lays the widgets out again before setting the
 * texts, pictures and enabled buttons.
 */
#include "GnssCalibrationViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IGnssCalibrationManager.h"
#include "IViewManager.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

namespace
{
// The manager has no separate "ready" state; a page drawn for either value offers the run.
constexpr int kReadyState = 1;

const char kIllegalState[] = "GNSS Calibration manager is in an illegal state";
}

GnssCalibrationViewController::GnssCalibrationViewController(QPushButton* rejectButton, QPushButton* acceptButton,
                                                             QLabel* picture, QLabel* instruction, QLabel* caption,
                                                             QLabel* rejectLabel, QLabel* acceptLabel)
    : QObject(nullptr)
    , m_rejectButton(rejectButton)
    , m_acceptButton(acceptButton)
    , m_picture(picture)
    , m_instruction(instruction)
    , m_caption(caption)
    , m_rejectLabel(rejectLabel)
    , m_acceptLabel(acceptLabel)
    , m_infoPicture(QStringLiteral(":/icons/info-icon-128.png"))
    , m_successPicture(QStringLiteral(":/icons/success-icon-128.png"))
    , m_failPicture(QStringLiteral(":/icons/fail-icon-128.png"))
{
    // The two button labels are left out of this check, because SetInstructionModeGeometry skips
    // them when they are null.
    if (!rejectButton || !acceptButton || !picture || !instruction || !caption)
        throw ExceptionCodeBadArgument;
    // Fonts and alignment are set only here. The Display methods change only texts, pixmaps and
    // enabled states.
    m_picture->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("font: 20pt \"Arial\";color:white;"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_instruction->setStyleSheet(QStringLiteral("font: 14pt \"Arial\";color:white;"));
    m_instruction->setAlignment(Qt::AlignCenter);
    connect(m_rejectButton, &QPushButton::pressed, this, &GnssCalibrationViewController::RejectButtonPressed);
    connect(m_acceptButton, &QPushButton::pressed, this, &GnssCalibrationViewController::AcceptButtonPressed);
}

// Unsubscribes through the model kept by Construct, because Shutdown leaves the subscription in
// place.
GnssCalibrationViewController::~GnssCalibrationViewController()
{
    if (m_applicationModel) {
        if (IGnssCalibrationManager* manager = m_applicationModel->GetGnssCalibrationManager())
            manager->UnSubscribeFromChangeNotifications(this);
    }
}

void GnssCalibrationViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_rejectButton);
        buzzer->RegisterValidWidget(m_acceptButton);
    }
    if (IGnssCalibrationManager* manager = applicationModel->GetGnssCalibrationManager())
        manager->SubscribeForChangeNotifications(this);
}

void GnssCalibrationViewController::Shutdown()
{
}

void GnssCalibrationViewController::UpdateView()
{
    qDebug().noquote() << QStringLiteral("Updating view");
    m_dirty = true;
}

void GnssCalibrationViewController::ModelDidChange(IObservableModel* model)
{
    IGnssCalibrationManager* manager = m_applicationModel ? m_applicationModel->GetGnssCalibrationManager() : nullptr;
    // Notifications from any other model are ignored. A change into the running state is not
    // redrawn here, because AcceptButtonPressed asks for that redraw when it starts a run.
    if (!manager || model != manager)
        return;
    const int state = manager->GetCalibrationState();
    if (state == GnssCalibrationStateSucceeded || state == GnssCalibrationStateFailed)
        UpdateView();
}

void GnssCalibrationViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty)
        return;
    IGnssCalibrationManager* manager = m_applicationModel ? m_applicationModel->GetGnssCalibrationManager() : nullptr;
    // Without a manager the flag stays set, so the page is drawn on the first tick that finds one.
    if (!manager)
        return;
    // The flag is cleared before the switch, so an unknown state is logged once per redraw request
    // rather than on every tick.
    m_dirty = false;
    switch (manager->GetCalibrationState()) {
    case GnssCalibrationStateIdle:
    case kReadyState:
        DisplayInstructUserState();
        break;
    case GnssCalibrationStateRunning:
        DisplayCalibratingState();
        break;
    case GnssCalibrationStateSucceeded:
        DisplayCalibrationSucceededState();
        break;
    case GnssCalibrationStateFailed:
        DisplayCalibrationFailedState();
        break;
    default:
        qDebug().noquote() << kIllegalState;
        break;
    }
}

void GnssCalibrationViewController::AcceptButtonPressed()
{
    qDebug().noquote() << QStringLiteral("Accept pressed...");
    IGnssCalibrationManager* manager = m_applicationModel ? m_applicationModel->GetGnssCalibrationManager() : nullptr;
    if (!manager)
        return;
    // Idle or 1 starts a run, and a running calibration ignores accept. A finished run, passed or
    // failed, dismisses the keyboard, is cancelled, and then leaves the screen.
    switch (manager->GetCalibrationState()) {
    case GnssCalibrationStateIdle:
    case kReadyState:
        manager->StartCalibration();
        // This asks for the calibrating page, which ModelDidChange would not draw.
        UpdateView();
        break;
    case GnssCalibrationStateRunning:
        break;
    case GnssCalibrationStateSucceeded:
    case GnssCalibrationStateFailed:
        DismissKeyboard();
        manager->CancelCalibration();
        LeaveScreen();
        break;
    default:
        qDebug().noquote() << kIllegalState;
        break;
    }
}

void GnssCalibrationViewController::RejectButtonPressed()
{
    qDebug().noquote() << QStringLiteral("Reject pressed in GNSS");
    // Reject cancels in every state, including before a run and after one has ended, so leaving by
    // reject always asks the manager to cancel first.
    DismissKeyboard();
    if (m_applicationModel) {
        if (IGnssCalibrationManager* manager = m_applicationModel->GetGnssCalibrationManager())
            manager->CancelCalibration();
    }
    LeaveScreen();
}

void GnssCalibrationViewController::DismissKeyboard()
{
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->DismissKeyboard();
}

void GnssCalibrationViewController::LeaveScreen()
{
    if (!m_applicationModel)
        return;
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

// Every page uses the same absolute layout: the picture above the caption, the instruction below
// it, reject on the left and accept on the right at 96 by 96 pixels, with their labels just below.
void GnssCalibrationViewController::SetInstructionModeGeometry()
{
    // Every page that is drawn also dismisses the keyboard, so none stays over the wizard.
    DismissKeyboard();
    m_picture->setGeometry(215, 50, 361, 221);
    m_picture->show();
    m_instruction->setGeometry(215, 360, 361, 111);
    m_instruction->show();
    m_caption->setGeometry(215, 280, 361, 31);
    m_caption->show();
    m_acceptButton->setGeometry(600, 350, 96, 96);
    m_acceptButton->show();
    m_rejectButton->setGeometry(95, 350, 96, 96);
    m_rejectButton->show();
    if (m_acceptLabel) {
        m_acceptLabel->setGeometry(610, 450, 76, 20);
        m_acceptLabel->show();
    }
    if (m_rejectLabel) {
        m_rejectLabel->setGeometry(105, 450, 76, 20);
        m_rejectLabel->show();
    }
}

void GnssCalibrationViewController::DisplayInstructUserState()
{
    qDebug().noquote() << QStringLiteral("Display user instruction");
    SetInstructionModeGeometry();
    m_caption->setText(QStringLiteral("Calibration Instructions"));
    m_instruction->setText(QStringLiteral("Take the unit outisde, and\nwait for the GPS bar to turn green.\n"
                                          "When GPS bar is green, press accept."));
    m_picture->setPixmap(m_infoPicture);
    m_acceptButton->setEnabled(true);
    m_rejectButton->setEnabled(true);
}

void GnssCalibrationViewController::DisplayCalibratingState()
{
    SetInstructionModeGeometry();
    m_caption->setText(QStringLiteral("Calibrating..."));
    m_instruction->setText(QStringLiteral("Please wait."));
    m_picture->setPixmap(m_infoPicture);
    // Accept is off while a run is going, so the wait can only be ended by reject, which cancels
    // the run.
    m_acceptButton->setEnabled(false);
    m_rejectButton->setEnabled(true);
}

void GnssCalibrationViewController::DisplayCalibrationSucceededState()
{
    SetInstructionModeGeometry();
    m_caption->setText(QStringLiteral("Success"));
    m_instruction->setText(BuildResultsString(true));
    m_picture->setPixmap(m_successPicture);
    m_acceptButton->setEnabled(true);
    // Reject is off after a success, so the result is dismissed through accept.
    m_rejectButton->setEnabled(false);
}

void GnssCalibrationViewController::DisplayCalibrationFailedState()
{
    SetInstructionModeGeometry();
    m_caption->setText(QStringLiteral("Calibration Failed"));
    m_instruction->setText(BuildResultsString(false));
    m_picture->setPixmap(m_failPicture);
    // Accept is off after a failure, so the page is left through reject.
    m_acceptButton->setEnabled(false);
    m_rejectButton->setEnabled(true);
}

// Returns an empty string when there is no manager. For example, a failed run with the battery and
// GNSS checks passed and the camera check failed gives Battery Check: Pass, Camera Check: Fail,
// GPS: Pass and System Check: Fail, on four lines.
QString GnssCalibrationViewController::BuildResultsString(bool succeeded)
{
    IGnssCalibrationManager* manager = m_applicationModel ? m_applicationModel->GetGnssCalibrationManager() : nullptr;
    if (!manager)
        return QString();
    auto verdict = [](bool passed) { return passed ? QStringLiteral("Pass \n") : QStringLiteral("Fail \n"); };
    QString results = QStringLiteral("Battery Check: ") + verdict(manager->IsBatteryCheckPassed());
    results += QStringLiteral("Camera Check: ") + verdict(manager->IsCameraCheckPassed());
    results += QStringLiteral("GPS: ") + verdict(manager->IsGpsCheckPassed());
    // The overall verdict is the run's own: a failed run never reads as a passed system.
    results += succeeded ? QStringLiteral("System Check: Pass") : QStringLiteral("System Check: Fail");
    return results;
}
