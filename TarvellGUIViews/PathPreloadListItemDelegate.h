#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "IPreloadedPath.h"

#include <QStyledItemDelegate>
#include <QVector>

// Paints a row of the path preload list: path, and the far end's latitude and longitude
// on the left, the distance from the instrument on the right; coloured like the site
// preload rows.
class PathPreloadListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Neither is owned; a null one throws ExceptionCodes 911.
    PathPreloadListItemDelegate(QVector<IPreloadedPath*>* entries, EnumeratedSetting<DistanceUnitsSetting>* units);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<IPreloadedPath*>* m_entries;
    EnumeratedSetting<DistanceUnitsSetting>* m_units;
};
