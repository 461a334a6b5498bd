#pragma once

#include <QByteArray>

// How every table of the main database file looked in the schema versions that earlier
// firmware wrote (1 to 6): the column definitions in their order and the foreign keys.
// The classes that serve such files create their tables from it, and the upgrade steps
// build the tables of the next version in the temporary file from it.
class AlignmentSchemaHistory
{
public:
    enum Table
    {
        Sites,
        Paths,
        Orientation,
        Geolocation,
        Height,
        AntennaAlignment,
        PathAlignment,
        Preferences,
        SiteScreenContents,
        PathScreenContents
    };
    static constexpr int TableCount = 10;

    static const char* Name(Table table);

    // The column definitions of the table in a version, every column written inside the
    // definition, in table order.
    static QByteArray Columns(Table table, unsigned version);
    // The table's foreign keys in that version (empty when it has none).
    static QByteArray ForeignKeys(Table table, unsigned version);

    // "CREATE TABLE IF NOT EXISTS <schema><Name> ( columns, foreign keys)"; schema is ""
    // or an attached schema's name with its dot.
    static QByteArray CreateStatement(Table table, unsigned version, const char* schema = "");
    static QByteArray CreateStatement(const char* schema, Table table, const QByteArray& columns,
                                      const QByteArray& foreignKeys);

    // The creation text as the version's own firmware ran it: in versions 3 to 6 the
    // tilt-inversion column of the alignment tables that gained it in version 3 is added by a
    // second statement after the definition.
    static QByteArray CreationText(Table table, unsigned version);
};
