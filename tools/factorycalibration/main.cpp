// tarvell-factory-calibration: gives the instrument root named by TARVELL_ROOT what an
// instrument has when it leaves the factory: the preferences of its alignment database
// mark the accelerometer calibrated, with the day's date as the calibration date. The
// desktop run prepares its root with it, so that tilt and roll show from the first start,
// as on a calibrated instrument, and not "CAL".
//
//   TARVELL_ROOT=<root> tarvell-factory-calibration
//
// A root without a database gets one of the current schema. A database whose
// accelerometer is marked calibrated already keeps its preferences as they are; so does
// one of an older schema, which the program upgrades on its next start (the upgrade
// works out the flag from the calibration constants). Exit status 0 when the root is
// ready, 1 when its database cannot be written, 2 without a root.

#include "AlignmentDatabaseVersion7.h"
#include "DevicePath.h"
#include "IBooleanSetting.h"
#include "ITextSetting.h"
#include "PreferencesModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace
{
// As the program names its database files.
const char* const DatabaseFolder = "/opt/tarvell/database";
const char* const MainFileName = "tarvell.sqlite";
const char* const PathLengthFileName = "tarvell_pathlength.sqlite";
constexpr unsigned CurrentSchema = 7;

int Fail(const QString& message)
{
    std::fprintf(stderr, "tarvell-factory-calibration: %s\n", qPrintable(message));
    return 1;
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Without a root the paths are the instrument's own: nothing to do on one.
    if (qEnvironmentVariableIsEmpty("TARVELL_ROOT")) {
        std::fprintf(stderr, "tarvell-factory-calibration: TARVELL_ROOT names no instrument root\n");
        return 2;
    }

    const QDir folder(DevicePath::Map(QString::fromLatin1(DatabaseFolder)));
    if (!QDir().mkpath(folder.path()))
        return Fail(QStringLiteral("cannot make %1").arg(folder.path()));
    const QString mainFile = folder.filePath(QString::fromLatin1(MainFileName));
    const QString pathLengthFile = folder.filePath(QString::fromLatin1(PathLengthFileName));

    std::unique_ptr<AlignmentDatabaseVersion7> database;
    if (!QFile::exists(mainFile)) {
        database.reset(AlignmentDatabaseVersion7::Create(mainFile, pathLengthFile));
    } else {
        unsigned version = 0;
        if (!AlignmentDatabase::GetDatabaseFileVersion(mainFile, &version))
            return Fail(QStringLiteral("%1 has no schema version").arg(mainFile));
        if (version != CurrentSchema)
            return 0;
        database.reset(AlignmentDatabaseVersion7::Open(mainFile, pathLengthFile));
    }

    // A database without a preferences row leaves the defaults, as on a first start.
    PreferencesModel preferences;
    database->RestorePreferences(&preferences);
    if (preferences.GetAccelerometerCalibrationValidSetting()->GetValue())
        return 0;
    preferences.GetAccelerometerCalibrationValidSetting()->SetValue(true);
    preferences.GetCalibrationDateSetting()->SetValue(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    if (!database->SavePreferences(&preferences))
        return Fail(QStringLiteral("cannot store the preferences in %1").arg(mainFile));
    return 0;
}
