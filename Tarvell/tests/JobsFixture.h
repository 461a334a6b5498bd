/*
 * A private instrument for tests of the work-order store or the metadata writer: a fresh test
 * root, a scripted path manager, a recording log and a fake application model that points at both.
 * The path manager is created in the constructor body and handed to the application, so the
 * application and the test query the same manager and see the same storage state. The helpers
 * write the jobs file and report files where that manager's folders put them. JobJson builds
 * work-order JSON from fixed sample values.
 */
#pragma once

#include "DevicePath.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "ScriptedStoragePathManager.h"
#include "TestRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// An instrument of its own for a test of the work-order store or the metadata writer: a
// fresh root with the program's folders, a path manager whose storage the test can
// export, a recording log, and helpers to lay down jobs and report files.
struct JobsFixture
{
    // paths is declared last, so it is destroyed first, while the application that points at it
    // and the root still exist.
    JobsFixture()
    {
        QDir().mkpath(DevicePath::Map(QStringLiteral("/var/run")));
        paths = std::make_unique<ScriptedStoragePathManager>();
        application.pathManager = paths.get();
        application.logManager = &log;
        application.versionString = QStringLiteral("2.12.15");
    }

    // The jobs file sits in the folder the path manager gives for this id. It moves with the test
    // root, and PutJobs writes here.
    QString JobsPath() const { return paths->GetDirectory(12).filePath(QStringLiteral("tarvell-jobs.json")); }
    QString ReportFolder(const QString& folderName) const
    {
        // Only the path is built; the folder is not created, so a test can check whether the code
        // under test made it.
        return paths->GetDirectory(2).absolutePath() + QLatin1Char('/') + folderName;
    }

    static bool Put(const QString& path, const QByteArray& bytes)
    {
        // Missing parent folders are made first. The result is false if the file can't be opened
        // or fewer bytes than given were written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty, so a missing file and an empty one look the
        // same.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool PutJobs(const QJsonArray& jobs) const
    {
        // The array is wrapped as the value of "cdm" in a top-level object.
        return Put(JobsPath(), QJsonDocument(QJsonObject{{QStringLiteral("cdm"), jobs}}).toJson());
    }

    QStringList LoggedMessages() const
    {
        // Only error entries are taken, in the order they were logged; plain appended text is left
        // out.
        QStringList messages;
        for (const FakeLogManager::ErrorEntry& entry : log.errors)
            messages << entry.message;
        return messages;
    }

    TestRoot root;
    FakeLogManager log;
    FakeApplicationModel application;
    std::unique_ptr<ScriptedStoragePathManager> paths;
};

// Work orders as an office system sends them.
namespace JobJson
{
// Text that isn't valid JSON, or isn't an object, gives an empty object.
inline QJsonObject Object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Only the identifiers vary; the test-plan index and the target azimuth, tilt and roll are fixed.
inline QJsonObject SiteTest(const QString& site, const QString& sector, const QString& antenna)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("AntennaAlign")},
                       {QStringLiteral("testPlanIndex"), 0},
                       {QStringLiteral("configuration"),
                        QJsonObject{{QStringLiteral("siteId"), site},
                                    {QStringLiteral("sector"), sector},
                                    {QStringLiteral("antenna"), antenna},
                                    {QStringLiteral("target"), QJsonObject{{QStringLiteral("azimuth"), 120.5},
                                                                           {QStringLiteral("tilt"), -2},
                                                                           {QStringLiteral("roll"), 0.25}}}}}};
}

inline QJsonObject PathTest(const QString& path, double height = 30, const QString& units = QStringLiteral("Meters (m)"))
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("MicrowaveAlign")},
                       {QStringLiteral("testPlanIndex"), 0},
                       {QStringLiteral("configuration"),
                        QJsonObject{{QStringLiteral("pathId"), path},
                                    {QStringLiteral("units"), units},
                                    {QStringLiteral("target"),
                                     QJsonObject{{QStringLiteral("height"), height},
                                                 {QStringLiteral("geoLocation"),
                                                  QJsonObject{{QStringLiteral("latitude"), 48.5},
                                                              {QStringLiteral("longitude"), 9.25}}}}}}}};
}

// The identifier is any JSON value, so a string, a number or null can be passed. The modified
// date, the workflow date and the tech id are fixed.
inline QJsonObject WorkOrder(const QJsonValue& workOrderId, const QJsonArray& tests)
{
    return QJsonObject{{QStringLiteral("jobModifiedOn"), QStringLiteral("2019-03-01T10:00:00Z")},
                       {QStringLiteral("workflow"),
                        QJsonObject{{QStringLiteral("workOrderId"), workOrderId},
                                    {QStringLiteral("type"), QStringLiteral("mobileJob")},
                                    {QStringLiteral("date"), QStringLiteral("2019-03-05T08:30:00Z")},
                                    {QStringLiteral("techInfo"), QJsonObject{{QStringLiteral("techId"), QStringLiteral("T-9")}}}}},
                       {QStringLiteral("tests"), tests}};
}
}
