/*
 * Builds the position panel's texts from the application model's information formatter, aligner,
 * GNSS model and preferences, and keeps them with the path-length warning in members. Construct
 * must run first: without an application model, an update keeps the last information text and
 * clears the path text. UpdateGpsInformation marks the cached picture stale only when a text or
 * the warning really changed. paintEvent shows that picture, and PaintPanel draws the information
 * lines and the optional yellow path line in one shared font. A tap is reported on release.
 */
#include "GpsAlignmentInformationView.h"

#include "AlignmentCalculator.h"
#include "AlignmentInformationType.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IDistanceUnitsSetting.h"
#include "IEnumeratedSetting.h"
#include "IGpsModel.h"
#include "IInformationFormatterModel.h"
#include "IMutableGeolocation.h"
#include "INumericSetting.h"
#include "IPathInformation.h"
#include "IPreferencesModel.h"
#include "PanelLook.h"

#include <QFontMetrics>
#include <QPainter>

GpsAlignmentInformationView::GpsAlignmentInformationView(QWidget* parent)
    : IGpsInformationView(parent)
{
    // A transparent background with no border or outline, so only what PaintPanel draws covers
    // what lies beneath.
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);border-style:none;border: none;outline: none;"));
}

void GpsAlignmentInformationView::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // The distance-units setting is fetched once here. A null model or null preferences leave it
    // null, and the path line then reads "---".
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    m_distanceUnits = preferences ? preferences->GetDistanceUnitsSetting() : nullptr;
}

void GpsAlignmentInformationView::Shutdown()
{
}

QString GpsAlignmentInformationView::InformationText() const
{
    return m_informationText;
}

QString GpsAlignmentInformationView::PathText() const
{
    return m_pathText;
}

bool GpsAlignmentInformationView::PathLengthWarning() const
{
    return m_pathLengthWarning;
}

void GpsAlignmentInformationView::UpdateGpsInformation(IGeolocation* /*geolocation*/)
{
    // Starting from the current text means a missing formatter keeps the last information shown
    // instead of blanking it.
    QString informationText = m_informationText;
    QString pathText;
    bool pathLengthWarning = false;
    if (m_applicationModel) {
        if (IInformationFormatterModel* formatter = m_applicationModel->GetInformationFormatter()) {
            informationText = QStringLiteral("Date: ") + formatter->DateText() + QStringLiteral("\nTime: ") +
                              formatter->TimeText() + QLatin1Char('\n') + formatter->XLabel() +
                              QStringLiteral(": ") + formatter->CurrentPositionXText() + QLatin1Char('\n') +
                              formatter->YLabel() + QStringLiteral(": ") + formatter->CurrentPositionYText();
            const QString zLabel = formatter->ZLabel();
            // With an empty Z label the text has four lines (date, time, X, Y); otherwise a fifth
            // line holds Z.
            if (!zLabel.isEmpty())
                informationText += QLatin1Char('\n') + zLabel + QStringLiteral(": ") + formatter->CurrentPositionZText();
        }
        IAlignerModel* aligner = m_applicationModel->GetAlignerModel();
        // Outside path alignment the path text stays empty and the warning stays false.
        if (aligner && aligner->GetMode() == AlignmentInformationType::Path)
            pathText = QLatin1Char('\n') + PathLengthText(&pathLengthWarning);
    }
    // Most ticks bring the texts the panel already shows.
    if (informationText == m_informationText && pathText == m_pathText && pathLengthWarning == m_pathLengthWarning)
        return;
    m_informationText = informationText;
    m_pathText = pathText;
    m_pathLengthWarning = pathLengthWarning;
    m_picture.Invalidate();
}

QString GpsAlignmentInformationView::PathLengthText(bool* warning)
{
    const QString label = QStringLiteral("Path Length: ");
    // Relies on the caller having checked the application model and the aligner for null.
    IPathInformation* path = m_applicationModel->GetAlignerModel()->GetPathInformation();
    IGeolocation* farEnd = path ? path->TargetLocation() : nullptr;
    IGpsModel* gps = m_applicationModel->GetGpsModel();
    IGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    // The current value must be an IDistanceUnitsSetting; any other type gives null and the "---"
    // line.
    const auto* units =
        m_distanceUnits ? dynamic_cast<const IDistanceUnitsSetting*>(m_distanceUnits->GetCurrentValue()) : nullptr;
    if (!farEnd || !position || !farEnd->IsValid() || !units)
        return label + QStringLiteral("---");

    bool ok = false;
    const double meters = AlignmentCalculator::CalculatePointToPointDistance(position, farEnd, &ok);
    // On a failed distance the warning keeps the false its caller gave it.
    if (!ok)
        return label + QStringLiteral("---");

    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IBooleanSetting* checkLength = preferences ? preferences->GetPathLengthThresholdEnabledSetting() : nullptr;
    INumericSetting* threshold = preferences ? preferences->GetPathLengthThresholdSetting() : nullptr;
    // The comparison is strict and uses the distance in meters as it stands. With a threshold of
    // 5000, a distance of 5000 gives no warning and 5000.1 does.
    if (checkLength && threshold && checkLength->GetValue())
        *warning = meters > threshold->GetValue();
    return label + units->GetFormattedPathDistance(meters);
}

void GpsAlignmentInformationView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The lambda lets the picture rebuild itself from PaintPanel when it is stale.
    m_picture.Draw(painter, this, [this](QPainter& picturePainter) { PaintPanel(picturePainter); });
}

void GpsAlignmentInformationView::PaintPanel(QPainter& painter)
{
    PanelLook::BeginPanel(painter, width(), height());
    const QRect textArea = PanelLook::ContentRect(width(), height());
    // The lines are drawn unwrapped and measured the same way; they shrink together until
    // they fit the panel's height. A line still wider than the panel is fitted on its own:
    // smaller, down to the width floor, then shortened in its middle.
    const int flags = Qt::TextExpandTabs;
    // The fit starts at 12 points and measures the information and path texts together, so both
    // are drawn in one font that fits the panel's height.
    const QFont font = PanelLook::FitToBox(12, PanelLook::kWeightNormal, textArea, flags,
                                           m_informationText + m_pathText, PanelLook::FitExtent::HeightOnly,
                                           painter.device());
    // The information text is drawn on its own so that the path line can take a different pen.
    PanelLook::DrawLinesFitted(painter, QRectF(textArea), m_informationText, font);

    if (!m_pathText.isEmpty()) {
        // The pen is changed only after the information text is drawn, so only the path line turns
        // yellow.
        if (m_pathLengthWarning)
            painter.setPen(QColor(255, 255, 0));
        // The path text opens with a line feed, so its line lands right below the
        // information text.
        const int informationHeight =
            QFontMetrics(font, painter.device()).boundingRect(textArea, flags, m_informationText).height();
        QRect pathArea = textArea;
        // The area's top moves down by the information block's height less 15 pixels, and the path
        // text's leading line feed pushes its line one line further. For example, an information
        // height of 80 puts the top 65 pixels below the text area's top.
        pathArea.setTop(textArea.top() + informationHeight - 15);
        PanelLook::DrawLinesFitted(painter, QRectF(pathArea), m_pathText, font);
    }
    // PaintPanel can paint onto a caller's painter, so it leaves that painter unclipped.
    painter.setClipping(false);
}

// The empty handler leaves the press accepted, so it is not passed on to the parent widget.
void GpsAlignmentInformationView::mousePressEvent(QMouseEvent* /*event*/)
{
}

void GpsAlignmentInformationView::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    // Emitted on every release, wherever the pointer ends up.
    emit HeightEditRequested();
}
