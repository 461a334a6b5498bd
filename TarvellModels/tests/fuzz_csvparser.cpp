// Preload CSV files come from whoever writes onto the exported data partition: any
// bytes at all. Splitting a line must never crash, and its cells must never hold the
// bytes the parser promises to drop. Read as a file, row by row, the bytes must give
// exactly what the parser's whole table gives, wherever the pieces cut them.
#include "CsvParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void CheckLine(const QByteArray& line)
{
    bool ok = false;
    const QStringList cells = CsvParser::ParseLine(line, &ok);
    if (!ok || cells.isEmpty() || cells.size() != line.count(',') + 1)
        abort();
    for (const QString& cell : cells) {
        if (cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n')) || cell.contains(QChar(0)))
            abort();
    }
    if (!CsvParser::ParseLine(line, nullptr).isEmpty())
        abort();
    // Bytes judged valid UTF-8 must decode without loss (the whole buffer: a NUL is valid
    // UTF-8, and the QByteArray overload would stop at it), but for a leading byte-order
    // mark, which the decoder drops.
    const QByteArray text = line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line;
    if (CsvParser::IsValidUtf8(line) && QString::fromUtf8(line.constData(), line.size()).toUtf8() != text)
        abort();
}

// The bytes as a preload file: the rows handed one at a time, in pieces of a size that the
// first byte chooses, against the table of Parse.
void CheckFile(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        abort();
    const QString path = folder.filePath(QStringLiteral("database.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    file.close();

    CsvParser table;
    const bool parsed = table.Parse(path);
    bool valid = false;
    const QVector<QStringList> rows = *table.GetContents(&valid);

    const int piece = bytes.isEmpty() ? 1 : 1 + static_cast<unsigned char>(bytes.at(0)) % 8;
    CsvParser scanner(piece);
    if (scanner.Scan(path) != parsed)
        abort();
    QVector<QStringList> handed;
    const bool read = scanner.ReadScannedRows([&handed](const QStringList& row) {
        handed.append(row);
        return true;
    });
    if (read != parsed || (parsed && handed != rows) || (!parsed && !handed.isEmpty()))
        abort();
    if (parsed && (scanner.ScannedRowCount() != rows.size()
                   || scanner.ScannedColumnCount() != (rows.isEmpty() ? 0 : rows.first().size())))
        abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CheckLine(bytes);
    CheckFile(bytes);
    return 0;
}
