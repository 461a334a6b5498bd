#include "CsvParser.h"

#include <QFile>

bool CsvParser::Parse(QString fileName)
{
    m_rows.clear();
    m_contentsValid = false;

    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;

    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        // Before the end every line has at least one byte; nothing read means the file
        // failed or shrank under us, and must not pass for a complete table.
        if (bytes.isEmpty()) {
            file.close();
            return false;
        }
        bool ok = false;
        const QStringList row = ParseLine(bytes, &ok);
        // A row of another width than the first (an empty line in a file of several
        // columns among them) means the file is not a table we can preload.
        if (!ok || (!m_rows.isEmpty() && row.size() != m_rows.first().size())) {
            file.close();
            return false;
        }
        m_rows.append(row);
    }
    file.close();
    m_contentsValid = true;
    return true;
}

QStringList CsvParser::ParseLine(QByteArray line, bool* ok)
{
    if (!ok)
        return QStringList();

    QStringList cells;
    const QList<QByteArray> pieces = line.split(',');
    for (const QByteArray& piece : pieces) {
        const int nul = piece.indexOf('\0');
        QString cell = QString::fromLatin1(piece.constData(), nul < 0 ? piece.size() : nul);
        cell.remove(QLatin1Char('\r'));
        cell.remove(QLatin1Char('\n'));
        cells.append(cell);
    }
    *ok = !cells.isEmpty();
    return cells;
}

QVector<QStringList>* CsvParser::GetContents(bool* valid)
{
    if (!valid)
        return nullptr;
    *valid = m_contentsValid;
    return &m_rows;
}
