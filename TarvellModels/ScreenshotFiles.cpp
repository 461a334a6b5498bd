#include "ScreenshotFiles.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
// An entry the listing named without saying what it is: a file system that leaves the
// kind unknown.
constexpr int kUnresolved = -1;

// One folder as listed: the kind of each name, and every name in lower case (made on
// the first miss), to tell a name absent in any letter case from one that only the file
// system can judge.
struct Listing
{
    enum class State
    {
        Listed,
        // No such folder: nothing is in it.
        Absent,
        // There, but not to be listed: each name is looked up on its own.
        Unlisted,
    };
    State state = State::Unlisted;
    QHash<QString, int> kinds;
    QSet<QString> lowerNames;
    bool lowerNamesMade = false;
};

struct Answers
{
    QHash<QString, QString> namedFolders;
    QHash<QString, Listing> folders;
    // The folder asked about last: a report asks about one folder, row after row.
    QString lastFolder;
    Listing* lastListing = nullptr;
};

thread_local Answers* t_answers = nullptr;

// One look at the disk. A symbolic link is no screenshot, whatever it points to: a picture
// is never taken from outside the report folder through one.
ScreenshotFiles::Kind KindOnDisk(const QString& folder, const QString& name)
{
    struct stat status;
    if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &status) != 0)
        return ScreenshotFiles::Kind::Missing;
    return S_ISREG(status.st_mode) ? ScreenshotFiles::Kind::File : ScreenshotFiles::Kind::Other;
}

int KindOfEntry(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return int(ScreenshotFiles::Kind::File);
    case DT_UNKNOWN:
        return kUnresolved;
    default:
        return int(ScreenshotFiles::Kind::Other);
    }
}

Listing List(const QString& folder)
{
    Listing listing;
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory) {
        if (errno == ENOENT || errno == ENOTDIR)
            listing.state = Listing::State::Absent;
        return listing;
    }
    listing.state = Listing::State::Listed;
    while (const dirent* entry = ::readdir(directory))
        listing.kinds.insert(QFile::decodeName(entry->d_name), KindOfEntry(entry->d_type));
    ::closedir(directory);
    return listing;
}

Listing& ListingOf(Answers* answers, const QString& folder)
{
    if (answers->lastListing && answers->lastFolder == folder)
        return *answers->lastListing;
    auto found = answers->folders.find(folder);
    if (found == answers->folders.end())
        found = answers->folders.insert(folder, List(folder));
    answers->lastFolder = folder;
    answers->lastListing = &found.value();
    return found.value();
}

bool ListedInOtherCase(Listing& listing, const QString& name)
{
    if (!listing.lowerNamesMade) {
        for (auto it = listing.kinds.cbegin(); it != listing.kinds.cend(); ++it)
            listing.lowerNames.insert(it.key().toLower());
        listing.lowerNamesMade = true;
    }
    return listing.lowerNames.contains(name.toLower());
}
}

ScreenshotFiles::Kind ScreenshotFiles::Look(const QString& folder, const QString& name)
{
    if (!t_answers || name.isEmpty() || name.contains(QLatin1Char('/')))
        return KindOnDisk(folder, name);
    Listing& listing = ListingOf(t_answers, folder);
    if (listing.state == Listing::State::Absent)
        return Kind::Missing;
    if (listing.state == Listing::State::Unlisted)
        return KindOnDisk(folder, name);
    const auto entry = listing.kinds.constFind(name);
    if (entry != listing.kinds.constEnd() && entry.value() != kUnresolved)
        return static_cast<Kind>(entry.value());
    if (entry == listing.kinds.constEnd() && !ListedInOtherCase(listing, name))
        return Kind::Missing;
    const Kind kind = KindOnDisk(folder, name);
    listing.kinds.insert(name, int(kind));
    return kind;
}

QString ScreenshotFiles::Folder(const QString& key, const std::function<QString()>& resolve)
{
    if (!t_answers)
        return resolve();
    auto found = t_answers->namedFolders.constFind(key);
    if (found == t_answers->namedFolders.constEnd())
        found = t_answers->namedFolders.insert(key, resolve());
    return found.value();
}

ScreenshotFiles::Scope::Scope()
{
    if (t_answers)
        return;
    t_answers = new Answers;
    m_outermost = true;
}

ScreenshotFiles::Scope::~Scope()
{
    if (!m_outermost)
        return;
    delete t_answers;
    t_answers = nullptr;
}
