#include "DeleteReportMeasurementCommand.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IReportManager.h"

#include <QTimer>

DeleteReportMeasurementCommand::DeleteReportMeasurementCommand()
    : m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DeleteReportMeasurementCommand::TimeoutCallback);
}

DeleteReportMeasurementCommand::~DeleteReportMeasurementCommand() = default;

bool DeleteReportMeasurementCommand::IsEnabled()
{
    IPathManager* paths = ApplicationModel() ? ApplicationModel()->GetPathManager() : nullptr;
    return EnabledFlag() && paths && paths->IsStorageAvailable();
}

void DeleteReportMeasurementCommand::Execute()
{
    // Not while the partition is shared over USB, and one deletion at a time: a second
    // start would restart the timer and leave the first start without its end.
    if (!ApplicationModel() || !IsEnabled() || m_timer->isActive())
        return;
    NotifySubscribersOfExecutionStart(DeleteReportMeasurement);
    m_timer->start(100);
}

void DeleteReportMeasurementCommand::TimeoutCallback()
{
    IReportManager* reports = ApplicationModel() ? ApplicationModel()->GetReportManager() : nullptr;
    const bool deleted = reports && reports->DeleteMeasurement();
    NotifySubscribersofExecutionComplete(DeleteReportMeasurement,
                                         deleted ? ExecuteResultSuccess : ExecuteResultFailure);
}
