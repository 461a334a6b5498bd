#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "ViewController.h"

#include <QItemSelection>
#include <QObject>

class IGeolocation;
class IPathInformation;
class IPathPreloaderModel;
class QListWidget;
class QPushButton;
class PathPreloadListItemDelegate;

// The list of the Path Select screen: the microwave paths preloaded from the office's
// file, nearest to the instrument first. Each appearance sorts them again by the position
// of that moment and drops the choice; Accept makes the picked path the aligner's target,
// takes over the path length threshold of its preload row when it has one, and goes back
// to the screen that opened the list.
class PathPreloadListViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // None is owned. A null model, position, list or button throws
    // ExceptionCodeBadArgument (the row painter refuses null units the same way).
    PathPreloadListViewController(IPathPreloaderModel* model, IGeolocation* position,
                                  EnumeratedSetting<DistanceUnitsSetting>* units, QListWidget* list,
                                  QPushButton* accept, QPushButton* up, QPushButton* down);
    ~PathPreloadListViewController() override;

    // Keeps the model; the list and the three buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    // The list is rebuilt on the next tick.
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

public slots:
    void UpButtonClicked();
    void DownButtonClicked();
    void AcceptButtonClicked();
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    void Rebuild();

    IPathPreloaderModel* m_model;
    IGeolocation* m_position;
    QListWidget* m_list;
    QPushButton* m_acceptButton;
    QPushButton* m_upButton;
    QPushButton* m_downButton;
    PathPreloadListItemDelegate* m_delegate;
    IApplicationModel* m_applicationModel = nullptr;
    // The information of the picked entry, owned by the preloader; null until a pick.
    IPathInformation* m_selected = nullptr;
    bool m_refreshPending = false;
    // The picked path's path length threshold in metres, when its row gives one.
    bool m_thresholdValid = false;
    double m_threshold = -1.0;
};
