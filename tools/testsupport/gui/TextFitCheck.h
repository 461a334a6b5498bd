#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTextItem>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

// Whether every text of a window can be read: each visible widget is painted on its own
// into a recorder that keeps every run of text as the widget really draws it (the string
// after any eliding, the font after the style sheets, the position, the clip in force), at
// the resolution of the widget's screen. A widget that paints a cached picture of itself
// (the alignment screen's panels) hands the recorder its painting instead, so its texts are
// seen too. A run is then held against the area that its widget leaves for text:
//   - every widget: its own rectangle, the clip it paints under and its ancestors'
//     rectangles (a list's viewport may cut rows at its top and bottom: that is scrolling);
//   - a label: its contents rectangle (frame, border, padding and margin off);
//   - a push button: the contents rectangle of its style, less its icon;
//   - a line edit: the text rectangle it clips to, less the clear button in it; a text
//     wider than that scrolls under the cursor, which is how a line edit shows a long text,
//     unless it would fit whole at the floor.
// A run drawn smaller than its widget's floor (10 points, the title's 11) fails. A run that
// its view shortened (an ellipsis "…" in it, at its end or, for an identifier that keeps
// its beginning and its end, in its middle) is held against the whole text the widget was
// given: it fails when that whole text would have fitted its room at the floor, or when
// the check cannot tell what the whole text was.
// No two runs may overlap (a name running into its value inside one painted view counts as
// much as two labels over each other), unless one of them belongs to an overlay that
// deliberately covers the screen (a popup, a prompt); and a button's icon may not be drawn
// larger than the button. Widths count the advance of the text, heights its ink.
namespace TextFit
{

struct Finding
{
    QString place;    // the screen or state looked at
    QString widget;   // the widget's object name (with its named ancestors where it has none)
    QString kind;     // "cut", "area", "overlap", "icon", "small", "scrolled" or "elided"
    QString text;     // the text concerned (or the icon's size)
    int overflow = 0; // pixels beyond the room (points below the floor for "small")
    QString detail;
    // A text that its view shortens or scrolls on purpose, and could not show whole at the
    // floor, is told, not failed.
    bool fails = true;

    QString Describe() const
    {
        const QString unit = kind == QLatin1String("small") ? QStringLiteral("pt") : QStringLiteral("px");
        const QString amount = fails && overflow > 0 ? QStringLiteral(" by %1 %2").arg(overflow).arg(unit) : QString();
        return QStringLiteral("%1 | %2 | %3%4 | \"%5\"%6")
            .arg(place, widget, kind, amount, text, detail.isEmpty() ? QString() : QStringLiteral(" | ") + detail);
    }
};

// One run of text as the widget drew it, in the widget's own coordinates.
struct Run
{
    QString text;
    QFont font;
    QPointF baseline;
    qreal width = 0;
    QRectF ink;        // advance across, ink up and down
    QRegion clip;      // the painter's clip, when clipOn
    bool clipOn = false;
    qreal pixels = 0;  // the font's size in pixels on the device
};

// What a widget was asked to show and where: the reference for a text it drew shortened.
struct Shown
{
    QString whole; // the whole text; its lines are told apart unless flags wrap it
    QRectF room;   // where the widget lays it out, in the widget's coordinates
    int flags = 0; // Qt::TextWordWrap (with Qt::TextWrapAnywhere) for a text laid out wrapped
};

// What the check needs to know of the screens beyond what the toolkit tells.
struct Options
{
    // Whether the widget is, or lies in, a panel that deliberately covers what is under
    // it (a popup, a prompt): its texts may lie over others.
    std::function<bool(const QWidget*)> isOverlay;
    // The smallest size in points at which the widget may draw text; 10 when not given.
    std::function<qreal(const QWidget*)> floorPoints;
    // What a painted widget was asked to show (its whole texts and their rooms).
    std::function<QVector<Shown>(QWidget*)> shownBy;
};

constexpr qreal kDefaultFloorPoints = 10;
constexpr QChar kEllipsis(0x2026);

// A paint engine that keeps the runs of text and ignores everything else.
class RunRecorderEngine : public QPaintEngine
{
public:
    RunRecorderEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & (DirtyClipRegion | DirtyClipPath)) {
            const Qt::ClipOperation operation = state.clipOperation();
            QRegion region = (dirty & DirtyClipRegion)
                                 ? state.clipRegion()
                                 : QRegion(state.clipPath().boundingRect().toAlignedRect());
            region = m_transform.map(region);
            if (operation == Qt::NoClip) {
                m_clipOn = false;
            } else if (operation == Qt::IntersectClip && m_clipOn) {
                m_clip &= region;
            } else {
                m_clip = region;
                m_clipOn = true;
            }
        }
        if (dirty & DirtyClipEnabled)
            m_clipOn = state.isClipEnabled();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        QFontMetricsF metrics(item.font(), paintDevice());
        const QRectF tight = metrics.tightBoundingRect(text);
        Run run;
        run.text = text;
        run.font = item.font();
        run.baseline = m_transform.map(position);
        run.width = item.width();
        run.ink = m_transform.mapRect(
            QRectF(position.x(), position.y() + tight.top(), item.width(), tight.height()));
        run.clip = m_clip;
        run.clipOn = m_clipOn;
        run.pixels = item.font().pixelSize() > 0 ? qreal(item.font().pixelSize())
                                                 : item.font().pointSizeF() * paintDevice()->logicalDpiY() / 72.0;
        runs.append(run);
    }

    QVector<Run> runs;

private:
    QTransform m_transform;
    QRegion m_clip;
    bool m_clipOn = false;
};

// A paint device of a widget's size and resolution that records the runs painted on it.
class RunRecorder : public QPaintDevice
{
public:
    explicit RunRecorder(const QWidget* like)
        : m_size(like->size())
        , m_dpiX(like->logicalDpiX())
        , m_dpiY(like->logicalDpiY())
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QVector<Run>& Runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpiY);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
    mutable RunRecorderEngine m_engine;
};

// The runs that the widget itself paints (its children not included).
inline QVector<Run> RecordRuns(QWidget* widget)
{
    widget->ensurePolished();
    RunRecorder recorder(widget);
    QPainter painter(&recorder);
    widget->render(&painter, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    painter.end();
    return recorder.Runs();
}

// How far a rectangle reaches beyond a room, in whole pixels (half a pixel is rounding).
inline int Beyond(const QRectF& inner, const QRectF& room, bool across = true, bool upDown = true)
{
    qreal worst = 0;
    if (across)
        worst = std::max({worst, room.left() - inner.left(), inner.right() - room.right()});
    if (upDown)
        worst = std::max({worst, room.top() - inner.top(), inner.bottom() - room.bottom()});
    return worst > 0.5 ? int(std::ceil(worst - 0.01)) : 0;
}

// The object name, or, for a widget without one, its class under its nearest named
// ancestor ("TimeZoneListView/QWidget").
inline QString NameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        return widget->objectName();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('(') + widget->objectName() + QLatin1Char(')');
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_")))
            return up->objectName() + QLatin1Char('/') + name;
    }
    return name;
}

// The room a widget leaves for its text, in its own coordinates; a null rectangle when
// only its own rectangle and clip count.
inline QRectF TextRoom(QWidget* widget, const Run& run)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // As the label lays its text out: its contents less its margin and, for a framed
        // label without an indent of its own, half an "x" on the aligned side.
        const int margin = label->margin();
        QRectF room = QRectF(label->contentsRect().adjusted(margin, margin, -margin, -margin));
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0)
            indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
        if (indent > 0) {
            if (label->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (label->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        return room;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        QRectF room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull()) {
            // The icon sits beside the text, the two centred together.
            const qreal iconWidth = button->icon().actualSize(button->iconSize()).width() + 4;
            room.setWidth(room.width() - iconWidth);
            room.moveLeft(room.left() + iconWidth / 2);
        }
        return room;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QRectF room = run.clipOn ? QRectF(run.clip.boundingRect()) : QRectF(edit->rect());
        for (QAbstractButton* inside : edit->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!inside->isVisibleTo(edit))
                continue;
            const QRect button = inside->geometry();
            if (button.bottom() >= room.top() && button.top() <= room.bottom() && button.left() < room.right())
                room.setRight(qMin(room.right(), qreal(button.left())));
        }
        return room;
    }
    return QRectF();
}

inline const QWidget* OverlayOf(const QWidget* widget, const Options& options)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (options.isOverlay && options.isOverlay(up))
            return up;
    }
    return nullptr;
}

inline bool InScrolledViewport(const QWidget* widget)
{
    auto* area = widget->parentWidget() ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

// Whether `shown` is `whole` with characters left out where its ellipses stand: its pieces
// between them found in order, the first at the beginning and the last at the end.
inline bool IsElisionOf(const QString& shown, const QString& whole)
{
    const QStringList pieces = shown.split(kEllipsis);
    if (pieces.size() < 2 || shown == whole || whole.size() < shown.size())
        return false;
    if (!whole.startsWith(pieces.first()) || !whole.endsWith(pieces.last()))
        return false;
    int from = pieces.first().size();
    const int end = whole.size() - pieces.last().size();
    for (int i = 1; i + 1 < pieces.size(); ++i) {
        const int at = whole.indexOf(pieces.at(i), from);
        if (at < 0 || at + pieces.at(i).size() > end)
            return false;
        from = at + pieces.at(i).size();
    }
    return from <= end;
}

// A middle elision keeps the beginning and the end of what it shortens: no piece of it
// around an ellipsis is empty.
inline bool KeepsBothEnds(const QString& shown)
{
    const QStringList pieces = shown.split(kEllipsis);
    return std::none_of(pieces.begin(), pieces.end(), [](const QString& piece) { return piece.isEmpty(); });
}

// The size in pixels that a floor in points makes on the widget's screen.
inline qreal FloorPixels(const QWidget* widget, qreal points)
{
    return points * widget->logicalDpiY() / 72.0;
}

// The font of the run at the floor: in pixels where it was sized in pixels (rounded as a
// size in pixels is), else in points.
inline QFont AtFloor(const QFont& font, const QWidget* widget, qreal points)
{
    QFont floor = font;
    if (font.pixelSize() > 0)
        floor.setPixelSize(qMax(1, qRound(FloorPixels(widget, points))));
    else
        floor.setPointSizeF(points);
    return floor;
}

// Whether the whole text would have fitted its room in the font at the floor.
inline bool FitsAt(const QFont& font, const Shown& shown, const QWidget* widget)
{
    const QFontMetricsF metrics(font, const_cast<QWidget*>(widget));
    if (shown.flags & Qt::TextWordWrap) {
        const QRectF measured = metrics.boundingRect(shown.room, shown.flags, shown.whole);
        return measured.width() <= shown.room.width() + 0.5 && measured.height() <= shown.room.height() + 0.5;
    }
    const QStringList lines = shown.whole.split(QLatin1Char('\n'));
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return metrics.horizontalAdvance(line) <= shown.room.width() + 0.5;
    });
}

// What the widget was asked to show: what the options tell, and for the toolkit's own
// widgets what they hold (a label's whole text where the label fit shortened it, the rows
// of an item view).
inline QVector<Shown> ShownBy(QWidget* widget, const Run& run, const Options& options)
{
    QVector<Shown> shown;
    if (options.shownBy)
        shown += options.shownBy(widget);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QVariant whole = label->property("wholeText");
        shown.append({whole.isValid() ? whole.toString() : label->text(), TextRoom(widget, run),
                      label->wordWrap() ? int(Qt::TextWordWrap) : 0});
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown.append({edit->displayText(), TextRoom(widget, run), 0});
    auto* view = widget->parentWidget() ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    if (view && view->viewport() == widget && view->model()) {
        // A row's text as the view's style lays it out: in the text rectangle of the row in
        // its state, less the margin the style keeps on either side of the text.
        const QAbstractItemModel* model = view->model();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.widget = view;
            option.rect = view->visualRect(index);
            option.font = view->font();
            option.text = model->data(index, Qt::DisplayRole).toString();
            option.features |= QStyleOptionViewItem::HasDisplay;
            option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            if (view->selectionModel() && view->selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
            shown.append({option.text, QRectF(text.adjusted(margin, 0, -margin, 0)), 0});
        }
    }
    return shown;
}

// The whole text of which the run shows a part (the line of it, for a text that is not
// wrapped), with its room; nothing when none is known.
inline bool WholeOf(const QVector<Shown>& shown, const Run& run, Shown* whole)
{
    bool found = false;
    for (const Shown& candidate : shown) {
        const bool wraps = candidate.flags & Qt::TextWordWrap;
        // A wrapped text is drawn a line at a time: the run is one of its lines.
        const QStringList lines =
            wraps ? QStringList{candidate.whole} : candidate.whole.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            bool matches = IsElisionOf(run.text, line);
            if (!matches && wraps) {
                const QStringList pieces = run.text.split(kEllipsis);
                int from = 0;
                matches = true;
                for (const QString& piece : pieces) {
                    const int at = line.indexOf(piece, from);
                    if (at < 0) {
                        matches = false;
                        break;
                    }
                    from = at + piece.size();
                }
            }
            if (!matches)
                continue;
            // Of several, the one whose room holds the run.
            if (!found || candidate.room.contains(run.ink.center())) {
                *whole = {line, candidate.room, candidate.flags};
                found = true;
            }
        }
    }
    return found;
}

// Checks the root and every widget under it that shows; place names the screen or state
// in the findings.
inline QVector<Finding> Check(QWidget* root, const QString& place, const Options& options = Options())
{
    struct Placed
    {
        QWidget* widget;
        Run run;
        QRectF onRoot;
        const QWidget* overlay;
    };
    QVector<Finding> findings;
    QVector<Placed> placed;

    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget != root && !widget->isVisibleTo(root))
            continue;
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;

        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->icon().isNull()) {
                const QSize drawn = button->icon().actualSize(button->iconSize());
                const int over = qMax(drawn.width() - button->width(), drawn.height() - button->height());
                if (over > 0) {
                    findings.append({place, NameOf(widget), QStringLiteral("icon"),
                                     QStringLiteral("%1x%2 icon").arg(drawn.width()).arg(drawn.height()), over,
                                     QStringLiteral("button %1x%2").arg(button->width()).arg(button->height())});
                }
            }
        }

        const qreal floorPoints = options.floorPoints ? options.floorPoints(widget) : kDefaultFloorPoints;
        const bool scrolled = InScrolledViewport(widget);
        auto* edit = qobject_cast<QLineEdit*>(widget);
        const QPoint offset = widget->mapTo(root, QPoint(0, 0));
        for (const Run& run : RecordRuns(widget)) {
            // Its own rectangle, its clip and every ancestor's rectangle.
            QRectF visible = QRectF(widget->rect());
            if (run.clipOn)
                visible &= QRectF(run.clip.boundingRect());
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
                visible &= QRectF(QRect(widget->mapFrom(up, QPoint(0, 0)), up->size()));
                if (up == root)
                    break;
            }
            // A text wholly out of sight (a scale turned away, a row scrolled off) is not shown.
            const QRectF seen = run.ink & visible;
            if (seen.width() < 1 || seen.height() < 1)
                continue;
            const QString size = QStringLiteral("font %1 px").arg(run.pixels, 0, 'f', 1);

            // No text smaller than its floor, however it came to be so small.
            const qreal floorPixels = FloorPixels(widget, floorPoints);
            if (run.pixels < floorPixels - 0.5) {
                findings.append({place, NameOf(widget), QStringLiteral("small"), run.text,
                                 int(std::ceil(floorPoints - run.pixels * 72.0 / widget->logicalDpiY() - 0.01)),
                                 QStringLiteral("%1, floor %2 pt (%3 px)").arg(size).arg(floorPoints).arg(floorPixels, 0, 'f', 1)});
            }

            const QRectF room = TextRoom(widget, run);
            int cut = Beyond(run.ink, visible, true, !scrolled);
            int beyond = room.isNull() ? 0 : Beyond(run.ink, room);
            const qreal fieldWidth = run.clipOn ? run.clip.boundingRect().width() : widget->width();
            if (edit && run.width > fieldWidth + 0.5 && Beyond(run.ink, room, false, true) == 0) {
                // Wider than the text rectangle of its field: a line edit scrolls its text
                // under the cursor, once it cannot show it whole at the floor.
                const Shown whole{edit->displayText(), room, 0};
                const bool fitsAtFloor = FitsAt(AtFloor(run.font, widget, floorPoints), whole, widget);
                findings.append({place, NameOf(widget), QStringLiteral("scrolled"), run.text, 0,
                                 fitsAtFloor ? QStringLiteral("%1; would fit whole at %2 pt").arg(size).arg(floorPoints)
                                             : QStringLiteral("%1; too long for the field at %2 pt").arg(size).arg(floorPoints),
                                 fitsAtFloor && run.pixels > floorPixels + 0.5});
                cut = beyond = 0;
            }
            if (cut > 0 || beyond > 0) {
                const QRectF shown = room.isNull() ? visible : room;
                findings.append({place, NameOf(widget), cut >= beyond ? QStringLiteral("cut") : QStringLiteral("area"),
                                 run.text, qMax(cut, beyond),
                                 QStringLiteral("text %1x%2 px at %3,%4 in %5x%6 px at %7,%8, %9")
                                     .arg(qRound(run.ink.width()))
                                     .arg(qRound(run.ink.height()))
                                     .arg(qRound(run.ink.left()))
                                     .arg(qRound(run.ink.top()))
                                     .arg(qRound(shown.width()))
                                     .arg(qRound(shown.height()))
                                     .arg(qRound(shown.left()))
                                     .arg(qRound(shown.top()))
                                     .arg(size)});
            }

            if (run.text.contains(kEllipsis)) {
                Shown whole;
                if (!WholeOf(ShownBy(widget, run, options), run, &whole)) {
                    findings.append({place, NameOf(widget), QStringLiteral("elided"), run.text, 0,
                                     QStringLiteral("no whole text known to hold it against")});
                } else {
                    const bool fitsAtFloor = FitsAt(AtFloor(run.font, widget, floorPoints), whole, widget);
                    const QString how = (whole.flags & Qt::TextWordWrap) ? QStringLiteral("a line of the shortened")
                                        : KeepsBothEnds(run.text)         ? QStringLiteral("keeps its beginning and its end")
                                                                          : QStringLiteral("keeps one end only");
                    findings.append({place, NameOf(widget), QStringLiteral("elided"), run.text, 0,
                                     fitsAtFloor ? QStringLiteral("\"%1\" would fit whole at %2 pt in %3 px")
                                                       .arg(whole.whole)
                                                       .arg(floorPoints)
                                                       .arg(qRound(whole.room.width()))
                                                 : QStringLiteral("%1 of \"%2\", %3").arg(how, whole.whole, size),
                                     fitsAtFloor});
                }
            }
            placed.append({widget, run, seen.translated(offset), OverlayOf(widget, options)});
        }
    }

    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (a.overlay != b.overlay)
                continue;
            const QRectF both = a.onRoot & b.onRoot;
            if (both.width() < 1 || both.height() < 1)
                continue;
            findings.append({place, NameOf(a.widget), QStringLiteral("overlap"), a.run.text,
                             int(std::ceil(qMin(both.width(), both.height()) - 0.01)),
                             QStringLiteral("with %1 \"%2\"").arg(NameOf(b.widget), b.run.text)});
        }
    }
    return findings;
}

} // namespace TextFit
