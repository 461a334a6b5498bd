/*
 * Two test doubles for job storage. ImportingJobParser hands every call to a wrapped parser except
 * ImportJobs, which records each uploaded array and, while importSucceeds is true, merges it into
 * the "cdm" array of the jobs file. ReadingJobManager rebuilds its job list from a parser on each
 * reload, carrying the selected job across by work-order identifier.
 */
#pragma once

#include "IJobParserModel.h"
#include "Job.h"
#include "RecordingJobManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// The program's job parser with the import that the REST upload needs, recorded and
// answered here as the job store answers it: work orders merged into the jobs file by
// work-order identifier, the newer "jobModifiedOn" winning; false (nothing written) when
// the test makes the import fail. Everything else is the real parser's.
class ImportingJobParser : public IJobParserModel
{
public:
    ImportingJobParser(IJobParserModel* real, QString jobsPath) : m_real(real), m_jobsPath(std::move(jobsPath)) {}

    QVector<IJob*> ReadJobs() override { return m_real->ReadJobs(); }
    bool ImportJobs(QJsonArray jobs) override
    {
        // The array is recorded before the failure check, so a test sees the attempt even when the
        // import is made to fail.
        imports.append(jobs);
        if (!importSucceeds)
            return false;
        QFile current(m_jobsPath);
        QJsonArray stored;
        // A missing jobs file, or one without a "cdm" array, gives an empty list to merge into.
        if (current.open(QIODevice::ReadOnly))
            stored = QJsonDocument::fromJson(current.readAll()).object().value(QStringLiteral("cdm")).toArray();
        for (const QJsonValue uploaded : jobs) {
            const QJsonObject job = uploaded.toObject();
            int at = 0;
            // A linear search that stops at the first stored job with the same identifier, so any
            // later duplicates already in the file are left alone.
            while (at < stored.size() && Id(stored.at(at).toObject()) != Id(job))
                ++at;
            // An unmatched job is appended. A matched one replaces the stored job only when its
            // "jobModifiedOn" text compares greater, so an equal or older upload changes nothing.
            if (at == stored.size())
                stored.append(job);
            else if (Modified(job) > Modified(stored.at(at).toObject()))
                stored.replace(at, job);
        }
        // QSaveFile replaces the jobs file only on commit, so a failed write leaves the previous
        // file in place.
        QSaveFile file(m_jobsPath);
        return file.open(QIODevice::WriteOnly) &&
               file.write(QJsonDocument(QJsonObject{{QStringLiteral("cdm"), stored}}).toJson()) > 0 && file.commit();
    }
    bool UpdateJob(QJsonObject job) override { return m_real->UpdateJob(job); }
    QJsonObject GetJobCdm(QString workOrderId, bool* found) override { return m_real->GetJobCdm(workOrderId, found); }
    QJsonObject GetJobCdmForSiteOrPath(QString name, AlignmentInformationType type, bool* found) override
    {
        return m_real->GetJobCdmForSiteOrPath(name, type, found);
    }
    QJsonObject GetSiteTest(QString workOrderId, ISiteInformation* site, bool* found) override
    {
        return m_real->GetSiteTest(workOrderId, site, found);
    }
    QJsonObject GetPathTest(QString workOrderId, IPathInformation* path, bool* found) override
    {
        return m_real->GetPathTest(workOrderId, path, found);
    }
    IJob* ParseJob(QJsonObject job, bool* valid) override { return m_real->ParseJob(job, valid); }
    bool DeleteJob(QString workOrderId) override { return m_real->DeleteJob(workOrderId); }
    void AddSiteTestToJob(IJob* job, ISiteInformation* site) override { m_real->AddSiteTestToJob(job, site); }
    void AddPathTestToJob(IJob* job, IPathInformation* path) override { m_real->AddPathTestToJob(job, path); }
    bool CanAddSiteToJob(IJob* job, ISiteInformation* site) override { return m_real->CanAddSiteToJob(job, site); }

    QList<QJsonArray> imports;
    bool importSucceeds = true;

private:
    // The identifier sits under "workflow", not at the top level of the job.
    static QString Id(const QJsonObject& job)
    {
        return job.value(QStringLiteral("workflow")).toObject().value(QStringLiteral("workOrderId")).toString();
    }
    static QString Modified(const QJsonObject& job) { return job.value(QStringLiteral("jobModifiedOn")).toString(); }

    IJobParserModel* m_real;
    QString m_jobsPath;
};

// A job manager whose reload reads the jobs through the parser, as the real one does.
class ReadingJobManager : public RecordingJobManager
{
public:
    explicit ReadingJobManager(IJobParserModel* parser) : m_parser(parser) {}
    ~ReadingJobManager() { Release(); }

    void ReloadJobs() override
    {
        // The identifier is taken first because Release clears the selected pointer.
        const QString selectedId = selected ? selected->WorkOrderId() : QString();
        Release();
        jobs = m_parser->ReadJobs();
        for (IJob* job : jobs) {
            // Without a matching job in the new list, selected stays null.
            if (job->WorkOrderId() == selectedId && !selectedId.isEmpty())
                selected = job;
        }
        // The base reload runs only after the list has been rebuilt.
        RecordingJobManager::ReloadJobs();
    }

private:
    void Release()
    {
        selected = nullptr;
        for (IJob* job : jobs)
            ReleaseJob(job);
        jobs.clear();
    }

    IJobParserModel* m_parser;
};
