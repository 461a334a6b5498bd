#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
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

    // What the indented form of a value takes, counted without writing it: a document of
    // a few megabytes can take gigabytes once indented (every value on a line of its own,
    // indented by its depth), so what is to be written or sent is measured first.
    struct Extent
    {
        // The bytes of the value written at nesting level 0, from its first character to
        // its last (a document's form adds one line feed: DocumentBytes).
        qint64 bytes = 0;
        // Its values as JsonDocumentCheck counts them: every array, object, string,
        // number and literal, and every member's name.
        qint64 values = 0;
        // Its lines that are indented by their level: at level L the value takes
        // 4 * L bytes more for each.
        qint64 lines = 0;

        qint64 BytesAt(int level) const { return bytes + 4 * qint64(level) * lines; }
        qint64 DocumentBytes() const { return bytes + 1; }
    };
    static Extent IndentedExtent(const QJsonValue& value);
    static Extent IndentedExtent(const QJsonObject& object);
    static Extent IndentedExtent(const QJsonArray& array);

    // The extent of an array or object of elements whose extents are known, added in the
    // order they are written (an object's members in their keys' order).
    class ContainerExtent
    {
    public:
        void AddElement(const Extent& element) { Add(element, 0); }
        void AddMember(const QString& name, const Extent& value);
        Extent Result() const { return m_extent; }

    private:
        void Add(const Extent& element, qint64 nameBytes);

        // Its brackets, and the line feed after the opening one.
        Extent m_extent{3, 1, 1};
        int m_elements = 0;
    };

    // The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
    static QString Md5(const QByteArray& bytes);
    // The digest of the object's indented form.
    static QString IndentedMd5(const QJsonObject& object);
};
