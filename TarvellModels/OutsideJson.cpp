#include "OutsideJson.h"

#include "JsonDocumentCheck.h"

namespace
{
// A document the check refused: null, and the error the toolkit would give for bytes it
// cannot read, as near as the check tells why.
QJsonDocument Refused(const JsonDocumentCheck& check, QJsonParseError* error)
{
    if (error) {
        error->offset = 0;
        switch (check.Refused()) {
        case JsonDocumentCheck::Refusal::TooManyValues: error->error = QJsonParseError::DocumentTooLarge; break;
        case JsonDocumentCheck::Refusal::NumberTooLong: error->error = QJsonParseError::IllegalNumber; break;
        default: error->error = QJsonParseError::IllegalValue; break;
        }
    }
    return QJsonDocument();
}
}

QJsonDocument OutsideJson::Parse(const QByteArray& bytes, QJsonParseError* error)
{
    JsonDocumentCheck check(MaximumValues);
    if (check.Feed(bytes) && check.Complete())
        return QJsonDocument::fromJson(bytes, error);
    return Refused(check, error);
}

PartitionFiles::ReadResult OutsideJson::Read(const QString& path, qint64 maxBytes, QJsonDocument* document,
                                             QJsonParseError* error)
{
    using R = PartitionFiles::ReadResult;
    // A file past the limit is refused by its size, unread. One within it is first walked
    // in pieces, and the walk ends at the first piece the check refuses: a document it
    // would refuse costs no more than the bytes that tell so, and is never held whole
    // (sixty megabytes of "[0,0,...]" on the partition would otherwise be read in full
    // only to be refused).
    const R probed = PartitionFiles::Probe(path, maxBytes);
    if (probed != R::Read)
        return probed;
    JsonDocumentCheck check(MaximumValues);
    qint64 reached = 0;
    const R read = PartitionFiles::ReadPieces(
        path, 0, maxBytes + 1, PieceBytes, [&](const char* data, int size) { return check.Feed(data, size); },
        &reached);
    if (read != R::Read)
        return read;
    if (check.Refused() == JsonDocumentCheck::Refusal::None && reached > maxBytes)
        return R::TooLarge; // it grew since it was looked at
    if (!check.Complete()) {
        if (document)
            *document = Refused(check, error);
        return R::Read;
    }
    // A document within the bound: read whole and built, checked again on the bytes read.
    QByteArray bytes;
    const R result = PartitionFiles::Read(path, maxBytes, &bytes);
    if (result == R::Read && document)
        *document = Parse(bytes, error);
    return result;
}
