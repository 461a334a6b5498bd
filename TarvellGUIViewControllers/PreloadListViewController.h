#pragma once

#include "ViewController.h"

#include <QItemSelection>
#include <QObject>
#include <QString>

class IGeolocation;
class IObservableModel;
class QAbstractItemDelegate;
class QListWidget;
class QPushButton;

// What the lists of the Site Select and Path Select screens share: the targets that the
// office preloads, nearest to the instrument first, one 100-pixel row each. Each
// appearance sorts them again by the position of that moment and drops the choice; a
// touched row enables Accept, which hands the picked target to the aligner and goes back
// to the screen that opened the list. Up and Down move the list by a page.
class PreloadListViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    ~PreloadListViewController() override;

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

protected:
    // None is owned. A null model, position, list or button throws
    // ExceptionCodeBadArgument. `name` is the controller's own, for the debug line of an
    // Accept without an application model.
    PreloadListViewController(IObservableModel* model, IGeolocation* position, QListWidget* list,
                              QPushButton* accept, QPushButton* up, QPushButton* down, const char* name);

    // Gives the list its row painter, which the list then owns, and connects the list and
    // the buttons. The derived constructor calls it once its painter exists.
    void AttachRows(QAbstractItemDelegate* delegate);

    IApplicationModel* ApplicationModel() const { return m_applicationModel; }

private:
    // The preloader's entries, sorted again by the distance from `position`.
    virtual void SortByDistance(IGeolocation* position) = 0;
    virtual int EntryCount() const = 0;
    // The target's identifier, or an empty text for a missing entry.
    virtual QString EntryIdentifier(int row) const = 0;
    // Remembers the entry of `row`; false, and nothing remembered, for a missing entry.
    virtual bool Pick(int row) = 0;
    virtual void ForgetPick() = 0;
    // Hands the remembered entry, if any, to the aligner and the preferences.
    virtual void TakePick(IApplicationModel* applicationModel) = 0;

    void Rebuild();

    IGeolocation* m_position;
    QListWidget* m_list;
    QPushButton* m_acceptButton;
    QPushButton* m_upButton;
    QPushButton* m_downButton;
    const char* m_name;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_refreshPending = false;
};
