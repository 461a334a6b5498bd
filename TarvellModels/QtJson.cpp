#include "QtJson.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace
{
// The bytes of a string as the toolkit writes it, quotes included: UTF-8, with the quote,
// the backslash and the control characters escaped (\n and the like in two bytes, the
// others as \u00XX), and a surrogate without its partner as \uXXXX.
qint64 StringBytes(const QString& text)
{
    qint64 bytes = 2;
    const ushort* at = text.utf16();
    const ushort* const end = at + text.size();
    while (at < end) {
        // The common run of plain characters first, a byte each.
        const ushort* const run = at;
        while (at < end && *at >= 0x20 && *at < 0x80 && *at != '"' && *at != '\\')
            ++at;
        bytes += at - run;
        if (at == end)
            break;
        const ushort unit = *at++;
        if (unit < 0x80)
            bytes += unit < 0x20 && unit != '\b' && unit != '\f' && unit != '\n' && unit != '\r' && unit != '\t' ? 6 : 2;
        else if (unit < 0x800)
            bytes += 2;
        else if (!QChar::isSurrogate(unit))
            bytes += 3;
        else if (!QChar::isHighSurrogate(unit) || at == end || !QChar::isLowSurrogate(*at))
            bytes += 6;
        else {
            ++at;
            bytes += 4;
        }
    }
    return bytes;
}

// The bytes of a number as the toolkit writes it: its double, a whole one below 2^64 in
// full digits and any other in the shorter of the two forms; "null" for one not finite.
qint64 NumberBytes(double number)
{
    if (!std::isfinite(number))
        return 4;
    const double magnitude = std::fabs(number);
    const bool whole = std::trunc(magnitude) == magnitude && magnitude < 18446744073709551616.0;
    if (whole && magnitude >= 1 && magnitude < 1e15) {
        qint64 digits = 1;
        for (qint64 value = qint64(magnitude); value >= 10; value /= 10)
            ++digits;
        return digits + (number < 0 ? 1 : 0);
    }
    return QByteArray::number(number, whole ? 'f' : 'g', QLocale::FloatingPointShortest).size();
}

QtJson::Extent ExtentOf(const QJsonValue& value);

QtJson::Extent ExtentOf(const QJsonArray& array)
{
    QtJson::ContainerExtent container;
    for (const QJsonValue& element : array)
        container.AddElement(ExtentOf(element));
    return container.Result();
}

QtJson::Extent ExtentOf(const QJsonObject& object)
{
    QtJson::ContainerExtent container;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        container.AddMember(member.key(), ExtentOf(member.value()));
    return container.Result();
}

QtJson::Extent ExtentOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Array: return ExtentOf(value.toArray());
    case QJsonValue::Object: return ExtentOf(value.toObject());
    case QJsonValue::String: return {StringBytes(value.toString()), 1, 0};
    case QJsonValue::Double: return {NumberBytes(value.toDouble()), 1, 0};
    case QJsonValue::Bool: return {value.toBool() ? 4 : 5, 1, 0};
    default: return {4, 1, 0};
    }
}
}

QByteArray QtJson::Indented(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray QtJson::Indented(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString QtJson::Md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString QtJson::IndentedMd5(const QJsonObject& object)
{
    return Md5(Indented(object));
}

// Each element on a line of its own (a member's name, its quotes and ": " before its
// value), the lines but the last ended by a comma; the closing bracket on a line of its
// own.
void QtJson::ContainerExtent::AddMember(const QString& name, const Extent& value)
{
    Add(value, StringBytes(name) + 2);
}

void QtJson::ContainerExtent::Add(const Extent& element, qint64 nameBytes)
{
    m_extent.bytes += 4 + nameBytes + element.BytesAt(1) + 1 + (m_elements > 0 ? 1 : 0);
    m_extent.values += element.values + (nameBytes > 0 ? 1 : 0);
    m_extent.lines += 1 + element.lines;
    ++m_elements;
}

QtJson::Extent QtJson::IndentedExtent(const QJsonValue& value)
{
    return ExtentOf(value);
}

QtJson::Extent QtJson::IndentedExtent(const QJsonObject& object)
{
    return ExtentOf(object);
}

QtJson::Extent QtJson::IndentedExtent(const QJsonArray& array)
{
    return ExtentOf(array);
}
