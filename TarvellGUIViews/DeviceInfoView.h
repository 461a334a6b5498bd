#pragma once

#include "IDeviceInfoView.h"

// "Device Information" over two columns: the item names on the left in bold, their
// values on the right. Each column shrinks on its own until its lines fit.
class DeviceInfoView : public IDeviceInfoView
{
    Q_OBJECT

public:
    explicit DeviceInfoView(QWidget* parent);

    void UpdateDeviceInformation(HardwareRevision_t revision, QString& softwareVersion, QString& firmwareVersion,
                                 QString& gnssConfigurationFile, QString& batteryConfigurationFile) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HardwareRevision_t m_revision = HardwareRevisionUnrecognised;
    QString m_softwareVersion;
    QString m_firmwareVersion;
    QString m_gnssConfigurationFile;
    QString m_batteryConfigurationFile;
};
