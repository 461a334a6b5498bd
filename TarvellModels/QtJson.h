#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The one JSON text form of the instrument's files (the jobs file, the work-order
// reports, the metadata side files): the toolkit's indented form, four blanks per level,
// members in ascending key order, one line feed after the closing bracket. The job and
// report checksums are MD5 digests of exactly these bytes, so every writer and every
// checksum goes through here.
class QtJson
{
public:
    static QByteArray Indented(const QJsonObject& object);
    static QByteArray Indented(const QJsonArray& array);
    // The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
    static QString Md5(const QByteArray& bytes);
    // The digest of the object's indented form.
    static QString IndentedMd5(const QJsonObject& object);
};
