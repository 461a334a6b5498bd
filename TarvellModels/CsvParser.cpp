#include "CsvParser.h"

#include "PartitionFiles.h"

#include <algorithm>
#include <cstring>

namespace
{
const char ByteOrderMark[] = "\xEF\xBB\xBF";

// Judges bytes handed in any number of pieces as one run of UTF-8: no stray, overlong or
// truncated sequence, no surrogate, nothing above U+10FFFF.
class Utf8Check
{
public:
    void Feed(const char* bytes, qint64 size)
    {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes);
        bool valid = m_valid;
        int pending = m_pending;
        unsigned char low = m_low;
        unsigned char high = m_high;
        for (qint64 i = 0; i < size && valid; ++i) {
            const unsigned char byte = data[i];
            if (pending > 0) {
                valid = byte >= low && byte <= high;
                low = 0x80;
                high = 0xBF;
                --pending;
            } else if (byte >= 0x80) {
                valid = Lead(byte, &pending, &low, &high);
            }
        }
        m_valid = valid;
        m_pending = pending;
        m_low = low;
        m_high = high;
    }

    // Whether every byte fed so far was valid and no sequence is left unfinished.
    bool Valid() const { return m_valid && m_pending == 0; }

private:
    // The length of the sequence that the byte leads, and the bounds of its second byte,
    // which exclude overlong forms, surrogates and code points above U+10FFFF; false for
    // a byte that leads no sequence.
    static bool Lead(unsigned char lead, int* pending, unsigned char* low, unsigned char* high)
    {
        if (lead >= 0xC2 && lead <= 0xDF) {
            *pending = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            *pending = 2;
            if (lead == 0xE0)
                *low = 0xA0;
            else if (lead == 0xED)
                *high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            *pending = 3;
            if (lead == 0xF0)
                *low = 0x90;
            else if (lead == 0xF4)
                *high = 0x8F;
        } else {
            return false;
        }
        return true;
    }

    bool m_valid = true;
    // The continuation bytes still to come, and the bounds of the next one.
    int m_pending = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

int CellCount(const char* line, int size)
{
    return int(std::count(line, line + size, ',')) + 1;
}

// The cells of one line (its line feed included or not), split at every comma.
QStringList Cells(const char* line, int size, bool utf8)
{
    QStringList cells;
    const char* at = line;
    const char* const end = line + size;
    for (;;) {
        const auto* comma = static_cast<const char*>(std::memchr(at, ',', size_t(end - at)));
        const char* const cellEnd = comma ? comma : end;
        const auto* nul = static_cast<const char*>(std::memchr(at, '\0', size_t(cellEnd - at)));
        const int length = int((nul ? nul : cellEnd) - at);
        QString cell = utf8 ? QString::fromUtf8(at, length) : QString::fromLatin1(at, length);
        cell.remove(QLatin1Char('\r'));
        cell.remove(QLatin1Char('\n'));
        cells.append(cell);
        if (!comma)
            return cells;
        at = comma + 1;
    }
}
}

CsvParser::CsvParser(int pieceBytes) : m_pieceBytes(qMax(pieceBytes, 1))
{
}

bool CsvParser::Parse(QString fileName)
{
    m_rows.clear();
    m_contentsValid = false;

    // The encoding is a property of the whole file, so the file is judged whole before
    // any line is split. It comes from the data partition: only a regular file of a
    // preload list's size is read, never through a link or from a FIFO.
    QByteArray bytes;
    if (PartitionFiles::Read(fileName, MaximumBytes, &bytes) != PartitionFiles::ReadResult::Read)
        return false;

    if (bytes.startsWith(ByteOrderMark))
        bytes.remove(0, 3);
    const Encoding encoding = IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Latin1;

    int start = 0;
    while (start < bytes.size()) {
        const int lineFeed = bytes.indexOf('\n', start);
        const int end = lineFeed < 0 ? bytes.size() : lineFeed + 1;
        bool ok = false;
        const QStringList row = ParseLine(bytes.mid(start, end - start), &ok, encoding);
        start = end;
        // A row of another width than the first (an empty line in a file of several
        // columns among them) means the file is not a table we can preload.
        if (!ok || (!m_rows.isEmpty() && row.size() != m_rows.first().size()))
            return false;
        m_rows.append(row);
    }
    m_contentsValid = true;
    return true;
}

QStringList CsvParser::ParseLine(QByteArray line, bool* ok, Encoding encoding)
{
    if (!ok)
        return QStringList();

    const bool utf8 = encoding == Encoding::Utf8 || (encoding == Encoding::Detect && IsValidUtf8(line));
    const QStringList cells = Cells(line.constData(), line.size(), utf8);
    *ok = !cells.isEmpty();
    return cells;
}

bool CsvParser::IsValidUtf8(const QByteArray& bytes)
{
    Utf8Check check;
    check.Feed(bytes.constData(), bytes.size());
    return check.Valid();
}

QVector<QStringList>* CsvParser::GetContents(bool* valid)
{
    if (!valid)
        return nullptr;
    *valid = m_contentsValid;
    return &m_rows;
}

bool CsvParser::Scan(const QString& fileName)
{
    m_scanned = false;
    m_scannedFile.clear();
    m_scannedRows = 0;
    m_scannedColumns = 0;

    // Only a regular file of a preload list's size is read: a byte past the limit means
    // the file is not read at all, whatever it holds.
    if (PartitionFiles::Probe(fileName, MaximumBytes) != PartitionFiles::ReadResult::Read)
        return false;
    QByteArray head;
    bool atEnd = false;
    if (PartitionFiles::ReadPiece(fileName, 0, 3, &head, &atEnd) != PartitionFiles::ReadResult::Read)
        return false;
    const qint64 start = head.startsWith(ByteOrderMark) ? 3 : 0;

    // Every line counts its commas; the rows are ended at each line feed and at the end
    // of the file when bytes follow the last line feed. A file that grew past the limit
    // since it was looked at is not read past it.
    Utf8Check utf8;
    int rows = 0;
    int columns = 0;
    int commas = 0;
    bool lineOpen = false;
    bool ragged = false;
    const auto endRow = [&] {
        const int cells = commas + 1;
        if (rows == 0)
            columns = cells;
        else if (cells != columns)
            ragged = true;
        ++rows;
        commas = 0;
        lineOpen = false;
    };
    qint64 end = 0;
    const auto countLines = [&](const char* data, int size) {
        utf8.Feed(data, size);
        const char* at = data;
        const char* const pieceEnd = data + size;
        while (at < pieceEnd && !ragged) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(at, '\n', size_t(pieceEnd - at)));
            const char* const stop = lineFeed ? lineFeed : pieceEnd;
            commas += int(std::count(at, stop, ','));
            lineOpen = lineOpen || stop > at;
            if (lineFeed)
                endRow();
            at = lineFeed ? lineFeed + 1 : pieceEnd;
        }
        // A row of another width than the first: the file is no table, whatever follows.
        return !ragged;
    };
    const bool read = PartitionFiles::ReadPieces(fileName, start, MaximumBytes + 1, m_pieceBytes, countLines,
                                                 &end) == PartitionFiles::ReadResult::Read;
    if (!read || ragged || end > MaximumBytes)
        return false;
    if (lineOpen)
        endRow();
    if (ragged)
        return false;

    m_scanned = true;
    m_scannedFile = fileName;
    m_scannedStart = start;
    m_scannedEnd = end;
    m_scannedEncoding = utf8.Valid() ? Encoding::Utf8 : Encoding::Latin1;
    m_scannedRows = rows;
    m_scannedColumns = columns;
    return true;
}

int CsvParser::ScannedRowCount() const
{
    return m_scannedRows;
}

int CsvParser::ScannedColumnCount() const
{
    return m_scannedColumns;
}

bool CsvParser::ReadScannedRows(const std::function<bool(const QStringList& row)>& handleRow)
{
    if (!m_scanned || !handleRow)
        return false;

    // A line that spans pieces is gathered here; a line within a piece is split where it
    // lies. Before its cells are made, a line must have the scanned width: the file may
    // have changed since.
    const bool utf8 = m_scannedEncoding == Encoding::Utf8;
    QByteArray gathered;
    int rows = 0;
    bool stopped = false;
    bool changed = false;
    const auto handLine = [&](const char* line, int size) {
        if (rows == m_scannedRows || CellCount(line, size) != m_scannedColumns) {
            changed = true;
            return false;
        }
        ++rows;
        if (!handleRow(Cells(line, size, utf8))) {
            stopped = true;
            return false;
        }
        return true;
    };
    qint64 end = 0;
    const auto handLines = [&](const char* data, int size) {
        const char* at = data;
        const char* const pieceEnd = data + size;
        while (at < pieceEnd) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(at, '\n', size_t(pieceEnd - at)));
            if (!lineFeed) {
                gathered.append(at, int(pieceEnd - at));
                return true;
            }
            const int length = int(lineFeed + 1 - at);
            bool more = true;
            if (gathered.isEmpty()) {
                more = handLine(at, length);
            } else {
                gathered.append(at, length);
                more = handLine(gathered.constData(), gathered.size());
                gathered.resize(0);
            }
            if (!more)
                return false;
            at = lineFeed + 1;
        }
        return true;
    };
    const bool read = PartitionFiles::ReadPieces(m_scannedFile, m_scannedStart, m_scannedEnd, m_pieceBytes, handLines,
                                                 &end) == PartitionFiles::ReadResult::Read;
    if (!read)
        return false;
    if (stopped)
        return true;
    if (!changed && !gathered.isEmpty())
        handLine(gathered.constData(), gathered.size());
    if (stopped)
        return true;
    return !changed && rows == m_scannedRows;
}
