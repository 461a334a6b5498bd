/*
 * Adapts the site preloader model to the shared preload list controller. The base works through
 * these overrides to count entries, read identifiers, sort by distance and make picks. Each
 * override indexes the preloader's list of preloaded sites. A pick stores the entry's site
 * information, and TakePick hands it to the aligner model.
 */
#include "SitePreloadListViewController.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "ISitePreloaderModel.h"
#include "SitePreloadListItemDelegate.h"

SitePreloadListViewController::SitePreloadListViewController(
    ISitePreloaderModel* model, IGeolocation* position, EnumeratedSetting<DistanceUnitsSetting>* units,
    QListWidget* list, QPushButton* accept, QPushButton* up, QPushButton* down)
    : PreloadListViewController(model, position, list, accept, up, down, "SitePreloadListViewController")
    , m_model(model)
{
    // The row painter reads the same list that the overrides index, so painted rows and entries
    // line up by position.
    AttachRows(new SitePreloadListItemDelegate(m_model->PreloadedSites(), units));
}

void SitePreloadListViewController::SortByDistance(IGeolocation* position)
{
    m_model->SortByDistance(position);
}

int SitePreloadListViewController::EntryCount() const
{
    return m_model->PreloadedSites()->size();
}

QString SitePreloadListViewController::EntryIdentifier(int row) const
{
    IPreloadedSite* entry = m_model->PreloadedSites()->at(row);
    ISiteInformation* information = entry ? entry->SiteInformation() : nullptr;
    // A null entry, or an entry without information, yields an empty identifier.
    return information ? information->SiteIdentifier() : QString();
}

bool SitePreloadListViewController::Pick(int row)
{
    IPreloadedSite* entry = m_model->PreloadedSites()->at(row);
    if (!entry)
        return false;
    // The pick succeeds even when the entry carries no site information; TakePick then finds
    // nothing and does nothing.
    m_selected = entry->SiteInformation();
    return true;
}

void SitePreloadListViewController::ForgetPick()
{
    m_selected = nullptr;
}

void SitePreloadListViewController::TakePick(IApplicationModel* applicationModel)
{
    if (!m_selected)
        return;
    // Without an aligner model the pick is silently dropped.
    if (IAlignerModel* aligner = applicationModel->GetAlignerModel())
        aligner->SetSiteInformation(m_selected);
}
