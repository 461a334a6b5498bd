#pragma once

#include "IConstructable.h"
#include "IGpsInformationView.h"
#include "PanelPicture.h"

#include <QString>

class IApplicationModel;
class IEnumeratedSetting;
class QMouseEvent;
class QPaintEvent;
class QPainter;

// The position panel at the bottom right of the alignment screen: the GNSS date and time
// and the current position in the technician's coordinate format and, in path alignment,
// the length of the path to the far end in the chosen units, yellow when it is longer
// than the path-length threshold. A tap asks for the manual height entry.
class GpsAlignmentInformationView : public IGpsInformationView, public IConstructable
{
    Q_OBJECT

public:
    explicit GpsAlignmentInformationView(QWidget* parent);

    // Rebuilds the texts from the information formatter, the aligner and the GNSS
    // position; the argument is not read.
    void UpdateGpsInformation(IGeolocation* geolocation) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    QString InformationText() const;
    // Empty outside path alignment; otherwise a line feed and the path-length line.
    QString PathText() const;
    // The path is longer than the threshold, while the threshold check is on.
    bool PathLengthWarning() const;

    // Paints the panel as it looks onto any painter. The view itself shows it through a
    // picture painted again only when a text, the warning or the size changes.
    void PaintPanel(QPainter& painter);
    const PanelPicture& Picture() const { return m_picture; }

signals:
    void HeightEditRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString PathLengthText(bool* warning);

    QString m_informationText;
    QString m_pathText;
    bool m_pathLengthWarning = false;
    IApplicationModel* m_applicationModel = nullptr;
    IEnumeratedSetting* m_distanceUnits = nullptr;
    PanelPicture m_picture;
};
