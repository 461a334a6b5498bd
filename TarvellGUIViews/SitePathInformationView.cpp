/*
 * Builds the target summary text from site or path data and draws it through a cached picture. The
 * picture is redrawn only when the text changes. Construct must come first: it keeps the
 * application model that supplies the buzzer and the coordinate formatter, and it sets the
 * placeholder path text. Edit requests come from a button slot or a tap, and both go through
 * RequestInputScreen.
 */
#include "SitePathInformationView.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IInformationFormatterModel.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "PanelLook.h"

#include <QDebug>
#include <QPainter>

namespace
{
// This stands in for every field while no site or path is given.
const QString kPlaceholder = QStringLiteral("---");
}

SitePathInformationView::SitePathInformationView(QWidget* parent)
    : ISitePathInformationView(parent)
{
}

void SitePathInformationView::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // The panel is registered as silent only when both the model and its buzzer exist. The release
    // handler plays its own beep.
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->RegisterSilentWidget(this);
    // A null path shows "Path ID: ---" plus any formatter lines, so the panel is never blank after
    // construction.
    DisplayPathInformation(nullptr);
}

void SitePathInformationView::Shutdown()
{
}

QString SitePathInformationView::InformationText() const
{
    return m_informationText;
}

void SitePathInformationView::DisplaySiteInformation(ISiteInformation* site)
{
    // A null site gives all three lines with placeholders rather than an empty panel.
    SetInformationText(QStringLiteral("Site ID: ") + (site ? site->SiteIdentifier() : kPlaceholder) +
                       QStringLiteral("\nSector: ") + (site ? site->SectorIdentifier() : kPlaceholder) +
                       QStringLiteral("\nAntenna: ") + (site ? site->AntennaPosition() : kPlaceholder));
}

void SitePathInformationView::DisplayPathInformation(IPathInformation* path)
{
    QString text = QStringLiteral("Path ID: ") + (path ? path->PathIdentifier() : kPlaceholder);
    // Without a model or formatter, only the "Path ID" line is shown.
    IInformationFormatterModel* formatter =
        m_applicationModel ? m_applicationModel->GetInformationFormatter() : nullptr;
    if (formatter) {
        // The far end in the technician's coordinate format; a format without a third
        // coordinate (Lambert) leaves out the third line.
        text += QLatin1Char('\n') + formatter->XLabel() + QStringLiteral(": ") + formatter->TargetPositionXText() +
                QLatin1Char('\n') + formatter->YLabel() + QStringLiteral(": ") + formatter->TargetPositionYText();
        const QString zLabel = formatter->ZLabel();
        // An empty Z label means the format has no third coordinate, so only two position lines
        // follow.
        if (!zLabel.isEmpty())
            text += QLatin1Char('\n') + zLabel + QStringLiteral(": ") + formatter->TargetPositionZText();
    }
    SetInformationText(text);
}

void SitePathInformationView::SetInformationText(const QString& text)
{
    // Skipping unchanged text keeps the cached picture valid and avoids re-fitting fonts
    // needlessly.
    if (text == m_informationText)
        return;
    m_informationText = text;
    // Invalidating marks the picture stale, so the next paint repaints it through PaintPanel.
    m_picture.Invalidate();
}

void SitePathInformationView::RequestInputScreen()
{
    emit InformationEditWasRequested();
}

void SitePathInformationView::EditButtonWasPressed()
{
    RequestInputScreen();
}

void SitePathInformationView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The lambda runs only when the picture needs repainting; otherwise the cached drawing is
    // replayed.
    m_picture.Draw(painter, this, [this](QPainter& picturePainter) { PaintPanel(picturePainter); });
}

void SitePathInformationView::PaintPanel(QPainter& painter)
{
    PanelLook::BeginPanel(painter, width(), height());
    const QRect textArea = PanelLook::ContentRect(width(), height());
    // The lines shrink together until they fit the panel's height. A line still wider than
    // the panel (a long identifier) is fitted on its own: smaller, down to the width floor,
    // then shortened in its middle, so that its beginning and its end still show.
    const QFont font = PanelLook::FitToBox(12, PanelLook::kWeightNormal, textArea, Qt::TextExpandTabs,
                                           m_informationText, PanelLook::FitExtent::HeightOnly, painter.device());
    PanelLook::DrawLinesFitted(painter, QRectF(textArea), m_informationText, font);
    painter.setClipping(false);
}

// Pressing does nothing; the tap acts on release.
void SitePathInformationView::mousePressEvent(QMouseEvent* /*event*/)
{
}

void SitePathInformationView::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    qDebug() << "Site info view click...";
    if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
        m_applicationModel->GetBuzzerDriver()->ValidBeep();
    // The beep comes first, when a buzzer is available, and then the edit request is emitted.
    RequestInputScreen();
}

void SitePathInformationView::resizeEvent(QResizeEvent* /*event*/)
{
}
