#pragma once

#include "AlignmentInformationType.h"
#include "IJob.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

class IPathInformation;
class ISiteInformation;

// The store of work orders: it alone reads and writes the jobs file. It turns the stored
// work orders into jobs with their alignment tasks, and hands out job documents (a stored
// job completed with the results of its report files and a fresh "checkSum") to the REST
// server, the report writers and the metadata writer. Every operation reads the file
// afresh; nothing is kept between calls.
class IJobParserModel
{
public:
    // One new job per stored work order, in file order, invalid ones included (the
    // caller owns them; ReleaseJob deletes one with its tasks). Empty while the data
    // partition is exported or when the file is missing or unreadable.
    virtual QVector<IJob*> ReadJobs() = 0;
    // Merges uploaded work orders into the file by work-order identifier; true when the
    // file was written.
    virtual bool ImportJobs(QJsonArray jobs) = 0;
    // Replaces the stored work order of the same identifier; true when the file was written.
    virtual bool UpdateJob(QJsonObject job) = 0;
    // The job document of a work order; an empty object, with *found false, when there is none.
    virtual QJsonObject GetJobCdm(QString workOrderId, bool* found) = 0;
    // The job document of the first work order whose first test names that site or path.
    virtual QJsonObject GetJobCdmForSiteOrPath(QString name, AlignmentInformationType type, bool* found) = 0;
    // The work order's test of that site, sector and antenna.
    virtual QJsonObject GetSiteTest(QString workOrderId, ISiteInformation* site, bool* found) = 0;
    // The work order's first test (a path job holds one).
    virtual QJsonObject GetPathTest(QString workOrderId, IPathInformation* path, bool* found) = 0;
    // A new job for one stored work order, never null; invalid, with *valid false, when
    // the work order cannot be used.
    virtual IJob* ParseJob(QJsonObject job, bool* valid) = 0;
    // Removes a work order from the file; true when one was removed and the file written.
    virtual bool DeleteJob(QString workOrderId) = 0;
    // Adds a test of the site or path to the stored work order of the job.
    virtual void AddSiteTestToJob(IJob* job, ISiteInformation* site) = 0;
    virtual void AddPathTestToJob(IJob* job, IPathInformation* path) = 0;
    // Whether the site may become a task of the job: a site job of that site without a
    // task of the same sector and antenna.
    virtual bool CanAddSiteToJob(IJob* job, ISiteInformation* site) = 0;

    virtual ~IJobParserModel() = default;
};
