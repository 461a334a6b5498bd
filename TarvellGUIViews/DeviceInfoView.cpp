#include "DeviceInfoView.h"

#include "PanelLook.h"

#include <QPainter>
#include <QStringList>

namespace {

// The number printed on the board for a revision code; 0 when it is not known.
int BoardRevisionNumber(HardwareRevision_t revision)
{
    switch (revision) {
    case HardwareRevisionDevelopmentHost:
        return 1;
    case HardwareRevision8:
        return 8;
    case HardwareRevision9:
        return 9;
    case HardwareRevision10:
        return 10;
    default:
        return 0;
    }
}

} // namespace

DeviceInfoView::DeviceInfoView(QWidget* parent)
    : IDeviceInfoView(parent)
    , m_softwareVersion(QStringLiteral("---"))
    , m_firmwareVersion(QStringLiteral("---"))
    , m_gnssConfigurationFile(QStringLiteral("---"))
    , m_batteryConfigurationFile(QStringLiteral("---"))
{
}

void DeviceInfoView::UpdateDeviceInformation(HardwareRevision_t revision, QString& softwareVersion,
                                             QString& firmwareVersion, QString& gnssConfigurationFile,
                                             QString& batteryConfigurationFile)
{
    m_revision = revision;
    m_softwareVersion = softwareVersion;
    m_firmwareVersion = firmwareVersion;
    m_gnssConfigurationFile = gnssConfigurationFile;
    m_batteryConfigurationFile = batteryConfigurationFile;
}

void DeviceInfoView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::BeginPanel(painter, width(), height());
    const int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    const int sixth = (height() - 20) / 6;

    const QString title = QStringLiteral("Device Information");
    const QRect titleBand(10, 10, width() - 20, sixth);
    painter.setFont(PanelLook::FitToBox(18, PanelLook::kWeightBlack, titleBand, flags, title,
                                        PanelLook::FitExtent::HeightOnly, painter.device()));
    QTextOption centred(Qt::AlignHCenter | Qt::AlignVCenter);
    centred.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(titleBand), title, centred);
    // The columns are drawn unclipped.
    painter.setClipping(false);

    const int columnWidth = (width() - 20) / 2;
    const int columnHeight = 5 * (height() - 20) / 6;
    QTextOption left(Qt::AlignLeft | Qt::AlignVCenter);
    left.setWrapMode(QTextOption::NoWrap);

    const QString names = QStringList{QStringLiteral("PCB Revision: "), QStringLiteral("Software Version: "),
                                      QStringLiteral("Firmware Version: "), QStringLiteral("GNSS Configuration File: "),
                                      QStringLiteral("Battery Config. File: ")}
                              .join(QLatin1Char('\n'));
    const QRect namesColumn(10, sixth + 10, columnWidth, columnHeight);
    painter.setFont(PanelLook::FitToBox(16, PanelLook::kWeightBlack, namesColumn, flags, names,
                                        PanelLook::FitExtent::HeightOnly, painter.device()));
    painter.drawText(QRectF(namesColumn), names, left);

    const QString values = QStringList{QString::number(BoardRevisionNumber(m_revision)), m_softwareVersion,
                                       m_firmwareVersion, m_gnssConfigurationFile, m_batteryConfigurationFile}
                               .join(QLatin1Char('\n'));
    const QRect valuesColumn(columnWidth + 10, sixth + 10, columnWidth, columnHeight);
    painter.setFont(PanelLook::FitToBox(16, PanelLook::kWeightNormal, valuesColumn, flags, values,
                                        PanelLook::FitExtent::HeightOnly, painter.device()));
    painter.drawText(QRectF(valuesColumn), values, left);
}
