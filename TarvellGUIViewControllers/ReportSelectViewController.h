#pragma once

#include "ViewController.h"

#include <QItemSelection>
#include <QObject>

class IApplicationModel;
class IReportSelector;
class QListWidget;

// The two lists of the Reports screen: the sites and the paths that have stored
// measurements, as the report manager lists them (the most recently measured first,
// narrowed by the search text). A tap writes the name into the report selector, from
// which opening and deleting take it. Whenever the report manager or the selector changes,
// both lists are rebuilt on the next tick with the selector's names selected again.
class ReportSelectViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Neither list nor the model (the report manager) is owned; a null one throws
    // ExceptionCodeBadArgument.
    ReportSelectViewController(QListWidget* siteList, QListWidget* pathList, IObservableModel* model);
    ~ReportSelectViewController() override;

    // Keeps the model; taps on either list give the valid tone. Both lists are rebuilt on
    // the next tick.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // The report manager or the selector changed.
    void ModelDidChange(IObservableModel* model) override;

public slots:
    void SiteIDSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void PathIDSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    IReportSelector* Selector() const;
    void Rebuild(QListWidget* list, const QVector<QString>& names, const QString& selectedName);
    // The name of the first selected row, or nothing for a change that only deselects.
    static bool SelectedName(QListWidget* list, const QItemSelection& selected, QString* name);

    QListWidget* m_siteList;
    QListWidget* m_pathList;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_refreshPending = false;
    // The selection signals of a rebuild are the lists' own, not the technician's.
    bool m_rebuilding = false;
};
