/*
 * Runs the live alignment view: orientation tiles, a horizon and crosshair overlay, site/path and
 * GPS panels, an optional camera preview, and the save, job and back menu. Construct checks the
 * required models, then builds the popups, the panel controllers and one OrientationViewController
 * per orientation view, all held in m_controllers, so that SetAnimationTimerProvider can subscribe
 * them and Shutdown can unsubscribe and delete them. Each appearance restarts the accelerometer,
 * re-reads the overlay settings and restarts a delay before the save command is enabled;
 * disappearing stops measuring, pauses the camera and disables save. The camera area is set up
 * only on a later paint, and in job mode the menu swaps in task manager and exit-job buttons.
 */
#include "AlignmentScreen.h"

#include "AlignmentInformationType.h"
#include "AzimuthIndicatorView.h"
#include "CameraEnableButton.h"
#include "CameraEnableButtonViewController.h"
#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "CrosshairsBullseyeOrientationView.h"
#include "DismissiblePopupView.h"
#include "DismissiblePopupViewController.h"
#include "ExceptionCodes.h"
#include "GeolocationInfoViewController.h"
#include "GpsAlignmentInformationView.h"
#include "IAccelerometerModel.h"
#include "IAlignerModel.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IGpsModel.h"
#include "IJob.h"
#include "IJobManager.h"
#include "ILogManager.h"
#include "IOrientationModel.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "IconPopupView.h"
#include "LabelFit.h"
#include "OrientationViewController.h"
#include "PanelLook.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "RollIndicatorView.h"
#include "SavePopupView.h"
#include "SaveReportViewController.h"
#include "SitePathInformationView.h"
#include "SitePathInformationViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "TiltIndicatorView.h"
#include "VirtualHorizonOrientationView.h"
#include "ui_AlignmentScreen.h"

#include <QDebug>
#include <QGst/Ui/VideoWidget>
#include <QIcon>

namespace
{
// Used as both texts of the warning popup and of the no-space popup.
const QString kNoSpaceText = QStringLiteral("Could not save file, please delete old reports");

// Saving starts to be possible this long after the screen appears, so that the readings
// have settled.
constexpr int kSaveEnableDelayMs = 2000;

const QString kLabelStyle14 =
    QStringLiteral("font: 14pt \"Arial\";\ncolor:white;\nbackground-color:rgba(0,0,0,0);");
const QString kLabelStyle12 =
    QStringLiteral("font: 12pt \"Arial\";\ncolor:white;\nbackground-color:rgba(0,0,0,0);");

// Makes a hidden icon button with the panel style at the given place; SetupReportOrTaskButton
// shows it while a job is being aligned.
QPushButton* MakeIconButton(QWidget* parent, const QString& icon, const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setGeometry(geometry);
    button->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(82, 82));
    button->hide();
    return button;
}
}

AlignmentScreen::AlignmentScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_AlignmentScreen>())
{
    m_form->setupUi(this);
    // The menu buttons show only their icons over the column's blue, with no frame.
    for (QPushButton* button : {m_form->backButton, m_form->SaveButton, m_form->JobButton})
        button->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));

    // Later children stack above earlier ones: the horizon at the bottom, the tiles and
    // panels above the overlay.
    m_horizon = new VirtualHorizonOrientationView(this);
    m_overlay = new CrosshairsBullseyeOrientationView(this);
    m_azimuth = new AzimuthIndicatorView(this);
    m_tilt = new TiltIndicatorView(this);
    m_roll = new RollIndicatorView(this);
    m_sitePathPanel = new SitePathInformationView(this);
    m_positionPanel = new GpsAlignmentInformationView(this);
    m_cameraButton = new CameraEnableButton(this, CameraButtonSmall);
    m_cameraButton->show();

    // The job buttons sit where Add To Job and Back are.
    m_taskManagerButton =
        MakeIconButton(this, QStringLiteral(":/icons/Apps-File-Manager-icon-96"), m_form->JobButton->geometry());
    m_exitJobButton =
        MakeIconButton(this, QStringLiteral(":/icons/Apps-Dialog-Close-icon-128"), m_form->backButton->geometry());

    m_progressPopup = new IconPopupView(QStringLiteral(":/icons/hourglass-icon-128.png"), this);
    m_progressPopup->hide();
    m_resultPopup = new SavePopupView(this);
    m_resultPopup->hide();
    m_warningPopup = new DismissiblePopupView(QStringLiteral("WARNING!"), kNoSpaceText, kNoSpaceText, this);
    m_warningPopup->hide();
    m_noSpacePopup = new TextPopupView(kNoSpaceText, kNoSpaceText, this);
    m_noSpacePopup->hide();
    m_exitPrompt = new ChoicePromptView(this, QStringLiteral("Exit Job?"));
    m_exitPrompt->hide();

    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->SaveLabel->setText(QStringLiteral("Save"));
    m_form->CameraLabel->setText(QStringLiteral("Camera"));

    // The back button also runs ResetScreens through m_backController, which Construct creates;
    // this slot restores the alignment settings and leaves job mode.
    connect(m_form->backButton, &QPushButton::pressed, this, &AlignmentScreen::ScreenExitCallback);
    // Opening the task manager also ends job mode and restores the alignment settings.
    connect(m_taskManagerButton, &QPushButton::pressed, this, &AlignmentScreen::ScreenExitCallback);
    connect(m_exitJobButton, &QPushButton::pressed, this, &AlignmentScreen::TriggerJobExitPrompt);
    // Before the prompt's own command runs, job mode ends.
    connect(m_exitPrompt->GetAcceptButton(), &QPushButton::pressed, this, &AlignmentScreen::ScreenExitCallback);
}

// Shutdown normally leaves nothing here; controllers still held are deleted without
// touching their models, which may be gone already. The camera's streaming threads stop
// before the video widget they paint into goes.
AlignmentScreen::~AlignmentScreen()
{
    qDeleteAll(m_controllers);
    StopCameraPipeline();
    m_cameraPipeline.clear();
    m_cameraSource.clear();
    m_videoSink.clear();
}

bool AlignmentScreen::AligningAJob()
{
    // True only when a job is selected, job mode is on, and the job's alignment type equals the
    // aligner's current mode; for example, a path job selected while the aligner is in site mode
    // gives false.
    IJobManager* jobs = m_applicationModel ? m_applicationModel->GetJobManager() : nullptr;
    IAlignerModel* aligner = m_applicationModel ? m_applicationModel->GetAlignerModel() : nullptr;
    IJob* job = jobs ? jobs->SelectedJob() : nullptr;
    return job && aligner && aligner->IsJobMode() && job->AlignmentInfoType() == aligner->GetMode();
}

QString AlignmentScreen::ScreenTitle()
{
    IAlignerModel* aligner = m_applicationModel ? m_applicationModel->GetAlignerModel() : nullptr;
    if (!aligner)
        return QString();
    QString title;
    // For example, site mode while a job is being aligned gives "Antenna Alignment - <site name>
    // (<work order>)"; any mode other than site or path gives an empty title.
    switch (aligner->GetMode()) {
    case AlignmentInformationType::Site:
        title = QStringLiteral("Antenna Alignment");
        break;
    case AlignmentInformationType::Path:
        title = QStringLiteral("Microwave Alignment");
        break;
    default:
        return QString();
    }
    if (AligningAJob()) {
        // AligningAJob has just shown that the job manager and its selected job are present.
        IJob* job = m_applicationModel->GetJobManager()->SelectedJob();
        title += QStringLiteral(" - ") + job->SiteOrPathName() + QStringLiteral(" (") + job->WorkOrderId() +
                 QStringLiteral(")");
    }
    return title;
}

void AlignmentScreen::Construct(IApplicationModel* applicationModel)
{
    // A missing model throws before m_applicationModel is set, so the screen then has no model and
    // its handlers do nothing.
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    IAlignerModel* aligner = applicationModel->GetAlignerModel();
    IGpsModel* gps = applicationModel->GetGpsModel();
    IOrientationModel* orientation = applicationModel->GetOrientationModel();
    if (!preferences || !aligner || !gps || !orientation)
        throw ExceptionCodeBadArgument;
    m_applicationModel = applicationModel;

    // The roll tile reads its display precision from the same setting that the settings screen
    // switches.
    m_roll->SetPrecisionSetting(preferences->GetRollPrecisionSetting());

    m_progressController = std::make_unique<PopupViewController>(m_progressPopup, 120000);
    m_resultController = std::make_unique<PopupViewController>(m_resultPopup, 1500);
    m_warningController = std::make_unique<DismissiblePopupViewController>(m_warningPopup);
    m_noSpaceController = std::make_unique<PopupViewController>(m_noSpacePopup, 3500);
    m_progressController->Construct(applicationModel);
    m_resultController->Construct(applicationModel);
    m_warningController->Construct(applicationModel);
    m_noSpaceController->Construct(applicationModel);

    m_positionPanel->Construct(applicationModel);
    // This controller is held only in m_controllers, so Shutdown or the destructor ends its life
    // along with the others.
    auto* geolocationController = new GeolocationInfoViewController(gps->GetGeolocation(), m_positionPanel);
    m_sitePathPanel->Construct(applicationModel);
    m_sitePathController = new SitePathInformationViewController(aligner, m_sitePathPanel);
    m_cameraController = new CameraEnableButtonViewController(preferences->GetCameraEnabledSetting(), m_cameraButton);

    MutableOrientation* measured = orientation->GetOrientation();
    IMutableOrientation* target = aligner->GetTargetOrientation();
    // All five compare the measured orientation with the aligner's target; only tilt and roll are
    // passed an indicator-enabled setting, and the others get null.
    m_controllers << new OrientationViewController(measured, target, m_azimuth, m_azimuth, nullptr)
                  << new OrientationViewController(measured, target, m_tilt, m_tilt,
                                                   preferences->GetTiltIndicatorEnabledSetting())
                  << new OrientationViewController(measured, target, m_roll, m_roll,
                                                   preferences->GetRollIndicatorEnabledSetting())
                  << new OrientationViewController(measured, target, m_horizon, m_horizon, nullptr)
                  << new OrientationViewController(measured, target, m_overlay, m_overlay, nullptr)
                  << m_cameraController << m_sitePathController << geolocationController;
    // m_sitePathController and m_cameraController are extra pointers to two entries of this list
    // and own nothing.
    for (ViewController* controller : qAsConst(m_controllers))
        controller->Construct(applicationModel);

    connect(m_positionPanel, &GpsAlignmentInformationView::HeightEditRequested, this,
            &AlignmentScreen::EditManualHeightSelected);
    connect(m_sitePathPanel, &SitePathInformationView::InformationEditWasRequested, this,
            &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_azimuth, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_tilt, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_roll, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_cameraController, &CameraEnableButtonViewController::SetupCamera, this,
            &AlignmentScreen::SetupCameraRecieved);

    // The panels and tiles beep themselves, through the slots above.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterSilentWidget(m_sitePathPanel);
        buzzer->RegisterSilentWidget(m_positionPanel);
        buzzer->RegisterSilentWidget(m_azimuth);
        buzzer->RegisterSilentWidget(m_tilt);
        buzzer->RegisterSilentWidget(m_roll);
    }

    // Without the save command (a test shell, say) Save stays disabled and nothing else
    // changes.
    if (ICommand* save = applicationModel->GetCommand(SaveReports)) {
        m_saveController = std::make_unique<SaveReportViewController>(
            m_form->SaveButton, save, m_progressController.get(), m_resultController.get(),
            m_noSpaceController.get(), m_warningController.get(), nullptr);
        m_saveController->Construct(applicationModel);
    }

    // A missing ShowTaskManagerScreen command gives the controller a null command, as for the
    // other buttons below.
    m_taskManagerController = std::make_unique<PushButtonViewController>(
        m_taskManagerButton, applicationModel->GetCommand(ShowTaskManagerScreen));
    m_taskManagerController->Construct(applicationModel);
    m_backController =
        std::make_unique<PushButtonViewController>(m_form->backButton, applicationModel->GetCommand(ResetScreens));
    m_backController->Construct(applicationModel);
    m_jobController =
        std::make_unique<PushButtonViewController>(m_form->JobButton, applicationModel->GetCommand(ShowJobEditScreen));
    m_jobController->Construct(applicationModel);

    // The exit prompt exists only when the reset command does, so TriggerJobExitPrompt, the tick
    // subscription and resizeEvent all check for it.
    if (ICommand* reset = applicationModel->GetCommand(ResetScreens)) {
        m_exitPromptController = std::make_unique<ChoicePromptViewController>(m_exitPrompt, reset);
        m_exitPromptController->Construct(applicationModel);
    }

    UniversalScreenConstruct(applicationModel);
}

void AlignmentScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug() << "Null animation provider passed to alignment screen";
        return;
    }
    // Kept so that Shutdown can unsubscribe the controllers from the same provider.
    m_tickProvider = provider;
    for (ViewController* controller : qAsConst(m_controllers))
        provider->SubscribeForAnimationTimerTicks(controller);
    if (m_warningController)
        provider->SubscribeForAnimationTimerTicks(m_warningController.get());
    // The screen subscribes itself, so AnimationTimerFired runs the save delay and the button
    // refresh.
    provider->SubscribeForAnimationTimerTicks(this);
    if (m_exitPromptController)
        provider->SubscribeForAnimationTimerTicks(m_exitPromptController.get());
    UniversalScreenSetAnimationProvider(provider);
}

void AlignmentScreen::Shutdown()
{
    while (!m_controllers.isEmpty()) {
        ViewController* controller = m_controllers.takeFirst();
        controller->Disconnect();
        // A tick after the shutdown must not reach a deleted controller.
        if (m_tickProvider) {
            try {
                m_tickProvider->UnSubscribeFromAnimationTimerTicks(controller);
            } catch (ExceptionCodes) {
                // The provider has let it go already.
            }
        }
        delete controller;
    }
    // Both pointed at list entries that have just been deleted.
    m_sitePathController = nullptr;
    m_cameraController = nullptr;
    // After this, taps on the site/path panel and on the three tiles no longer open the entry
    // screens.
    disconnect(m_sitePathPanel, &SitePathInformationView::InformationEditWasRequested, this,
               &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_azimuth, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_tilt, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_roll, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    m_sitePathPanel->Shutdown();
    m_positionPanel->Shutdown();
    StopCameraPipeline();
}

void AlignmentScreen::SetupReportOrTaskButton()
{
    // In job mode the task manager and exit-job buttons take the place of Add To Job and Back, and
    // the captions change to match.
    if (AligningAJob()) {
        m_form->JobButton->hide();
        m_taskManagerButton->show();
        m_form->JobLabel->setText(QStringLiteral("Task Manager"));
        m_form->JobLabel->setStyleSheet(kLabelStyle12);
        m_form->backButton->hide();
        m_exitJobButton->show();
        m_form->BackLabel->setText(QStringLiteral("Exit Job"));
    } else {
        m_form->JobButton->show();
        m_taskManagerButton->hide();
        // A job needs something to add.
        IAlignerModel* aligner = m_applicationModel ? m_applicationModel->GetAlignerModel() : nullptr;
        // For example, site mode without site information disables the button; in any mode other
        // than site or path it keeps its previous enabled state.
        if (aligner && aligner->GetMode() == AlignmentInformationType::Site)
            m_form->JobButton->setEnabled(aligner->GetSiteInformation() != nullptr);
        else if (aligner && aligner->GetMode() == AlignmentInformationType::Path)
            m_form->JobButton->setEnabled(aligner->GetPathInformation() != nullptr);
        m_form->JobLabel->setText(QStringLiteral("Add To Job"));
        m_form->JobLabel->setStyleSheet(kLabelStyle14);
        m_form->backButton->show();
        m_exitJobButton->hide();
        m_form->BackLabel->setText(QStringLiteral("Back"));
    }
    // "Task Manager" at 12 points is wider than the menu column's caption.
    FitLabelText(m_form->JobLabel);
    FitLabelText(m_form->BackLabel);
    m_form->JobLabel->repaint();
    m_form->BackLabel->repaint();
}

void AlignmentScreen::UpdateSaveButtonState()
{
    // Runs on every tick as well as on each appearance, so the button follows the save command's
    // enabled state.
    ICommand* save = m_applicationModel ? m_applicationModel->GetCommand(SaveReports) : nullptr;
    m_form->SaveButton->setEnabled(save && save->IsEnabled());
    m_form->SaveButton->update();
}

void AlignmentScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    SetupReportOrTaskButton();
    // Cleared so that the next paints lay out the camera area again.
    m_cameraSetupDone = false;
    IApplicationModel* model = m_applicationModel;
    if (!model)
        return;
    // Measuring starts with each appearance and stops in ScreenDidDisappear.
    if (IAccelerometerModel* accelerometer = model->GetAccelerometerModel())
        accelerometer->StartMeasuring();
    if (IPreferencesModel* preferences = model->GetPreferencesModel()) {
        m_overlay->AssignCrosshairsSetting(preferences->GetShowCrosshairsSetting());
        m_overlay->AssignDisplayBullseyeSetting(preferences->GetShowTargetBullseyeSetting());
    }
    m_overlay->update();
    UpdateSaveButtonState();
    // The summary follows the target on the next tick.
    if (m_sitePathController)
        m_sitePathController->UpdateView();
    // Restarts the save delay counted in AnimationTimerFired; save itself was disabled when the
    // screen last disappeared.
    m_saveEnableCountdown = 0;

    // Without a camera mode the camera area keeps what it shows.
    if (CameraEnabled() && !CameraModeChosen() && !ChooseCameraMode())
        return;
    // The set-up after the first paints shows the picture or the horizon.
    if (m_videoWidget)
        m_videoWidget->hide();
    m_horizon->hide();
}

void AlignmentScreen::ScreenDidDisappear(IApplicationModel* /*applicationModel*/)
{
    IApplicationModel* model = m_applicationModel;
    if (!model)
        return;
    if (IAccelerometerModel* accelerometer = model->GetAccelerometerModel())
        accelerometer->StopMeasuring();
    // Only a running pipeline resets the paint counter; without one the counter stays above zero,
    // so a later appearance sets up the camera area on its first paint.
    if (m_cameraPipeline) {
        PauseCameraPipeline();
        // The preview resumes on the second paint of the next appearance.
        m_cameraSetupDone = false;
        m_paintCounter = 0;
    }
    // Disabled so that no save can start while the screen is away; AnimationTimerFired enables it
    // again after the delay.
    if (ICommand* save = model->GetCommand(SaveReports))
        save->Disable();
}

void AlignmentScreen::AnimationTimerFired(unsigned int periodMilliseconds)
{
    // Adds tick periods until the delay is reached and then stops counting, so Enable runs once
    // per appearance; for example, with 50 ms ticks the 40th tick brings the count to 2000 and
    // enables saving.
    if (m_saveEnableCountdown < kSaveEnableDelayMs) {
        m_saveEnableCountdown += static_cast<int>(periodMilliseconds);
        if (m_saveEnableCountdown >= kSaveEnableDelayMs && m_applicationModel) {
            if (ICommand* save = m_applicationModel->GetCommand(SaveReports))
                save->Enable();
        }
    }
    UpdateSaveButtonState();
}

void AlignmentScreen::SetupAlignmentScreen()
{
    // Also reached whenever the camera controller's SetupCamera signal fires, through
    // SetupCameraRecieved.
    if (CameraEnabled())
        SetupCamera();
    else
        HideCamera();
}

// Connected to the camera controller's SetupCamera signal, so the camera area is redone whenever
// that signal fires, not only on the second paint.
void AlignmentScreen::SetupCameraRecieved()
{
    SetupAlignmentScreen();
}

// Connected to back, to task manager and to the exit prompt's accept button.
void AlignmentScreen::ScreenExitCallback()
{
    if (!m_applicationModel)
        return;
    if (IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel())
        preferences->RestoreAlignmentSettings();
    if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
        aligner->SetJobMode(false);
}

void AlignmentScreen::TriggerJobExitPrompt()
{
    if (m_exitPromptController)
        m_exitPromptController->TriggerPrompt();
}

void AlignmentScreen::RunCommandIfEnabled(int id)
{
    // Callers have already checked m_applicationModel; a missing or disabled command is ignored.
    ICommand* command = m_applicationModel->GetCommand(id);
    if (command && command->IsEnabled())
        command->Execute();
}

void AlignmentScreen::EditSitePathSettingsSelected()
{
    IApplicationModel* model = m_applicationModel;
    if (!model)
        return;
    // The beep is given here because the panels and tiles are registered as silent widgets.
    if (IBuzzerDriver* buzzer = model->GetBuzzerDriver())
        buzzer->ValidBeep();
    IAlignerModel* aligner = model->GetAlignerModel();
    if (!aligner)
        return;
    // In any other mode the tap beeps but opens nothing.
    switch (aligner->GetMode()) {
    case AlignmentInformationType::Site:
        RunCommandIfEnabled(ShowSiteInformationEntryScreen);
        break;
    case AlignmentInformationType::Path:
        RunCommandIfEnabled(ShowPathInformationEntryScreen);
        break;
    default:
        break;
    }
}

void AlignmentScreen::EditManualHeightSelected()
{
    IApplicationModel* model = m_applicationModel;
    if (!model)
        return;
    if (IBuzzerDriver* buzzer = model->GetBuzzerDriver())
        buzzer->ValidBeep();
    RunCommandIfEnabled(ShowManualHeightScreen);
}

void AlignmentScreen::resizeEvent(QResizeEvent* /*event*/)
{
    if (m_exitPromptController)
        m_exitPromptController->UpdateViewGeometry();
    const int w = width();
    const int h = height();
    // The menu column is 110 wide and the tiles are 242 by 73 at y=45. For example, with a width
    // of 800 and a height of 480, the azimuth tile gets x=110+231=341, width 800-110-463=227 and
    // y=480-220=260.
    m_form->LeftMenuBar->setGeometry(0, 0, 110, h);
    const int left = m_form->LeftMenuBar->width();
    m_tilt->setGeometry(w - 242, 45, 242, 73);
    m_roll->setGeometry(left, 45, 242, 73);
    // From 10 pixels left of the roll tile's right edge to 9 pixels right of the tilt
    // tile's left edge; each panel leaves 30 pixels to it.
    m_azimuth->setGeometry(left + 231, h - 220, w - left - 463, 220);
    m_sitePathPanel->setGeometry(left, 369, 201, h - 369);
    m_positionPanel->setGeometry(w - 203, 369, 203, h - 369);
    // The horizon fills the area right of the menu column from y=45 down, while the overlay covers
    // only the 324 pixels above the panels, which start at 369 = 45+324.
    m_horizon->setGeometry(left, 45, w - left, h);
    m_overlay->setGeometry(left, 45, w - left, 324);
    m_cameraButton->setGeometry(15, 376, 82, 82);
    // Popups are centred in the area right of the menu column.
    m_progressPopup->setGeometry((left + 608) / 2, 171, 192, 92);
    m_resultPopup->setGeometry((left + 608) / 2, 171, 192, 92);
    m_warningPopup->setGeometry((left + 224) / 2, 125, 576, 184);
    m_noSpacePopup->setGeometry((left + 224) / 2, 171, 576, 92);
    PlaceVideoWidget();
    UniversalScreenResizeAction();
}

void AlignmentScreen::paintEvent(QPaintEvent* /*event*/)
{
    IApplicationModel* model = m_applicationModel;
    IAlignerModel* aligner = model ? model->GetAlignerModel() : nullptr;
    if (!aligner)
        return;
    // A path has no roll to align.
    if (aligner->GetMode() == AlignmentInformationType::Site) {
        IPreferencesModel* preferences = model->GetPreferencesModel();
        // In site mode the roll tile follows the roll-indicator setting on every paint, so a
        // change made on the settings screen shows at the next repaint.
        m_roll->setVisible(preferences && preferences->GetRollIndicatorEnabledSetting()->GetValue());
    } else if (aligner->GetMode() == AlignmentInformationType::Path) {
        m_roll->hide();
    }
    // Once the camera area is set up, later paints only update the roll tile.
    if (m_cameraSetupDone)
        return;
    // The camera area is laid out once the screen has been painted, so that the first
    // frame does not wait for it.
    if (m_paintCounter <= 0) {
        // The first paint only counts itself and requests another paint; the second paint sets up
        // the camera area and marks it done.
        ++m_paintCounter;
        update();
    } else {
        SetupAlignmentScreen();
        m_cameraSetupDone = true;
        ++m_paintCounter;
    }
}
