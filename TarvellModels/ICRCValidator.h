#pragma once

#include <QtGlobal>

// Checksums for the GNSS receiver's configuration files and the PDF report trailer.
class ICRCValidator
{
public:
    virtual quint32 CalculateCRC32(const unsigned char* data, unsigned length) = 0;
    virtual quint32 Polynomial() = 0;
};
