#pragma once

#include "AlignmentInformationType.h"
#include "IAlignmentTask.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// A work order from the office system: who it is for, the site or path it concerns, its
// dates and its alignment tests. A job that could not be read is invalid and carries
// only its work-order identifier.
class IJob
{
public:
    virtual ~IJob() = default;
    virtual AlignmentInformationType AlignmentInfoType() const = 0;
    virtual QString WorkOrderId() const = 0;
    virtual QString TechId() const = 0;
    virtual QString SiteOrPathName() const = 0;
    virtual QDateTime ScheduledDate() const = 0;
    virtual QDateTime ModifiedDate() const = 0;
    // The job's own list, in the order of its tests.
    virtual QVector<IAlignmentTask*>* AlignmentTasks() const = 0;
    virtual int TotalTasks() const = 0;
    // The tasks that have a result, passed or not.
    virtual int CompletedTasks() const = 0;
    virtual bool Valid() const = 0;
};
