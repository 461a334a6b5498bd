#pragma once

#include "IPathPreloaderModel.h"
#include "ISitePreloaderModel.h"

// Site and path preloaders for tests: lists the test fills (entries not owned); sorting
// only counts.
class FakeSitePreloaderModel : public ISitePreloaderModel
{
public:
    QVector<IPreloadedSite*>* PreloadedSites() override { return &sites; }
    int RejectedRowCount() override { return rejectedRows; }
    void SortByDistance(IGeolocation* /*position*/) override { ++sorts; }

    QVector<IPreloadedSite*> sites;
    int rejectedRows = 0;
    int sorts = 0;
};

class FakePathPreloaderModel : public IPathPreloaderModel
{
public:
    QVector<IPreloadedPath*>* PreloadedPaths() override { return &paths; }
    int RejectedRowCount() override { return rejectedRows; }
    void SortByDistance(IGeolocation* /*position*/) override { ++sorts; }

    QVector<IPreloadedPath*> paths;
    int rejectedRows = 0;
    int sorts = 0;
};
