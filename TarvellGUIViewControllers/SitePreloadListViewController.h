#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "ViewController.h"

#include <QItemSelection>
#include <QObject>

class IGeolocation;
class ISiteInformation;
class ISitePreloaderModel;
class QListWidget;
class QPushButton;
class SitePreloadListItemDelegate;

// The list of the Site Select screen: the sites preloaded from the office's file, nearest
// to the instrument first. Each appearance sorts them again by the position of that
// moment and drops the choice; Accept makes the picked site the aligner's target and goes
// back to the screen that opened the list.
class SitePreloadListViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // None is owned. A null model, position, list or button throws
    // ExceptionCodeBadArgument (the row painter refuses null units the same way).
    SitePreloadListViewController(ISitePreloaderModel* model, IGeolocation* position,
                                  EnumeratedSetting<DistanceUnitsSetting>* units, QListWidget* list,
                                  QPushButton* accept, QPushButton* up, QPushButton* down);
    ~SitePreloadListViewController() override;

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

    ISitePreloaderModel* m_model;
    IGeolocation* m_position;
    QListWidget* m_list;
    QPushButton* m_acceptButton;
    QPushButton* m_upButton;
    QPushButton* m_downButton;
    SitePreloadListItemDelegate* m_delegate;
    IApplicationModel* m_applicationModel = nullptr;
    // The information of the picked entry, owned by the preloader; null until a pick.
    ISiteInformation* m_selected = nullptr;
    bool m_refreshPending = false;
};
