#pragma once

#include "IApplicationSubModel.h"
#include "IReportMeasurementManager.h"

#include <QString>

#include <memory>

class AntennaAlignmentPdfReportData;
class IAlignmentDatabase;
class PathAlignmentPdfReportData;
class ReportSelector;

// The model behind the report screen: one loaded site or path report, the measurement
// shown, and the selector into which the report lists write the technician's choice.
// A site report and a path report are held side by side; the mode says which one the
// screen shows, and loading one kind leaves the other as it was.
//
// A load that replaces a report may leave the current measurement pointing into the
// report it replaced (a task's target without a stored measurement, say). Each report is
// therefore shared between the browser and its current measurement, and lives until
// neither needs it, so that the screen can always read what it shows.
class ReportMeasurementManager final : public IReportMeasurementManager, public IApplicationSubModel
{
public:
    ReportMeasurementManager();
    ~ReportMeasurementManager() override;
    ReportMeasurementManager(const ReportMeasurementManager&) = delete;
    ReportMeasurementManager& operator=(const ReportMeasurementManager&) = delete;

    bool LoadReport(ReportMode mode, QString& name) override;
    QString CurrentReportName() override;
    ReportMode CurrentReportMode() override;
    bool CurrentScreenshotExists() override;
    int MeasurementCount() override;
    int CurrentMeasurementIndex() override;
    bool NextMeasurement() override;
    bool PreviousMeasurement() override;
    IAntennaAlignmentReportData* CurrentSiteMeasurement() override;
    IPathAlignmentReportData* CurrentPathMeasurement() override;
    IReportSelector* GetReportSelector() override;
    bool LoadSelectedReport() override;
    bool ReloadReport() override;
    QString MeasurementTitle() override;
    bool LoadLatestMeasurementFor(IAlignmentInformation* target) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    using SiteReport = std::shared_ptr<AntennaAlignmentPdfReportData>;
    using PathReport = std::shared_ptr<PathAlignmentPdfReportData>;

    IAlignmentDatabase* Database();
    SiteReport ReadSiteReport(QString name);
    PathReport ReadPathReport(const QString& name);
    int SiteCount() const;
    int PathCount() const;
    // Shows the measurement at that index of the report of the current mode.
    void ShowSiteMeasurement(int index);
    void ShowPathMeasurement(int index);
    void ClearSiteMeasurement();
    void ClearPathMeasurement();
    // What the loaders do once a report has been read: show its first measurement, or
    // nothing when it has none (a site report keeps or takes the name and notifies, a
    // path report empties the name silently).
    bool ShowFirstSiteMeasurement(const QString& name, bool keepNameWhenEmpty);
    bool ShowFirstPathMeasurement(const QString& name);
    bool ReadReport(ReportMode mode, const QString& name);
    bool ShowFirstMeasurement(ReportMode mode, const QString& name, bool keepNameWhenEmpty);

    IApplicationModel* m_applicationModel = nullptr;
    ReportMode m_mode = ReportMode::None;
    QString m_name;
    SiteReport m_siteReport;
    PathReport m_pathReport;
    // The current measurement and the report it belongs to, which need not be the one
    // loaded last.
    IAntennaAlignmentReportData* m_currentSite = nullptr;
    SiteReport m_currentSiteReport;
    IPathAlignmentReportData* m_currentPath = nullptr;
    PathReport m_currentPathReport;
    std::unique_ptr<ReportSelector> m_selector;
    int m_index = 0;
};
