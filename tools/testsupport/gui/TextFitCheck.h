#pragma once

#include <QAbstractButton>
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
#include <QTextItem>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

// Whether every text of a window can be read whole: each visible widget is painted on its
// own into a recorder that keeps every run of text as the widget really draws it (the
// string after any eliding, the font after the style sheets, the position, the clip in
// force), at the resolution of the widget's screen. A run is then held against the area
// that its widget leaves for text:
//   - every widget: its own rectangle, the clip it paints under and its ancestors'
//     rectangles (a list's viewport may cut rows at its top and bottom: that is scrolling);
//   - a label: its contents rectangle (frame, border, padding and margin off);
//   - a push button: the contents rectangle of its style, less its icon;
//   - a line edit: the text rectangle it clips to, less the clear button in it.
// A text that its view elides (a list row ending in an ellipsis) is told but not failed.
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
    QString kind;     // "cut", "area", "overlap", "icon" or "elided"
    QString text;     // the text concerned (or the icon's size)
    int overflow = 0; // pixels beyond the room
    QString detail;
    // An elided text is told, not failed: the view shortens it on purpose and shows so.
    bool fails = true;

    QString Describe() const
    {
        const QString amount = fails ? QStringLiteral(" by %1 px").arg(overflow) : QString();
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
};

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

// Whether the widget is, or lies in, a panel that deliberately covers what is under it.
using OverlayTest = std::function<bool(const QWidget*)>;

inline const QWidget* OverlayOf(const QWidget* widget, const OverlayTest& isOverlay)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (isOverlay && isOverlay(up))
            return up;
    }
    return nullptr;
}

inline bool InScrolledViewport(const QWidget* widget)
{
    auto* area = widget->parentWidget() ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

// Checks the root and every widget under it that shows; place names the screen or state
// in the findings.
inline QVector<Finding> Check(QWidget* root, const QString& place, const OverlayTest& isOverlay = OverlayTest())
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

        const bool scrolled = InScrolledViewport(widget);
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
            const int cut = Beyond(run.ink, visible, true, !scrolled);
            const QRectF room = TextRoom(widget, run);
            const int beyond = room.isNull() ? 0 : Beyond(run.ink, room);
            if (cut > 0 || beyond > 0) {
                const QRectF shown = room.isNull() ? visible : room;
                findings.append({place, NameOf(widget), cut >= beyond ? QStringLiteral("cut") : QStringLiteral("area"),
                                 run.text, qMax(cut, beyond),
                                 QStringLiteral("text %1x%2 px at %3,%4 in %5x%6 px at %7,%8, font %9 px")
                                     .arg(qRound(run.ink.width()))
                                     .arg(qRound(run.ink.height()))
                                     .arg(qRound(run.ink.left()))
                                     .arg(qRound(run.ink.top()))
                                     .arg(qRound(shown.width()))
                                     .arg(qRound(shown.height()))
                                     .arg(qRound(shown.left()))
                                     .arg(qRound(shown.top()))
                                     .arg(QFontInfo(run.font).pixelSize())});
            }
            if (run.text.endsWith(QChar(0x2026))) {
                findings.append({place, NameOf(widget), QStringLiteral("elided"), run.text, 0,
                                 QStringLiteral("shortened by its view"), false});
            }
            placed.append({widget, run, seen.translated(offset), OverlayOf(widget, isOverlay)});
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
