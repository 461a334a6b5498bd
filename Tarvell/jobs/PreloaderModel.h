#pragma once

#include "IApplicationSubModel.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class CsvParser;
class Geolocation;
class IGeolocation;

// What the site and the path preloader share. The office drops a preload file, named to
// the preloader's pattern, into the user-file root; at start-up a new file is read and
// then kept in the database folder, replacing the kept one; without a new file the kept
// one is read. Its first row must be the preloader's header row; every further row is
// one target or one rejected row. The preload screen lists the targets nearest first.
//
// Interface is the preloader's interface, Entry the interface of the entries of its list,
// Preloaded the class of those entries and Information the target information each
// entry points to.
template <class Interface, class Entry, class Preloaded, class Information>
class PreloaderModel : public Interface, public IApplicationSubModel
{
public:
    ~PreloaderModel();
    PreloaderModel(const PreloaderModel&) = delete;
    PreloaderModel& operator=(const PreloaderModel&) = delete;

    // Reads the preload file under the storage lock, when the partition is not exported.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    int RejectedRowCount() override;
    // Targets without a distance first (no position in the file, no fix), then the
    // others nearest first.
    void SortByDistance(IGeolocation* position) override;

protected:
    // kind: "site" or "path", as the debug lines name the file. logsFileFaults: whether
    // a file that cannot be read or kept is written to the application log.
    PreloaderModel(const char* kind, const QString& filePattern, bool logsFileFaults);

    // The list the interface hands out: the targets in file order until sorted.
    QVector<Entry*>* PreloadedEntries();
    // Keeps the target, its information and its position, and appends it to the list.
    void AddTarget(std::unique_ptr<Information> information, std::unique_ptr<Geolocation> position,
                   std::unique_ptr<Preloaded> preloaded);
    // In place, from the datum chosen in the preferences to WGS84; the height passes
    // through single precision.
    void ConvertPreloadPositionToWgs84(double* latitude, double* longitude, double* height);

    IApplicationModel* m_applicationModel = nullptr;

private:
    struct Target
    {
        std::unique_ptr<Information> information;
        std::unique_ptr<Geolocation> position;
        std::unique_ptr<Preloaded> preloaded;
    };

    // The cells of the preloader's header row, and so of every row of its file.
    virtual int ColumnCount() const = 0;
    // The header row is the preloader's own.
    virtual bool CheckCsvHeaders(const QStringList& headers) = 0;
    // False when the row is rejected.
    virtual bool ParseRow(const QStringList& row) = 0;
    virtual void LogError(const QString& message, int line) const = 0;

    void LoadPreloadedTargets();
    void ParseCsv(const QString& path);
    void LogFileFault(const QString& message, int line) const;
    void ClearTargets();

    const char* m_kind;
    QString m_filePattern;
    bool m_logsFileFaults;
    std::unique_ptr<CsvParser> m_csvParser;
    QVector<Entry*> m_preloaded;
    std::vector<std::unique_ptr<Target>> m_targets;
    int m_rejectedRowCount = 0;
};
