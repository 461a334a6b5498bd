/*
 * Gives named access to one row of the antenna report table. A positional enum maps each field to
 * a cell, the constructor cuts the row to the table's width, and the three warning flags are read
 * from their cells once, at construction. All other getters return the cell's text exactly as the
 * formatter wrote it, with no parsing or checking.
 */
#include "SiteReportRow.h"

#include "ReportRowCells.h"

namespace
{
// Positions of the cells in a row of the antenna report table.
enum Cell
{
    // The enumerators' order is the formatter's column order, and CellCount (23) is the least row
    // length accepted. Inserting or moving one enumerator shifts every later cell, the three
    // warning positions, and CellCount itself.
    CellSector,
    CellAntenna,
    CellTargetAzimuth,
    CellTargetTilt,
    CellTargetRoll,
    CellMeasuredAzimuth,
    CellMeasuredTilt,
    CellMeasuredRoll,
    CellHeight,
    CellHeightType,
    CellLatitude,
    CellLongitude,
    CellDate,
    CellTime,
    CellImageName,
    CellSerialNo,
    CellGNSSFW,
    CellAzimuthThreshold,
    CellTiltThreshold,
    CellRollThreshold,
    CellAzimuthWarning,
    CellTiltWarning,
    CellRollWarning,
    CellCount
};

using ReportRowCells::IsRaised;
}

// The initializers of the three flags read m_cells. This works only because m_cells is declared
// before them in the class, so reordering those members would read an empty list. Only the exact
// text "true" raises a warning, so a warning cell holding "True", "1" or nothing reads as false.
SiteReportRow::SiteReportRow(QStringList cells)
    : m_cells(ReportRowCells::Take(cells, CellCount)),
      m_azimuthWarning(IsRaised(m_cells.at(CellAzimuthWarning))),
      m_tiltWarning(IsRaised(m_cells.at(CellTiltWarning))),
      m_rollWarning(IsRaised(m_cells.at(CellRollWarning)))
{
}

// Each getter returns a copy of its cell, so an empty cell gives an empty string rather than an
// error.
QString SiteReportRow::Sector() const { return m_cells.at(CellSector); }
QString SiteReportRow::Antenna() const { return m_cells.at(CellAntenna); }
QString SiteReportRow::TargetAzimuth() const { return m_cells.at(CellTargetAzimuth); }
QString SiteReportRow::TargetTilt() const { return m_cells.at(CellTargetTilt); }
QString SiteReportRow::TargetRoll() const { return m_cells.at(CellTargetRoll); }
QString SiteReportRow::MeasuredAzimuth() const { return m_cells.at(CellMeasuredAzimuth); }
QString SiteReportRow::MeasuredTilt() const { return m_cells.at(CellMeasuredTilt); }
QString SiteReportRow::MeasuredRoll() const { return m_cells.at(CellMeasuredRoll); }
QString SiteReportRow::Height() const { return m_cells.at(CellHeight); }
QString SiteReportRow::HeightType() const { return m_cells.at(CellHeightType); }
QString SiteReportRow::Latitude() const { return m_cells.at(CellLatitude); }
QString SiteReportRow::Longitude() const { return m_cells.at(CellLongitude); }
QString SiteReportRow::Date() const { return m_cells.at(CellDate); }
QString SiteReportRow::Time() const { return m_cells.at(CellTime); }
QString SiteReportRow::ImageName() const { return m_cells.at(CellImageName); }
QString SiteReportRow::SerialNo() const { return m_cells.at(CellSerialNo); }
QString SiteReportRow::GNSSFW() const { return m_cells.at(CellGNSSFW); }
QString SiteReportRow::AzimuthThreshold() const { return m_cells.at(CellAzimuthThreshold); }
QString SiteReportRow::TiltThreshold() const { return m_cells.at(CellTiltThreshold); }
QString SiteReportRow::RollThreshold() const { return m_cells.at(CellRollThreshold); }
// These return the flags fixed at construction, not a fresh test of the cell.
bool SiteReportRow::AzimuthWarning() const { return m_azimuthWarning; }
bool SiteReportRow::TiltWarning() const { return m_tiltWarning; }
bool SiteReportRow::RollWarning() const { return m_rollWarning; }
