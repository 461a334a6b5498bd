#include "DeviceInfoView.h"

#include "PanelLook.h"

#include <QFontMetrics>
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
    // Each text is drawn on lines of its own, unwrapped: it is measured the same way, and
    // fitted to the width of its band as well as to its height, the width down to the
    // floor of the width fits only; a line longer still (a configuration file's name)
    // loses its middle.
    const int flags = Qt::TextExpandTabs;
    const int sixth = (height() - 20) / 6;

    const QString title = QStringLiteral("Device Information");
    const QRect titleBand(10, 10, width() - 20, sixth);
    const PanelLook::FittedText fittedTitle =
        PanelLook::FitToBoxWithFloor(18, PanelLook::kWeightBlack, titleBand, flags, title, painter.device());
    painter.setFont(fittedTitle.font);
    QTextOption centred(Qt::AlignHCenter | Qt::AlignVCenter);
    centred.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(titleBand), fittedTitle.text, centred);
    // The columns are drawn unclipped; each is fitted on its own.
    painter.setClipping(false);

    const int columnWidth = (width() - 20) / 2;
    const int columnHeight = 5 * (height() - 20) / 6;
    const QStringList names{QStringLiteral("PCB Revision: "), QStringLiteral("Software Version: "),
                            QStringLiteral("Firmware Version: "), QStringLiteral("GNSS Configuration File: "),
                            QStringLiteral("Battery Config. File: ")};
    const QStringList values{QString::number(BoardRevisionNumber(m_revision)), m_softwareVersion, m_firmwareVersion,
                             m_gnssConfigurationFile, m_batteryConfigurationFile};
    const QRect namesColumn(10, sixth + 10, columnWidth, columnHeight);
    const QRect valuesColumn(columnWidth + 10, sixth + 10, columnWidth, columnHeight);
    const PanelLook::FittedText fittedNames = PanelLook::FitToBoxWithFloor(
        16, PanelLook::kWeightBlack, namesColumn, flags, names.join(QLatin1Char('\n')), painter.device());
    const PanelLook::FittedText fittedValues = PanelLook::FitToBoxWithFloor(
        16, PanelLook::kWeightNormal, valuesColumn, flags, values.join(QLatin1Char('\n')), painter.device());
    const QFont& namesFont = fittedNames.font;
    const QFont& valuesFont = fittedValues.font;
    const QStringList shownNames = fittedNames.text.split(QLatin1Char('\n'));
    const QStringList shownValues = fittedValues.text.split(QLatin1Char('\n'));

    // The five rows of both columns share their places, so that each value stands beside
    // its name whatever size its column took: the rows are as tall as the lines of the
    // larger font, the five together vertically centred, each text centred on its row.
    const int pitch = qMax(QFontMetrics(namesFont, painter.device()).lineSpacing(),
                           QFontMetrics(valuesFont, painter.device()).lineSpacing());
    const int rowsTop = namesColumn.top() + (columnHeight - 5 * pitch) / 2;
    QTextOption left(Qt::AlignLeft | Qt::AlignVCenter);
    left.setWrapMode(QTextOption::NoWrap);
    for (int row = 0; row < 5; ++row) {
        const int top = rowsTop + row * pitch;
        painter.setFont(namesFont);
        painter.drawText(QRectF(namesColumn.left(), top, columnWidth, pitch), shownNames.value(row), left);
        painter.setFont(valuesFont);
        painter.drawText(QRectF(valuesColumn.left(), top, columnWidth, pitch), shownValues.value(row), left);
    }
}
