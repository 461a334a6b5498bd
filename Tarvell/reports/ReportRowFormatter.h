#pragma once

#include "IApplicationSubModel.h"
#include "IReportRowFormatter.h"

#include "HeightSource.h"

#include <QHash>
#include <QString>
#include <QTimeZone>

class IAlignmentInformation;
class IGeolocation;

// Turns a stored measurement into the cells that every view of a report shows: the PDF
// tables, the CSV files and the report screens. It keeps nothing between calls and reads
// the technician's current preferences on every call, so a report always shows stored
// values in today's units, datum, coordinate format and time zone.
//
// A measurement that lacks its orientation, position, height or target gets "---" in
// the cells that would need the missing part, and no warning from it.
class ReportRowFormatter final : public IReportRowFormatter, public IApplicationSubModel
{
public:
    ReportRowFormatter() = default;
    ReportRowFormatter(const ReportRowFormatter&) = delete;
    ReportRowFormatter& operator=(const ReportRowFormatter&) = delete;

    SiteReportRow FormatSiteRow(IAntennaAlignmentReportData* measurement) override;
    PathReportRow FormatPathRow(IPathAlignmentReportData* measurement) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The latitude, longitude and height of a position as the report shows them.
    struct PositionTexts
    {
        QString latitude;
        QString longitude;
        QString height;
    };

    // The position converted to the current datum (a GNSS height against the selected
    // geoid, any other height as it is) and written in the current coordinate format,
    // decimal degrees when that format is not a latitude and longitude one, with the
    // height in the current distance unit.
    PositionTexts FormatPosition(const IGeolocation* position, HeightSource heightSource, double height);

    // Texts of values that repeat from row to row of one site or path: the thresholds of
    // the day and each antenna's target. Each text is a function of its value alone, so
    // one made once serves every later row that shows the same value.
    class RepeatedTexts
    {
    public:
        enum class Kind
        {
            Threshold,
            Azimuth,
            Tilt,
            InvertedTilt,
            Roll,
        };
        QString Text(Kind kind, float value, int decimals);

    private:
        QHash<quint64, QString> m_texts;
    };

private:
    QString ImageName(IAlignmentInformation* information, const QString& fileName);

    IApplicationModel* m_applicationModel = nullptr;
    RepeatedTexts m_repeatedTexts;
    // The time zone of the time-zone setting's value last seen, made from it once.
    const void* m_zoneValue = nullptr;
    QTimeZone m_zone;
};
