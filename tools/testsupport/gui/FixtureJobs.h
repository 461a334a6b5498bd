#pragma once

#include "AlignmentSettings.h"
#include "IJob.h"
#include "PathAlignmentTask.h"
#include "PathInformation.h"
#include "RecordingJobManager.h"
#include "SiteAlignmentTask.h"
#include "SiteInformation.h"

#include <QDateTime>
#include <memory>
#include <vector>

// A work order for tests of the job screens, built in place: any kind (site, path or a
// job that holds both kinds of test), valid or not, with tasks of either kind and their
// statuses. The job owns its tasks.
class FixtureJob : public IJob
{
public:
    FixtureJob(AlignmentInformationType type, const QString& workOrderId, const QString& siteOrPathName)
        : type(type)
        , workOrderId(workOrderId)
        , siteOrPathName(siteOrPathName)
        , scheduled(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC)
    {
    }
    ~FixtureJob() override { qDeleteAll(tasks); }
    FixtureJob(const FixtureJob&) = delete;
    FixtureJob& operator=(const FixtureJob&) = delete;

    // An antenna test of the job's site (or of the given site), with its status.
    FixtureJob& AddSite(const QString& sector, const QString& antenna,
                        AlignmentTaskStatus status = AlignmentTaskStatus::Incomplete, QString site = QString())
    {
        if (site.isEmpty())
            site = siteOrPathName;
        auto* task = new SiteAlignmentTask(new AlignmentSettings, new SiteInformation(site, sector, antenna, 120.0f, -2.0f, 0.5f));
        task->SetTaskStatus(status);
        tasks.append(task);
        return *this;
    }
    // A microwave test of the job's path (or of the given path), with its status.
    FixtureJob& AddPath(AlignmentTaskStatus status = AlignmentTaskStatus::Incomplete, QString path = QString())
    {
        if (path.isEmpty())
            path = siteOrPathName;
        auto* task = new PathAlignmentTask(new AlignmentSettings, new PathInformation(path, 45.5, -73.6, 30.0));
        task->SetTaskStatus(status);
        tasks.append(task);
        return *this;
    }

    AlignmentInformationType AlignmentInfoType() const override { return type; }
    QString WorkOrderId() const override { return workOrderId; }
    QString TechId() const override { return QString(); }
    QString SiteOrPathName() const override { return siteOrPathName; }
    QDateTime ScheduledDate() const override { return scheduled; }
    QDateTime ModifiedDate() const override { return scheduled; }
    QVector<IAlignmentTask*>* AlignmentTasks() const override { return &tasks; }
    int TotalTasks() const override { return tasks.size(); }
    int CompletedTasks() const override
    {
        int done = 0;
        for (IAlignmentTask* task : tasks)
            done += task->GetStatus() != AlignmentTaskStatus::Incomplete ? 1 : 0;
        return done;
    }
    bool Valid() const override { return valid; }

    AlignmentInformationType type;
    QString workOrderId;
    QString siteOrPathName;
    QDateTime scheduled;
    bool valid = true;
    mutable QVector<IAlignmentTask*> tasks;
};

// The jobs of one test, owned here and listed in a job manager in the order added.
class JobShelf
{
public:
    explicit JobShelf(RecordingJobManager* manager)
        : m_manager(manager)
    {
    }
    ~JobShelf()
    {
        if (m_manager) {
            m_manager->jobs.clear();
            m_manager->selected = nullptr;
        }
    }

    FixtureJob& Site(const QString& workOrderId, const QString& site) { return Add(AlignmentInformationType::Site, workOrderId, site); }
    FixtureJob& Path(const QString& workOrderId, const QString& path) { return Add(AlignmentInformationType::Path, workOrderId, path); }
    // A job that holds both kinds of test (or none yet).
    FixtureJob& Mixed(const QString& workOrderId) { return Add(AlignmentInformationType::Unassigned, workOrderId, QString()); }
    // A work order that could not be read: only its identifier.
    FixtureJob& Invalid(const QString& workOrderId)
    {
        FixtureJob& job = Add(AlignmentInformationType::Unassigned, workOrderId, QString());
        job.valid = false;
        return job;
    }
    // A job that is owned here but not listed in the manager (a job that a reload
    // replaced or removed).
    FixtureJob& Unlisted(AlignmentInformationType type, const QString& workOrderId, const QString& name)
    {
        m_owned.push_back(std::make_unique<FixtureJob>(type, workOrderId, name));
        return *m_owned.back();
    }

private:
    FixtureJob& Add(AlignmentInformationType type, const QString& workOrderId, const QString& name)
    {
        FixtureJob& job = Unlisted(type, workOrderId, name);
        if (m_manager)
            m_manager->jobs.append(&job);
        return job;
    }

    RecordingJobManager* m_manager;
    std::vector<std::unique_ptr<FixtureJob>> m_owned;
};
