/*
 * Edits the single note kept by the note manager. ScreenWillAppear loads the stored note into the
 * text box when the manager reports it valid. Accept writes the box back only when its text
 * controller accepts the contents, and then returns to the previous screen. Reset empties both the
 * box and the stored note without leaving. Construct must run with a real model first; with a null
 * model the buttons stay unconnected.
 */
#include "NoteScreen.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "INoteManager.h"
#include "IViewManager.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TextEditViewController.h"
#include "ui_NoteScreen.h"

#include <QDebug>

NoteScreen::NoteScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_NoteScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_form->ResetLabel->setText(QStringLiteral("Reset"));
}

NoteScreen::~NoteScreen()
{
    // Only the cancel controller is deleted here; the note controller and the presenter were built
    // with this screen passed in.
    delete m_cancelController;
}

QString NoteScreen::ScreenTitle()
{
    return QStringLiteral("Notes");
}

void NoteScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_form->AcceptButton);
        buzzer->RegisterValidWidget(m_form->CancelButton);
        buzzer->RegisterValidWidget(m_form->ResetButton);
    }
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->NoteTextBox);
        m_presenter->Construct(applicationModel);
    }
    m_cancelController =
        new PushButtonViewController(m_form->CancelButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_cancelController->Construct(applicationModel);
    // The controller is given the Accept button as well as the text box; Accept consults its
    // IsContentsValid before storing.
    m_noteController = new TextEditViewController(m_form->NoteTextBox, m_form->AcceptButton, this);
    connect(m_form->AcceptButton, &QPushButton::pressed, this, &NoteScreen::AcceptButtonPressed);
    connect(m_form->ResetButton, &QPushButton::pressed, this, &NoteScreen::ResetButtonPressed);
    UniversalScreenConstruct(applicationModel);
}

void NoteScreen::Shutdown()
{
}

void NoteScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    // Focus is set before the early return, so the box is focused even when no note manager
    // exists.
    m_form->NoteTextBox->setFocus(Qt::OtherFocusReason);
    INoteManager* notes = applicationModel ? applicationModel->GetNoteManager() : nullptr;
    if (!notes)
        return;
    bool valid = false;
    const QString note = notes->GetNote(&valid);
    // When the stored note is not valid, the box keeps whatever text it held last time.
    if (valid)
        m_form->NoteTextBox->setPlainText(note);
}

void NoteScreen::AcceptButtonPressed()
{
    if (!m_applicationModel)
        return;
    INoteManager* notes = m_applicationModel->GetNoteManager();
    // Invalid contents are dropped silently, yet the screen still goes back below.
    if (m_noteController && m_noteController->IsContentsValid() && notes) {
        QString note = m_form->NoteTextBox->toPlainText();
        notes->SetNote(note);
    }
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void NoteScreen::ResetButtonPressed()
{
    // Reset stays on this screen; the box is cleared even without a model.
    m_form->NoteTextBox->clear();
    if (m_applicationModel && m_applicationModel->GetNoteManager())
        m_applicationModel->GetNoteManager()->ClearNote();
}

void NoteScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void NoteScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
