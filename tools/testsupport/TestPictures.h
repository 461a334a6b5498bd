#pragma once

// Pictures for the tests of what the program takes from the data partition, among them
// pictures beyond the bounds it keeps to (PartitionFiles::MaximumPictureBytes,
// MaximumPictureSide), as a host computer may leave them there: a reader that takes them
// whole, or decodes them as their header says, spends what they declare.

#include "PartitionFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

namespace TestPictures
{
// A picture's bytes in the format given.
inline QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The picture with bytes after its end, which decoders pass over, up to one byte more
// than the partition's picture limit.
inline QByteArray PaddedPastTheLimit(const QByteArray& picture)
{
    return picture + QByteArray(int(PartitionFiles::MaximumPictureBytes) + 1 - picture.size(), '\0');
}

inline quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray PngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    QByteArray length(4, '\0');
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    qToBigEndian(Crc32(typed), crc.data());
    return length + typed + crc;
}

// A PNG of side x side black pixels, one bit each: about 110 KB at 30000 x 30000, whole
// and valid, that decodes to 112 MB as it stands and to 900 MB in a decoder that widens
// its pixels to bytes.
inline QByteArray BlackPng(int side)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 1; // one bit per pixel, grey, no interlace
    const int rowBytes = 1 + (side + 7) / 8; // the filter byte, then the pixels
    // qCompress puts the length before the zlib stream that IDAT holds.
    const QByteArray rows = qCompress(QByteArray(rowBytes * side, '\0'), 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", rows)
           + PngChunk("IEND", QByteArray());
}

// A PNG of a few dozen bytes whose header declares the size given: its one empty row is
// all the data there is, but a decoder would make room for every pixel declared.
inline QByteArray DeclaredPng(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // eight bits per sample, true colour
    header[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + PngChunk("IEND", QByteArray());
}
}
