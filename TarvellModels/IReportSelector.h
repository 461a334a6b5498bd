#pragma once

#include "ObservableModel.h"
#include "ReportMode.h"

#include <QString>

// Remembers which site or path report, and which measurement of it, the report
// screens show. Observers hear of a new site, a new path or a new measurement index.
class IReportSelector : public ObservableModel
{
public:
    virtual const QString& SelectedSiteID() = 0;
    virtual const QString& SelectedPathID() = 0;
    virtual ReportMode SelectedReportMode() = 0;
    virtual void UpdateSelectedSiteID(const QString& siteId) = 0;
    virtual void UpdatedSelectedPathID(const QString& pathId) = 0;
    virtual void UpdateSelectedReportMode(ReportMode mode) = 0;
    virtual int CurrentIndex() = 0;
    virtual void SetCurrentIndex(int index) = 0;
};
