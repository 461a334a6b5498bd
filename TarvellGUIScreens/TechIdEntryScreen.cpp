/*
 * Builds the technician-ID entry form and its controllers. Construct wires the keyboard presenter,
 * Cancel and the ID controller, and ScreenWillAppear refills the box from the stored setting each
 * time the screen shows. Construct must run first for that refill to happen, since the ID
 * controller exists only after it.
 */
#include "TechIdEntryScreen.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "IViewManager.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TechIdEntryViewController.h"
#include "ui_TechIdEntryScreen.h"

#include <QDebug>

TechIdEntryScreen::TechIdEntryScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_TechIdEntryScreen>())
{
    m_form->setupUi(this);
    // Clearing the window flags and setting WA_StyledBackground let the style sheet paint this
    // plain widget's background.
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->CancelLabel->setText(QStringLiteral("Cancel"));
    m_form->TechIdLabel->setText(QStringLiteral("Tech ID:"));
}

TechIdEntryScreen::~TechIdEntryScreen() = default;

QString TechIdEntryScreen::ScreenTitle()
{
    return QStringLiteral("Tech ID");
}

void TechIdEntryScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // With no model nothing is built, and ScreenWillAppear then only moves the focus.
    if (!applicationModel)
        return;
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        // This is built only when a view manager exists, and the text box is the one widget it
        // presents the QWERTY keyboard for.
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->TechIdTextBox);
        m_presenter->Construct(applicationModel);
    }
    m_cancelController = std::make_unique<PushButtonViewController>(m_form->CancelButton,
                                                                    applicationModel->GetCommand(GoBackToPreviousScreen));
    m_cancelController->Construct(applicationModel);
    m_techIdController = new TechIdEntryViewController(m_form->TechIdTextBox, m_form->AcceptButton, this);
    m_techIdController->Construct(applicationModel);
    // Accept beeps through its own press, not through the buzzer's click.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterSilentWidget(m_form->AcceptButton);
    UniversalScreenConstruct(applicationModel);
}

void TechIdEntryScreen::Shutdown()
{
}

void TechIdEntryScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    m_form->TechIdTextBox->setFocus(Qt::OtherFocusReason);
    // If any link in this chain is null, the box keeps whatever text it already held. Otherwise
    // the stored ID replaces any text left unaccepted from before.
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    ITextSetting* techId = preferences ? preferences->GetTechIdSetting() : nullptr;
    if (techId && m_techIdController)
        m_techIdController->SetValue(techId->GetValue());
}

void TechIdEntryScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // A null provider is only logged, and the screen's common parts get no provider.
    UniversalScreenSetAnimationProvider(provider);
}

void TechIdEntryScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
