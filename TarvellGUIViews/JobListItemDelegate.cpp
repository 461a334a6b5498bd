/*
 * Paints one job per row from a job vector it does not own. Each row's display text is parsed as
 * an index into that vector. The work order and task counts fill the top two thirds of the row,
 * and the scheduled date and time fill the rest. The date line appears only after Construct has
 * supplied the date format setting. paint reads the vector on every repaint, so the vector must
 * outlive the delegate.
 */
#include "JobListItemDelegate.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IDateFormatSetting.h"
#include "IEnumeratedSetting.h"
#include "IPreferencesModel.h"
#include "ListRowLook.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

using namespace ListRowLook;

namespace {

// Runs in the member initialiser, so a null list makes construction throw instead of failing at
// the first paint.
QVector<IJob*>* RequiredJobs(QVector<IJob*>* jobs)
{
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
    // A missing model or preferences model leaves m_dateFormat null, which only suppresses the
    // date line.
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
    // A row left over from a longer list, or a null entry, paints nothing, not even its
    // background.
    if (jobIndex < 0 || jobIndex >= m_jobs->size() || !m_jobs->at(jobIndex))
        return;
    const IJob* job = m_jobs->at(jobIndex);

    const QRect r = option.rect;
    painter->save();
    FillRow(painter, option);

    const QString top = job->WorkOrderId() + QLatin1Char(' ') + QString::number(job->CompletedTasks())
                        + QLatin1Char('/') + QString::number(job->TotalTasks());
    // Example: a 60-pixel row gives 40 pixels to the work order and the remaining 20 to the date.
    const int topHeight = (r.height() * 2) / 3;
    QTextOption option2(Qt::AlignLeft | Qt::AlignBottom);
    option2.setWrapMode(QTextOption::WrapAnywhere);
    painter->setPen(QColor(Qt::black));

    // Shrink until the wrapped work order fits the top two thirds; 1 point at the least.
    QFont font(QStringLiteral("Arial"), 18);
    font.setItalic(false);
    // If nothing fits, the loop ends with the font at 1 point and the text is drawn overflowing.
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
    // Only a current value that is a date format object formats the date; anything else drops the
    // date line.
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
