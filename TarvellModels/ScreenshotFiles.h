#pragma once

#include <QString>

#include <functional>

// Whether the screenshots of stored measurements are in their report folder. One save
// asks about every screenshot of a site several times: reading the stored measurements,
// drawing each table row and each screenshot page of the PDF, writing each row of the
// CSV. While a ScreenshotFiles::Scope is open on the thread, each folder is listed once
// and every answer is kept, so each file is looked at once per save; outside any scope
// every question goes to the disk, so that a screen, or the next save, sees a file added
// or removed in between. A scope must not span a change of the files it is asked about.
//
// Answers are those of the file system itself: a name that the folder lists only in
// other letter case (a FAT partition finds it all the same), a symbolic link and an entry
// of unknown kind are looked up one by one. A symbolic link is never a screenshot: the
// partition is written by whatever computer it is exported to, and a picture taken
// through a link would carry another file into the reports.
class ScreenshotFiles
{
public:
    enum class Kind
    {
        Missing,
        File,
        // A directory, a symbolic link or another kind of entry that is no regular file.
        Other,
    };

    // What `name` in `folder` is; a symbolic link is not followed.
    static Kind Look(const QString& folder, const QString& name);
    static bool Exists(const QString& folder, const QString& name) { return Look(folder, name) != Kind::Missing; }
    static bool IsFile(const QString& folder, const QString& name) { return Look(folder, name) == Kind::File; }

    // The folder named by `key` (a site's or path's report folder, say) as `resolve` gives
    // it: within a scope resolved once and kept with the answers, since the rows of one
    // report ask for it again and again; outside any scope resolved at each call. Each
    // caller begins its keys with a text of its own, so that no two callers' keys meet.
    static QString Folder(const QString& key, const std::function<QString()>& resolve);

    // Keeps the answers of its thread until it ends. A scope opened inside another one
    // shares the outer scope's answers.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_outermost = false;
    };
};
