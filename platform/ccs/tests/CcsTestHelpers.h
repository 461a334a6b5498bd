#pragma once

// Small helpers shared by the coordinate conversion tests: positions in degrees, as
// the settings code holds them, through the service in radians.

#include "CoordinateConversionService.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>

namespace CcsTest
{
using namespace MSP::CCS;

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kEarthRadius = 6371000.0;

struct Geo
{
    double latitude;  // degrees
    double longitude; // degrees
    double height;    // metres
};

inline Geo ConvertGeodetic(const char* sourceCode, HeightType::Enum sourceHeight, const char* targetCode,
                           HeightType::Enum targetHeight, const Geo& position)
{
    GeodeticParameters sourceParameters(CoordinateType::geodetic, sourceHeight);
    GeodeticParameters targetParameters(CoordinateType::geodetic, targetHeight);
    CoordinateConversionService service(sourceCode, &sourceParameters, targetCode, &targetParameters);
    GeodeticCoordinates source(CoordinateType::geodetic, position.longitude * kDegreesToRadians,
                               position.latitude * kDegreesToRadians, position.height);
    GeodeticCoordinates target;
    Accuracy sourceAccuracy;
    Accuracy targetAccuracy;
    service.convertSourceToTarget(&source, &sourceAccuracy, target, targetAccuracy);
    return {target.latitude() * kRadiansToDegrees, target.longitude() * kRadiansToDegrees, target.height()};
}

// Horizontal distance between two nearby positions, in metres.
inline double HorizontalGap(const Geo& a, const Geo& b)
{
    double dLongitude = std::fabs(a.longitude - b.longitude);
    if (dLongitude > 180.0)
        dLongitude = 360.0 - dLongitude;
    const double north = (a.latitude - b.latitude) * kDegreesToRadians * kEarthRadius;
    const double east = dLongitude * kDegreesToRadians * kEarthRadius * std::cos(a.latitude * kDegreesToRadians);
    return std::hypot(north, east);
}

// Runs one of PROJ's command-line tools on one line of input and returns the numbers
// of its output line; empty when the tool is missing or fails.
inline QVector<double> RunProjTool(const QString& program, const QStringList& arguments, const QString& input)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input.toUtf8() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QVector<double> numbers;
    const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        bool ok = false;
        const double value = field.toDouble(&ok);
        if (ok)
            numbers.append(value);
    }
    return numbers;
}

inline bool ProjToolsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("cs2cs")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("cct")).isEmpty();
}
}
