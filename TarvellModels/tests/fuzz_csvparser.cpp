// Preload CSV files come from whoever writes onto the exported data partition: any
// bytes at all. Splitting a line must never crash, and its cells must never hold the
// bytes the parser promises to drop.
#include "CsvParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), int(size));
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
    // UTF-8, and the QByteArray overload would stop at it).
    if (CsvParser::IsValidUtf8(line) && QString::fromUtf8(line.constData(), line.size()).toUtf8() != line)
        abort();
    return 0;
}
