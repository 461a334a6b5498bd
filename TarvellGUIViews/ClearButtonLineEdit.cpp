#include "ClearButtonLineEdit.h"

#include "PanelLook.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

// The margin that the line edit keeps on either side of its text, inside the contents
// rectangle of its style.
constexpr int kLineEditTextMargin = 2;

int FrameWidth(const QLineEdit* edit)
{
    return edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

} // namespace

ClearButtonLineEdit::ClearButtonLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_clearButton(new QToolButton(this))
{
    const QPixmap icon(QStringLiteral(":/icons/clear-icon-24.png"));
    m_clearButton->setIcon(QIcon(icon));
    m_clearButton->setIconSize(icon.size());
    m_clearButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0px; ; background-color: rgba(0,0,0,0);}"));
    m_clearButton->hide();
    m_clearButton->raise();

    connect(m_clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &ClearButtonLineEdit::UpdateClearButton);
    connect(this, &QLineEdit::textChanged, this, &ClearButtonLineEdit::FitText);

    // Typed text stops short of the button. A text margin rather than a style sheet's
    // padding, so that it stays when a controller gives the field a style sheet of its own.
    const int frame = FrameWidth(this);
    const QSize hint = m_clearButton->sizeHint();
    setTextMargins(0, 0, hint.width() + frame + 1, 0);
    const QSize minimum = minimumSizeHint();
    setMinimumSize(qMax(minimum.width(), hint.width() + 2 * frame + 2),
                   qMax(minimum.height(), hint.height() + 2 * frame + 2));
    m_styledFont = font();
}

void ClearButtonLineEdit::UpdateClearButton(const QString& text)
{
    // A read-only field (the administrator screen's serial number) offers nothing to
    // clear: its button would empty what cannot be typed again.
    m_clearButton->setVisible(!text.isEmpty() && !isReadOnly());
}

void ClearButtonLineEdit::resizeEvent(QResizeEvent* /*event*/)
{
    const QSize hint = m_clearButton->sizeHint();
    const int frame = FrameWidth(this);
    m_clearButton->move((width() - 1) - frame - hint.width(), (height() - hint.height()) / 2);
    FitText();
}

void ClearButtonLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        UpdateClearButton(text());
    if (m_fitting || (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange))
        return;
    if (styleSheet() != m_shownStyleSheet) {
        // A style sheet given from outside (a controller's).
        m_givenStyleSheet = styleSheet();
        m_shownStyleSheet = m_givenStyleSheet;
    }
    if (m_shownStyleSheet == m_givenStyleSheet)
        m_styledFont = font();
    FitText();
}

void ClearButtonLineEdit::FitText()
{
    // The style sheet's font is the widget's only once it is polished (polishing tells
    // changeEvent, which fits again).
    ensurePolished();
    const QString shown = text().isEmpty() ? placeholderText() : text();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // As the line edit lays its text out: the text and the cursor's pixel beside it
    // within the contents, less the text margins and the line edit's own margins.
    const int room = contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin - 1;

    const QFont fitted = PanelLook::FitToWidth(m_styledFont, shown, room, this);
    QString sheet = m_givenStyleSheet;
    if (fitted.pixelSize() != m_styledFont.pixelSize() || fitted.pointSize() != m_styledFont.pointSize()) {
        sheet += fitted.pixelSize() > 0 ? QStringLiteral("QLineEdit { font-size: %1px; }").arg(fitted.pixelSize())
                                        : QStringLiteral("QLineEdit { font-size: %1pt; }").arg(fitted.pointSize());
    }
    if (sheet == m_shownStyleSheet)
        return;
    m_shownStyleSheet = sheet;
    m_fitting = true;
    setStyleSheet(sheet);
    m_fitting = false;
}
