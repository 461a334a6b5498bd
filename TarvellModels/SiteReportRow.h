#pragma once

#include <QString>
#include <QStringList>

// One antenna measurement of the report table, as the report row formatter wrote it:
// 23 text cells, the last three of which are the warning flags ("true" or not).
class SiteReportRow
{
public:
    // Fewer than 23 cells throws ExceptionCodeBadArgument; cells after the 23rd are
    // ignored.
    explicit SiteReportRow(QStringList cells);

    QString Sector() const;
    QString Antenna() const;
    QString TargetAzimuth() const;
    QString TargetTilt() const;
    QString TargetRoll() const;
    QString MeasuredAzimuth() const;
    QString MeasuredTilt() const;
    QString MeasuredRoll() const;
    QString Height() const;
    QString HeightType() const;
    QString Latitude() const;
    QString Longitude() const;
    QString Date() const;
    QString Time() const;
    QString ImageName() const;
    QString SerialNo() const;
    QString GNSSFW() const;
    QString AzimuthThreshold() const;
    QString TiltThreshold() const;
    QString RollThreshold() const;
    bool AzimuthWarning() const;
    bool TiltWarning() const;
    bool RollWarning() const;

private:
    QStringList m_cells;
    bool m_azimuthWarning;
    bool m_tiltWarning;
    bool m_rollWarning;
};
