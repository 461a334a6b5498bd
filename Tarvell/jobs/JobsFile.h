#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The jobs file "tarvell-jobs.json": {"cdm": [work order, ...]} in the indented JSON
// form. It is always read and rewritten whole; a rewrite replaces the file in one step,
// so a crash or a full partition leaves the previous work orders as they were.
class JobsFile
{
public:
    // Files beyond this size are not read: no upload comes near it, and reading one would
    // only exhaust the instrument's memory.
    static constexpr qint64 MaximumBytes = 64 * 1024 * 1024;

    explicit JobsFile(const QString& path);

    QString Path() const { return m_path; }
    bool Exists() const;

    // The stored work orders. *read becomes true when the file could be opened and parsed
    // (a file without a "cdm" array then gives an empty array); a missing, unreadable,
    // oversized or unparsable file leaves it false. Without a flag nothing is read.
    QJsonArray ReadCdmArray(bool* read) const;

    // Replaces the file with {"cdm": jobs}. False when it could not be written; the old
    // file then stays as it was. *opened (when given) tells whether the new file could be
    // created at all (it cannot in a missing or read-only folder).
    bool Write(const QJsonArray& jobs, bool* opened = nullptr);

    // The first stored work order, in file order, whose workflow's "workOrderId" is that
    // text exactly; *found false and an empty object when there is none. The empty id
    // never matches: it stands for "no work order".
    static QJsonObject FindJob(const QJsonArray& jobs, const QString& workOrderId, bool* found);

private:
    QString m_path;
};
