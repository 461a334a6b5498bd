// Feeds request URIs of the file routes to the path check: whatever a client writes, a
// path that passes must be the resolved, clean form of a place inside the user files,
// free of NUL and backslash, and must pass again unchanged.
#include "PathSafety.h"
#include "RestServerFileProcessor.h"
#include "RestServerRequestProcessor.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
// A small tree of user files with a folder beside it and a link that leads there.
struct Tree
{
    Tree()
    {
        QDir().mkpath(dir.path() + "/userfiles/acc/deep");
        QDir().mkpath(dir.path() + "/outside");
        QDir().mkpath(dir.path() + "/userfiles-evil");
        QFile::link(dir.path() + "/outside", dir.path() + "/userfiles/out");
        QFile::link(dir.path() + "/userfiles/acc", dir.path() + "/userfiles/in");
        root = QDir(dir.path() + "/userfiles");
        canonicalRoot = QFileInfo(root.absolutePath()).canonicalFilePath();
    }
    QTemporaryDir dir;
    QDir root;
    QString canonicalRoot;
};

const RestServerRequestUri Routes[] = {RestServerRequestUri::SyncfilesMetadata,
                                       RestServerRequestUri::SyncfilesUserFilesByPath,
                                       RestServerRequestUri::FilemgrUserMetadata,
                                       RestServerRequestUri::FilemgrUserFilesByPath};
const char* const Prefixes[] = {"/api/syncfiles/v1/metadata", "/api/syncfiles/v1/userfiles",
                                "/api/filemgr/v2/metadata", "/api/filemgr/v2/userfiles"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tree tree;
    if (size < 1 || size > 4096)
        return 0;
    // The first byte chooses the route and whether the URI starts with the route's
    // prefix and the root, as a client's usually does.
    const int route = data[0] & 3;
    const bool rooted = data[0] & 4;
    QString uri = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (rooted)
        uri = QString::fromLatin1(Prefixes[route]) + tree.root.absolutePath() + uri;

    const QString path = RestServerRequestProcessor::RequestedPath(Routes[route], uri);
    QString checked;
    if (!RestServerFileProcessor::IsPathInside(tree.root, path, &checked)) {
        if (!checked.isEmpty())
            abort();
        return 0;
    }
    if (checked.contains(QChar(0)) || checked.contains(QLatin1Char('\\')) || QDir::cleanPath(checked) != checked)
        abort();
    if (checked != tree.canonicalRoot && !checked.startsWith(tree.canonicalRoot + QLatin1Char('/')))
        abort();
    QString again;
    if (!RestServerFileProcessor::IsPathInside(tree.root, checked, &again) || again != checked)
        abort();
    return 0;
}
