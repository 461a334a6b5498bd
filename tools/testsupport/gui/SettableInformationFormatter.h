/*
 * Serves fixed position, label, date, time and distance texts: each getter returns its own public
 * field, which a test overwrites before the screen reads it. Coordinates, date and time start as
 * "---", and the axis labels start as latitude, longitude and height.
 */
#pragma once

#include "IInformationFormatterModel.h"

// Position texts for tests: each text is whatever the test set, geodetic labels and "---"
// values at first.
class SettableInformationFormatter : public IInformationFormatterModel
{
public:
    QString CurrentPositionXText() override { return currentX; }
    QString CurrentPositionYText() override { return currentY; }
    QString CurrentPositionZText() override { return currentZ; }
    QString TargetPositionXText() override { return targetX; }
    QString TargetPositionYText() override { return targetY; }
    QString TargetPositionZText() override { return targetZ; }
    QString XLabel() override { return xLabel; }
    QString YLabel() override { return yLabel; }
    QString ZLabel() override { return zLabel; }
    QString DateText() override { return date; }
    QString TimeText() override { return time; }
    QString DistanceToTargetText(double* distance) override
    {
        // The distance is written only when the caller passes a pointer and the test has set
        // distanceValid; otherwise the caller's value stays as it was, while the text is returned
        // in either case.
        if (distance && distanceValid)
            *distance = distanceMeters;
        return distanceText;
    }

    QString currentX = QStringLiteral("---");
    QString currentY = QStringLiteral("---");
    QString currentZ = QStringLiteral("---");
    QString targetX = QStringLiteral("---");
    QString targetY = QStringLiteral("---");
    QString targetZ = QStringLiteral("---");
    QString xLabel = QStringLiteral("Latitude");
    QString yLabel = QStringLiteral("Longitude");
    QString zLabel = QStringLiteral("Height");
    QString date = QStringLiteral("---");
    QString time = QStringLiteral("---");
    // Starts as a single space rather than "---", so the distance text is blank until a test sets
    // it.
    QString distanceText = QStringLiteral(" ");
    // Until a test sets this, distanceMeters is never written out, whatever its value.
    bool distanceValid = false;
    double distanceMeters = 0.0;
};
