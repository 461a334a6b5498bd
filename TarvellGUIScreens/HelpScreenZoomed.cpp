#include "HelpScreenZoomed.h"

#include "HelpPageControls.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"
#include "PdfViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_HelpScreenZoomed.h"

#include <QDebug>

HelpScreenZoomed::HelpScreenZoomed(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_HelpScreenZoomed>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->ZoomInButton->setEnabled(false);
}

HelpScreenZoomed::~HelpScreenZoomed() = default;

QString HelpScreenZoomed::ScreenTitle()
{
    return QStringLiteral("Zoom");
}

void HelpScreenZoomed::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_pages = std::make_unique<PdfViewController>(m_form->HelpView,
                                                  applicationModel ? applicationModel->GetHelpPdfModel() : nullptr);
    m_pages->Construct(applicationModel);
    m_zoomOutController = std::make_unique<PushButtonViewController>(
        m_form->ZoomOutButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_zoomOutController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr) {
        for (QPushButton* button :
             {m_form->PreviousButton, m_form->NextButton, m_form->EndButton, m_form->BeginningButton})
            buzzer->RegisterValidWidget(button);
    }
    UpdatePageControls();
    UniversalScreenConstruct(applicationModel);
}

void HelpScreenZoomed::Shutdown()
{
}

void HelpScreenZoomed::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_pages)
        m_pages->Reload();
    UpdatePageControls();
}

void HelpScreenZoomed::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_pages)
        provider->SubscribeForAnimationTimerTicks(m_pages.get());
    UniversalScreenSetAnimationProvider(provider);
}

void HelpScreenZoomed::UpdatePageControls()
{
    const HelpPageControls controls{m_form->PreviousButton, m_form->NextButton, m_form->BeginningButton,
                                    m_form->EndButton,      nullptr,            m_form->PageCounter};
    controls.Update(m_pages.get());
}

void HelpScreenZoomed::on_NextButton_clicked()
{
    if (m_pages)
        m_pages->GoToNextPage();
    UpdatePageControls();
}

void HelpScreenZoomed::on_PreviousButton_clicked()
{
    if (m_pages)
        m_pages->GoToPreviousPage();
    UpdatePageControls();
}

void HelpScreenZoomed::on_BeginningButton_clicked()
{
    if (m_pages)
        m_pages->GoToPage(0);
    UpdatePageControls();
}

void HelpScreenZoomed::on_EndButton_clicked()
{
    if (m_pages)
        m_pages->GoToPage(m_pages->LastPage());
    UpdatePageControls();
}

void HelpScreenZoomed::showEvent(QShowEvent* event)
{
    IScreen::showEvent(event);
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->HideTitleBar();
}

void HelpScreenZoomed::hideEvent(QHideEvent* event)
{
    IScreen::hideEvent(event);
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->ShowTitleBar();
}

void HelpScreenZoomed::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
