/*
 * Base for the work-order list controllers. UpdateView only marks the list dirty, and the next
 * AnimationTimerFired calls the subclass's Rebuild, so several changes between two ticks cost one
 * rebuild. PrepareList sets up a list's painter and its selection. ConnectPaging wires Up and Down
 * to step the subclass's PagedList by its vertical scroll bar's page step.
 */
#include "WorkOrderListViewController.h"

#include "IJobManager.h"

#include <QAbstractSlider>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

WorkOrderListViewController::WorkOrderListViewController(IJobManager* jobManager)
    : ViewController(jobManager)
    , m_jobManager(jobManager)
{
}

WorkOrderListViewController::~WorkOrderListViewController() = default;

void WorkOrderListViewController::PrepareList(QListWidget* list, QAbstractItemDelegate* delegate)
{
    list->setItemDelegate(delegate);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With auto-scroll off, the view does not scroll by itself when a press or drag nears its
    // edge.
    list->setAutoScroll(false);
}

void WorkOrderListViewController::ConnectPaging(QPushButton* up, QPushButton* down)
{
    connect(up, &QPushButton::clicked, this, &WorkOrderListViewController::UpButtonClicked);
    connect(down, &QPushButton::clicked, this, &WorkOrderListViewController::DownButtonClicked);
}

void WorkOrderListViewController::UpdateView()
{
    m_dirty = true;
}

void WorkOrderListViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // Rebuild is expected to clear m_dirty, so idle ticks after a rebuild do nothing.
    if (m_dirty)
        Rebuild();
}

void WorkOrderListViewController::UpButtonClicked()
{
    // A null PagedList makes the press do nothing; the page step is the scroll bar's own, so one
    // press moves about one visible page.
    if (QListWidget* list = PagedList())
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void WorkOrderListViewController::DownButtonClicked()
{
    if (QListWidget* list = PagedList())
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}
