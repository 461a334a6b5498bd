/*
 * Edits the site record of the current alignment. A SiteInformationEditViewController wraps the
 * three identifier fields and the azimuth, tilt and roll fields, and a KeyboardFocusAutoPresenter
 * is told which fields want the QWERTY keyboard and which want the numpad. Each appearance loads
 * the aligner's site information, locks it in job mode, and enables site preload only when sites
 * are preloaded and job mode is off. Accept and Notes both parse the fields into a new site
 * record, give it to the aligner when there is one, and keep it owned by the screen; Accept then
 * returns to the previous screen.
 */
#include "SiteInformationEntryScreen.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "ISiteInformation.h"
#include "ISitePreloaderModel.h"
#include "IViewManager.h"
#include "IdentifierLineEditViewController.h"
#include "KeyboardFocusAutoPresenter.h"
#include "OrientationIntegerLineEditViewController.h"
#include "OrientationLineEditViewController.h"
#include "PushButtonViewController.h"
#include "SiteInformationEditViewController.h"
#include "TarvellCommand.h"
#include "ui_SiteInformationEntryScreen.h"

#include <QDebug>

SiteInformationEntryScreen::SiteInformationEntryScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_SiteInformationEntryScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->CancelLabel->setText(QStringLiteral("Cancel"));
    m_form->SiteIDLabel->setText(QStringLiteral("Site ID:"));
    m_form->SectorLabel->setText(QStringLiteral("Sector:"));
    m_form->AntennaLabel->setText(QStringLiteral("Antenna:"));
    m_form->AzimuthLabel->setText(QStringLiteral("Azimuth:"));
    m_form->TiltLabel->setText(QStringLiteral("Tilt:"));
    m_form->RollLabel->setText(QStringLiteral("Roll:"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->SearchLabel->setText(QStringLiteral("Search"));
    m_form->NoteLabel->setText(QStringLiteral("Notes"));
}

SiteInformationEntryScreen::~SiteInformationEntryScreen()
{
    delete m_siteEditor;
    delete m_backController;
    delete m_preloadController;
    delete m_noteController;
}

QString SiteInformationEntryScreen::ScreenTitle()
{
    return QStringLiteral("Site Information");
}

void SiteInformationEntryScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // With a null model nothing is built; ScreenWillAppear and both button handlers test for that.
    if (!applicationModel)
        return;
    IViewManager* viewManager = applicationModel->GetViewManager();
    // The keyboard presenter exists only with a view manager; identifier fields go on the QWERTY
    // list and angle fields on the numpad list.
    if (viewManager) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->AntennaTextBox);
        m_presenter->AddToQwertyAutoFocusList(m_form->SiteIDTextbox);
        m_presenter->AddToQwertyAutoFocusList(m_form->SectorTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->AzimuthTextbox);
        m_presenter->AddToNumpadAutoFocusList(m_form->TiltTextBox);
        m_presenter->AddToNumpadAutoFocusList(m_form->RollTextBox);
        m_presenter->Construct(applicationModel);
    }

    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    // Azimuth uses the integer field controller, tilt gets no precision setting, and roll gets the
    // roll precision preference, or null when there are no preferences.
    m_siteEditor = new SiteInformationEditViewController(
        new IdentifierLineEditViewController(m_form->SiteIDTextbox, this,
                                             IdentifierLineEditSource::SiteIdentifier),
        new IdentifierLineEditViewController(m_form->SectorTextBox, this,
                                             IdentifierLineEditSource::SectorIdentifier),
        new IdentifierLineEditViewController(m_form->AntennaTextBox, this,
                                             IdentifierLineEditSource::AntennaIdentifier),
        new OrientationIntegerLineEditViewController(m_form->AzimuthTextbox, OrientationComponent::Azimuth,
                                                     this),
        new OrientationLineEditViewController(m_form->TiltTextBox, OrientationComponent::Tilt, nullptr, this),
        new OrientationLineEditViewController(m_form->RollTextBox, OrientationComponent::Roll,
                                              preferences ? preferences->GetRollPrecisionSetting() : nullptr,
                                              this),
        m_form->AcceptButton);
    m_siteEditor->Construct(applicationModel);

    m_backController = new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    // Accept acts on press rather than on release.
    connect(m_form->AcceptButton, &QPushButton::pressed, this, &SiteInformationEntryScreen::AcceptButtonClicked);

    // The command's controller is connected first: a press presents the note screen,
    // then keeps the entries.
    m_noteController = new PushButtonViewController(m_form->NoteButton, applicationModel->GetCommand(ShowNoteScreen));
    m_noteController->Construct(applicationModel);
    connect(m_form->NoteButton, &QPushButton::pressed, this, &SiteInformationEntryScreen::NoteButtonClicked);

    m_preloadController =
        new PushButtonViewController(m_form->SitePreloadButton, applicationModel->GetCommand(ShowSitePreloadScreen));
    m_preloadController->Construct(applicationModel);

    if (applicationModel->GetBuzzerDriver())
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_form->AcceptButton);
    UniversalScreenConstruct(applicationModel);
}

void SiteInformationEntryScreen::Shutdown()
{
    m_applicationModel = nullptr;
    // Shutdown deletes the editor and the presenter and nulls both, so the destructor's delete of
    // the editor does nothing, and the appearance and button handlers return early; the three
    // push-button controllers stay until the destructor.
    delete m_siteEditor;
    m_siteEditor = nullptr;
    delete m_presenter;
    m_presenter = nullptr;
}

void SiteInformationEntryScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    if (!applicationModel || !m_siteEditor)
        return;
    IAlignerModel* aligner = applicationModel->GetAlignerModel();
    // A null site is passed when there is no aligner model.
    m_siteEditor->DisplaySiteInformation(aligner ? aligner->GetSiteInformation() : nullptr);
    // The fields are unlocked before focus moves; the job-mode lock is applied only after the
    // focus calls.
    m_siteEditor->SetLock(false);
    const bool jobMode = aligner && aligner->IsJobMode();
    ISitePreloaderModel* preloader = applicationModel->GetSitePreloaderModel();
    // For example, three preloaded sites outside job mode enable the button; in job mode, or with
    // a null site list, it stays disabled.
    const int count = preloader && preloader->PreloadedSites() ? preloader->PreloadedSites()->size() : 0;
    m_form->SitePreloadButton->setEnabled(count > 0 && !jobMode);
    // Focus passes through tilt first, so site ID gets a fresh focus-in even if it already held
    // focus, and it ends as the focused field.
    m_form->TiltTextBox->setFocus(Qt::OtherFocusReason);
    m_form->SiteIDTextbox->setFocus(Qt::OtherFocusReason);
    // A job's target is shown but cannot be edited.
    m_siteEditor->SetLock(jobMode);
    if (applicationModel->GetBuzzerDriver())
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_form->AcceptButton);
}

void SiteInformationEntryScreen::HandOver(ISiteInformation* site)
{
    // The record is wrapped before the aligner call, so it is freed if that call throws; the
    // aligner gets the raw pointer while the screen holds the owning one.
    std::unique_ptr<ISiteInformation> handedOver(site);
    // m_applicationModel is not checked here; both callers return first when it is null.
    if (IAlignerModel* aligner = m_applicationModel->GetAlignerModel())
        aligner->SetSiteInformation(site);
    // Replacing the stored record deletes the one handed over before, so at most one record is
    // kept; a null record leaves none.
    m_handedOver = std::move(handedOver);
}

void SiteInformationEntryScreen::AcceptButtonClicked()
{
    if (!m_siteEditor || !m_applicationModel)
        return;
    // Whatever is parsed, null included, is handed to the aligner before the screen goes back.
    HandOver(m_siteEditor->CreateParsedSiteInformation());
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void SiteInformationEntryScreen::NoteButtonClicked()
{
    if (!m_siteEditor || !m_applicationModel)
        return;
    // The entries come back from the aligner when the note screen returns here; an
    // incomplete entry clears the aligner's target and comes back empty.
    HandOver(m_siteEditor->CreateParsedSiteInformation());
}

void SiteInformationEntryScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    // A null provider is logged, and the shared screen parts receive none.
    if (!provider) {
        qDebug() << "Null animation timer provider passed to SiteInformationEntryScreen";
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void SiteInformationEntryScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
