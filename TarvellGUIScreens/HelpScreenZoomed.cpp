/*
 * Builds the zoomed help screen with the same shared page viewer. It has no zoom-in, and zoom-out
 * is its way back. The application title bar is hidden for as long as this screen is visible.
 */
#include "HelpScreenZoomed.h"

#include "IApplicationModel.h"
#include "IViewManager.h"
#include "ui_HelpScreenZoomed.h"

HelpScreenZoomed::HelpScreenZoomed(QWidget* parent)
    : HelpManualScreen(parent)
    , m_form(std::make_unique<Ui_HelpScreenZoomed>())
{
    m_form->setupUi(this);
    // Already zoomed: the zoom-in button stays off and is left out of the paging controls.
    UseForm(m_form->HelpView,
            {m_form->PreviousButton, m_form->NextButton, m_form->BeginningButton, m_form->EndButton, nullptr,
             m_form->PageCounter},
            m_form->ZoomOutButton);
    m_form->ZoomInButton->setEnabled(false);
}

HelpScreenZoomed::~HelpScreenZoomed() = default;

QString HelpScreenZoomed::ScreenTitle()
{
    return QStringLiteral("Zoom");
}

void HelpScreenZoomed::showEvent(QShowEvent* event)
{
    // The base handler runs first. The title bar is hidden on every show, so every hide must
    // restore it.
    HelpManualScreen::showEvent(event);
    if (IViewManager* viewManager = ApplicationModel() ? ApplicationModel()->GetViewManager() : nullptr)
        viewManager->HideTitleBar();
}

void HelpScreenZoomed::hideEvent(QHideEvent* event)
{
    // Restores the bar hidden in showEvent. Without a model or view manager this is skipped, and
    // the bar stays as it is.
    HelpManualScreen::hideEvent(event);
    if (IViewManager* viewManager = ApplicationModel() ? ApplicationModel()->GetViewManager() : nullptr)
        viewManager->ShowTitleBar();
}
