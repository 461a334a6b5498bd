/*
 * Fills the preload screen's shared frame with the site form. The constructor hands the form's
 * widgets to the base, and the base later calls MakeListController for the logic that fills the
 * site list and drives Accept and the arrows.
 */
#include "SitePreloadScreen.h"

#include "IApplicationModel.h"
#include "SitePreloadListViewController.h"
#include "ui_SitePreloadScreen.h"

SitePreloadScreen::SitePreloadScreen(QWidget* parent)
    : PreloadScreen(parent)
    , m_form(std::make_unique<Ui_SitePreloadScreen>())
{
    m_form->setupUi(this);
    // The widgets go to the base together with the list's heading text.
    UseForm({m_form->BackButton, m_form->BackLabel, m_form->SitePreloadList, m_form->SitesLabel,
             m_form->AcceptButton, m_form->AcceptLabel, m_form->UpButton, m_form->DownButton},
            QStringLiteral("Sites"));
}

SitePreloadScreen::~SitePreloadScreen() = default;

QString SitePreloadScreen::ScreenTitle()
{
    return QStringLiteral("Site Select");
}

std::unique_ptr<PreloadListViewController>
SitePreloadScreen::MakeListController(IApplicationModel* applicationModel, IGeolocation* position,
                                      EnumeratedSetting<DistanceUnitsSetting>* units)
{
    // Without a site preloader in the model, the method returns null instead of a list controller.
    ISitePreloaderModel* preloader = applicationModel->GetSitePreloaderModel();
    if (!preloader)
        return nullptr;
    return std::make_unique<SitePreloadListViewController>(preloader, position, units, m_form->SitePreloadList,
                                                           m_form->AcceptButton, m_form->UpButton,
                                                           m_form->DownButton);
}
