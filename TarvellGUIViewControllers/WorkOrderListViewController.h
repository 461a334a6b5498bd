#pragma once

#include "ViewController.h"

#include <QObject>

class IJobManager;
class QAbstractItemDelegate;
class QListWidget;
class QPushButton;

// What the lists of work orders and of their tests share (the job manager's, the task
// manager's and Add To Job's): they follow the job manager and are rebuilt on the tick
// after a change; their rows are painted by a delegate and touched one at a time; Up
// and Down move the list on show by a page.
class WorkOrderListViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    ~WorkOrderListViewController() override;

    // The list is rebuilt on the next tick.
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

public slots:
    void UpButtonClicked();
    void DownButtonClicked();

protected:
    // Follows the job manager, which is not owned; a null one throws
    // ExceptionCodeBadArgument.
    explicit WorkOrderListViewController(IJobManager* jobManager);

    // Gives the list its row painter (not handed over: the list keeps only a guarded
    // pointer) and the touch behaviour of the job lists: one row selected at a time, and
    // no scrolling after the finger.
    static void PrepareList(QListWidget* list, QAbstractItemDelegate* delegate);
    // Up and Down page the list that PagedList names.
    void ConnectPaging(QPushButton* up, QPushButton* down);

    IJobManager* const m_jobManager;
    // Null until Construct.
    IApplicationModel* m_applicationModel = nullptr;

private:
    // The list that Up and Down move; null for none.
    virtual QListWidget* PagedList() const = 0;
    // Fills the list from the job manager; clears the dirty flag once done.
    virtual void Rebuild() = 0;
};
