#pragma once

#include "ISitePreloaderModel.h"
#include "PreloaderModel.h"

class PreloadedSite;
class SiteInformation;

// The antenna targets that the office preloads in a "database*.csv" file on the data
// partition: site, sector, antenna, the target's azimuth, tilt and roll, and the site's
// position. A file that cannot be read or kept is written to the application log.
class SitePreloaderModel final
    : public PreloaderModel<ISitePreloaderModel, IPreloadedSite, PreloadedSite, SiteInformation>
{
public:
    SitePreloaderModel();

    QVector<IPreloadedSite*>* PreloadedSites() override;

private:
    int ColumnCount() const override;
    bool CheckCsvHeaders(const QStringList& headers) override;
    bool ParseRow(const QStringList& row) override;
    void LogError(const QString& message, int line) const override;
};
