/*
 * Runs the Search screen. Construct sets up keyboard auto-focus on the text box, binds Cancel to
 * the go-back command, registers Accept and Reset with the buzzer and attaches an identifier
 * controller to the box. Accept and Reset are handled by slots that the form's name-based
 * connection wires up. Each slot calls the filter manager and then goes back.
 */
#include "ReportFilterScreen.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IFilterManager.h"
#include "IViewManager.h"
#include "IdentifierLineEditViewController.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_ReportFilterScreen.h"

#include <QDebug>

ReportFilterScreen::ReportFilterScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_ReportFilterScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_form->ResetLabel->setText(QStringLiteral("Reset"));
    m_form->SearchLabel->setText(QStringLiteral("Search:"));
}

ReportFilterScreen::~ReportFilterScreen() = default;

QString ReportFilterScreen::ScreenTitle()
{
    return QStringLiteral("Search");
}

void ReportFilterScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Without a model no controllers are made, and both slots stop early because the kept model is
    // null; Reset still empties the box first.
    if (!applicationModel)
        return;
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->FilterTextBox);
        m_presenter->Construct(applicationModel);
    }
    // Cancel goes through a command, while Accept and Reset need the typed text and are therefore
    // handled in this class.
    m_cancelController = std::make_unique<PushButtonViewController>(
        m_form->CancelButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_cancelController->Construct(applicationModel);
    // Accept and Reset have no command controller, so they are registered with the buzzer here
    // directly.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_form->AcceptButton);
        buzzer->RegisterValidWidget(m_form->ResetButton);
    }
    m_filterController = new IdentifierLineEditViewController(m_form->FilterTextBox, this,
                                                              IdentifierLineEditSource::GenericIdentifier);
    UniversalScreenConstruct(applicationModel);
}

void ReportFilterScreen::Shutdown()
{
}

void ReportFilterScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    m_form->FilterTextBox->setFocus(Qt::OtherFocusReason);
}

void ReportFilterScreen::on_AcceptButton_clicked()
{
    if (!m_applicationModel)
        return;
    // The filter manager receives the text as typed, which may be empty; without a manager the
    // screen still goes back.
    if (IFilterManager* filter = m_applicationModel->GetFilterManager())
        filter->SetFilter(m_form->FilterTextBox->text());
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void ReportFilterScreen::on_ResetButton_clicked()
{
    // The box is emptied first, even without a model, so that the next visit starts blank.
    m_form->FilterTextBox->setText(QString());
    if (!m_applicationModel)
        return;
    if (IFilterManager* filter = m_applicationModel->GetFilterManager())
        filter->ClearFilter();
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void ReportFilterScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void ReportFilterScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
