// The interposed system calls of StorageCalls.h. Each looks up the C library's own
// function once (dlsym with RTLD_NEXT) and hands the call on; under a watched folder it
// records the call and, for writes, applies the limit first. Nothing here calls Qt or
// allocates while the state's lock is held by another thread's call into Qt: the state is
// plain C++ under one mutex, and a call made from inside a hook (the C library's own
// use) is handed on untouched.

#include "StorageCalls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{
// A call as the hooks store it, in the file-name encoding the system calls use;
// StorageCalls::Recorded decodes path and target into a Call only when asked.
struct RawCall
{
    StorageCalls::Call::Kind kind;
    std::string path;
    std::string target;
    // For a write, the bytes that went in, summed over writes that follow each other; for a
    // removal or a rename, the bytes given back.
    long long bytes;
    bool succeeded;
};

// Shared by the hooks and the StorageCalls functions; every field is read and written only with
// mutex held.
struct State
{
    std::mutex mutex;
    // Both the folder as given and its canonical form: paths come both ways.
    std::vector<std::string> recorded;
    // The forms of the folder given to LimitWrites; only writes into files under them, and files
    // under them that are freed, change left.
    std::vector<std::string> limited;
    bool recording = false;
    // Free bytes on the limited card: -1 means no limit, and 0 makes every later non-empty write
    // under the folder fail with ENOSPC.
    long long left = -1;
    // Writes cut short or refused; reset only by LimitWrites.
    int refused = 0;
    // Writes into a file whose path ends with this text fail with ENOSPC; empty means none, since
    // EndsWith never matches an empty end.
    std::string failing;
    // Renames and removals of an entry whose path ends with this text fail with EIO; empty means
    // none.
    std::string failingRemovals;
    std::vector<RawCall> calls;
    long long bytesRead = 0;
};

// Allocated on first use and never deleted, so a hook that runs late in the program's exit still
// finds a live State.
State& Shared()
{
    static State* state = new State;
    return *state;
}

// True while one of this file's hooks runs on the thread. A call reached from inside a hook is
// handed on without taking the mutex again, which std::mutex does not allow on the same thread.
thread_local bool insideHook = false;

// Marks the thread as inside a hook while it lives.
class HookScope
{
public:
    // Keeps the earlier flag so that nested scopes restore it; Outer() is true when this scope
    // opened inside another hook.
    HookScope() : m_outer(insideHook) { insideHook = true; }
    ~HookScope() { insideHook = m_outer; }
    bool Outer() const { return m_outer; }

private:
    bool m_outer;
};

// RTLD_NEXT finds the next definition after this object, the C library's own function rather than
// the one defined here; each hook caches it in a function-local static.
template <class Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// An empty end never matches, so an empty failing text turns the failure off; "/data/a.pdf" ends
// with "a.pdf".
bool EndsWith(const std::string& path, const std::string& end)
{
    return !end.empty() && path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// Plain text comparison: with folder "/data/run", both "/data/run" and "/data/run/x" match, but
// "/data/runs/x" does not.
bool Under(const std::string& path, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        if (path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (path.size() == folder.size() || path[folder.size()] == '/'))
            return true;
    }
    return false;
}

// Reads the /proc/self/fd link of the descriptor, keeping room in the buffer; if the link cannot
// be read, the result is an empty string.
std::string PathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Joins a relative path to the working folder without removing "." or ".." parts, so "x/y" in
// /data gives "/data/x/y"; if getcwd fails, the path is returned as given.
std::string Absolute(const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    char folder[4096];
    return ::getcwd(folder, sizeof folder) ? std::string(folder) + '/' + path : std::string(path);
}

// The absolute form always, and the canonical form with symbolic links resolved only when the
// folder exists (QFileInfo gives an empty canonical path otherwise); both use the encoding the
// system calls see.
std::vector<std::string> FolderForms(const QString& folder)
{
    std::vector<std::string> forms{QFile::encodeName(QFileInfo(folder).absoluteFilePath()).toStdString()};
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty())
        forms.push_back(QFile::encodeName(canonical).toStdString());
    return forms;
}

// Called with the mutex held; calls outside the recorded folders, or made while not recording, are
// dropped.
void Note(StorageCalls::Call::Kind kind, const std::string& path, const std::string& target, long long bytes,
          bool succeeded)
{
    State& state = Shared();
    if (!state.recording || !Under(path, state.recorded))
        return;
    // Writes that follow each other into one file are one call.
    if (kind == StorageCalls::Call::Kind::Write && !state.calls.empty()) {
        RawCall& last = state.calls.back();
        // Only two successful writes are merged, so a failed or cut-short write stays its own
        // entry; writes of 100 and then 50 bytes into one file give one Write of 150.
        if (last.kind == kind && last.path == path && last.succeeded && succeeded) {
            last.bytes += bytes;
            return;
        }
    }
    state.calls.push_back({kind, path, target, bytes, succeeded});
}

// How many of `wanted` bytes a write into the descriptor may make; -1 with errno set when
// none. `path` is filled for the record.
long long Allowed(int fd, long long wanted, std::string* path)
{
    // Called with the mutex held. With nothing recorded, limited or failing, no path is looked up
    // and the whole count is allowed.
    State& state = Shared();
    if (!state.recording && state.left < 0 && state.failing.empty())
        return wanted;
    *path = PathOfDescriptor(fd);
    // Checked before the limit, and not counted in refused.
    if (EndsWith(*path, state.failing)) {
        errno = ENOSPC;
        return -1;
    }
    if (state.left < 0 || !Under(*path, state.limited))
        return wanted;
    // A write of zero bytes is still allowed on a full card.
    if (state.left == 0 && wanted > 0) {
        ++state.refused;
        errno = ENOSPC;
        return -1;
    }
    // With left 100 and wanted 150, refused rises to 1 and 100 bytes are allowed; LimitedWrite
    // then records the write as not succeeded, since 100 is not 150.
    if (wanted > state.left)
        ++state.refused;
    return wanted < state.left ? wanted : state.left;
}

// Takes the bytes actually written from left without going below 0: with left 100 and 100 written,
// left becomes 0 and the next write fails.
void Spent(const std::string& path, long long written)
{
    State& state = Shared();
    if (written > 0 && state.left >= 0 && Under(path, state.limited))
        state.left = written < state.left ? state.left - written : 0;
}

// Checks and records with the lock held, but releases it during the real write so other threads'
// calls do not wait on it; errno is saved around the locking and Note, which may change it.
template <class Write>
ssize_t LimitedWrite(int fd, long long wanted, const Write& write)
{
    HookScope scope;
    // A nested call is handed straight on.
    if (scope.Outer())
        return write(wanted);
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mutex);
    std::string path;
    const long long allowed = Allowed(fd, wanted, &path);
    if (allowed < 0) {
        const int error = errno;
        Note(StorageCalls::Call::Kind::Write, path, std::string(), 0, false);
        errno = error;
        return -1;
    }
    lock.unlock();
    const ssize_t written = write(allowed);
    const int error = errno;
    lock.lock();
    // When the write fails, written is -1: Spent ignores it and Note records 0 bytes, not
    // succeeded.
    Spent(path, written);
    Note(StorageCalls::Call::Kind::Write, path, std::string(), written > 0 ? written : 0,
         written >= 0 && written == wanted);
    errno = error;
    return written;
}

// A read: handed on, and the bytes it gave counted when its file lies under the folder
// recorded.
template <class Read>
ssize_t CountedRead(int fd, const Read& read)
{
    // The read is handed on first; failed, empty and nested reads are not counted.
    HookScope scope;
    const ssize_t got = read();
    if (scope.Outer() || got <= 0)
        return got;
    const int error = errno;
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Short-circuit: the descriptor's path is looked up only while recording.
        if (state.recording && Under(PathOfDescriptor(fd), state.recorded))
            state.bytesRead += got;
    }
    errno = error;
    return got;
}

// The size of a regular file with no other name, which its removal gives back; 0 for
// anything else.
long long SizeOfOnlyName(const std::string& path)
{
    struct stat status;
    // lstat does not follow a symbolic link, so removing a link gives back nothing; with more than
    // one hard link the data stays, so 0.
    if (path.empty() || ::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)
        return 0;
    return (long long)status.st_size;
}

// A call that changes a name or a file's data on the disk: recorded, and `freed` (the
// file whose bytes go back when the call succeeds) given back to a limited card.
template <class Do>
int Recorded(StorageCalls::Call::Kind kind, const std::string& path, const std::string& target,
             const std::string& freed, const Do& call)
{
    HookScope scope;
    if (scope.Outer())
        return call();
    State& state = Shared();
    long long given = 0;
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Sized before the call, since after an unlink, or a rename over it, the name no longer
        // holds that file.
        if ((state.recording || state.left >= 0) && !freed.empty())
            given = SizeOfOnlyName(freed);
        // Syncs are never refused; a refused rename or removal never reaches the C library.
        refused = kind != StorageCalls::Call::Kind::Sync && EndsWith(path, state.failingRemovals);
    }
    if (refused)
        errno = EIO;
    const int result = refused ? -1 : call();
    const int error = errno;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // A failed call gives nothing back.
        if (result != 0)
            given = 0;
        // With left 0, an unlink of a 4096-byte file under the limited folder makes left 4096.
        if (state.left >= 0 && Under(freed, state.limited))
            state.left += given;
        Note(kind, path, target, given, result == 0);
    }
    errno = error;
    return result;
}
}

extern "C" {

ssize_t write(int fd, const void* data, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return LimitedWrite(fd, (long long)count, [&](long long allowed) { return real(fd, data, size_t(allowed)); });
}

// Both pwrite64 and pwrite are defined, since a library may call either name.
ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return LimitedWrite(fd, (long long)count,
                        [&](long long allowed) { return real(fd, data, size_t(allowed), offset); });
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return LimitedWrite(fd, (long long)count,
                        [&](long long allowed) { return real(fd, data, size_t(allowed), offset); });
}

// The wanted count is the sum of all vector lengths.
ssize_t writev(int fd, const struct iovec* vector, int count)
{
    static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    long long wanted = 0;
    for (int i = 0; i < count; ++i)
        wanted += (long long)vector[i].iov_len;
    return LimitedWrite(fd, wanted, [&](long long allowed) {
        if (allowed == wanted)
            return real(fd, vector, count);
        // Cut short: only the first `allowed` bytes of the vector go.
        std::vector<struct iovec> cut;
        // With pieces of 10 and 20 bytes and 15 allowed, pieces of 10 and 5 bytes are sent.
        for (int i = 0; i < count && allowed > 0; ++i) {
            struct iovec piece = vector[i];
            if ((long long)piece.iov_len > allowed)
                piece.iov_len = size_t(allowed);
            allowed -= (long long)piece.iov_len;
            cut.push_back(piece);
        }
        // With no piece left, 0 is returned without calling writev.
        return cut.empty() ? ssize_t(0) : real(fd, cut.data(), int(cut.size()));
    });
}

ssize_t read(int fd, void* data, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
    return CountedRead(fd, [&] { return real(fd, data, count); });
}

ssize_t pread(int fd, void* data, size_t count, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    return CountedRead(fd, [&] { return real(fd, data, count, offset); });
}

ssize_t pread64(int fd, void* data, size_t count, off64_t offset)
{
    static const auto real = Real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return CountedRead(fd, [&] { return real(fd, data, count, offset); });
}

// A descriptor of a folder records the folder's path; a sync frees nothing.
int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    return Recorded(StorageCalls::Call::Kind::Sync, PathOfDescriptor(fd), std::string(), std::string(),
                    [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    return Recorded(StorageCalls::Call::Kind::Sync, PathOfDescriptor(fd), std::string(), std::string(),
                    [&] { return real(fd); });
}

// The target is passed as freed: a rename over an existing file gives the replaced file's bytes
// back.
int rename(const char* from, const char* to) noexcept
{
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    const std::string target = Absolute(to);
    return Recorded(StorageCalls::Call::Kind::Rename, Absolute(from), target, target, [&] { return real(from, to); });
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    // The program names both entries by whole paths or from the working folder.
    const std::string target = fromFolder == AT_FDCWD && toFolder == AT_FDCWD ? Absolute(to) : std::string(to);
    // With RENAME_NOREPLACE no file can be replaced, so nothing is freed; names relative to
    // another folder descriptor are kept as given.
    return Recorded(StorageCalls::Call::Kind::Rename,
                    fromFolder == AT_FDCWD ? Absolute(from) : std::string(from), target,
                    (flags & RENAME_NOREPLACE) ? std::string() : target,
                    [&] { return real(fromFolder, from, toFolder, to, flags); });
}

// The removed file's own bytes are given back when it has no other name.
int unlink(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("unlink");
    const std::string removed = Absolute(path);
    return Recorded(StorageCalls::Call::Kind::Remove, removed, std::string(), removed, [&] { return real(path); });
}

// Folders are recorded as Remove with 0 bytes given back.
int rmdir(const char* path) noexcept
{
    static const auto real = Real<int (*)(const char*)>("rmdir");
    return Recorded(StorageCalls::Call::Kind::Remove, Absolute(path), std::string(), std::string(),
                    [&] { return real(path); });
}
}

namespace StorageCalls
{
// FolderForms runs before the lock is taken, since the Qt calls it makes may reach these hooks,
// which take the same mutex.
void Record(const QString& folder)
{
    const std::vector<std::string> forms = FolderForms(folder);
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recorded = forms;
    state.calls.clear();
    state.bytesRead = 0;
    state.recording = true;
}

// Copied under the lock and decoded after it, so no Qt call runs with the mutex held.
QVector<Call> Recorded()
{
    std::vector<RawCall> calls;
    {
        State& state = Shared();
        std::lock_guard<std::mutex> lock(state.mutex);
        calls = state.calls;
    }
    QVector<Call> recorded;
    for (const RawCall& call : calls)
        recorded.append({call.kind, QFile::decodeName(call.path.c_str()), QFile::decodeName(call.target.c_str()),
                         call.bytes, call.succeeded});
    return recorded;
}

qint64 BytesRead()
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.bytesRead;
}

// The calls are dropped, but bytesRead is kept until the next Record.
void StopRecording()
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recording = false;
    state.calls.clear();
}

// Replaces any earlier limit and resets refused; any negative count becomes -1.
void LimitWrites(const QString& folder, qint64 bytes)
{
    const std::vector<std::string> forms = FolderForms(folder);
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.limited = forms;
    state.left = bytes < 0 ? -1 : bytes;
    state.refused = 0;
}

qint64 WritesLeft()
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.left;
}

int RefusedWrites()
{
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.refused;
}

// Replaces any earlier text; an empty text turns the failure off.
void FailWritesInto(const QString& pathEnd)
{
    const std::string failing = QFile::encodeName(pathEnd).toStdString();
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failing = failing;
}
}

// Encoded before the lock is taken, as in FailWritesInto; replaces any earlier text.
void StorageCalls::FailRemovalsOf(const QString& pathEnd)
{
    const std::string failing = QFile::encodeName(pathEnd).toStdString();
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failingRemovals = failing;
}
