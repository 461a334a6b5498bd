#pragma once

#include "IAlignmentTask.h"
#include "IJobParserModel.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"

#include <QStringList>
#include <functional>

// A work-order store for tests of what adds tests to jobs: nothing is read or written;
// every addition is recorded as a line ("AddSiteTestToJob WO42 S1/A/2", "AddPathTestToJob
// WO7 P7", a null job or target written as "-"), and an optional hook runs after it.
// CanAddSiteToJob answers as the real store does: false for a null argument, for a job
// that is not a site job, for another site, for a job holding a path task, and for a job
// that already has a task of the target's sector and antenna.
class RecordingJobParserModel : public IJobParserModel
{
public:
    QVector<IJob*> ReadJobs() override { return {}; }
    bool ImportJobs(QJsonArray) override { return false; }
    bool UpdateJob(QJsonObject) override { return false; }
    QJsonObject GetJobCdm(QString, bool* found) override { return NotFound(found); }
    QJsonObject GetJobCdmForSiteOrPath(QString, AlignmentInformationType, bool* found) override
    {
        return NotFound(found);
    }
    QJsonObject GetSiteTest(QString, ISiteInformation*, bool* found) override { return NotFound(found); }
    QJsonObject GetPathTest(QString, IPathInformation*, bool* found) override { return NotFound(found); }
    IJob* ParseJob(QJsonObject, bool* valid) override
    {
        if (valid)
            *valid = false;
        return nullptr;
    }
    bool DeleteJob(QString) override { return false; }

    void AddSiteTestToJob(IJob* job, ISiteInformation* site) override
    {
        const QString target = site ? site->SiteIdentifier() + QLatin1Char('/') + site->SectorIdentifier() +
                                          QLatin1Char('/') + site->AntennaPosition()
                                    : QStringLiteral("-");
        additions.append(QStringLiteral("AddSiteTestToJob %1 %2").arg(job ? job->WorkOrderId() : QStringLiteral("-"), target));
        if (afterAddition)
            afterAddition();
    }
    void AddPathTestToJob(IJob* job, IPathInformation* path) override
    {
        const QString target = path ? path->SiteOrPathName() : QStringLiteral("-");
        additions.append(QStringLiteral("AddPathTestToJob %1 %2").arg(job ? job->WorkOrderId() : QStringLiteral("-"), target));
        if (afterAddition)
            afterAddition();
    }
    bool CanAddSiteToJob(IJob* job, ISiteInformation* site) override
    {
        if (!job || !site || job->AlignmentInfoType() != AlignmentInformationType::Site ||
            job->SiteOrPathName() != site->SiteIdentifier())
            return false;
        for (IAlignmentTask* task : *job->AlignmentTasks()) {
            bool isSite = false;
            ISiteInformation* taskSite = task ? task->SiteInfo(&isSite) : nullptr;
            if (!isSite || !taskSite)
                return false;
            if (taskSite->SectorIdentifier() == site->SectorIdentifier() &&
                taskSite->AntennaPosition() == site->AntennaPosition())
                return false;
        }
        return true;
    }

    QStringList additions;
    std::function<void()> afterAddition;

private:
    static QJsonObject NotFound(bool* found)
    {
        if (found)
            *found = false;
        return QJsonObject();
    }
};
