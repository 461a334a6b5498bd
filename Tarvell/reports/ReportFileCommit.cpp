/*
 * Carries out the closing steps of a report write: FillTemporary writes the new bytes into the
 * target's temporary, Commit removes the old side file and then puts the temporary in place, and
 * WriteSideFile writes the new side file. Callers run them in that order. Commit records a
 * SaveSteps step after each part that succeeds, while WriteSideFile records its step whether or
 * not the write succeeded.
 */
#include "ReportFileCommit.h"

#include "AtomicFile.h"
#include "IMetadataManager.h"

#include <QFile>

namespace
{
// The three mappers send any Kind other than Pdf or Csv, through default, to the Cdm step.
SaveStep SideFileRemoved(ReportFileCommit::Kind kind)
{
    switch (kind) {
    case ReportFileCommit::Kind::Pdf: return SaveStep::PdfSideFileRemoved;
    case ReportFileCommit::Kind::Csv: return SaveStep::CsvSideFileRemoved;
    default: return SaveStep::CdmSideFileRemoved;
    }
}

SaveStep Committed(ReportFileCommit::Kind kind)
{
    switch (kind) {
    case ReportFileCommit::Kind::Pdf: return SaveStep::PdfCommitted;
    case ReportFileCommit::Kind::Csv: return SaveStep::CsvCommitted;
    default: return SaveStep::CdmCommitted;
    }
}

SaveStep SideFileWritten(ReportFileCommit::Kind kind)
{
    switch (kind) {
    case ReportFileCommit::Kind::Pdf: return SaveStep::PdfSideFileWritten;
    case ReportFileCommit::Kind::Csv: return SaveStep::CsvSideFileWritten;
    default: return SaveStep::CdmSideFileWritten;
    }
}
}

bool ReportFileCommit::FillTemporary(AtomicFile& target, const QByteArray& bytes)
{
    // Created anew (the object removed any leftover at its name), so that nothing planted
    // there is written through.
    QFile temporary(target.TemporaryPath());
    bool written = temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                   temporary.write(bytes) == bytes.size() && temporary.flush();
    temporary.close();
    // Checked after close, so that an error that only shows when closing still fails the write.
    written = written && temporary.error() == QFileDevice::NoError;
    if (!written)
        target.Discard();
    return written;
}

bool ReportFileCommit::Commit(AtomicFile& target, IMetadataManager* metadata, Kind kind)
{
    // A side file that stays would describe the new report as the old one.
    if (!metadata || !metadata->DeleteMetadata(target.TargetPath())) {
        // Dropping the temporary leaves the old report together with its side file.
        target.Discard();
        return false;
    }
    SaveSteps::Passed(SideFileRemoved(kind));
    if (!target.Commit())
        return false;
    SaveSteps::Passed(Committed(kind));
    return true;
}

bool ReportFileCommit::WriteSideFile(IMetadataManager* metadata, MetadataOptions* options, Kind kind)
{
    // A null metadata manager counts as not written.
    const bool written = metadata && metadata->WriteMetadata(options);
    SaveSteps::Passed(SideFileWritten(kind));
    return written;
}
