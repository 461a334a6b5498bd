#include "HelpScreen.h"

#include "HelpPageControls.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"
#include "PdfViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TarvellScreen.h"
#include "ui_HelpScreen.h"

#include <QDebug>

HelpScreen::HelpScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_HelpScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->ZoomOutButton->setEnabled(false);
}

HelpScreen::~HelpScreen() = default;

QString HelpScreen::ScreenTitle()
{
    return QStringLiteral("Help");
}

void HelpScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_pages = std::make_unique<PdfViewController>(m_form->HelpView,
                                                  applicationModel ? applicationModel->GetHelpPdfModel() : nullptr);
    m_pages->Construct(applicationModel);
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        for (QPushButton* button : {m_form->PreviousButton, m_form->NextButton, m_form->ZoomInButton,
                                    m_form->EndButton, m_form->BeginningButton})
            buzzer->RegisterValidWidget(button);
    }
    UpdatePageControls();
    UniversalScreenConstruct(applicationModel);
}

void HelpScreen::Shutdown()
{
}

void HelpScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_pages)
        m_pages->Reload();
    UpdatePageControls();
}

void HelpScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_pages)
        provider->SubscribeForAnimationTimerTicks(m_pages.get());
    UniversalScreenSetAnimationProvider(provider);
}

void HelpScreen::UpdatePageControls()
{
    const HelpPageControls controls{m_form->PreviousButton, m_form->NextButton, m_form->BeginningButton,
                                    m_form->EndButton,      m_form->ZoomInButton, m_form->PageCounter};
    controls.Update(m_pages.get());
}

void HelpScreen::on_NextButton_clicked()
{
    if (m_pages)
        m_pages->GoToNextPage();
    UpdatePageControls();
}

void HelpScreen::on_PreviousButton_clicked()
{
    if (m_pages)
        m_pages->GoToPreviousPage();
    UpdatePageControls();
}

void HelpScreen::on_BeginningButton_clicked()
{
    if (m_pages)
        m_pages->GoToPage(0);
    UpdatePageControls();
}

void HelpScreen::on_EndButton_clicked()
{
    if (m_pages)
        m_pages->GoToPage(m_pages->LastPage());
    UpdatePageControls();
}

void HelpScreen::on_ZoomInButton_clicked()
{
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->PresentScreen(HelpZoomed);
}

void HelpScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
