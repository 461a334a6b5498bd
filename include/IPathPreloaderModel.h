#pragma once

#include "IGeolocation.h"
#include "IPreloadedPath.h"
#include "ObservableModel.h"

#include <QVector>

// The microwave paths preloaded from the office's CSV file, to be chosen instead of typed.
class IPathPreloaderModel : public ObservableModel
{
public:
    // The model's own list; the pointer stays valid.
    virtual QVector<IPreloadedPath*>* PreloadedPaths() = 0;
    // Data rows of the last file that could not be taken.
    virtual int RejectedRowCount() = 0;
    // Nearest path first, from the given position.
    virtual void SortByDistance(IGeolocation* position) = 0;
};
