/*
 * Draws one satellite system's status bar in layers: a grey gradient rounded bar, the level fill
 * clipped to its shape, the fitted title and finally the outline. m_subscribed pairs each
 * subscription to the animation tick with a single unsubscription, whether it is left through
 * setState, DetachFromAnimationTimer or the destructor. Searching states fill by the stored level,
 * which is at most 90; locked states always fill the whole bar.
 */
#include "GpsStatusIconView.h"

#include "ExceptionCodes.h"
#include "IAnimationTimerProvider.h"
#include "PanelLook.h"
#include "StatusIconLook.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

bool IsSearching(GpsSystemState state)
{
    // Only these two states hold a subscription to the tick.
    return state == GpsSystemStateSearching || state == GpsSystemStateSearchingWithTwoAntennas;
}

IAnimationTimerProvider* RequiredProvider(IAnimationTimerProvider* provider)
{
    // After construction m_provider is non-null until DetachFromAnimationTimer clears it.
    if (!provider)
        throw ExceptionCodeBadArgument;
    return provider;
}

} // namespace

GpsStatusIconView::GpsStatusIconView(QWidget* parent, IAnimationTimerProvider* provider)
    : IGpsStatusView(parent)
    , m_provider(RequiredProvider(provider))
    , m_title(QStringLiteral("???"))
{
}

GpsStatusIconView::~GpsStatusIconView()
{
    try {
        // Exceptions must not leave a destructor, so a failing unsubscribe is only logged.
        DetachFromAnimationTimer();
    } catch (...) {
        qDebug() << "Satellite status bar could not leave the animation tick";
    }
}

void GpsStatusIconView::setSignalLevelPercentage(unsigned int level)
{
    // The cap keeps a searching bar visibly short of the full width that locked states draw.
    m_level = level >= 90 ? 90 : level;
}

void GpsStatusIconView::setState(GpsSystemState state)
{
    if (state == m_state)
        return;
    // Moving between the two searching states (1 to 3, for example) leaves the subscription as it
    // is.
    if (IsSearching(state) && !IsSearching(m_state)) {
        if (m_provider && !m_subscribed) {
            m_provider->SubscribeForAnimationTimerTicks(this);
            m_subscribed = true;
        }
    } else if (!IsSearching(state) && IsSearching(m_state)) {
        if (m_provider && m_subscribed) {
            // The flag is cleared before the call, so a throwing unsubscribe is never retried.
            m_subscribed = false;
            m_provider->UnSubscribeFromAnimationTimerTicks(this);
        }
    }
    // The state is stored even without a provider, so later transitions compare against it.
    m_state = state;
}

void GpsStatusIconView::setTitle(QString title)
{
    m_title = std::move(title);
}

void GpsStatusIconView::DetachFromAnimationTimer()
{
    IAnimationTimerProvider* provider = m_provider;
    const bool subscribed = m_subscribed;
    // Both members are cleared before the call, so a throw cannot cause a second attempt, and with
    // a null provider setState can no longer subscribe.
    m_provider = nullptr;
    m_subscribed = false;
    if (provider && subscribed)
        provider->UnSubscribeFromAnimationTimerTicks(this);
}

void GpsStatusIconView::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // Painting reads no time, so each tick simply repaints the current level and title.
    update();
}

void GpsStatusIconView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);

    // This leaves room for the 1.5-pixel outline. For example, a width of 100 gives a right edge
    // of int(97.5), which is 97.
    const QRect bar(QPoint(1, 1), QPoint(int((width() - 1) - 1.5), int((height() - 1) - 1.5)));
    QPainterPath background;
    background.addRoundedRect(QRectF(bar), 16, 16);
    const QColor grey(192, 192, 192);
    QLinearGradient backgroundGradient(0, bar.top(), 0, bar.bottom());
    backgroundGradient.setColorAt(0, grey);
    backgroundGradient.setColorAt(1, SecondaryColour(grey));
    painter.fillPath(background, backgroundGradient);

    QColor levelColour;
    unsigned int percentage = 0;
    switch (m_state) {
    case GpsSystemStateSearching:
        levelColour = QColor(255, 255, 0);
        percentage = m_level;
        break;
    case GpsSystemStateLocked:
        levelColour = QColor(0, 255, 0);
        percentage = 100;
        break;
    case GpsSystemStateSearchingWithTwoAntennas:
        levelColour = QColor(255, 50, 0);
        percentage = m_level;
        break;
    case GpsSystemStateLockedWithTwoAntennas:
        levelColour = QColor(10, 10, 255);
        percentage = 100;
        break;
    default:
        break;
    }
    // Any other state leaves the colour invalid, so no fill is drawn.
    if (levelColour.isValid()) {
        // Integer arithmetic: a bar 95 pixels wide at level 50 gives 4750 / 100, which is 47
        // pixels.
        const int levelWidth = bar.width() * int(percentage) / 100;
        QLinearGradient levelGradient(0, bar.top(), 0, bar.bottom());
        levelGradient.setColorAt(0, levelColour);
        levelGradient.setColorAt(1, SecondaryColour(levelColour));
        // Clipping to the rounded path keeps the square fill inside the bar's round corners.
        painter.setClipPath(background);
        painter.fillRect(QRect(bar.left(), bar.top(), levelWidth, bar.height()), levelGradient);
        painter.setClipping(false);
    }

    // The fit starts at 25 points. The title's width and the font's height, each times 1.2, must
    // stay below the bar's; for a 30-pixel bar the font height must be under 25.
    painter.setFont(PanelLook::FitToLine(25, PanelLook::kWeightBold, [&](const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(m_title) * 1.2 < bar.width() && metrics.height() * 1.2 < bar.height();
    }, painter.device()));
    painter.setPen(m_state == GpsSystemStateUnavailable ? QColor(80, 80, 80) : QColor(Qt::black));
    painter.drawText(QRectF(bar), Qt::AlignCenter, m_title);

    // The outline is stroked last so that it lies over the level fill.
    painter.strokePath(background, QPen(PanelLook::StatusTextDarkBlue(), 1.5));
}
