#pragma once

#include <QDir>
#include <QString>

// The file handling that the site and the path preloader share: finding the office's
// preload file by its name pattern, keeping it in the database folder, and reading the
// numbers of its cells.
namespace PreloadCsvFile
{
// The entry of the folder's top level whose name matches the wildcard pattern (letter
// case ignored), the first by name without regard to case; only regular files count,
// not links, folders, FIFOs or devices, nor hidden entries. *found tells whether there was one; the result is the
// folder's absolute path, "/" and the entry's name, or empty.
QString Find(const QDir& folder, const QString& pattern, bool* found);

enum class StoreResult
{
    Stored,
    Missing,      // the new file does not exist
    RemoveFailed, // a kept file could not be removed
    MoveFailed    // the new file could not be moved in
};

// Moves the new file into the database folder, under its path relative to the
// user-file root, after removing every entry of the database folder that matches the
// pattern (a dangling link among them). Each listed entry is tried once.
StoreResult Store(const QString& newPath, const QDir& databaseFolder, const QDir& userFileRoot,
                  const QString& pattern);

// The number in a cell ("." as the decimal point, blanks around it allowed). Only a
// finite number counts: "nan" and "inf" are no coordinates, heights or thresholds.
bool ParseNumber(const QString& cell, double* value);
}
