// The last contents of the target-entry screens: the aligner's site target and path
// target, each kept as row id 1 of SiteScreenContents and PathScreenContents in the main
// file, so that the screens show the last targets again after a restart. A screen without
// a target has no row.
#include "AlignmentDatabaseVersion7.h"

#include "IAlignerModel.h"
#include "IGeolocation.h"
#include "IOrientation.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "PathInformation.h"
#include "SiteInformation.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
bool StepDone(sqlite3_stmt* statement, sqlite3* connection, const char* description)
{
    const int rval = sqlite3_step(statement);
    if (rval == SQLITE_DONE)
        return true;
    qDebug() << "SQL " << description << " failed with " << rval << ":" << sqlite3_errmsg(connection);
    return false;
}

// Removes the row of a screen that has no target, so that the next start restores none.
bool DeleteScreenRow(sqlite3* connection, const char* sql, const char* description)
{
    AlignmentDatabase::Statement statement(AlignmentDatabase::PrepareStatement(connection, sql, description));
    if (!statement)
        return false;
    return StepDone(statement.get(), connection, description);
}

// Steps a restore query: true with a row, false without one; a query that cannot be read
// is logged and reported through readFailed.
bool StepRow(sqlite3_stmt* statement, sqlite3* connection, const char* description, bool* readFailed)
{
    const int rval = sqlite3_step(statement);
    if (rval == SQLITE_ROW)
        return true;
    if (rval != SQLITE_DONE)
    {
        qDebug() << "SQL " << description << " failed with " << rval << ":" << sqlite3_errmsg(connection);
        *readFailed = true;
    }
    return false;
}

bool AllColumnsPresent(sqlite3_stmt* statement)
{
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
    {
        if (sqlite3_column_type(statement, i) == SQLITE_NULL)
            return false;
    }
    return true;
}

// A stored target angle the target orientation can hold as a float.
bool IsTargetAngle(double degrees)
{
    return std::isfinite(degrees) && std::fabs(degrees) <= double(std::numeric_limits<float>::max());
}
} // namespace

bool AlignmentDatabaseVersion7::StoreInputContents(IAlignerModel* aligner)
{
    if (!aligner)
        return false;
    // Both rows are one change: either both screens' contents are stored or neither.
    return ChangeMainFile([&](sqlite3* changed) {
        return SaveCurrentSiteInformation(changed, aligner) && SaveCurrentPathInformation(changed, aligner);
    });
}

bool AlignmentDatabaseVersion7::RestoreInputContents(IAlignerModel* aligner)
{
    if (!aligner)
        return false;
    Connection connection(OpenDatabase(false));
    if (!connection)
        return false;
    return RestoreCurrentSiteInformation(connection.get(), aligner) &&
           RestoreCurrentPathInformation(connection.get(), aligner);
}

bool AlignmentDatabaseVersion7::SaveCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    ISiteInformation* site = aligner->GetSiteInformation();
    if (!site)
        return DeleteScreenRow(connection, "DELETE FROM SiteScreenContents WHERE (RowID=1)",
                               "delete site screen contents");
    const IOrientation* target = site->TargetOrientation();
    if (!target)
    {
        qDebug() << "Site target without target orientation; site screen contents not stored";
        return false;
    }

    Statement statement(PrepareStatement(connection,
                                         "INSERT OR REPLACE INTO SiteScreenContents (RowID, SiteIdentifier, "
                                         "SectorIdentifier, AntennaPosition, TargetTilt, TargetRoll, TargetAzimuth "
                                         ") VALUES (1,?,?,?,?,?,?) ",
                                         "Save Current Site"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, site->SiteIdentifier()), connection, "SQL bind current site identifier failed with ") ||
        !Bound(BindText(s, 2, site->SectorIdentifier()), connection,
               "SQL bind current sector identifier failed with ") ||
        !Bound(BindText(s, 3, site->AntennaPosition()), connection, "SQL bind current antenna position failed with ") ||
        !Bound(sqlite3_bind_double(s, 4, double(target->TiltInDegrees())), connection,
               "SQL bind current target tilt failed with ") ||
        !Bound(sqlite3_bind_double(s, 5, double(target->RollInDegrees())), connection,
               "SQL bind current target roll failed with ") ||
        !Bound(sqlite3_bind_double(s, 6, double(target->AzimuthInDegrees())), connection, nullptr))
        return false;
    return StepDone(s, connection, "Save Current Site");
}

bool AlignmentDatabaseVersion7::SaveCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    IPathInformation* path = aligner->GetPathInformation();
    if (!path)
        return DeleteScreenRow(connection, "DELETE FROM PathScreenContents WHERE (RowID=1)",
                               "delete path screen contents");
    const IGeolocation* farEnd = path->TargetLocation();
    if (!farEnd)
    {
        qDebug() << "Path target without far-end location; path screen contents not stored";
        return false;
    }

    Statement statement(PrepareStatement(connection,
                                         "INSERT OR REPLACE INTO PathScreenContents (RowID, PathIdentifier, "
                                         "TargetLatitude, TargetLongittude, TargetHeight ) VALUES (1,?,?,?,?) ",
                                         "Save Current Path"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    if (!Bound(BindText(s, 1, path->PathIdentifier()), connection, nullptr) ||
        !Bound(sqlite3_bind_double(s, 2, farEnd->LatitudeInDegreesNorth()), connection, nullptr) ||
        !Bound(sqlite3_bind_double(s, 3, farEnd->LongitudeInDegreesEast()), connection, nullptr) ||
        !Bound(sqlite3_bind_double(s, 4, farEnd->ElevationInMeters()), connection, nullptr))
        return false;
    return StepDone(s, connection, "Save Current Path");
}

bool AlignmentDatabaseVersion7::RestoreCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    // A file whose table cannot be read reports failure; an empty table is simply no target.
    Statement statement(PrepareStatement(connection,
                                         "SELECT SiteIdentifier,SectorIdentifier,AntennaPosition, TargetTilt, "
                                         "TargetRoll, TargetAzimuth  FROM SiteScreenContents WHERE (RowID=1) ",
                                         "Restore site info"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    bool readFailed = false;
    if (!StepRow(s, connection, "Restore site info", &readFailed))
        return !readFailed;

    const double tilt = sqlite3_column_double(s, 3);
    const double roll = sqlite3_column_double(s, 4);
    const double azimuth = sqlite3_column_double(s, 5);
    // A damaged row would make up a target nobody entered: the aligner keeps what it has.
    if (!AllColumnsPresent(s) || !IsTargetAngle(azimuth) || !IsTargetAngle(tilt) || !IsTargetAngle(roll))
    {
        qDebug() << "Stored site screen contents incomplete or out of range; not restored";
        return true;
    }
    auto site = std::make_unique<SiteInformation>(ColumnText(s, 0), ColumnText(s, 1), ColumnText(s, 2),
                                                  float(azimuth), float(tilt), float(roll));
    // The file is released before the aligner's observers hear of the new target.
    statement.reset();
    // The aligner keeps the target without owning it; it lives for the rest of the run.
    aligner->SetSiteInformation(site.release());
    return true;
}

bool AlignmentDatabaseVersion7::RestoreCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    Statement statement(PrepareStatement(connection,
                                         "SELECT PathIdentifier, TargetLatitude, TargetLongittude, TargetHeight  "
                                         "FROM PathScreenContents WHERE (RowID=1) ",
                                         "Restore path information"));
    if (!statement)
        return false;
    sqlite3_stmt* s = statement.get();
    bool readFailed = false;
    if (!StepRow(s, connection, "Restore path information", &readFailed))
        return !readFailed;

    const double latitude = sqlite3_column_double(s, 1);
    const double longitude = sqlite3_column_double(s, 2);
    const double height = sqlite3_column_double(s, 3);
    if (!AllColumnsPresent(s) || !std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height))
    {
        qDebug() << "Stored path screen contents incomplete or out of range; not restored";
        return true;
    }
    auto path = std::make_unique<PathInformation>(ColumnText(s, 0), latitude, longitude, height);
    statement.reset();
    aligner->SetPathInformation(path.release());
    return true;
}
