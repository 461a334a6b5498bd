#include "OutsideJson.h"

#include "JsonDocumentCheck.h"

QJsonDocument OutsideJson::Parse(const QByteArray& bytes, QJsonParseError* error)
{
    JsonDocumentCheck check(MaximumValues);
    if (check.Feed(bytes) && check.Complete())
        return QJsonDocument::fromJson(bytes, error);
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

PartitionFiles::ReadResult OutsideJson::Read(const QString& path, qint64 maxBytes, QJsonDocument* document,
                                             QJsonParseError* error)
{
    QByteArray bytes;
    const PartitionFiles::ReadResult result = PartitionFiles::Read(path, maxBytes, &bytes);
    if (result == PartitionFiles::ReadResult::Read && document)
        *document = Parse(bytes, error);
    return result;
}
