/*
 * Holds the report screens' selection: a site identifier, a path identifier, a report kind and a
 * current index. NotifyObserversOfChange is called only when an identifier or the index really
 * changes, so repeating an identical update wakes no observer.
 */
#include "ReportSelector.h"

const QString& ReportSelector::SelectedSiteID()
{
    return m_siteId;
}

const QString& ReportSelector::SelectedPathID()
{
    return m_pathId;
}

ReportMode ReportSelector::SelectedReportMode()
{
    return m_mode;
}

void ReportSelector::UpdateSelectedSiteID(const QString& siteId)
{
    if (siteId == m_siteId)
        return;
    m_siteId = siteId;
    NotifyObserversOfChange();
}

void ReportSelector::UpdatedSelectedPathID(const QString& pathId)
{
    if (pathId == m_pathId)
        return;
    m_pathId = pathId;
    NotifyObserversOfChange();
}

void ReportSelector::UpdateSelectedReportMode(ReportMode mode)
{
    // Only the two report kinds are kept as they are; every other value means that
    // no report is selected.
    m_mode = (mode == ReportMode::Site || mode == ReportMode::Path) ? mode : ReportMode::None;
}

int ReportSelector::CurrentIndex()
{
    return m_currentIndex;
}

void ReportSelector::SetCurrentIndex(int index)
{
    // The index starts at 0, so setting 0 on a fresh selector announces nothing. Setting 3 stores
    // it and notifies, and setting 3 again returns here.
    if (index < 0 || index == m_currentIndex)
        return;
    m_currentIndex = index;
    NotifyObserversOfChange();
}
