/*
 * Builds the normal help screen from its form. It hands the view, the paging controls with
 * zoom-in, and Back to the shared manual screen. When zoom-in is tapped, it asks the view manager
 * for the zoomed screen.
 */
#include "HelpScreen.h"

#include "IApplicationModel.h"
#include "IViewManager.h"
#include "TarvellScreen.h"
#include "ui_HelpScreen.h"

HelpScreen::HelpScreen(QWidget* parent)
    : HelpManualScreen(parent)
    , m_form(std::make_unique<Ui_HelpScreen>())
{
    m_form->setupUi(this);
    UseForm(m_form->HelpView,
            {m_form->PreviousButton, m_form->NextButton, m_form->BeginningButton, m_form->EndButton,
             m_form->ZoomInButton, m_form->PageCounter},
            m_form->BackButton);
    // Zoom-out is used only by the zoomed screen, so here it is switched off.
    m_form->ZoomOutButton->setEnabled(false);
}

HelpScreen::~HelpScreen() = default;

QString HelpScreen::ScreenTitle()
{
    return QStringLiteral("Help");
}

void HelpScreen::on_ZoomInButton_clicked()
{
    // Does nothing until Construct has set a model that has a view manager.
    if (IViewManager* viewManager = ApplicationModel() ? ApplicationModel()->GetViewManager() : nullptr)
        viewManager->PresentScreen(HelpZoomed);
}
