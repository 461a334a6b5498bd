#include "LabelFit.h"

#include "PanelLook.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace
{
// The style sheet the label was given, and the one it shows, kept on the label itself so
// that a later call tells a sheet given anew from the one it added to; the same for the
// text, whole as given and as shown.
const char kGivenStyleSheet[] = "fitGivenStyleSheet";
const char kShownStyleSheet[] = "fitShownStyleSheet";
const char kShownText[] = "fitShownText";

// Where the label lays its text out: its contents less its margin and, as the label does
// for a framed label without an indent of its own, half an "x" on the aligned side.
QRect TextRoom(const QLabel* label)
{
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        else if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        else if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

bool Fits(const QLabel* label, const QFontMetrics& metrics, const QString& text, const QRect& room)
{
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect measured = metrics.boundingRect(room, flags, text);
    if (measured.width() > room.width())
        return false;
    // A single line counts by its ink: the line's leading above the capitals may pass the
    // edge of a caption that the letters keep inside.
    if (!label->wordWrap() && !text.contains(QLatin1Char('\n')))
        return metrics.tightBoundingRect(text).height() <= room.height();
    return measured.height() <= room.height();
}

// The size added at the end of a style sheet: a rule of its own where the sheet has
// rules, a declaration where it is a list of declarations.
QString WithFontSize(const QString& sheet, const QFont& font)
{
    const QString size = font.pixelSize() > 0 ? QStringLiteral("font-size: %1px;").arg(font.pixelSize())
                                              : QStringLiteral("font-size: %1pt;").arg(font.pointSize());
    if (sheet.contains(QLatin1Char('{')))
        return sheet + QStringLiteral("\nQLabel { ") + size + QStringLiteral(" }");
    QString declarations = sheet.trimmed();
    if (!declarations.isEmpty() && !declarations.endsWith(QLatin1Char(';')))
        declarations += QLatin1Char(';');
    return declarations + QLatin1Char('\n') + size;
}

} // namespace

void FitLabelText(QLabel* label)
{
    if (!label)
        return;
    QString given = label->styleSheet();
    if (given == label->property(kShownStyleSheet).toString())
        given = label->property(kGivenStyleSheet).toString();
    label->setProperty(kGivenStyleSheet, given);
    if (label->styleSheet() != given)
        label->setStyleSheet(given);
    // A text set since the last fit is the whole text; otherwise the label still shows
    // the last fit's.
    QString whole = label->text();
    if (whole == label->property(kShownText).toString())
        whole = label->property(kLabelWholeText).toString();
    label->ensurePolished();

    const QRect room = TextRoom(label);
    const PanelLook::FittedText fitted = PanelLook::FitDownToFloor(
        label->font(), whole,
        [&](const QFont& font, const QString& text) { return Fits(label, QFontMetrics(font, label), text, room); },
        label);
    const QString shown = fitted.font == label->font() ? given : WithFontSize(given, fitted.font);
    label->setProperty(kShownStyleSheet, shown);
    if (shown != label->styleSheet())
        label->setStyleSheet(shown);
    label->setProperty(kLabelWholeText, whole);
    label->setProperty(kShownText, fitted.text);
    if (fitted.text != label->text())
        label->setText(fitted.text);
}
