#include "CsvParser.h"

#include "PartitionFiles.h"

namespace
{
const char ByteOrderMark[] = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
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
    QStringList cells;
    const QList<QByteArray> pieces = line.split(',');
    for (const QByteArray& piece : pieces) {
        const int nul = piece.indexOf('\0');
        const int length = nul < 0 ? piece.size() : nul;
        QString cell = utf8 ? QString::fromUtf8(piece.constData(), length)
                            : QString::fromLatin1(piece.constData(), length);
        cell.remove(QLatin1Char('\r'));
        cell.remove(QLatin1Char('\n'));
        cells.append(cell);
    }
    *ok = !cells.isEmpty();
    return cells;
}

bool CsvParser::IsValidUtf8(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // The bounds of the second byte exclude overlong forms, surrogates and code
        // points above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        if (data[i + 1] < low || data[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (!IsContinuation(data[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

QVector<QStringList>* CsvParser::GetContents(bool* valid)
{
    if (!valid)
        return nullptr;
    *valid = m_contentsValid;
    return &m_rows;
}
