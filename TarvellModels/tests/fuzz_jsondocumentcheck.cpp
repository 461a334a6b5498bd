// Feeds bytes to the piece-wise JSON check, whole and split in two where the first byte
// says: its verdict must be the toolkit parser's own, however the bytes come. Its count
// of values must be that of the document the toolkit builds (taken on the toolkit's own
// text of it, in which no member's name repeats; a repeated name counts in the original
// but the toolkit keeps one), and with a bound on the values, which the second byte
// says, it must take exactly the documents of no more values than that.
#include "JsonDocumentCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdint>
#include <cstdlib>

namespace
{
// The values of the toolkit's document: every value and every member's name.
qint64 Count(const QJsonValue& value)
{
    qint64 count = 1;
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            count += Count(element);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            count += 1 + Count(it.value());
    }
    return count;
}

bool Takes(JsonDocumentCheck* check, const QByteArray& bytes, int split)
{
    return check->Feed(bytes.left(split)) && check->Feed(bytes.mid(split)) && check->Complete();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), int(size - 2));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const bool json = error.error == QJsonParseError::NoError;

    JsonDocumentCheck whole;
    if ((whole.Feed(bytes) && whole.Complete()) != json)
        abort();
    const int split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    JsonDocumentCheck pieces;
    if (Takes(&pieces, bytes, split) != json || pieces.Values() != whole.Values())
        abort();

    // Small bounds, so that documents fall on both sides of them.
    const qint64 bound = data[1] % 64;
    JsonDocumentCheck bounded(bound);
    if (Takes(&bounded, bytes, split) != (json && whole.Values() <= bound))
        abort();
    if (json && whole.Values() > bound && bounded.Refused() != JsonDocumentCheck::Refusal::TooManyValues)
        abort();

    if (json) {
        const qint64 built = document.isArray() ? Count(document.array()) : Count(document.object());
        if (whole.Values() < built)
            abort();
        const QByteArray rewritten = document.toJson(QJsonDocument::Compact);
        QJsonParseError again;
        QJsonDocument::fromJson(rewritten, &again);
        JsonDocumentCheck check;
        const bool taken = check.Feed(rewritten) && check.Complete();
        if (taken != (again.error == QJsonParseError::NoError) || (taken && check.Values() != built))
            abort();
    }
    return 0;
}
