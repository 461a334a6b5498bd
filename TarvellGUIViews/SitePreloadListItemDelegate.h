#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "IPreloadedSite.h"

#include <QStyledItemDelegate>
#include <QVector>

// Paints a row of the site preload list: site, sector and antenna on the left, the
// distance from the instrument on the right. The selected row is green, rows 100 m or
// farther light grey, the others white. Entries are read from the preloader model's own
// list at the row's index when the row is painted.
class SitePreloadListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Neither is owned; a null one throws ExceptionCodes 911.
    SitePreloadListItemDelegate(QVector<IPreloadedSite*>* entries, EnumeratedSetting<DistanceUnitsSetting>* units);

    // A row without an entry (at or past the list's end) paints nothing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<IPreloadedSite*>* m_entries;
    EnumeratedSetting<DistanceUnitsSetting>* m_units;
};
