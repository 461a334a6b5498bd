/*
 * Pages through the help manual PDF shown in a label. The screen has no form of its own. UseForm
 * must supply the label, the page buttons and the back button before Construct runs. Construct
 * builds a PdfViewController on that label and the help PDF model, and wires the back button to
 * the go-back command. Each page button slot moves the controller and then calls
 * UpdatePageControls so the buttons follow the current page. ScreenWillAppear reloads the document
 * and does the same.
 */
#include "HelpManualScreen.h"

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "PdfViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QPushButton>

HelpManualScreen::HelpManualScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
{
}

HelpManualScreen::~HelpManualScreen() = default;

void HelpManualScreen::UseForm(QLabel* view, const HelpPageControls& controls, QPushButton* goBack)
{
    m_view = view;
    m_controls = controls;
    m_goBack = goBack;
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
}

void HelpManualScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_pages = std::make_unique<PdfViewController>(m_view,
                                                  applicationModel ? applicationModel->GetHelpPdfModel() : nullptr);
    m_pages->Construct(applicationModel);
    m_goBackController = std::make_unique<PushButtonViewController>(
        m_goBack, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_goBackController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        for (QPushButton* button :
             {m_controls.previous, m_controls.next, m_controls.zoomIn, m_controls.end, m_controls.beginning}) {
            if (button)
                buzzer->RegisterValidWidget(button);
        }
    }
    UpdatePageControls();
    UniversalScreenConstruct(applicationModel);
}

void HelpManualScreen::Shutdown()
{
}

void HelpManualScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // Reloading comes first so the controls are updated against the reloaded document.
    if (m_pages)
        m_pages->Reload();
    UpdatePageControls();
}

void HelpManualScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_pages)
        provider->SubscribeForAnimationTimerTicks(m_pages.get());
    UniversalScreenSetAnimationProvider(provider);
}

void HelpManualScreen::UpdatePageControls()
{
    // The pointer is null until Construct runs.
    m_controls.Update(m_pages.get());
}

void HelpManualScreen::on_NextButton_clicked()
{
    if (m_pages)
        m_pages->GoToNextPage();
    UpdatePageControls();
}

void HelpManualScreen::on_PreviousButton_clicked()
{
    if (m_pages)
        m_pages->GoToPreviousPage();
    UpdatePageControls();
}

void HelpManualScreen::on_BeginningButton_clicked()
{
    if (m_pages)
        m_pages->GoToPage(0);
    UpdatePageControls();
}

void HelpManualScreen::on_EndButton_clicked()
{
    // LastPage gives the index to jump to, the counterpart of page 0 in
    // on_BeginningButton_clicked.
    if (m_pages)
        m_pages->GoToPage(m_pages->LastPage());
    UpdatePageControls();
}

void HelpManualScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
