#pragma once

#include "PartitionFiles.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

// JSON that comes from outside the program: a file on the data partition (a result file,
// a side file, a job template, the save journal, all of which a USB host can write), the
// jobs file the office's work orders fill, the body of a REST request. A bound on its
// bytes is no bound on what parsing it builds: the toolkit's parser makes an element of
// every value, so five megabytes of "[0,0,...]" cost some seventy megabytes and a result
// file of sixty, half a gigabyte. Here the bytes are first read with the streaming check
// (JsonDocumentCheck), which builds nothing and counts the values; only a document of no
// more values than any the program or the office writes is built. A refused document is
// one that does not parse: a null document and an error, as the toolkit gives for bytes
// it cannot read.
class OutsideJson
{
public:
    // The largest work-order push the office sends is one request body piece, 5,000,000
    // bytes: the work-order route reads no further. JSON text spends at least two bytes on
    // each value counted, a digit and its comma in "[0,0,...]" (a member, "":0, five bytes
    // on its name and its value), so no push holds more than 2,500,000 and every push the
    // route takes is built. The program's own files stay inside: the jobs file holds the
    // office's last push and the tests added to its work orders since, and a result file a
    // work order beside a test of some two hundred values of its own (its screenshot is one
    // string); the jobs file is written only when both it and the result files of its work
    // orders stay within this bound and the bytes the program reads (JobsFile::ReadsBack).
    static constexpr qint64 MaximumValues = 5000000 / 2;

    // The document the bytes hold as the toolkit reads them, built only when they hold at
    // most MaximumValues values and no number longer than
    // JsonDocumentCheck::MaximumNumberLength characters. Otherwise a null document, and
    // *error (when given) says why: DocumentTooLarge for too many values, IllegalNumber
    // for a number too long, IllegalValue for bytes that are no document (the toolkit's
    // finer reasons and its offset are not told apart here: the bytes are not parsed).
    static QJsonDocument Parse(const QByteArray& bytes, QJsonParseError* error = nullptr);

    // Reads the file at the path as PartitionFiles::Read does (a regular file of at most
    // maxBytes, no link followed, no FIFO waited on) and parses what it read as Parse
    // does. Returns what the read gave; only when that is Read is *document set (a null
    // document, with *error, for bytes that Parse refuses). A file longer than maxBytes is
    // told so by its size, and nothing of it is read; one within it is walked in pieces
    // of PieceBytes first, up to the piece that Parse's check refuses: such a document is
    // never read further, nor held whole.
    static constexpr int PieceBytes = 1024 * 1024;
    static PartitionFiles::ReadResult Read(const QString& path, qint64 maxBytes, QJsonDocument* document,
                                           QJsonParseError* error = nullptr);
};
