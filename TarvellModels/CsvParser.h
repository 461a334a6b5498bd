#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Reads the preload files that the office drops onto the data partition: one row per
// line, cells split at every comma, and every row as wide as the first one.
class CsvParser
{
public:
    // How much of a file a scan or a reading of its rows (below) holds at a time.
    static constexpr int PieceBytes = 256 * 1024;

    // pieceBytes: the piece for Scan and ReadScannedRows (at least one byte).
    explicit CsvParser(int pieceBytes = PieceBytes);

    // The largest preload list read: a list of a hundred thousand targets stays far below.
    static constexpr qint64 MaximumBytes = 64 * 1024 * 1024;

    // How the bytes of a cell become text. Offices export from spreadsheets that write
    // either UTF-8 or Latin-1, and nothing in the file says which.
    enum class Encoding
    {
        Detect, // UTF-8 when the bytes are valid UTF-8, else Latin-1
        Utf8,
        Latin1
    };

    // Reads the file at the given host path (already mapped under the instrument
    // root by the caller). The whole file is UTF-8 when it is valid UTF-8, else Latin-1;
    // a leading UTF-8 byte-order mark is dropped, so the header reads the same with or
    // without one. Returns true when every line was read and every row has as many
    // cells as the first; on failure the rows read so far stay in the contents, marked
    // not valid. A file that is no regular file (a link, a FIFO) or holds more than
    // MaximumBytes is not read: false, and no rows.
    bool Parse(QString fileName);

    // Splits one line at every comma. There is no quoting: quote characters stay in
    // the cell. Each cell is text up to its first NUL byte, without carriage returns or
    // line feeds, decoded as the encoding says (Detect judges this line alone). Null
    // ok: an empty list, nothing written; otherwise *ok is true (a line always gives
    // at least one cell). Depends on nothing but the bytes it is given.
    static QStringList ParseLine(QByteArray line, bool* ok, Encoding encoding = Encoding::Detect);

    // Whether the bytes are well-formed UTF-8 (no stray, overlong or truncated sequence).
    static bool IsValidUtf8(const QByteArray& bytes);

    // Null valid: null. Otherwise *valid tells whether the last Parse succeeded, and
    // the rows are returned; they stay owned by the parser and live until the next
    // Parse or the parser's end.
    QVector<QStringList>* GetContents(bool* valid);

    // The same file read row by row, for a caller that judges each row and keeps only
    // what it takes: a reading holds a piece of the file and one line with its cells,
    // however many rows and cells the file holds. Parse's table above is left as it is.
    //
    // Scan reads the file once, up to the first row of another width than the first, and
    // keeps nothing of it but its shape and encoding: it judges the file as Parse does
    // (true exactly when Parse would be) and counts each row's cells without making them.
    bool Scan(const QString& fileName);
    // Of the last Scan that succeeded (0 otherwise): its rows, and the cells of every row
    // (0 without rows).
    int ScannedRowCount() const;
    int ScannedColumnCount() const;

    // After a Scan that succeeded, reads the file again and hands its rows in file order,
    // each as Parse would hold it, to the handler until it returns false. True when every
    // row was handed or the handler stopped. False when no Scan succeeded, or the file is
    // no longer the one scanned (a row of another width, fewer rows): the rows before the
    // first that differs were handed.
    bool ReadScannedRows(const std::function<bool(const QStringList& row)>& handleRow);

private:
    bool m_contentsValid = false;
    QVector<QStringList> m_rows;

    int m_pieceBytes;
    // The file of the last Scan that succeeded, where its rows begin and end (past a
    // byte-order mark, before anything added since), and its shape.
    bool m_scanned = false;
    QString m_scannedFile;
    qint64 m_scannedStart = 0;
    qint64 m_scannedEnd = 0;
    Encoding m_scannedEncoding = Encoding::Utf8;
    int m_scannedRows = 0;
    int m_scannedColumns = 0;
};
