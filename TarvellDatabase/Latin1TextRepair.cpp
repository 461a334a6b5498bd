/*
 * Finds every stored text in one schema that is not well-formed UTF-8 and rewrites it as the UTF-8
 * of its Latin-1 reading. Rewrite lists the schema's tables from sqlite_master, TextColumns picks
 * the columns of each table whose declared type contains TEXT, and RewriteColumn checks that
 * column's text values with IsValidUtf8 and updates the failing rows by rowid. One counter adds up
 * over all columns. The first failure stops the walk, and rows already updated stay for the
 * caller's transaction to keep or undo.
 */
#include "Latin1TextRepair.h"

#include "AlignmentDatabase.h"

#include <QDebug>
#include <QString>
#include <QVector>

bool Latin1TextRepair::IsValidUtf8(const char* bytes, int length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < length)
    {
        const unsigned char lead = s[i];
        // A byte below 0x80 is a whole one-byte character.
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned codePoint = 0;
        unsigned minimum = 0;
        // The lead byte gives the sequence length and its payload bits, and minimum is the
        // smallest code point that length may encode.
        if ((lead & 0xE0) == 0xC0)
        {
            follow = 1;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            follow = 2;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            follow = 3;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            // A continuation byte (0x80 to 0xBF) standing as a lead, or a byte from 0xF8 up, is
            // never valid.
            return false;
        }
        // The last byte of the sequence sits at i+follow and must lie inside the buffer. For
        // example, a lone 0xC3 at the end fails here.
        if (i + follow >= length)
            return false;
        for (int k = 1; k <= follow; ++k)
        {
            // A stored Latin-1 "é" is 0xE9, which reads as the lead of a three-byte sequence. When
            // the next byte is a letter rather than 0x80 to 0xBF, this returns false and the text
            // is repaired.
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (s[i + k] & 0x3F);
        }
        // This rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80) and
        // leads F5 to F7, whose values exceed 0x10FFFF. It also rejects the surrogate range.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

namespace
{
QVector<QByteArray> Names(sqlite3* connection, const QByteArray& sql, int column)
{
    QVector<QByteArray> names;
    AlignmentDatabase::Statement statement(
        AlignmentDatabase::PrepareStatement(connection, sql.constData(), "Find stored texts"));
    if (!statement)
        return names;
    // Reading stops at the first step that is not a row, whether the end or an error, and returns
    // what was gathered.
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column))));
    return names;
}

// A column's declared type holds TEXT.
QVector<QByteArray> TextColumns(sqlite3* connection, const QByteArray& schema, const QByteArray& table)
{
    QVector<QByteArray> columns;
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(
        connection, ("PRAGMA " + schema + ".table_info(\"" + table + "\")").constData(), "Find text columns"));
    if (!statement)
        return columns;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
    {
        // Columns 1 and 2 of table_info are the column's name and declared type. The type is
        // upper-cased so that "text" and "Text" match too.
        const QByteArray type =
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 2))).toUpper();
        if (type.contains("TEXT"))
            columns.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1))));
    }
    return columns;
}

bool RewriteColumn(sqlite3* connection, const QByteArray& schema, const QByteArray& table, const QByteArray& column,
                   int* rewritten)
{
    // Table and column names are double-quoted, so names with spaces or keywords still parse.
    const QByteArray qualified = schema + ".\"" + table + "\"";
    const QByteArray quotedColumn = "\"" + column + "\"";
    AlignmentDatabase::Statement select(AlignmentDatabase::PrepareStatement(
        connection,
        ("SELECT rowid, " + quotedColumn + " FROM " + qualified + " WHERE typeof(" + quotedColumn + ")='text'")
            .constData(),
        "Read stored texts"));
    if (!select)
        return false;
    // Collected first, rewritten after: the rows are not changed under the reading query.
    QVector<QPair<sqlite3_int64, QByteArray>> repairs;
    int rval;
    while ((rval = sqlite3_step(select.get())) == SQLITE_ROW)
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        const int length = sqlite3_column_bytes(select.get(), 1);
        if (!Latin1TextRepair::IsValidUtf8(text, length))
            repairs.append({sqlite3_column_int64(select.get(), 0), QString::fromLatin1(text, length).toUtf8()});
    }
    // A step that ended with an error rather than the end of rows fails the column before anything
    // is written.
    if (rval != SQLITE_DONE)
        return false;
    // When nothing needs repair, the UPDATE is never prepared.
    if (repairs.isEmpty())
        return true;
    AlignmentDatabase::Statement update(AlignmentDatabase::PrepareStatement(
        connection, ("UPDATE " + qualified + " SET " + quotedColumn + "=? WHERE rowid=?").constData(),
        "Rewrite stored text"));
    if (!update)
        return false;
    for (const auto& repair : repairs)
    {
        // The one prepared UPDATE is reused, so it is reset before each new pair of bindings.
        sqlite3_reset(update.get());
        // SQLITE_TRANSIENT has SQLite copy the bytes, so the binding does not depend on the repair
        // entry staying alive.
        if (sqlite3_bind_text(update.get(), 1, repair.second.constData(), repair.second.size(), SQLITE_TRANSIENT) !=
                SQLITE_OK ||
            sqlite3_bind_int64(update.get(), 2, repair.first) != SQLITE_OK || sqlite3_step(update.get()) != SQLITE_DONE)
        {
            qDebug() << "SQL Rewrite stored text of" << table << column << "failed with" << sqlite3_errmsg(connection);
            return false;
        }
        // The counter is not reset per column, so it reaches Rewrite as the total over every
        // table.
        ++*rewritten;
    }
    return true;
}
} // namespace

bool Latin1TextRepair::Rewrite(sqlite3* connection, const char* schema, int* rewritten)
{
    if (!connection || !schema || !rewritten)
        return false;
    *rewritten = 0;
    const QByteArray schemaName(schema);
    const QVector<QByteArray> tables = Names(
        connection,
        "SELECT name FROM " + schemaName + ".sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'", 0);
    for (const QByteArray& table : tables)
    {
        for (const QByteArray& column : TextColumns(connection, schemaName, table))
        {
            // The first column that fails ends the whole rewrite with false.
            if (!RewriteColumn(connection, schemaName, table, column, rewritten))
                return false;
        }
    }
    if (*rewritten > 0)
        qDebug() << "Rewrote" << *rewritten << "stored texts from Latin-1 to UTF-8";
    return true;
}
