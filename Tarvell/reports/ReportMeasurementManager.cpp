/*
 * Holds one site report and one path report read from the alignment database, and steps through
 * their measurements for the report screen. Every loader reads through the database and replaces
 * the held report only when the read succeeds. It then picks a measurement by index through
 * ShowSiteMeasurement or ShowPathMeasurement, which set the index, the current measurement and a
 * shared handle on its report together. NextMeasurement and PreviousMeasurement move within the
 * report of the current mode. Most changes of shown state end in NotifyObserversOfChange. Until
 * Construct supplies an application model, every database read and screenshot check fails.
 */
#include "ReportMeasurementManager.h"

#include "AntennaAlignmentPdfReportData.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "PartitionFiles.h"
#include "PathAlignmentPdfReportData.h"
#include "ReportSelector.h"

namespace
{
// The number of measurements in a list; none without a list.
template <typename List>
int CountOf(const List* list)
{
    return list ? list->size() : 0;
}

// Returns false when the application model, its path manager or the information is missing, or the
// name is empty. Otherwise it checks the file of that name in the report directory for that
// information.
bool ScreenshotExists(IApplicationModel* application, IAlignmentInformation* information, const QString& fileName)
{
    IPathManager* paths = application ? application->GetPathManager() : nullptr;
    if (!paths || !information || fileName.isEmpty())
        return false;
    // A link at the screenshot's name is no screenshot, whatever it points to.
    return PartitionFiles::IsRegularFile(paths->GetReportDirectory(information, true).filePath(fileName));
}

// Turns a zero-based index into one-based text: index 0 of 5 gives " (1 of 5)".
QString Position(int index, int count)
{
    return QStringLiteral(" (") + QString::number(index + 1) + QStringLiteral(" of ") + QString::number(count)
           + QLatin1Char(')');
}
}

// The selector is created once and owned for the manager's whole life, so the raw pointer from
// GetReportSelector stays valid as long as the manager does.
ReportMeasurementManager::ReportMeasurementManager()
    : m_selector(std::make_unique<ReportSelector>())
{
}

ReportMeasurementManager::~ReportMeasurementManager() = default;

void ReportMeasurementManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void ReportMeasurementManager::Shutdown()
{
}

QString ReportMeasurementManager::CurrentReportName()
{
    return m_name;
}

ReportMode ReportMeasurementManager::CurrentReportMode()
{
    return m_mode;
}

int ReportMeasurementManager::CurrentMeasurementIndex()
{
    return m_index;
}

IAntennaAlignmentReportData* ReportMeasurementManager::CurrentSiteMeasurement()
{
    return m_currentSite;
}

IPathAlignmentReportData* ReportMeasurementManager::CurrentPathMeasurement()
{
    return m_currentPath;
}

IReportSelector* ReportMeasurementManager::GetReportSelector()
{
    return m_selector.get();
}

int ReportMeasurementManager::SiteCount() const
{
    // A missing report and a report without a list both count as zero.
    return m_siteReport ? CountOf(m_siteReport->AlignmentData()) : 0;
}

int ReportMeasurementManager::PathCount() const
{
    return m_pathReport ? CountOf(m_pathReport->PathData()) : 0;
}

int ReportMeasurementManager::MeasurementCount()
{
    switch (m_mode) {
    case ReportMode::Site: return SiteCount();
    case ReportMode::Path: return PathCount();
    default: return 0;
    }
}

// Only the measurement of the current mode is checked. A measurement left over from the other mode
// is ignored.
bool ReportMeasurementManager::CurrentScreenshotExists()
{
    if (m_mode == ReportMode::Site && m_currentSite)
        return ScreenshotExists(m_applicationModel, m_currentSite->SiteInformation(),
                                m_currentSite->ScreenShotFilename());
    if (m_mode == ReportMode::Path && m_currentPath)
        return ScreenshotExists(m_applicationModel, m_currentPath->PathInformation(),
                                m_currentPath->ScreenShotFilename());
    return false;
}

// A site title reads, for example, "S1, A, 2 (1 of 3)". The count comes from the report of the
// current mode, not necessarily from the report that holds the current measurement.
QString ReportMeasurementManager::MeasurementTitle()
{
    if (m_mode == ReportMode::Site && m_currentSite) {
        const ISiteInformation* site = m_currentSite->SiteInformation();
        if (!site)
            return QString();
        return site->SiteIdentifier() + QStringLiteral(", ") + site->SectorIdentifier() + QStringLiteral(", ")
               + site->AntennaPosition() + Position(m_index, MeasurementCount());
    }
    if (m_mode == ReportMode::Path && m_currentPath) {
        const IPathInformation* path = m_currentPath->PathInformation();
        if (!path)
            return QString();
        return path->PathIdentifier() + Position(m_index, MeasurementCount());
    }
    return QString();
}

// Copying m_siteReport into m_currentSiteReport keeps that report alive while m_currentSite points
// into it. Callers must have a site report loaded and pass an index inside its list, since no
// check is made here.
void ReportMeasurementManager::ShowSiteMeasurement(int index)
{
    m_index = index;
    m_currentSite = m_siteReport->AlignmentData()->at(index);
    m_currentSiteReport = m_siteReport;
}

void ReportMeasurementManager::ShowPathMeasurement(int index)
{
    m_index = index;
    m_currentPath = m_pathReport->PathData()->at(index);
    m_currentPathReport = m_pathReport;
}

// Only the current measurement and its handle are dropped. The loaded report in m_siteReport
// stays, and the index returns to 0.
void ReportMeasurementManager::ClearSiteMeasurement()
{
    m_index = 0;
    m_currentSite = nullptr;
    m_currentSiteReport.reset();
}

void ReportMeasurementManager::ClearPathMeasurement()
{
    m_index = 0;
    m_currentPath = nullptr;
    m_currentPathReport.reset();
}

// The count is that of the report of the current mode, which after a target without a
// match may be shorter than the report the index was taken in: a step back then lands on
// the last measurement rather than past the end.
bool ReportMeasurementManager::NextMeasurement()
{
    if (m_mode == ReportMode::Site && m_siteReport) {
        // With an empty report the limit is -1, so index 0 already stops here. With 3
        // measurements, stepping stops at index 2.
        if (m_index >= SiteCount() - 1)
            return false;
        ShowSiteMeasurement(m_index + 1);
    } else if (m_mode == ReportMode::Path && m_pathReport) {
        if (m_index >= PathCount() - 1)
            return false;
        ShowPathMeasurement(m_index + 1);
    } else {
        return false;
    }
    NotifyObserversOfChange();
    return true;
}

bool ReportMeasurementManager::PreviousMeasurement()
{
    if (m_mode == ReportMode::Site && m_siteReport) {
        const int count = SiteCount();
        // Requiring a positive count keeps qMin from producing -1 when the report is empty.
        if (m_index <= 0 || count <= 0)
            return false;
        ShowSiteMeasurement(qMin(m_index - 1, count - 1));
    } else if (m_mode == ReportMode::Path && m_pathReport) {
        const int count = PathCount();
        if (m_index <= 0 || count <= 0)
            return false;
        ShowPathMeasurement(qMin(m_index - 1, count - 1));
    } else {
        return false;
    }
    NotifyObserversOfChange();
    return true;
}

// Null when Construct has not given a model or the model has no database manager; the readers then
// return an empty handle.
IAlignmentDatabase* ReportMeasurementManager::Database()
{
    IAlignmentDatabaseManager* databases =
        m_applicationModel ? m_applicationModel->GetAlignmentDatabaseManager() : nullptr;
    return databases ? databases->GetDatabase() : nullptr;
}

ReportMeasurementManager::SiteReport ReportMeasurementManager::ReadSiteReport(QString name)
{
    IAlignmentDatabase* database = Database();
    // The shared handle takes ownership of the object the database returns, and a null result
    // gives an empty handle.
    return SiteReport(database ? database->GetAlignmentReportDataForSite(name) : nullptr);
}

ReportMeasurementManager::PathReport ReportMeasurementManager::ReadPathReport(const QString& name)
{
    IAlignmentDatabase* database = Database();
    return PathReport(database ? database->GetPathAlignmentReportDataForSite(name) : nullptr);
}

// ReloadReport passes keepNameWhenEmpty as true, so a reload that finds the site report empty
// keeps the name and a later reload can try it again.
bool ReportMeasurementManager::ShowFirstSiteMeasurement(const QString& name, bool keepNameWhenEmpty)
{
    if (SiteCount() == 0) {
        ClearSiteMeasurement();
        if (!keepNameWhenEmpty)
            m_name.clear();
        NotifyObserversOfChange();
        return false;
    }
    ShowSiteMeasurement(0);
    m_name = name;
    NotifyObserversOfChange();
    return true;
}

bool ReportMeasurementManager::ShowFirstPathMeasurement(const QString& name)
{
    if (PathCount() == 0) {
        ClearPathMeasurement();
        m_name.clear();
        return false;
    }
    ShowPathMeasurement(0);
    m_name = name;
    NotifyObserversOfChange();
    return true;
}

// Reads the named report of that kind and keeps it in place of the one shown before; a
// report that cannot be read leaves the previous one.
bool ReportMeasurementManager::ReadReport(ReportMode mode, const QString& name)
{
    if (mode == ReportMode::Site) {
        SiteReport report = ReadSiteReport(name);
        if (!report)
            return false;
        m_siteReport = std::move(report);
        return true;
    }
    if (mode == ReportMode::Path) {
        PathReport report = ReadPathReport(name);
        if (!report)
            return false;
        m_pathReport = std::move(report);
        return true;
    }
    return false;
}

bool ReportMeasurementManager::ShowFirstMeasurement(ReportMode mode, const QString& name, bool keepNameWhenEmpty)
{
    return mode == ReportMode::Site ? ShowFirstSiteMeasurement(name, keepNameWhenEmpty)
                                    : ShowFirstPathMeasurement(name);
}

bool ReportMeasurementManager::LoadReport(ReportMode mode, QString& name)
{
    // Any mode other than Site or Path becomes None, for which ReadReport fails. The mode is set
    // before reading, so a failed read still leaves m_mode at the requested mode.
    m_mode = mode == ReportMode::Site || mode == ReportMode::Path ? mode : ReportMode::None;
    return ReadReport(m_mode, name) && ShowFirstMeasurement(m_mode, name, false);
}

bool ReportMeasurementManager::LoadSelectedReport()
{
    // A mode without a selected identifier yields an empty name and returns false before any state
    // changes.
    const ReportMode mode = m_selector->SelectedReportMode();
    const QString name = mode == ReportMode::Site   ? m_selector->SelectedSiteID()
                         : mode == ReportMode::Path ? m_selector->SelectedPathID()
                                                    : QString();
    if (name.isEmpty() || !ReadReport(mode, name))
        return false;
    // Unlike LoadReport, the mode switches only after the read has succeeded.
    m_mode = mode;
    return ShowFirstMeasurement(mode, name, false);
}

bool ReportMeasurementManager::ReloadReport()
{
    // Works on a copy so that the name passed on does not alias m_name, which ShowFirstMeasurement
    // reassigns or clears.
    const QString name = m_name;
    return ReadReport(m_mode, name) && ShowFirstMeasurement(m_mode, name, true);
}

bool ReportMeasurementManager::LoadLatestMeasurementFor(IAlignmentInformation* target)
{
    if (!target)
        return false;

    switch (target->AlignmentInfoType()) {
    case AlignmentInformationType::Site: {
        // The cast rejects an object whose type tag claims a site but which does not implement
        // ISiteInformation.
        auto* site = dynamic_cast<ISiteInformation*>(target);
        if (!site)
            return false;
        SiteReport report = ReadSiteReport(site->SiteIdentifier());
        if (!report)
            return false;
        // The report and mode are switched before the search. If no stored measurement matches,
        // the new report stays held while the current measurement may still belong to the previous
        // one.
        m_siteReport = std::move(report);
        m_mode = ReportMode::Site;

        // The newest measurement of this very antenna; the first of equal times wins.
        int chosen = -1;
        qint64 chosenTime = 0;
        const int count = SiteCount();
        for (int i = 0; i < count; ++i) {
            IAntennaAlignmentReportData* measurement = m_siteReport->AlignmentData()->at(i);
            const ISiteInformation* stored = measurement ? measurement->SiteInformation() : nullptr;
            if (!stored || stored->SiteIdentifier() != site->SiteIdentifier()
                || stored->SectorIdentifier() != site->SectorIdentifier()
                || stored->AntennaPosition() != site->AntennaPosition())
                continue;
            const qint64 time = measurement->Time().toMSecsSinceEpoch();
            // The chosen < 0 test makes the first match win whatever its time, even one at or
            // before the epoch. The strict comparison keeps the earlier index on ties: times 5, 9,
            // 9 choose index 1.
            if (chosen < 0 || time > chosenTime) {
                chosen = i;
                chosenTime = time;
            }
        }
        if (chosen < 0)
            return false;
        ShowSiteMeasurement(chosen);
        m_name = site->SiteIdentifier();
        NotifyObserversOfChange();
        return true;
    }
    case AlignmentInformationType::Path: {
        auto* path = dynamic_cast<IPathInformation*>(target);
        if (!path)
            return false;
        PathReport report = ReadPathReport(path->PathIdentifier());
        if (!report)
            return false;
        m_pathReport = std::move(report);
        m_mode = ReportMode::Path;
        const int count = PathCount();
        // An empty path report clears the current path and the name without notifying observers.
        // The site branch instead just returns false, leaving the current measurement untouched.
        if (count == 0) {
            ClearPathMeasurement();
            m_name.clear();
            return false;
        }
        // Unlike the site branch, the newest entry of the whole path report is chosen, with no
        // comparison of identifiers.
        int chosen = -1;
        qint64 chosenTime = 0;
        for (int i = 0; i < count; ++i) {
            IPathAlignmentReportData* measurement = m_pathReport->PathData()->at(i);
            if (!measurement)
                continue;
            const qint64 time = measurement->Time().toMSecsSinceEpoch();
            if (chosen < 0 || time > chosenTime) {
                chosen = i;
                chosenTime = time;
            }
        }
        // Reached only when every entry in the list is null.
        if (chosen < 0)
            return false;
        ShowPathMeasurement(chosen);
        m_name = path->PathIdentifier();
        NotifyObserversOfChange();
        return true;
    }
    default:
        return false;
    }
}
