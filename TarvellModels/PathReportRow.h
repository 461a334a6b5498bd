#pragma once

#include <QString>
#include <QStringList>

// One microwave path measurement of the report table, as the report row formatter
// wrote it: 24 text cells, the last three of which are the warning flags ("true" or
// not). A path row has path-length cells where a site row has roll cells.
class PathReportRow
{
public:
    // Fewer than 24 cells throws ExceptionCodeBadArgument; cells after the 24th are
    // ignored.
    explicit PathReportRow(QStringList cells);

    QString PathId() const;
    QString TargetLatitude() const;
    QString TargetLongitude() const;
    QString TargetHeight() const;
    QString TargetAzimuth() const;
    QString TargetTilt() const;
    QString MeasuredAzimuth() const;
    QString MeasuredTilt() const;
    QString MeasuredHeight() const;
    QString HeightType() const;
    QString MeasuredLatitude() const;
    QString MeasuredLongitude() const;
    QString Date() const;
    QString Time() const;
    QString ImageName() const;
    QString SerialNo() const;
    QString GNSSFW() const;
    QString PathLength() const;
    QString AzimuthThreshold() const;
    QString TiltThreshold() const;
    QString PathLengthThreshold() const;
    bool PathLengthWarning() const;
    bool AzimuthWarning() const;
    bool TiltWarning() const;

private:
    QStringList m_cells;
    bool m_pathLengthWarning;
    bool m_azimuthWarning;
    bool m_tiltWarning;
};
