#pragma once

#include "IConstructable.h"
#include "ISitePathInformationView.h"
#include "PanelPicture.h"

#include <QString>

class IApplicationModel;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;

// The small panel at the bottom left of the alignment screen that sums up the target:
// "Site ID", "Sector" and "Antenna" in antenna alignment, "Path ID" and the far end's
// position in the technician's coordinate format in path alignment. The text shrinks
// until all lines fit the panel's height. A tap asks for the site or path entry screen,
// with the panel's own beep.
class SitePathInformationView : public ISitePathInformationView, public IConstructable
{
    Q_OBJECT

public:
    explicit SitePathInformationView(QWidget* parent);

    void DisplayPathInformation(IPathInformation* path) override;
    void DisplaySiteInformation(ISiteInformation* site) override;
    // Emits InformationEditWasRequested().
    void RequestInputScreen() override;
    // Keeps the model, silences the buzzer's own click for the panel and shows the path
    // layout with placeholders until the controller pushes the target.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The lines shown, joined with line feeds.
    QString InformationText() const;

    // Paints the panel as it looks onto any painter. The view itself shows it through a
    // picture painted again only when the text or the size changes.
    void PaintPanel(QPainter& painter);
    const PanelPicture& Picture() const { return m_picture; }

signals:
    void InformationEditWasRequested();

public slots:
    void EditButtonWasPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetInformationText(const QString& text);

    QString m_informationText;
    IApplicationModel* m_applicationModel = nullptr;
    PanelPicture m_picture;
};
