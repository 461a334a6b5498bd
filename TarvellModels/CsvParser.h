#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads the preload files that the office drops onto the data partition: one row per
// line, cells split at every comma, and every row as wide as the first one.
class CsvParser
{
public:
    CsvParser() = default;

    // Reads the file at the given host path (already mapped under the instrument
    // root by the caller). Returns true when every line was read and every row has as
    // many cells as the first; on failure the rows read so far stay in the contents,
    // marked not valid.
    bool Parse(QString fileName);

    // Splits one line at every comma. There is no quoting: quote characters stay in
    // the cell. Each cell is Latin-1 text up to its first NUL byte, without carriage
    // returns or line feeds. Null ok: an empty list, nothing written; otherwise *ok
    // is true (a line always gives at least one cell). Depends on nothing but the
    // bytes it is given.
    static QStringList ParseLine(QByteArray line, bool* ok);

    // Null valid: null. Otherwise *valid tells whether the last Parse succeeded, and
    // the rows are returned; they stay owned by the parser and live until the next
    // Parse or the parser's end.
    QVector<QStringList>* GetContents(bool* valid);

private:
    bool m_contentsValid = false;
    QVector<QStringList> m_rows;
};
