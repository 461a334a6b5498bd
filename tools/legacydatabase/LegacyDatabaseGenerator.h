#pragma once

#include <QString>

// Writes main database files of schema version 1 as earlier firmware left them after years
// of use, for the upgrade's crash tests and benchmark: the tables from the version-1 schema
// script, then the given numbers of antenna and path measurements (twenty to a site, ten to
// a path) with their orientation, position and height rows, about `unusedShare` more of
// each of those rows and of sites that no measurement uses, and the preferences row.
class LegacyDatabaseGenerator
{
public:
    // The version-1 schema script among the database library's test fixtures.
    static QString Version1Script();

    // False with the reason in *error when the file could not be written.
    static bool WriteVersion1(const QString& path, const QString& schemaScript, int antennaMeasurements,
                              int pathMeasurements, double unusedShare, QString* error);
};
