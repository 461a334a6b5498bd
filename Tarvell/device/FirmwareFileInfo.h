#pragma once

#include <QString>
#include <QtGlobal>

// One MCU firmware file found in the binaries folder. Version and board revision come
// from its name ("Tarvell_PowerManagement_r<board>_v<version>.bin").
struct FirmwareFileInfo
{
    quint32 version = 0;
    quint32 boardRevision = 0;
    QString fullFilename;
    // Whether the CRC-32 stored at the end of the file matched the image; false until
    // checked.
    bool crcValid = false;
};
