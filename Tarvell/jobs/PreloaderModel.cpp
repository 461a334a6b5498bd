/*
 * Implements what the site and path preloaders share: finding the preload file, scanning and
 * reading it through CsvParser, owning the targets, and sorting them by distance. Construct takes
 * the storage lock and calls LoadPreloadedTargets, which picks the new or the kept file and calls
 * ParseCsv. ParseCsv checks the table's width, then hands the header row to the subclass's
 * CheckCsvHeaders and each later row to ParseRow, which builds the objects and passes them to
 * AddTarget. m_targets owns every object, while m_preloaded holds non-owning pointers into it in
 * list order.
 */
#include "PreloaderModel.h"

#include "CsvParser.h"
#include "Geolocation.h"
#include "IApplicationModel.h"
#include "IDatumFormatSetting.h"
#include "IGeoidFormatSetting.h"
#include "IPathManager.h"
#include "IPathPreloaderModel.h"
#include "IPreferencesModel.h"
#include "ISitePreloaderModel.h"
#include "PathInformation.h"
#include "PreloadCsvFile.h"
#include "PreloadedPath.h"
#include "PreloadedSite.h"
#include "SiteInformation.h"
#include "StorageLockGuard.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace
{
const int UserFileRootId = 9;
const int DatabaseFolderId = 1;
}

template <class Interface, class Entry, class Preloaded, class Information>
PreloaderModel<Interface, Entry, Preloaded, Information>::PreloaderModel(const char* kind, const QString& filePattern,
                                                                         bool logsFileFaults)
    : m_kind(kind)
    , m_filePattern(filePattern)
    , m_logsFileFaults(logsFileFaults)
    , m_csvParser(std::make_unique<CsvParser>())
{
}

template <class Interface, class Entry, class Preloaded, class Information>
PreloaderModel<Interface, Entry, Preloaded, Information>::~PreloaderModel() = default;

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!m_applicationModel)
        return;
    // If the lock cannot be taken, nothing is read and the list stays empty.
    StorageLockGuard lock(m_applicationModel->GetPathManager());
    if (!lock)
        return;
    LoadPreloadedTargets();
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::Shutdown()
{
}

template <class Interface, class Entry, class Preloaded, class Information>
int PreloaderModel<Interface, Entry, Preloaded, Information>::RejectedRowCount()
{
    return m_rejectedRowCount;
}

template <class Interface, class Entry, class Preloaded, class Information>
QVector<Entry*>* PreloaderModel<Interface, Entry, Preloaded, Information>::PreloadedEntries()
{
    return &m_preloaded;
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::SortByDistance(IGeolocation* position)
{
    // Each entry's distance is refreshed once here, so the comparator only reads the cached values
    // instead of recomputing them on every comparison.
    for (Entry* entry : m_preloaded) {
        bool ok = false;
        entry->CalculateDistance(position, &ok);
    }
    // Entries without a valid, finite distance sort first, and two such entries compare equal;
    // stable_sort keeps equal entries in file order. For example, distances 5 km, none and 2 km
    // sort as none, 2 km, 5 km.
    std::stable_sort(m_preloaded.begin(), m_preloaded.end(), [](Entry* a, Entry* b) {
        bool aValid = false;
        bool bValid = false;
        const double aDistance = a->LastCalculatedDistance(&aValid);
        const double bDistance = b->LastCalculatedDistance(&bValid);
        aValid = aValid && std::isfinite(aDistance);
        bValid = bValid && std::isfinite(bDistance);
        if (aValid != bValid)
            return !aValid;
        return aValid && aDistance < bDistance;
    });
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::LoadPreloadedTargets()
{
    IPathManager* paths = m_applicationModel->GetPathManager();
    const QDir userFileRoot = paths->GetDirectory(UserFileRootId);
    const QDir databaseFolder = paths->GetDirectory(DatabaseFolderId);

    bool found = false;
    const QString newFile = PreloadCsvFile::Find(userFileRoot, m_filePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got %1 preload filename (new) ").arg(QLatin1String(m_kind)) + newFile;
        // The new file is parsed before it is moved, so its targets stay loaded even when storing
        // it fails.
        ParseCsv(newFile);
        // A new file replaces the kept one whatever it held: the office's latest list
        // is the one to keep.
        switch (PreloadCsvFile::Store(newFile, databaseFolder, userFileRoot, m_filePattern)) {
        // Missing means the file vanished between Find and Store; a failed move is not logged.
        case PreloadCsvFile::StoreResult::Missing:
            LogFileFault(QStringLiteral("Tried to store non-existient new CSV file"), __LINE__);
            break;
        case PreloadCsvFile::StoreResult::RemoveFailed:
            LogFileFault(QStringLiteral("Failed to remove existing CSV file"), __LINE__);
            break;
        case PreloadCsvFile::StoreResult::Stored:
        case PreloadCsvFile::StoreResult::MoveFailed: break;
        }
        // Returning here stops the kept-file search from finding the file just moved into the
        // database folder and parsing it a second time.
        return;
    }
    // Without a new file the kept one is read; with neither file, the list stays empty.
    const QString keptFile = PreloadCsvFile::Find(databaseFolder, m_filePattern, &found);
    if (found) {
        qDebug().noquote() << QStringLiteral("Got %1 preload filename (in database folder) ").arg(QLatin1String(m_kind))
                                  + keptFile;
        ParseCsv(keptFile);
    }
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::ParseCsv(const QString& path)
{
    // Cleared first so that a second parse replaces the list rather than appending to it.
    ClearTargets();
    // The whole file is judged before a row is taken: a file that is no table loads
    // nothing. The rows are then judged one at a time and only the targets are kept, so
    // that a list costs what it yields, however many rows and cells it holds.
    if (!m_csvParser->Scan(path)) {
        LogFileFault(QStringLiteral("Failed to parse the CSV file"), __LINE__);
        return;
    }
    // An empty file loads nothing and is not logged.
    if (m_csvParser->ScannedRowCount() == 0)
        return;
    // A table of another width cannot start with the header row: its cells are not made.
    if (m_csvParser->ScannedColumnCount() != ColumnCount()) {
        LogFileFault(QStringLiteral("Incorrect headers in CSV file"), __LINE__);
        return;
    }
    bool header = true;
    const bool read = m_csvParser->ReadScannedRows([this, &header](const QStringList& row) {
        if (header) {
            header = false;
            if (!CheckCsvHeaders(row)) {
                LogFileFault(QStringLiteral("Incorrect headers in CSV file"), __LINE__);
                return false;
            }
            // The count is reset only once a header is accepted. A header followed by ten rows,
            // two of them refused, leaves 8 targets and a count of 2.
            m_rejectedRowCount = 0;
            return true;
        }
        if (!ParseRow(row))
            ++m_rejectedRowCount;
        return true;
    });
    // Only when the file changed between the two readings: what it holds now is not the
    // table that was judged.
    if (!read) {
        // Targets taken from rows read before the failure are dropped, so no partial list remains.
        ClearTargets();
        LogFileFault(QStringLiteral("Failed to parse the CSV file"), __LINE__);
    }
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::AddTarget(std::unique_ptr<Information> information,
                                                                         std::unique_ptr<Geolocation> position,
                                                                         std::unique_ptr<Preloaded> preloaded)
{
    // Each Target is allocated on its own, so the raw pointer appended to m_preloaded stays valid
    // when m_targets grows; that pointer is taken before the target is moved into the vector.
    auto target = std::make_unique<Target>();
    target->information = std::move(information);
    target->position = std::move(position);
    target->preloaded = std::move(preloaded);
    m_preloaded.append(target->preloaded.get());
    m_targets.push_back(std::move(target));
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::ConvertPreloadPositionToWgs84(double* latitude,
                                                                                             double* longitude,
                                                                                             double* height)
{
    // A null pointer for any of the three leaves all of them untouched.
    if (!latitude || !longitude || !height) {
        LogError(QStringLiteral("Null latitude or longitude provided"), __LINE__);
        return;
    }
    // Without preferences, or without current datum and geoid values, the coordinates are left as
    // read, unconverted.
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    const auto* datum = dynamic_cast<const IDatumFormatSetting*>(preferences->GetDatumFormatSetting()->GetCurrentValue());
    const auto* geoid = dynamic_cast<const IGeoidFormatSetting*>(preferences->GetGeoidFormatSetting()->GetCurrentValue());
    if (!datum || !geoid)
        return;
    // Zero-initialised so that fields other than the geodetic ones carry no stray values into the
    // conversion.
    KLT_CoordinateSystem_t record{};
    record.geodetic.latitude = *latitude;
    record.geodetic.longitude = *longitude;
    record.geodetic.height = float(*height);
    const KLT_CoordinateSystem_t converted = datum->ConvertToWGS84(&record, HeightSource::Gps, geoid->SelectedGeoid());
    *latitude = converted.geodetic.latitude;
    *longitude = converted.geodetic.longitude;
    *height = converted.geodetic.height;
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::ClearTargets()
{
    // The list of raw pointers is cleared before the objects it points to are destroyed.
    m_preloaded.clear();
    m_targets.clear();
}

template <class Interface, class Entry, class Preloaded, class Information>
void PreloaderModel<Interface, Entry, Preloaded, Information>::LogFileFault(const QString& message, int line) const
{
    // The site preloader passes true and the path preloader false, so only the site model reports
    // file faults.
    if (m_logsFileFaults)
        LogError(message, line);
}

// The members are defined in this file, so only these two instantiations exist; any other
// preloader needs its own line here in order to link.
template class PreloaderModel<ISitePreloaderModel, IPreloadedSite, PreloadedSite, SiteInformation>;
template class PreloaderModel<IPathPreloaderModel, IPreloadedPath, PreloadedPath, PathInformation>;
