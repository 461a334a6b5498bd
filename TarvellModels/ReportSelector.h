#pragma once

#include "IReportSelector.h"

class ReportSelector final : public IReportSelector
{
public:
    ReportSelector() = default;

    const QString& SelectedSiteID() override;
    const QString& SelectedPathID() override;
    ReportMode SelectedReportMode() override;

    // A different identifier is stored and announced; the same one changes nothing.
    void UpdateSelectedSiteID(const QString& siteId) override;
    void UpdatedSelectedPathID(const QString& pathId) override;

    // Stored silently; anything but a site or a path report is kept as no report.
    void UpdateSelectedReportMode(ReportMode mode) override;

    int CurrentIndex() override;
    // A negative index is ignored; a different one is stored and announced.
    void SetCurrentIndex(int index) override;

private:
    QString m_siteId;
    QString m_pathId;
    ReportMode m_mode = ReportMode::Site;
    int m_currentIndex = 0;
};
