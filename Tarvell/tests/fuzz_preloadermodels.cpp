// Preload files are whatever an office copies onto the exported data partition: any
// bytes at all. Loading them as a site file and as a path file must never crash or hang,
// must hand back the storage lock, and every target taken must have passed the row checks.
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "IPreloadedPath.h"
#include "IPreloadedSite.h"
#include "PathManager.h"
#include "PathPreloaderModel.h"
#include "SitePreloaderModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
FakeApplicationModel* application = nullptr;
QString databaseFolder;

void Put(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    static QTemporaryDir root;
    if (!root.isValid())
        abort();
    qputenv("TARVELL_ROOT", root.path().toLocal8Bit());
    QDir().mkpath(root.path() + QStringLiteral("/var/run"));
    static PathManager paths;
    static FakeLogManager log;
    static FakeApplicationModel model;
    model.pathManager = &paths;
    model.logManager = &log;
    application = &model;
    databaseFolder = paths.GetDirectory(1).absolutePath();
    QDir().mkpath(databaseFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The kept copies in the database folder, as the models read them without a new file.
    Put(databaseFolder + QStringLiteral("/database.csv"), data, size);
    Put(databaseFolder + QStringLiteral("/mw-database.csv"), data, size);

    SitePreloaderModel sites;
    sites.Construct(application);
    for (IPreloadedSite* site : *sites.PreloadedSites()) {
        IOrientation* target = site->SiteInformation()->TargetOrientation();
        if (!std::isfinite(target->AzimuthInDegrees()) || target->AzimuthInDegrees() < 0 || target->AzimuthInDegrees() >= 360)
            abort();
    }
    PathPreloaderModel paths;
    paths.Construct(application);
    for (IPreloadedPath* path : *paths.PreloadedPaths()) {
        bool valid = false;
        const double threshold = path->PathLengthThreshold(&valid);
        if (!std::isfinite(threshold) || !std::isfinite(path->PathInformation()->TargetLocation()->ElevationInMeters()))
            abort();
    }
    if (sites.RejectedRowCount() < 0 || paths.RejectedRowCount() < 0)
        abort();
    if (application->pathManager->IsStorageLocked())
        abort();
    return 0;
}
