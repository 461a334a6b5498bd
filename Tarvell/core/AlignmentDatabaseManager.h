#pragma once

#include "IAlignmentDatabaseInternal.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationSubModel.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class IApplicationModel;

// Finds the alignment database in the database folder at start-up, reads its schema
// version, upgrades an older file one schema at a time to the newest, creates a new file
// when there is none, and hands the open database out. Beside it lies the path-length
// file, opened or created likewise.
//
// A main file that cannot be read, or whose version this firmware does not know (a file
// written by newer firmware, a read that failed for the moment), is never destroyed: it is
// renamed in its folder to "tarvell.sqlite.unreadable-<UTC time>" and a new file is
// started, so that the technician's measurements can still be recovered from it.
class AlignmentDatabaseManager : public IAlignmentDatabaseManager, public IApplicationSubModel
{
public:
    // Deletes a database object through its own version class (the database interfaces
    // have no virtual destructor).
    struct DatabaseDeleter
    {
        DatabaseDeleter() noexcept : destroy(nullptr) {}
        explicit DatabaseDeleter(void (*destroyFunction)(IAlignmentDatabaseInternal*)) noexcept
            : destroy(destroyFunction)
        {
        }
        void (*destroy)(IAlignmentDatabaseInternal*);
        void operator()(IAlignmentDatabaseInternal* database) const
        {
            if (destroy)
                destroy(database);
        }
    };
    using DatabaseHandle = std::unique_ptr<IAlignmentDatabaseInternal, DatabaseDeleter>;
    // The open (or create) function of one schema: main file path, second file path.
    using OpenFunction = std::function<DatabaseHandle(const QString& mainFilePath, const QString& secondFilePath)>;
    // One upgrade step: converts the main file in place to the next schema version.
    using ConvertFunction = std::function<bool(QString& mainFilePath)>;

    // Takes a new database object of a version class into a handle.
    template <class VersionClass>
    static DatabaseHandle Own(VersionClass* database)
    {
        return DatabaseHandle(database, DatabaseDeleter([](IAlignmentDatabaseInternal* held) {
                                  delete static_cast<VersionClass*>(held);
                              }));
    }

    AlignmentDatabaseManager();
    // Shuts down first when a database is still held.
    virtual ~AlignmentDatabaseManager();
    AlignmentDatabaseManager(const AlignmentDatabaseManager&) = delete;
    AlignmentDatabaseManager& operator=(const AlignmentDatabaseManager&) = delete;

    IAlignmentDatabase* GetDatabase() override;

    // Chooses, upgrades or creates the database in the path manager's database folder.
    // Errors go to the application log.
    void Construct(IApplicationModel* applicationModel) override;
    // Closes and drops the database; GetDatabase gives null from then on.
    void Shutdown() override;

protected:
    // Replace the open function of a schema version or the upgrade step from a version to
    // the next. Only versions that the tables hold (1 to 7, steps 1 to 6) are taken.
    void SetOpenFunction(unsigned version, OpenFunction open);
    void SetConverter(unsigned fromVersion, ConvertFunction convert);

private:
    // Converts the main file from the given version to the newest, one step at a time;
    // false at the first step that fails or is not available.
    bool UpgradeDatabase(unsigned version);

    // The database object of a schema version, or none when this firmware has no class
    // for it.
    DatabaseHandle OpenWithVersion(unsigned version, const QString& mainFilePath, const QString& secondFilePath);
    // After a failed upgrade the file is as the last successful step left it: it is opened
    // as the version it now carries.
    DatabaseHandle OpenAfterFailedUpgrade();
    // Moves the main file aside and starts a new one; none when it cannot be moved.
    DatabaseHandle ReplaceUnusableMainFile(const QString& reason, int line);
    // Renames the file in its folder to a name carrying the UTC time; the new path, or an
    // empty text when the rename failed.
    static QString MoveAside(const QString& filePath);

    // Rewrites once the stored texts of a newest-schema main file that are not UTF-8.
    void RepairLatin1Texts();

    void LogError(const QString& message, int line);

    IApplicationModel* m_applicationModel = nullptr;
    QString m_mainFilePath;
    QString m_pathLengthFilePath;
    DatabaseHandle m_database;
    // Opened or created beside the main file; nothing else in the program uses it.
    DatabaseHandle m_pathLengthDatabase;
    OpenFunction m_create;
    // Schema version -> open function of that schema.
    QMap<unsigned, OpenFunction> m_versionTable;
    // Version -> the step that converts a file of that version to the next.
    QMap<unsigned, ConvertFunction> m_converters;
    unsigned m_newestVersion = 0;
};
