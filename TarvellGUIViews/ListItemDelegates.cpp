/*
 * Defines both work-order list delegates. The job delegate parses each row's text as an index into
 * the job vector and paints the work order, the task counts and the scheduled time. The task
 * delegate paints the selected job's tasks by row number, each as a name with a status icon. Both
 * fill the row green when it is selected and white otherwise, close it with a grey line, and save
 * and restore the painter so that nothing they set leaks into the next row. The task delegate
 * paints nothing until SetSelectedJob gives it a job.
 */
#include "JobListItemDelegate.h"
#include "TaskListItemDelegate.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IDateFormatSetting.h"
#include "IEnumeratedSetting.h"
#include "IPreferencesModel.h"
#include "PanelLook.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kSelectedRow(100, 200, 100, 255);
// The space between a task's name and its status icon.
constexpr int kIconGap = 10;

void FillRow(QPainter* painter, const QStyleOptionViewItem& option)
{
    painter->fillRect(option.rect, (option.state & QStyle::State_Selected) ? kSelectedRow : QColor(Qt::white));
}

void DrawSeparator(QPainter* painter, const QRect& row)
{
    painter->setPen(QColor(Qt::lightGray));
    // The line ends one pixel past right(), because QRect::right() is one less than left plus
    // width.
    painter->drawLine(row.left(), row.bottom(), row.right() + 1, row.bottom());
}

QVector<IJob*>* RequiredJobs(QVector<IJob*>* jobs)
{
    // Called from the member initialiser, so a null vector throws before the delegate exists.
    if (!jobs)
        throw ExceptionCodeBadArgument;
    return jobs;
}

} // namespace

JobListItemDelegate::JobListItemDelegate(QVector<IJob*>* jobs)
    : QStyledItemDelegate(nullptr)
    , m_jobs(RequiredJobs(jobs))
{
}

void JobListItemDelegate::Construct(IApplicationModel* applicationModel)
{
    // Without a preferences model, the date setting stays null and every row shows only its top
    // line.
    if (!applicationModel || !applicationModel->GetPreferencesModel())
        return;
    m_dateFormat = applicationModel->GetPreferencesModel()->GetDateFormatSetting();
}

void JobListItemDelegate::Shutdown()
{
}

void JobListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    bool ok = false;
    const int jobIndex = index.data(Qt::DisplayRole).toString().toInt(&ok, 10);
    if (!ok) {
        qDebug() << "Invalid index encoded into job list item text";
        return;
    }
    // A row left over from a longer list, or a null entry, draws nothing at all, not even its
    // fill.
    if (jobIndex < 0 || jobIndex >= m_jobs->size() || !m_jobs->at(jobIndex))
        return;
    const IJob* job = m_jobs->at(jobIndex);

    const QRect r = option.rect;
    painter->save();
    FillRow(painter, option);

    const QString top = job->WorkOrderId() + QLatin1Char(' ') + QString::number(job->CompletedTasks())
                        + QLatin1Char('/') + QString::number(job->TotalTasks());
    // Example: a 60-pixel row gives 40 pixels to the work order line and 20 to the date.
    const int topHeight = (r.height() * 2) / 3;
    QTextOption option2(Qt::AlignLeft | Qt::AlignBottom);
    option2.setWrapMode(QTextOption::WrapAnywhere);
    painter->setPen(QColor(Qt::black));

    // Shrink until the wrapped work order fits the top two thirds; 1 point at the least.
    QFont font(QStringLiteral("Arial"), 18);
    font.setItalic(false);
    // Steps down one point at a time from 18. If no size fits, the loop ends at 1 point and the
    // text is drawn anyway.
    for (int size = 18; size >= 1; --size) {
        font.setPointSize(size);
        const QRect measured = QFontMetrics(font, painter->device())
                                   .boundingRect(r, Qt::TextWordWrap | Qt::TextWrapAnywhere, top);
        if (measured.height() <= topHeight)
            break;
    }
    painter->setFont(font);
    painter->drawText(QRectF(r.left(), r.top(), r.width(), topHeight), top, option2);

    const QDateTime scheduled = job->ScheduledDate();
    // A null setting, or a current value of another kind, drops the date line and leaves the lower
    // third blank.
    const auto* format = m_dateFormat ? dynamic_cast<IDateFormatSetting*>(m_dateFormat->GetCurrentValue()) : nullptr;
    if (scheduled.isValid() && format) {
        const QDate date = scheduled.date();
        const QString bottom = format->GetFormattedDate(&date) + QLatin1Char(' ')
                               + scheduled.time().toString(QStringLiteral("hh:mm:ss"));
        painter->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Normal));
        QTextOption dateOption(Qt::AlignLeft | Qt::AlignVCenter);
        dateOption.setWrapMode(QTextOption::WrapAnywhere);
        const int dateTop = r.top() + topHeight;
        painter->drawText(QRectF(r.left(), dateTop, r.width(), r.bottom() - dateTop + 1), bottom, dateOption);
    }
    DrawSeparator(painter, r);
    painter->restore();
}

TaskListItemDelegate::TaskListItemDelegate()
    : QStyledItemDelegate(nullptr)
    , m_passedIcon(QStringLiteral(":/icons/selected-icon-32.png"))
    , m_notPassedIcon(QStringLiteral(":/icons/Actions-edit-delete-icon-32.png"))
{
}

void TaskListItemDelegate::SetSelectedJob(IJob* job)
{
    // Not owned. The job must stay alive as long as the list can repaint; null blanks every row.
    m_job = job;
}

void TaskListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_job)
        return;
    const QVector<IAlignmentTask*>* tasks = m_job->AlignmentTasks();
    const int row = index.row();
    // The model's row number indexes the job's task vector directly, so the list must keep the
    // tasks in the same order.
    if (!tasks || row < 0 || row >= tasks->size() || !tasks->at(row)) {
        qDebug() << "Task index out of bounds!";
        return;
    }
    const IAlignmentTask* task = tasks->at(row);

    QString text;
    // Any type without a text branch returns before the fill, so that row stays unpainted.
    switch (task->Type()) {
    case AlignmentInformationType::Site: {
        bool valid = false;
        const ISiteInformation* site = task->SiteInfo(&valid);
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
    case AlignmentInformationType::Unassigned:
        qDebug() << "Shouldn't have no type for task";
        return;
    default:
        return;
    }

    const QRect r = option.rect;
    painter->save();
    FillRow(painter, option);

    // The icon sits 9 pixels in from the right edge, centred vertically, and the name's room ends
    // kIconGap pixels before it.
    const int x = r.right() - m_iconSize - 9;
    const int y = r.top() + (r.height() - m_iconSize) / 2;
    const QRect iconRect(x, y, m_iconSize, m_iconSize);
    // Only two statuses draw an icon. The icon's space stays reserved for every task, so all names
    // stop at the same x.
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
    // at the list's size, and shrinks only when even two lines do not hold it.
    const QRect room(r.left(), r.top(), x - kIconGap - r.left(), r.height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    QFont font = painter->font();
    // Starts from the painter's current font and shrinks one step at a time until the wrapped name
    // fits both ways, or until ShrinkByOneStep reports that it can go no smaller.
    for (;;) {
        const QRect measured = QFontMetrics(font, painter->device()).boundingRect(room, flags, text);
        if ((measured.width() <= room.width() && measured.height() <= room.height()) || !PanelLook::ShrinkByOneStep(font))
            break;
    }
    painter->setFont(font);
    painter->setPen(QColor(Qt::black));
    painter->drawText(room, flags, text);
    DrawSeparator(painter, r);
    painter->restore();
}
