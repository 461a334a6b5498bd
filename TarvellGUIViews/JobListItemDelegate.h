#pragma once

#include "IConstructable.h"
#include "IJob.h"

#include <QStyledItemDelegate>
#include <QVector>

class IEnumeratedSetting;

// Paints a row of the job lists. The row's text is the index of its job in the job
// manager's list; the row shows the work order with its completed and total tasks, shrunk
// to fit two thirds of the row, and the scheduled date and time below it.
class JobListItemDelegate : public QStyledItemDelegate, public IConstructable
{
    Q_OBJECT

public:
    // The job manager's own list, not owned; null throws ExceptionCodes 911.
    explicit JobListItemDelegate(QVector<IJob*>* jobs);

    // Takes the date format setting; until then rows show no date line.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // A row whose text is no index of the list paints nothing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<IJob*>* m_jobs;
    IEnumeratedSetting* m_dateFormat = nullptr;
};
