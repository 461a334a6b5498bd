/*
 * Keeps stored site and path measurements in maps keyed by report name, each record owning its
 * data and pointing at shared fixed position, orientation, height and time fields. LoadReport and
 * LoadSelectedReport pick a mode and name and reset the current index to 0. Measurement
 * navigation, the current-measurement getters and the title then read the list that mode and name
 * select. RemoveCurrent moves a record out of its list into a side store and reloads, so earlier
 * pointers to it stay usable. Every change of index or report notifies observers after the state
 * is set.
 */
#pragma once

#include "AntennaAlignmentReportData.h"
#include "Geolocation.h"
#include "Height.h"
#include "IReportMeasurementManager.h"
#include "MeasurementOptions.h"
#include "Orientation.h"
#include "PathAlignmentReportData.h"
#include "PathInformation.h"
#include "ReportSelector.h"
#include "SiteInformation.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

// A report browser for tests of the report screens, with the real report selector. The
// test files stored measurements under site and path names (MakeSite, MakePath); loading
// takes the selector's mode and name, shows measurement 0 and notifies, as the real one
// does. Calls that change something are logged ("LoadSelectedReport", "NextMeasurement",
// "PreviousMeasurement", "ReloadReport", "RemoveCurrent").
class FakeReportMeasurementManager : public IReportMeasurementManager
{
public:
    // A stored antenna measurement of the site with the given note; its screenshot is
    // named "KTX<key>.JPG" by the data model.
    IAntennaAlignmentReportData* MakeSite(const QString& site, const QString& note = QString())
    {
        // The information objects live in their own owner vector, so they outlive removal of the
        // measurements that point at them.
        informations.push_back(std::make_unique<SiteInformation>(site, "A", "1", 120.0f, 2.0f, 0.0f));
        auto* information = static_cast<SiteInformation*>(informations.back().get());
        // Keys count up from 1 across sites and paths alike, one per made measurement.
        sites[site].push_back(std::make_unique<AntennaAlignmentReportData>(
            ++lastKey, information, &position, &orientation, &height, time, Options(note).get()));
        return sites[site].back().get();
    }
    IPathAlignmentReportData* MakePath(const QString& path, const QString& note = QString())
    {
        informations.push_back(std::make_unique<PathInformation>(path, 45.5, -73.5, 30.0));
        auto* information = static_cast<PathInformation*>(informations.back().get());
        paths[path].push_back(std::make_unique<PathAlignmentReportData>(
            ++lastKey, information, &position, &orientation, &height, &orientation, time, Options(note).get()));
        return paths[path].back().get();
    }

    bool LoadReport(ReportMode newMode, QString& newName) override
    {
        // A Site mode needs a known site name and a Path mode a known path name; ReportMode::None,
        // or any other mode, is never known, so nothing changes.
        const bool known = newMode == ReportMode::Site ? sites.count(newName) > 0
                                                       : newMode == ReportMode::Path && paths.count(newName) > 0;
        if (!known)
            return false;
        mode = newMode;
        name = newName;
        index = 0;
        NotifyObserversOfChange();
        return true;
    }
    QString CurrentReportName() override { return name; }
    ReportMode CurrentReportMode() override { return mode; }
    bool CurrentScreenshotExists() override { return false; }
    int MeasurementCount() override
    {
        // count() is checked before operator[] so that asking about an unknown name never inserts
        // an empty list into the map.
        if (mode == ReportMode::Site && sites.count(name))
            return static_cast<int>(sites[name].size());
        if (mode == ReportMode::Path && paths.count(name))
            return static_cast<int>(paths[name].size());
        return 0;
    }
    int CurrentMeasurementIndex() override { return index; }
    bool NextMeasurement() override
    {
        log.append(QStringLiteral("NextMeasurement"));
        // With 3 measurements, index 2 stops here; with none, 0 >= -1 also returns false, and the
        // call is logged either way.
        if (index >= MeasurementCount() - 1)
            return false;
        ++index;
        NotifyObserversOfChange();
        return true;
    }
    bool PreviousMeasurement() override
    {
        log.append(QStringLiteral("PreviousMeasurement"));
        if (index <= 0)
            return false;
        --index;
        NotifyObserversOfChange();
        return true;
    }
    IAntennaAlignmentReportData* CurrentSiteMeasurement() override
    {
        // The bound check also covers an empty or unknown report, where MeasurementCount is 0, so
        // the indexing below stays in range.
        if (mode != ReportMode::Site || index >= MeasurementCount())
            return nullptr;
        return sites[name][static_cast<size_t>(index)].get();
    }
    IPathAlignmentReportData* CurrentPathMeasurement() override
    {
        if (mode != ReportMode::Path || index >= MeasurementCount())
            return nullptr;
        return paths[name][static_cast<size_t>(index)].get();
    }
    IReportSelector* GetReportSelector() override { return &selector; }
    bool LoadSelectedReport() override
    {
        log.append(QStringLiteral("LoadSelectedReport"));
        // A selector mode other than Site takes the path identifier; LoadReport then rejects it
        // unless the mode is Path.
        QString selected = selector.SelectedReportMode() == ReportMode::Site ? selector.SelectedSiteID()
                                                                            : selector.SelectedPathID();
        return LoadReport(selector.SelectedReportMode(), selected);
    }
    bool ReloadReport() override
    {
        log.append(QStringLiteral("ReloadReport"));
        // Observers are notified even when the report is empty; the return value alone tells
        // whether anything is left to show.
        index = 0;
        NotifyObserversOfChange();
        return MeasurementCount() > 0;
    }
    QString MeasurementTitle() override
    {
        if (MeasurementCount() == 0)
            return QString();
        // At index 1 of 3 measurements of "North", this gives "North (2 of 3)".
        return QStringLiteral("%1 (%2 of %3)").arg(name).arg(index + 1).arg(MeasurementCount());
    }
    bool LoadLatestMeasurementFor(IAlignmentInformation*) override { return false; }

    // What a deletion does to the browser: the current measurement goes (its record is
    // kept alive for whoever still points at it) and the report is read again.
    void RemoveCurrent()
    {
        log.append(QStringLiteral("RemoveCurrent"));
        // Out of range, for example an empty report, the call is logged but nothing is removed or
        // reloaded.
        if (index >= MeasurementCount())
            return;
        if (mode == ReportMode::Site) {
            auto& siteList = sites[name];
            // The record moves to removed rather than being destroyed, so pointers that screens
            // still hold stay valid until the manager goes.
            removed.push_back(std::move(siteList[static_cast<size_t>(index)]));
            siteList.erase(siteList.begin() + index);
        } else {
            auto& pathList = paths[name];
            removedPaths.push_back(std::move(pathList[static_cast<size_t>(index)]));
            pathList.erase(pathList.begin() + index);
        }
        // Reloading sends the index back to 0 and notifies, whichever measurement was removed.
        ReloadReport();
    }

    ReportSelector selector;
    ReportMode mode = ReportMode::None;
    QString name;
    int index = 0;
    QStringList log;
    std::map<QString, std::vector<std::unique_ptr<AntennaAlignmentReportData>>> sites;
    std::map<QString, std::vector<std::unique_ptr<PathAlignmentReportData>>> paths;

private:
    std::unique_ptr<MeasurementOptions> Options(const QString& note)
    {
        return std::make_unique<MeasurementOptions>(0.0f, false, 1.0f, 1.0f, 1.0f, 10.0f, note, 1);
    }

    std::vector<std::unique_ptr<IAlignmentInformation>> informations;
    std::vector<std::unique_ptr<AntennaAlignmentReportData>> removed;
    std::vector<std::unique_ptr<PathAlignmentReportData>> removedPaths;
    // A fixed moment keeps every measurement's time the same from run to run.
    QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    Geolocation position{45.0, -73.0, 50.0, GpsDatum::Default, time, true};
    Orientation orientation{120.0f, 2.0f, 0.0f};
    Height height{12.0, HeightSource::Manual};
    unsigned lastKey = 0;
};
