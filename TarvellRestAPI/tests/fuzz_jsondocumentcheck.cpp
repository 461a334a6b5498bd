// Feeds bytes to the piece-wise JSON check, whole and split in two where the first byte
// says: its verdict must be the toolkit parser's own, however the bytes come.
#include "JsonDocumentCheck.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    const bool json = error.error == QJsonParseError::NoError;

    JsonDocumentCheck whole;
    if ((whole.Feed(bytes) && whole.Complete()) != json)
        abort();
    const int split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    JsonDocumentCheck pieces;
    const bool fed = pieces.Feed(bytes.left(split)) && pieces.Feed(bytes.mid(split));
    if ((fed && pieces.Complete()) != json)
        abort();
    return 0;
}
