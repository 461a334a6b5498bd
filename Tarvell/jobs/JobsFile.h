#pragma once

#include "PartitionFiles.h"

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
    // only exhaust the instrument's memory. Nor are files of more values than
    // OutsideJson::MaximumValues built.
    static constexpr qint64 MaximumBytes = 64 * 1024 * 1024;

    // What the program writes it must read back. The indented form can take many times
    // the bytes of the office's push, a line for each value with its depth's indentation
    // (a push of 5 MB of zeros in arrays nested three deep takes 77 MB), so the work
    // orders are measured before they are written (QtJson::IndentedExtent) and written
    // only when both the jobs file and the result file that a save builds on each work
    // order stay within what the program reads of them. A result file takes the work
    // order (its members but its tests) beside one test with the measurement's results,
    // the device's information and a screenshot of up to PartitionFiles::MaximumPictureBytes
    // as base64: the work order leaves this much room for them (a result file's own
    // members are some two hundred values and a few kilobytes beside the screenshot).
    static constexpr qint64 ResultRoomBytes = (PartitionFiles::MaximumPictureBytes + 2) / 3 * 4 + 1024 * 1024;
    static constexpr qint64 ResultRoomValues = 1000;

    explicit JobsFile(const QString& path);

    QString Path() const { return m_path; }
    bool Exists() const;

    // The stored work orders. *read becomes true when the file could be opened and parsed
    // (a file without a "cdm" array then gives an empty array); a missing, unreadable,
    // oversized or unparsable file leaves it false. Without a flag nothing is read.
    QJsonArray ReadCdmArray(bool* read) const;

    // Whether {"cdm": jobs} and the result files built on its work orders would read back
    // (above); when not, *why (when given) says which bound it passes.
    static bool ReadsBack(const QJsonArray& jobs, QString* why = nullptr);

    // Replaces the file with {"cdm": jobs}. False when it could not be written, or when
    // it would not read back (ReadsBack, *refused then says why); the old file then stays
    // as it was. *opened (when given) tells whether the new file could be created at all
    // (it cannot in a missing or read-only folder).
    bool Write(const QJsonArray& jobs, bool* opened = nullptr, QString* refused = nullptr);

    // The first stored work order, in file order, whose workflow's "workOrderId" is that
    // text exactly; *found false and an empty object when there is none. The empty id
    // never matches: it stands for "no work order".
    static QJsonObject FindJob(const QJsonArray& jobs, const QString& workOrderId, bool* found);

private:
    QString m_path;
};
