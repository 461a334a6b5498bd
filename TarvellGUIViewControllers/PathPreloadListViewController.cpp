/*
 * Fills the hooks of the general preload list with the preloader's path entries. The base list
 * calls them, and the row painter reads the same path list. Pick records the chosen entry's path
 * information and its threshold, ForgetPick clears them, and TakePick applies them when the pick
 * is accepted.
 */
#include "PathPreloadListViewController.h"

#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "INumericSetting.h"
#include "IPathPreloaderModel.h"
#include "IPreferencesModel.h"
#include "PathPreloadListItemDelegate.h"

PathPreloadListViewController::PathPreloadListViewController(
    IPathPreloaderModel* model, IGeolocation* position, EnumeratedSetting<DistanceUnitsSetting>* units,
    QListWidget* list, QPushButton* accept, QPushButton* up, QPushButton* down)
    : PreloadListViewController(model, position, list, accept, up, down, "PathPreloadListViewController")
    , m_model(model)
{
    // The painter reads the preloader's own path list and the units setting, so rows show the
    // paths in the current unit.
    AttachRows(new PathPreloadListItemDelegate(m_model->PreloadedPaths(), units));
}

void PathPreloadListViewController::SortByDistance(IGeolocation* position)
{
    m_model->SortByDistance(position);
}

int PathPreloadListViewController::EntryCount() const
{
    return m_model->PreloadedPaths()->size();
}

QString PathPreloadListViewController::EntryIdentifier(int row) const
{
    // The row is not range-checked here; a null entry or one without information gives an empty
    // identifier.
    IPreloadedPath* entry = m_model->PreloadedPaths()->at(row);
    IPathInformation* information = entry ? entry->PathInformation() : nullptr;
    return information ? information->PathIdentifier() : QString();
}

bool PathPreloadListViewController::Pick(int row)
{
    IPreloadedPath* entry = m_model->PreloadedPaths()->at(row);
    if (!entry)
        return false;
    m_selected = entry->PathInformation();
    bool valid = false;
    m_threshold = entry->PathLengthThreshold(&valid);
    // A threshold counts only when the row reports it valid and it is strictly positive; 0 or a
    // negative value leaves the preferences untouched on accept.
    m_thresholdValid = valid && m_threshold > 0.0;
    return true;
}

void PathPreloadListViewController::ForgetPick()
{
    // Returns to the no-pick state the members start in.
    m_selected = nullptr;
    m_thresholdValid = false;
    m_threshold = -1.0;
}

void PathPreloadListViewController::TakePick(IApplicationModel* applicationModel)
{
    // Without a pick, accepting changes nothing.
    if (!m_selected)
        return;
    // applicationModel is dereferenced here without a check, so it must not be null.
    if (IAlignerModel* aligner = applicationModel->GetAlignerModel())
        aligner->SetPathInformation(m_selected);
    // A threshold from the office's row replaces the technician's own and switches the
    // path length check on; a row without one leaves both as they were.
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    if (m_thresholdValid && preferences) {
        if (INumericSetting* threshold = preferences->GetPathLengthThresholdSetting())
            threshold->SetValue(m_threshold);
        if (IBooleanSetting* enabled = preferences->GetPathLengthThresholdEnabledSetting())
            enabled->SetValue(true);
    }
}
