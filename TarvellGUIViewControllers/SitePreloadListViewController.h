#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "PreloadListViewController.h"

class ISiteInformation;
class ISitePreloaderModel;

// The list of the Site Select screen: the sites preloaded from the office's file. Accept
// makes the picked site the aligner's target.
class SitePreloadListViewController : public PreloadListViewController
{
public:
    // None is owned. A null model, position, list or button throws
    // ExceptionCodeBadArgument (the row painter refuses null units the same way).
    SitePreloadListViewController(ISitePreloaderModel* model, IGeolocation* position,
                                  EnumeratedSetting<DistanceUnitsSetting>* units, QListWidget* list,
                                  QPushButton* accept, QPushButton* up, QPushButton* down);

private:
    void SortByDistance(IGeolocation* position) override;
    int EntryCount() const override;
    QString EntryIdentifier(int row) const override;
    bool Pick(int row) override;
    void ForgetPick() override;
    void TakePick(IApplicationModel* applicationModel) override;

    ISitePreloaderModel* m_model;
    // The information of the picked entry, owned by the preloader; null until a pick.
    ISiteInformation* m_selected = nullptr;
};
