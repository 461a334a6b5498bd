#pragma once

#include "IRevisionManager.h"

#include <QString>
#include <QWidget>

// The device information panel: the board revision, the software and firmware versions
// and the configuration files of the GNSS receiver and the battery.
class IDeviceInfoView : public QWidget
{
public:
    explicit IDeviceInfoView(QWidget* parent)
        : QWidget(parent)
    {
    }

    // Stores the values; the caller repaints.
    virtual void UpdateDeviceInformation(HardwareRevision_t revision, QString& softwareVersion,
                                         QString& firmwareVersion, QString& gnssConfigurationFile,
                                         QString& batteryConfigurationFile) = 0;
};
