/*
 * Parses one path row of the report table. The cells are taken once in the constructor, where the
 * three warning flags are also decoded. Every other getter returns its cell's text by position.
 * The enum below fixes those positions, and CellCount is the number of cells handed to
 * ReportRowCells::Take.
 */
#include "PathReportRow.h"

#include "ReportRowCells.h"

namespace
{
// Positions of the cells in a row of the path report table.
enum Cell
{
    // Each value is a cell index. Moving or inserting one shifts every later getter, and the row
    // no longer matches the table's columns.
    CellPathId,
    CellTargetLatitude,
    CellTargetLongitude,
    CellTargetHeight,
    CellTargetAzimuth,
    CellTargetTilt,
    CellMeasuredAzimuth,
    CellMeasuredTilt,
    CellMeasuredHeight,
    CellHeightType,
    CellMeasuredLatitude,
    CellMeasuredLongitude,
    CellDate,
    CellTime,
    CellImageName,
    CellSerialNo,
    CellGNSSFW,
    CellPathLength,
    CellAzimuthThreshold,
    CellTiltThreshold,
    CellPathLengthThreshold,
    // The three warnings come last, in the same order the constructor decodes them.
    CellPathLengthWarning,
    CellAzimuthWarning,
    CellTiltWarning,
    // This is not a cell but the count, 24, that Take is given.
    CellCount
};

using ReportRowCells::IsRaised;
}

// m_cells is declared before the flags, so it is filled first and the flag initialisers can read
// from it.
PathReportRow::PathReportRow(QStringList cells)
    : m_cells(ReportRowCells::Take(cells, CellCount)),
      m_pathLengthWarning(IsRaised(m_cells.at(CellPathLengthWarning))),
      m_azimuthWarning(IsRaised(m_cells.at(CellAzimuthWarning))),
      m_tiltWarning(IsRaised(m_cells.at(CellTiltWarning)))
{
}

// Each text getter returns its cell unchanged; parsing numbers, dates or times is left to the
// caller.
QString PathReportRow::PathId() const { return m_cells.at(CellPathId); }
QString PathReportRow::TargetLatitude() const { return m_cells.at(CellTargetLatitude); }
QString PathReportRow::TargetLongitude() const { return m_cells.at(CellTargetLongitude); }
QString PathReportRow::TargetHeight() const { return m_cells.at(CellTargetHeight); }
QString PathReportRow::TargetAzimuth() const { return m_cells.at(CellTargetAzimuth); }
QString PathReportRow::TargetTilt() const { return m_cells.at(CellTargetTilt); }
QString PathReportRow::MeasuredAzimuth() const { return m_cells.at(CellMeasuredAzimuth); }
QString PathReportRow::MeasuredTilt() const { return m_cells.at(CellMeasuredTilt); }
QString PathReportRow::MeasuredHeight() const { return m_cells.at(CellMeasuredHeight); }
QString PathReportRow::HeightType() const { return m_cells.at(CellHeightType); }
QString PathReportRow::MeasuredLatitude() const { return m_cells.at(CellMeasuredLatitude); }
QString PathReportRow::MeasuredLongitude() const { return m_cells.at(CellMeasuredLongitude); }
QString PathReportRow::Date() const { return m_cells.at(CellDate); }
QString PathReportRow::Time() const { return m_cells.at(CellTime); }
QString PathReportRow::ImageName() const { return m_cells.at(CellImageName); }
QString PathReportRow::SerialNo() const { return m_cells.at(CellSerialNo); }
QString PathReportRow::GNSSFW() const { return m_cells.at(CellGNSSFW); }
QString PathReportRow::PathLength() const { return m_cells.at(CellPathLength); }
QString PathReportRow::AzimuthThreshold() const { return m_cells.at(CellAzimuthThreshold); }
QString PathReportRow::TiltThreshold() const { return m_cells.at(CellTiltThreshold); }
QString PathReportRow::PathLengthThreshold() const { return m_cells.at(CellPathLengthThreshold); }
// These return the stored results of IsRaised, not the cell text.
bool PathReportRow::PathLengthWarning() const { return m_pathLengthWarning; }
bool PathReportRow::AzimuthWarning() const { return m_azimuthWarning; }
bool PathReportRow::TiltWarning() const { return m_tiltWarning; }
