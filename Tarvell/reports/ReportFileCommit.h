#pragma once

#include "SaveSteps.h"

#include <QByteArray>

class AtomicFile;
class IMetadataManager;
class MetadataOptions;

// The last steps of every report write (PDF, CSV, work-order JSON), in the one order that
// keeps a report and its metadata side file telling the same story after a crash at any
// point: the new report is complete in its temporary first; then the old side file goes,
// the report replaces the old one, and only then is the new side file written. A crash
// in between leaves a report without a side file, never a new report described by the old
// one ("fileSize", "createdOn" and "result" of the file it replaced); the save journal
// has the next start write the missing side file as the save would have.
class ReportFileCommit
{
public:
    enum class Kind
    {
        Pdf,
        Csv,
        Cdm
    };

    // Writes the bytes into the target's temporary, checked to the last byte; false (with
    // the temporary gone) leaves the report and its side file as they were.
    static bool FillTemporary(AtomicFile& target, const QByteArray& bytes);
    // Removes the report's side file, then puts the temporary in place of the report.
    // False when the side file stays (the report stays as it was, with it) or the
    // temporary could not replace the report, which then stays as it was without its side
    // file: a side file that might describe a report it does not describe is worse than
    // none.
    static bool Commit(AtomicFile& target, IMetadataManager* metadata, Kind kind);
    // Writes the committed report's side file; whether it was written. A report whose side
    // file is not written is a failed write: the office would get it without its work
    // order and result.
    static bool WriteSideFile(IMetadataManager* metadata, MetadataOptions* options, Kind kind);
};
