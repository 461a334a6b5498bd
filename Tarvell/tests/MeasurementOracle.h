#pragma once

// What a test saved and deleted, kept by the test itself: the oracle against which the
// tests of interrupted and failing saves check the database and the reports, rather than
// taking the database they check for the truth.

#include "AntennaAlignmentPdfReportData.h"
#include "CdmResultFile.h"
#include "CdmTimestamp.h"
#include "IAlignmentDatabase.h"
#include "IAntennaAlignmentReportData.h"
#include "IPathAlignmentReportData.h"
#include "ISiteInformation.h"
#include "PathAlignmentPdfReportData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <poppler-qt5.h>

#include <algorithm>
#include <memory>

namespace MeasurementOracle
{
// The minutes of the day the tests measure at.
inline QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * minute);
}

// One measurement a test saved: of an antenna of a site or of a path, at a minute of At,
// for a work order or none.
struct Measured
{
    QString identifier;
    bool path;
    QString sector;
    QString antenna;
    int minute;
    QString workOrder;

    // The measurement, as the database can tell it (it keeps no work order).
    QString Key() const { return QStringLiteral("%1 %2 %3 at %4").arg(identifier, sector, antenna).arg(minute); }
    // Its report folder, and the result file of its antenna (or path) and work order.
    QString Folder() const { return identifier + (path ? QStringLiteral("-M-Report") : QStringLiteral("-A-Report")); }
    QString ResultFile() const
    {
        const QString order = workOrder.isEmpty() ? QString() : QLatin1Char('-') + workOrder;
        if (path)
            return identifier + order + QStringLiteral("-M-Report.json");
        return QStringLiteral("%1-%2-%3").arg(identifier, sector, antenna) + order + QStringLiteral("-A-Report.json");
    }
    QString TestTime() const { return CdmTimestamp::FormatUtc(At(minute)); }
};

// What the save tests store before each case: two measurements of antenna A 1 of site
// S-1, one of B 1 for work order WO-7, two of path P-1.
inline const QVector<Measured> Prepared = {{"S-1", false, "A", "1", 0, ""},
                                           {"S-1", false, "A", "1", 1, ""},
                                           {"S-1", false, "B", "1", 2, "WO-7"},
                                           {"P-1", true, "", "", 3, ""},
                                           {"P-1", true, "", "", 4, ""}};

inline QStringList KeysOf(const QVector<Measured>& measurements)
{
    QStringList keys;
    for (const Measured& m : measurements)
        keys << m.Key();
    keys.sort();
    return keys;
}

// The measurements the database holds, by key.
inline QStringList StoredKeys(IAlignmentDatabase* database)
{
    QStringList keys;
    for (QString site : database->GetSiteIdentifiers()) {
        std::unique_ptr<AntennaAlignmentPdfReportData> report(database->GetAlignmentReportDataForSite(site));
        if (!report || !report->AlignmentData())
            continue;
        for (IAntennaAlignmentReportData* m : *report->AlignmentData()) {
            ISiteInformation* antenna = m->SiteInformation();
            const int minute = int(At(0).secsTo(m->Time()) / 60);
            keys << Measured{site, false, antenna->SectorIdentifier(), antenna->AntennaPosition(), minute, QString()}
                        .Key();
        }
    }
    for (const QString& pathId : database->GetPathIdentifiers()) {
        std::unique_ptr<PathAlignmentPdfReportData> report(database->GetPathAlignmentReportDataForSite(pathId));
        for (IPathAlignmentReportData* m : report ? *report->PathData() : QVector<IPathAlignmentReportData*>())
            keys << Measured{pathId, true, QString(), QString(), int(At(0).secsTo(m->Time()) / 60), QString()}.Key();
    }
    keys.sort();
    return keys;
}

// The measurements with one taken out.
inline QVector<Measured> Without(QVector<Measured> measurements, const Measured& gone)
{
    measurements.erase(std::remove_if(measurements.begin(), measurements.end(),
                                      [&gone](const Measured& m) { return m.Key() == gone.Key(); }),
                       measurements.end());
    return measurements;
}

// The newest measurement's test time of each result file, by its path inside the reports
// folder ("S-1-A-Report/S-1-A-1-A-Report.json").
inline QMap<QString, QString> NewestResults(const QVector<Measured>& measurements)
{
    QMap<QString, int> newest;
    for (const Measured& m : measurements) {
        const QString file = m.Folder() + QLatin1Char('/') + m.ResultFile();
        newest[file] = qMax(newest.value(file, -1), m.minute);
    }
    QMap<QString, QString> times;
    for (auto file = newest.cbegin(); file != newest.cend(); ++file)
        times.insert(file.key(), CdmTimestamp::FormatUtc(At(file.value())));
    return times;
}

// The text of a PDF's pages as Poppler, a reader of its own, finds it.
inline QString PdfText(const QString& path)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked())
        return QString();
    QString text;
    for (int page = 0; page < document->numPages(); ++page) {
        std::unique_ptr<Poppler::Page> shown(document->page(page));
        if (shown)
            text += shown->text(QRectF()) + QLatin1Char('\n');
    }
    return text;
}
}
