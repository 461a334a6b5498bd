/*
 * Edits the three orientation thresholds through one edit controller, which works with three
 * ranged line-edit controllers and the Accept button. Construct builds the entries, the edit
 * controller and the numeric keypad presenter; ScreenWillAppear loads the stored values into the
 * fields; a press on Accept writes them back through the same controller and leaves the screen.
 */
#include "AlignerThresholdScreen.h"

#include "IApplicationModel.h"
#include "IViewManager.h"
#include "KeyboardFocusAutoPresenter.h"
#include "OrientationThresholdEditViewController.h"
#include "PushButtonViewController.h"
#include "RangedIntegerLineEditViewController.h"
#include "RangedNumberLineEditViewController.h"
#include "TarvellCommand.h"
#include "ui_AlignerThresholdScreen.h"

#include <QDebug>

namespace
{
// Thresholds wider than 20 degrees would call almost any antenna aligned.
const int kMaximumWholeDegrees = 20;
// Tilt is entered as a number rather than as whole degrees, so its limit is a float of the same
// size.
const float kMaximumTiltDegrees = 20.0f;
}

AlignerThresholdScreen::AlignerThresholdScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_AlignerThresholdScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AzimuthLabel->setText(QStringLiteral("Azimuth"));
    m_form->TiltLabel->setText(QStringLiteral("Tilt"));
    m_form->RollLabel->setText(QStringLiteral("Roll"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->CancelLabel->setText(QStringLiteral("Cancel"));
}

AlignerThresholdScreen::~AlignerThresholdScreen()
{
    // The entries are children of the screen and outlive the controller that observes them.
    delete m_editController;
    delete m_cancelController;
}

void AlignerThresholdScreen::ScreenWillAppear(IApplicationModel*)
{
    // Before Construct, or after Construct returned early on a null model, there are no fields to
    // fill.
    if (!m_applicationModel || !m_editController)
        return;
    m_form->AzimuthEdit->setFocus(Qt::OtherFocusReason);
    m_editController->DisplayThresholdInformation();
}

void AlignerThresholdScreen::ScreenWillDisappear(IApplicationModel*)
{
}

QString AlignerThresholdScreen::ScreenTitle()
{
    return QStringLiteral("Orientation Thresholds");
}

void AlignerThresholdScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation timer provider in: ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void AlignerThresholdScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // The model is stored even when null, so the other handlers see it as absent and do nothing.
    if (!applicationModel) {
        qDebug() << "Null application model in aligner threshold screen";
        return;
    }
    // Without a view manager there is no keypad to raise.
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToNumpadAutoFocusList(m_form->AzimuthEdit);
        m_presenter->AddToNumpadAutoFocusList(m_form->TiltEdit);
        m_presenter->AddToNumpadAutoFocusList(m_form->RollEdit);
        m_presenter->Construct(applicationModel);
    }

    m_cancelController =
        new PushButtonViewController(m_form->RejectButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_cancelController->Construct(applicationModel);

    // Azimuth and roll share the whole-degree limit, while tilt gets the float range.
    m_azimuthEntry = new RangedIntegerLineEditViewController(m_form->AzimuthEdit, 0, kMaximumWholeDegrees, this);
    m_tiltEntry = new RangedNumberLineEditViewController(m_form->TiltEdit, 0.0f, kMaximumTiltDegrees, this);
    m_rollEntry = new RangedIntegerLineEditViewController(m_form->RollEdit, 0, kMaximumWholeDegrees, this);
    m_editController =
        new OrientationThresholdEditViewController(m_azimuthEntry, m_tiltEntry, m_rollEntry, m_form->AcceptButton);
    m_editController->Construct(applicationModel);
    // Nothing typed yet.
    m_editController->UpdateValidityStatus();

    // Connected to pressed rather than clicked, so the settings are stored and the screen is left
    // as soon as the button goes down.
    connect(m_form->AcceptButton, &QPushButton::pressed, this, &AlignerThresholdScreen::AcceptButtonPressed);
    UniversalScreenConstruct(applicationModel);
}

void AlignerThresholdScreen::Shutdown()
{
}

void AlignerThresholdScreen::AcceptButtonPressed()
{
    // Without an edit controller nothing is stored, but the screen still goes back.
    if (m_editController)
        m_editController->UpdateThresholdSettings();
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->GoBackToPreviousScreen();
}

void AlignerThresholdScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
