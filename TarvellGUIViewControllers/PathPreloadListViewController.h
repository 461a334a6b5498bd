#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "PreloadListViewController.h"

class IPathInformation;
class IPathPreloaderModel;

// The list of the Path Select screen: the microwave paths preloaded from the office's
// file. Accept makes the picked path the aligner's target and takes over the path length
// threshold of its preload row when it has one.
class PathPreloadListViewController : public PreloadListViewController
{
public:
    // None is owned. A null model, position, list or button throws
    // ExceptionCodeBadArgument (the row painter refuses null units the same way).
    PathPreloadListViewController(IPathPreloaderModel* model, IGeolocation* position,
                                  EnumeratedSetting<DistanceUnitsSetting>* units, QListWidget* list,
                                  QPushButton* accept, QPushButton* up, QPushButton* down);

private:
    void SortByDistance(IGeolocation* position) override;
    int EntryCount() const override;
    QString EntryIdentifier(int row) const override;
    bool Pick(int row) override;
    void ForgetPick() override;
    void TakePick(IApplicationModel* applicationModel) override;

    IPathPreloaderModel* m_model;
    // The information of the picked entry, owned by the preloader; null until a pick.
    IPathInformation* m_selected = nullptr;
    // The picked path's path length threshold in metres, when its row gives one.
    bool m_thresholdValid = false;
    double m_threshold = -1.0;
};
