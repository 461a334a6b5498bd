#pragma once

#include "AlignmentDatabaseVersion7.h"
#include "AntennaAlignmentReportData.h"
#include "DevicePath.h"
#include "Geolocation.h"
#include "Height.h"
#include "IAlignmentDatabaseManager.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>

// A fresh version-7 alignment database in the test's instrument root, handed out as the
// database manager does, with short ways of storing measurements. Setting `readable`
// false makes the manager hand out no database, as when none could be opened, so that
// every read returns nothing.
class StoredMeasurements final : public IAlignmentDatabaseManager
{
public:
    // A fresh database unless `fresh` is false: then the files of an earlier run are
    // opened as they are (a test that restarts the instrument).
    explicit StoredMeasurements(const QString& name = QStringLiteral("reports"), bool fresh = true)
    {
        const QString folder = DevicePath::Map(QStringLiteral("/opt/tarvell/database"));
        QDir().mkpath(folder);
        const QString main = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
        const QString second = folder + QLatin1Char('/') + name + QStringLiteral("_pathlength.sqlite");
        if (!fresh && QFile::exists(main)) {
            database = std::make_unique<AlignmentDatabaseVersion7>(main, second);
            return;
        }
        QFile::remove(main);
        QFile::remove(second);
        database.reset(AlignmentDatabaseVersion7::Create(main, second));
    }

    IAlignmentDatabase* GetDatabase() override { return readable ? database.get() : nullptr; }

    struct Angles
    {
        float azimuth;
        float tilt;
        float roll;
    };

    void SaveSite(const QString& site, const QString& sector, const QString& antenna, const QDateTime& time,
                  const QString& note = QString(), Angles measured = {90.0f, 2.0f, 0.0f},
                  Angles target = {90.0f, 2.0f, 0.0f})
    {
        SiteInformation information(site, sector, antenna, target.azimuth, target.tilt, target.roll);
        Geolocation position(45.0, 7.0, 300.0, GpsDatum::Default, time, true);
        Orientation orientation(measured.azimuth, measured.tilt, measured.roll);
        Height height(12.0, HeightSource::Manual);
        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 1.0f, -1.0f, note, 1);
        delete database->SaveAlignmentReportData(&information, &position,
                                                 &orientation,
                                                 &height, time,
                                                 &options);
    }

    void SavePath(const QString& path, const QDateTime& time, const QString& note = QString(),
                  float lengthThreshold = -1.0f)
    {
        PathInformation information(path, 45.01, 7.0, 120.0);
        Geolocation position(45.0, 7.0, 300.0, GpsDatum::Default, time, true);
        Orientation target(0.0f, 1.0f, 0.0f);
        Orientation measured(0.5f, 1.5f, 0.0f);
        Height height(12.0, HeightSource::Manual);
        MeasurementOptions options(0.0f, false, 1.0f, 1.0f, 0.0f, lengthThreshold, note, 0);
        delete database->SavePathReportData(&information, &position, &target,
                                            &measured, &height,
                                            time, &options);
    }

    std::unique_ptr<AlignmentDatabaseVersion7> database;
    bool readable = true;
};
