#pragma once

#include "IGeolocation.h"
#include "IPreloadedSite.h"
#include "ObservableModel.h"

#include <QVector>

// The antenna sites preloaded from the office's CSV file, to be chosen instead of typed.
class ISitePreloaderModel : public ObservableModel
{
public:
    // The model's own list; the pointer stays valid.
    virtual QVector<IPreloadedSite*>* PreloadedSites() = 0;
    // Data rows of the last file that could not be taken.
    virtual int RejectedRowCount() = 0;
    // Nearest site first, from the given position.
    virtual void SortByDistance(IGeolocation* position) = 0;
};
