#include "ReportSelectViewController.h"

#include "ExceptionCodes.h"
#include "FittedTextListItemDelegate.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IReportManager.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"

#include <QItemSelectionModel>
#include <QListWidget>

namespace
{
IObservableModel* RequiredModel(IObservableModel* model, QListWidget* siteList, QListWidget* pathList)
{
    // Checked before the base subscribes, so that a refused controller leaves nothing behind.
    if (!model || !siteList || !pathList)
        throw ExceptionCodeBadArgument;
    return model;
}
}

ReportSelectViewController::ReportSelectViewController(QListWidget* siteList, QListWidget* pathList,
                                                       IObservableModel* model)
    : QObject(nullptr)
    , ViewController(RequiredModel(model, siteList, pathList))
    , m_siteList(siteList)
    , m_pathList(pathList)
{
    // Every row is 50 pixels high: the lists need not measure each row to lay them out.
    m_siteList->setUniformItemSizes(true);
    m_pathList->setUniformItemSizes(true);
    // A report's name too long for its row is drawn smaller, and keeps its beginning and
    // its end where it must still be shortened.
    m_siteList->setItemDelegate(new FittedTextListItemDelegate(m_siteList));
    m_pathList->setItemDelegate(new FittedTextListItemDelegate(m_pathList));
    connect(m_siteList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReportSelectViewController::SiteIDSelectionChanged);
    connect(m_pathList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReportSelectViewController::PathIDSelectionChanged);
}

ReportSelectViewController::~ReportSelectViewController()
{
    Disconnect();
}

void ReportSelectViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_siteList->viewport());
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_pathList->viewport());
    }
    UpdateView();
}

void ReportSelectViewController::Shutdown()
{
}

void ReportSelectViewController::UpdateView()
{
    m_refreshPending = true;
}

void ReportSelectViewController::ModelDidChange(IObservableModel* /*model*/)
{
    UpdateView();
}

IReportSelector* ReportSelectViewController::Selector() const
{
    IReportMeasurementManager* measurements =
        m_applicationModel ? m_applicationModel->GetReportMeasurementManager() : nullptr;
    return measurements ? measurements->GetReportSelector() : nullptr;
}

void ReportSelectViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_refreshPending || !m_applicationModel)
        return;
    IReportManager* reports = m_applicationModel->GetReportManager();
    IReportSelector* selector = Selector();
    if (reports) {
        const QString site = selector ? selector->SelectedSiteID() : QString();
        const QString path = selector ? selector->SelectedPathID() : QString();
        // Clearing and selecting again would otherwise ask for the next rebuild, and the
        // lists would be rebuilt on every tick, jumping back from wherever they were paged.
        m_rebuilding = true;
        Rebuild(m_siteList, reports->GetSiteReportNames(), site);
        Rebuild(m_pathList, reports->GetPathReportNames(), path);
        m_rebuilding = false;
    }
    m_refreshPending = false;
}

void ReportSelectViewController::Rebuild(QListWidget* list, const QVector<QString>& names,
                                         const QString& selectedName)
{
    list->clear();
    // All rows in one insertion: a list of a thousand reports is not laid out a thousand
    // times.
    list->insertItems(0, QStringList(names.begin(), names.end()));
    int selectedRow = -1;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // A fresh item has no width hint (-1), which the list would not take as a size:
        // the width stays at 0 so that the 50-pixel height holds.
        item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), 50));
        if (selectedRow < 0 && !selectedName.isEmpty() && item->text() == selectedName)
            selectedRow = row;
    }
    if (selectedRow >= 0)
        list->setCurrentRow(selectedRow);
}

bool ReportSelectViewController::SelectedName(QListWidget* list, const QItemSelection& selected, QString* name)
{
    if (selected.indexes().isEmpty())
        return false;
    const int row = selected.indexes().first().row();
    QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr;
    if (!item)
        return false;
    *name = item->text();
    return true;
}

void ReportSelectViewController::SiteIDSelectionChanged(const QItemSelection& selected,
                                                        const QItemSelection& /*deselected*/)
{
    if (m_rebuilding)
        return;
    UpdateView();
    QString name;
    IReportSelector* selector = Selector();
    if (selector && SelectedName(m_siteList, selected, &name))
        selector->UpdateSelectedSiteID(name);
}

void ReportSelectViewController::PathIDSelectionChanged(const QItemSelection& selected,
                                                        const QItemSelection& /*deselected*/)
{
    if (m_rebuilding)
        return;
    UpdateView();
    QString name;
    IReportSelector* selector = Selector();
    if (selector && SelectedName(m_pathList, selected, &name))
        selector->UpdatedSelectedPathID(name);
}
