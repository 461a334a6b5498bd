// legacy_database <file> <schema script> <antenna measurements> <path measurements> [unused share]
// Writes a main database file of schema version 1 with that many measurements.
#include "LegacyDatabaseGenerator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    if (arguments.size() < 5)
    {
        err << "usage: legacy_database <file> <schema script> <antennas> <paths> [unused share]\n";
        return 2;
    }
    const double unused = arguments.size() > 5 ? arguments.at(5).toDouble() : 0.1;
    QString error;
    if (!LegacyDatabaseGenerator::WriteVersion1(arguments.at(1), arguments.at(2), arguments.at(3).toInt(),
                                                arguments.at(4).toInt(), unused, &error))
    {
        err << "legacy_database: " << error << "\n";
        return 1;
    }
    return 0;
}
