#pragma once

#include "ICRCValidator.h"

#include <array>

// Table-driven, reflected CRC-32. With the polynomial 0x04C11DB7 it gives the CRC-32
// of IEEE 802.3, the same value as zlib's crc32.
class CRCValidator : public ICRCValidator
{
public:
    // The polynomial in its normal (not reflected) form; the table is built at once.
    explicit CRCValidator(quint32 polynomial);
    virtual ~CRCValidator() = default;

    // Null data or a length of 0 gives 0.
    quint32 CalculateCRC32(const unsigned char* data, unsigned length) override;
    // Continues a CRC over more bytes, so that a long file can be checked in pieces: crc
    // is the CRC-32 of the bytes before (0 for none), the result that of all of them.
    // CalculateCRC32(whole) == ContinueCRC32(ContinueCRC32(0, first part), second part).
    quint32 ContinueCRC32(quint32 crc, const unsigned char* data, unsigned length) const;
    quint32 Polynomial() override;

    // The lowest bitCount bits of value in reverse order (bit 0 moves to bit
    // bitCount - 1); bits that would move past bit 31 are dropped. A count of 0 or
    // less gives 0.
    static unsigned ReflectBits(unsigned value, char bitCount);

private:
    quint32 m_polynomial;
    std::array<quint32, 256> m_table;
};
