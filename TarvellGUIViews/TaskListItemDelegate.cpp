/*
 * Paints one task row of a job's task list. paint looks up the task at the row's index in the job
 * set by SetSelectedJob, and builds its label from the site or path data. It then draws the row
 * background, a status icon at the right edge, the label fitted into the space left of the icon,
 * and a separator. Rows with no job, no task, invalid data or an unhandled type are left
 * unpainted.
 */
#include "TaskListItemDelegate.h"

#include "ListRowLook.h"
#include "PanelLook.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

using namespace ListRowLook;

namespace {

// The space between a task's name and its status icon.
constexpr int kIconGap = 10;

} // namespace

TaskListItemDelegate::TaskListItemDelegate()
    : QStyledItemDelegate(nullptr)
    , m_passedIcon(QStringLiteral(":/icons/selected-icon-32.png"))
    , m_notPassedIcon(QStringLiteral(":/icons/Actions-edit-delete-icon-32.png"))
{
}

void TaskListItemDelegate::SetSelectedJob(IJob* job)
{
    m_job = job;
}

void TaskListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Until SetSelectedJob is given a job, every row paints nothing.
    if (!m_job)
        return;
    const QVector<IAlignmentTask*>* tasks = m_job->AlignmentTasks();
    const int row = index.row();
    // Rows that are negative, past the list's end or null are rejected before the list is
    // dereferenced.
    if (!tasks || row < 0 || row >= tasks->size() || !tasks->at(row)) {
        qDebug() << "Task index out of bounds!";
        return;
    }
    const IAlignmentTask* task = tasks->at(row);

    QString text;
    switch (task->Type()) {
    // A site row reads as "sector - antenna position".
    case AlignmentInformationType::Site: {
        bool valid = false;
        const ISiteInformation* site = task->SiteInfo(&valid);
        // Invalid site data leaves the row unpainted, not even its background.
        if (!site || !valid) {
            qDebug() << "Invalid site info";
            return;
        }
        text = site->SectorIdentifier() + QStringLiteral(" - ") + site->AntennaPosition();
        break;
    }
    case AlignmentInformationType::Path: {
        bool valid = false;
        const IPathInformation* path = task->PathInfo(&valid);
        if (!path || !valid) {
            qDebug() << "Invalid path info";
            return;
        }
        text = path->SiteOrPathName();
        break;
    }
    // An unassigned task draws nothing and only logs.
    case AlignmentInformationType::Unassigned:
        qDebug() << "Shouldn't have no type for task";
        return;
    default:
        return;
    }

    const QRect r = option.rect;
    painter->save();
    FillRow(painter, option);

    // The icon sits 9 pixels in from the right. For example, r.right() = 399 with a 32-pixel icon
    // gives x = 358.
    const int x = r.right() - m_iconSize - 9;
    // The icon is centred vertically; a 50-pixel row gives y = top + 9.
    const int y = r.top() + (r.height() - m_iconSize) / 2;
    const QRect iconRect(x, y, m_iconSize, m_iconSize);
    // Complete shows the not-passed icon, Passed shows the passed icon, and any other status shows
    // no icon.
    switch (task->GetStatus()) {
    case AlignmentTaskStatus::Complete:
        painter->drawPixmap(iconRect, m_notPassedIcon);
        break;
    case AlignmentTaskStatus::Passed:
        painter->drawPixmap(iconRect, m_passedIcon);
        break;
    default:
        break;
    }

    // The name stops short of the status icon; a name too long for one line goes on two
    // at the list's size, shrinks only when even two lines do not hold it, and down to the
    // width floor only: beyond, its identifiers lose their middles.
    const QRect room(r.left(), r.top(), x - kIconGap - r.left(), r.height());
    // Word wrap lets the label use two lines before any shrinking starts.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    const PanelLook::FittedText fitted = PanelLook::FitDownToFloor(
        painter->font(), text,
        [&](const QFont& font, const QString& shown) {
            const QRect measured = QFontMetrics(font, painter->device()).boundingRect(room, flags, shown);
            // A candidate font fits only when the wrapped text's bounding box stays within both
            // the width and the height of the room.
            return measured.width() <= room.width() && measured.height() <= room.height();
        },
        painter->device());
    painter->setFont(fitted.font);
    // The label is always black, whatever the fill colour.
    painter->setPen(QColor(Qt::black));
    painter->drawText(room, flags, fitted.text);
    DrawSeparator(painter, r);
    // Restoring undoes the font, pen and any other painter changes made above, so they do not leak
    // into the next row.
    painter->restore();
}
