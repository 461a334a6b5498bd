/*
 * Implements the site and path preload list delegates, which share one row painter. Each delegate
 * looks up its entry by row, builds three labelled lines from it and hands them to PaintRow,
 * together with the entry's last calculated distance and the unit setting. PaintRow colours the
 * background, fits each line to its room with PanelLook's width fit and draws the distance on the
 * right. Both constructors throw on a null argument.
 */
#include "PathPreloadListItemDelegate.h"
#include "SitePreloadListItemDelegate.h"

#include "ExceptionCodes.h"
#include "PanelLook.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The space between the middle line and the distance beside it.
constexpr int kGap = 10;

template <typename T>
T* Required(T* pointer)
{
    // A null pointer throws ExceptionCodeBadArgument, so a constructed delegate never holds a null
    // list or setting.
    if (!pointer)
        throw ExceptionCodeBadArgument;
    return pointer;
}

// The entry at the row, or null for a row without one.
template <typename Entry>
Entry* EntryAt(QVector<Entry*>* entries, const QModelIndex& index)
{
    const int row = index.row();
    // A row outside the list yields null, and the caller then paints nothing for it.
    if (row < 0 || row >= entries->size())
        return nullptr;
    return entries->at(row);
}

// Paints one row: background by selection and distance, the three target lines, and the
// distance on the right.
void PaintRow(QPainter* painter, const QStyleOptionViewItem& option, const QString lines[3], bool distanceValid,
              double distance, EnumeratedSetting<DistanceUnitsSetting>* units)
{
    const QRect r = option.rect;
    painter->save();
    // Selection wins over distance: a selected row is green whatever its distance; otherwise a
    // valid distance of 100 or more makes the row light grey, and anything else white.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(100, 200, 100, 255));
    else if (distanceValid && distance >= 100.0)
        painter->fillRect(r, QColor(Qt::lightGray));
    else
        painter->fillRect(r, QColor(Qt::white));
    painter->setPen(QColor(Qt::lightGray));
    // A light grey line along the bottom edge separates the rows; right() + 1 makes it reach the
    // last pixel column.
    painter->drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());

    const QRect area(QPoint(r.left() + 10, r.top() + 10), QPoint(r.right() - 10, r.bottom() - 10));
    painter->setPen(QColor(Qt::black));
    QString shown = QStringLiteral("---");
    // When the current unit setting is not of the expected type, or the distance is not valid, the
    // text stays "---".
    const auto* unit = dynamic_cast<IDistanceUnitsSetting*>(units->GetCurrentValue());
    if (distanceValid && unit)
        shown = unit->GetFormattedPathDistance(distance);
    const QString distanceText = QStringLiteral("Distance: ") + shown;

    // Each line keeps the list's font where it fits its room and shrinks where it does
    // not, down to the width floor; beyond, it loses characters from the middles of its
    // longest words. The middle line stops short of the distance on its right.
    const QFont font = painter->font();
    QPaintDevice* device = painter->device();
    // The distance may take at most half of the area, and it is fitted first because its measured
    // width bounds the middle line.
    const PanelLook::FittedText fittedDistance = PanelLook::FitLineToWidth(font, distanceText, area.width() / 2, device);
    const int distanceWidth = QFontMetrics(fittedDistance.font, device).horizontalAdvance(fittedDistance.text);
    const int middleWidth = area.width() - distanceWidth - kGap;
    const auto draw = [&](const QRect& room, int alignment, const QString& line) {
        const PanelLook::FittedText fitted = PanelLook::FitLineToWidth(font, line, room.width(), device);
        painter->setFont(fitted.font);
        painter->drawText(room, alignment, fitted.text);
    };
    // The top and bottom lines use the full width, because the distance sits in the vertical
    // middle between them.
    draw(area, Qt::AlignLeft | Qt::AlignTop, lines[0]);
    draw(QRect(area.left(), area.top(), middleWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter, lines[1]);
    draw(area, Qt::AlignLeft | Qt::AlignBottom, lines[2]);
    painter->setFont(fittedDistance.font);
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, fittedDistance.text);
    // restore undoes the fonts and pens set above, since save was called before any of those
    // changes.
    painter->restore();
}

QString Degrees(double value)
{
    // Six decimals are always shown; for example, 51.5 becomes "51.500000".
    return QString::number(value, 'f', 6);
}

} // namespace

SitePreloadListItemDelegate::SitePreloadListItemDelegate(QVector<IPreloadedSite*>* entries,
                                                         EnumeratedSetting<DistanceUnitsSetting>* units)
    : m_entries(Required(entries))
    , m_units(Required(units))
{
}

void SitePreloadListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    IPreloadedSite* entry = EntryAt(m_entries, index);
    // An entry without site information paints nothing at all for its row.
    if (!entry || !entry->SiteInformation())
        return;
    const ISiteInformation* site = entry->SiteInformation();
    const QString lines[3] = {QStringLiteral("Site: ") + site->SiteIdentifier(),
                              QStringLiteral("Sector: ") + site->SectorIdentifier(),
                              QStringLiteral("Antenna: ") + site->AntennaPosition()};
    bool valid = false;
    const double distance = entry->LastCalculatedDistance(&valid);
    PaintRow(painter, option, lines, valid, distance, m_units);
}

PathPreloadListItemDelegate::PathPreloadListItemDelegate(QVector<IPreloadedPath*>* entries,
                                                         EnumeratedSetting<DistanceUnitsSetting>* units)
    : m_entries(Required(entries))
    , m_units(Required(units))
{
}

void PathPreloadListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    IPreloadedPath* entry = EntryAt(m_entries, index);
    if (!entry || !entry->PathInformation())
        return;
    const IPathInformation* path = entry->PathInformation();
    const IGeolocation* farEnd = path->TargetLocation();
    const QString lines[3] = {
        QStringLiteral("Path: ") + path->PathIdentifier(),
        QStringLiteral("Latitude: ") + (farEnd ? Degrees(farEnd->LatitudeInDegreesNorth()) : QString()),
        QStringLiteral("Longitude: ") + (farEnd ? Degrees(farEnd->LongitudeInDegreesEast()) : QString())};
    bool valid = false;
    // The entry sets valid; when it is false, the distance affects neither the row's colour nor
    // its text.
    const double distance = entry->LastCalculatedDistance(&valid);
    PaintRow(painter, option, lines, valid, distance, m_units);
}
