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
    // The file is first walked in pieces: a document it would refuse, or a file past the
    // limit, costs one piece and is never held whole (sixty megabytes of "[0,0,...]" on the
    // partition would otherwise be read in full only to be refused).
    // Past a refusal the pieces are only counted: a file past the limit is told so, as
    // PartitionFiles::Read tells it, whatever it holds.
    JsonDocumentCheck check(MaximumValues);
    bool walking = true;
    qint64 reached = 0;
    const R read = PartitionFiles::ReadPieces(
        path, 0, maxBytes + 1, PieceBytes,
        [&](const char* data, int size) {
            walking = walking && check.Feed(data, size);
            return true;
        },
        &reached);
    if (read != R::Read)
        return read;
    if (reached > maxBytes)
        return R::TooLarge;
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
