/*
 * Collects a point-to-point path: an identifier, the far end's latitude, longitude and height, and
 * a maximum path length with its warning switch. The parsed path is handed to the aligner model,
 * and the screen normally returns to the previous one. The field controllers are combined in one
 * path editor that parses and locks the entries, and the screen keeps ownership of the last path
 * it handed to the aligner. Accept asks for confirmation through a choice prompt when the far end
 * lies more than the warning distance from the current GPS position. Construct has to precede
 * SetAnimationTimerProvider, which subscribes the prompt and the warning switch to the animation
 * tick; Shutdown takes the switch off the tick again.
 */
#include "PathInformationEntryScreen.h"

#include "AlignmentCalculator.h"
#include "BooleanSettingPushbuttonViewController.h"
#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "ExceptionCodes.h"
#include "IAnimationTimerProvider.h"
#include "DistanceUnitsSetting.h"
#include "GeolocationLineEditViewController.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IGpsModel.h"
#include "IMutableGeolocation.h"
#include "IPathInformation.h"
#include "IPathPreloaderModel.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "IdentifierLineEditViewController.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PathInformationEditViewController.h"
#include "PushButtonViewController.h"
#include "RangedNumberLineEditViewController.h"
#include "TarvellCommand.h"
#include "ui_PathInformationEntryScreen.h"

#include <QDebug>

namespace
{
// Far ends beyond this many metres are asked about before the screen goes back.
const double kDistanceWarningMetres = 1000000.0;

// Returns null when the model, the preferences or the units setting is missing, or when the
// current units value is not a DistanceUnitsSetting; callers then leave labels unchanged or skip
// the distance warning.
DistanceUnitsSetting* CurrentUnits(IApplicationModel* applicationModel)
{
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences || !preferences->GetDistanceUnitsSetting())
        return nullptr;
    return dynamic_cast<DistanceUnitsSetting*>(preferences->GetDistanceUnitsSetting()->GetCurrentValue());
}
}

PathInformationEntryScreen::PathInformationEntryScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_PathInformationEntryScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_form->PathIdLabel->setText(QStringLiteral("Path ID:"));
    m_form->LatitudeLabel->setText(QStringLiteral("Latitude:"));
    m_form->LongitudeLabel->setText(QStringLiteral("Longitude:"));
    m_form->HeightLabel->setText(QStringLiteral("Height:"));
    m_form->PathLengthLabel->setText(QStringLiteral("Path Length Threshold"));
    m_form->MaxPathLabel->setText(QStringLiteral("Max Path"));
    // The prompt is built once and stays hidden until the distance check in AcceptButtonClicked
    // triggers it.
    m_distancePrompt = new ChoicePromptView(this, QStringLiteral("Warning!"));
    m_distancePrompt->hide();
}

PathInformationEntryScreen::~PathInformationEntryScreen()
{
    delete m_pathEditor;
    delete m_noteController;
    delete m_backController;
    delete m_preloadController;
    delete m_promptController;
}

QString PathInformationEntryScreen::ScreenTitle()
{
    return QStringLiteral("Path Information");
}

void PathInformationEntryScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->PathIDTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->LatitudeTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->LongitudeTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->HeightTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->MaxPathTextBox);
        m_presenter->Construct(applicationModel);
    }

    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    auto* pathId = new IdentifierLineEditViewController(m_form->PathIDTextBox, this,
                                                        IdentifierLineEditSource::GenericIdentifier);
    auto* latitude = new GeolocationLineEditViewController(m_form->LatitudeTextBox, GeolocationType::Latitude, this);
    auto* longitude = new GeolocationLineEditViewController(m_form->LongitudeTextBox, GeolocationType::Longitude, this);
    // The controllers limit height entries to -10000..10000 and the maximum path to 0..1000.
    auto* height = new RangedNumberLineEditViewController(m_form->HeightTextBox, -10000.0f, 10000.0f, this);
    auto* maximumPath = new RangedNumberLineEditViewController(m_form->MaxPathTextBox, 0.0f, 1000.0f, this);
    // The switch toggles the path-length-threshold-enabled preference; it is kept in
    // m_warningSwitch so that SetAnimationTimerProvider and Shutdown can subscribe and unsubscribe
    // it.
    auto* warningSwitch = new BooleanSettingPushbuttonViewController(
        preferences->GetPathLengthThresholdEnabledSetting(), m_form->PathLengthThreshEnableButton);
    warningSwitch->Construct(applicationModel);
    m_warningSwitch = warningSwitch;
    // The cast yields null when the distance units setting is not an EnumeratedSetting of
    // DistanceUnitsSetting.
    m_pathEditor = new PathInformationEditViewController(
        pathId, latitude, longitude, height, warningSwitch, maximumPath, m_form->AcceptButton,
        dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(preferences->GetDistanceUnitsSetting()));
    m_pathEditor->Construct(applicationModel);

    m_backController = new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    m_noteController = new PushButtonViewController(m_form->NoteButton, applicationModel->GetCommand(ShowNoteScreen));
    m_noteController->Construct(applicationModel);
    // Without a go-back command no prompt controller exists, and Accept then never warns about
    // distance.
    if (ICommand* goBack = applicationModel->GetCommand(GoBackToPreviousScreen)) {
        m_promptController = new ChoicePromptViewController(m_distancePrompt, goBack);
        m_promptController->Construct(applicationModel);
    }

    connect(m_form->AcceptButton, &QPushButton::pressed, this, &PathInformationEntryScreen::AcceptButtonClicked);
    // The command's controller is connected first: a press presents the note screen,
    // then keeps the entries.
    connect(m_form->NoteButton, &QPushButton::pressed, this, &PathInformationEntryScreen::NoteButtonClicked);

    m_preloadController =
        new PushButtonViewController(m_form->PathPreloadButton, applicationModel->GetCommand(ShowPathPreloadScreen));
    m_preloadController->Construct(applicationModel);

    if (applicationModel->GetBuzzerDriver())
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_form->AcceptButton);
    UniversalScreenConstruct(applicationModel);
}

void PathInformationEntryScreen::Shutdown()
{
    // The switch goes with the path editor: no later tick may reach it.
    if (m_provider && m_warningSwitch) {
        try {
            m_provider->UnSubscribeFromAnimationTimerTicks(m_warningSwitch);
        } catch (ExceptionCodes) {
            // The tick was emptied already.
        }
    }
    // Nulling the pointers makes the destructor's delete of the editor a no-op and sends
    // ScreenWillAppear and AcceptButtonClicked down their early returns.
    m_warningSwitch = nullptr;
    delete m_pathEditor;
    m_pathEditor = nullptr;
    delete m_presenter;
    m_presenter = nullptr;
    m_applicationModel = nullptr;
}

void PathInformationEntryScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    if (!applicationModel || !m_pathEditor)
        return;
    if (const DistanceUnitsSetting* units = CurrentUnits(applicationModel)) {
        m_form->HeightUnitsLabel->setText(units->Abreviation());
        m_form->MaxPathUnitsLabel->setText(units->LargeAbreviation());
    }
    IAlignerModel* aligner = applicationModel->GetAlignerModel();
    m_pathEditor->DisplayPathInformation(aligner ? aligner->GetPathInformation() : nullptr);
    // The entries are unlocked on every appearance and locked again below only in job mode, so
    // leaving job mode frees them.
    m_pathEditor->SetLock(false);
    const bool jobMode = aligner && aligner->IsJobMode();
    IPathPreloaderModel* preloader = applicationModel->GetPathPreloaderModel();
    const int count = preloader && preloader->PreloadedPaths() ? preloader->PreloadedPaths()->size() : 0;
    // Preloading is offered only when at least one path is preloaded and the aligner is not in job
    // mode; a missing preloader counts as zero paths.
    m_form->PathPreloadButton->setEnabled(count > 0 && !jobMode);
    m_form->LongitudeTextBox->setFocus(Qt::OtherFocusReason);
    // The path ID box receives focus last, so it holds the focus when the screen appears.
    m_form->PathIDTextBox->setFocus(Qt::OtherFocusReason);
    if (jobMode)
        m_pathEditor->SetLock(true);
}

void PathInformationEntryScreen::HandOver(IPathInformation* path)
{
    // Taking ownership before the aligner call means the path is freed if that call throws; a null
    // path is passed on as well.
    std::unique_ptr<IPathInformation> handedOver(path);
    // m_applicationModel is not checked here; both callers check it first.
    if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
        aligner->SetPathInformation(path);
    // Replacing the kept path deletes the one handed over before, after the aligner already points
    // at the new one. Example: Accept with path A, then Note with path B: the aligner gets B, then
    // A is deleted.
    m_handedOver = std::move(handedOver);
}

void PathInformationEntryScreen::AcceptButtonClicked()
{
    if (!m_pathEditor || !m_applicationModel) {
        qDebug() << "Null pointer passed to PathAcceptCommand";
        return;
    }
    // The threshold preferences are updated before parsing, and are updated even when parsing then
    // fails.
    m_pathEditor->UpdateThresholdSettings();
    IPathInformation* path = m_pathEditor->CreateParsedPathInformation();
    // A parse failure gives null, which still reaches the aligner and drops the previously kept
    // path; the screen then goes back.
    HandOver(path);
    if (path) {
        bool valid = false;
        IGpsModel* gps = m_applicationModel->GetGpsModel();
        const double distance = AlignmentCalculator::CalculatePointToPointDistance(
            gps ? gps->GetGeolocation() : nullptr, path->TargetLocation(), &valid);
        const DistanceUnitsSetting* units = CurrentUnits(m_applicationModel);
        // Example: a far end 1,250,000 m away raises the prompt and the screen stays. At exactly
        // 1,000,000 m the screen goes back, since the test is strict. Missing units or a missing
        // prompt controller skip the warning.
        if (valid && distance > kDistanceWarningMetres && units && m_promptController) {
            // The path is stored either way; the technician decides whether to go back.
            m_distancePrompt->SetTitleLabel(QStringLiteral("Warning, target is ") +
                                            units->GetFormattedDistance(distance) + QStringLiteral(" away!"));
            m_promptController->TriggerPrompt();
            return;
        }
    }
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void PathInformationEntryScreen::NoteButtonClicked()
{
    if (!m_pathEditor || !m_applicationModel)
        return;
    // Entries that do not parse hand over null, replacing the aligner's path.
    HandOver(m_pathEditor->CreateParsedPathInformation());
}

void PathInformationEntryScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // Stored for Shutdown's unsubscribe. Before Construct both controllers are null and nothing is
    // subscribed, so this call must follow Construct.
    m_provider = provider;
    if (m_promptController)
        provider->SubscribeForAnimationTimerTicks(m_promptController);
    if (m_warningSwitch)
        provider->SubscribeForAnimationTimerTicks(m_warningSwitch);
    UniversalScreenSetAnimationProvider(provider);
}

void PathInformationEntryScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
    // The prompt is repositioned after the base resize so that it follows the screen's new size.
    if (m_promptController)
        m_promptController->UpdateViewGeometry();
}
