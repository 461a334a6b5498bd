/*
 * Computes the reflected CRC-32 from a 256-entry table that the constructor fills from the
 * polynomial. CalculateCRC32 starts a fresh CRC and ContinueCRC32 resumes one. Both use the same
 * all-ones start and the same final inversion.
 */
#include "CRCValidator.h"

CRCValidator::CRCValidator(quint32 polynomial)
    : m_polynomial(polynomial), m_table()
{
    for (unsigned i = 0; i < 256; ++i) {
        // The index is reflected into the top byte, divided bit by bit in normal order, then
        // reflected back, which yields the table of the reflected algorithm; for example,
        // ReflectBits(1, 8) is 0x80.
        quint32 r = ReflectBits(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ m_polynomial : (r << 1);
        m_table[i] = ReflectBits(r, 32);
    }
}

quint32 CRCValidator::CalculateCRC32(const unsigned char* data, unsigned length)
{
    if (!data || length == 0)
        return 0;
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned i = 0; i < length; ++i)
        crc = m_table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

quint32 CRCValidator::ContinueCRC32(quint32 crc, const unsigned char* data, unsigned length) const
{
    if (!data)
        return crc;
    quint32 register_ = ~crc;
    for (unsigned i = 0; i < length; ++i)
        register_ = m_table[(register_ ^ data[i]) & 0xFFu] ^ (register_ >> 8);
    return ~register_;
}

quint32 CRCValidator::Polynomial()
{
    return m_polynomial;
}

unsigned CRCValidator::ReflectBits(unsigned value, char bitCount)
{
    // char is signed on some targets and unsigned on others; any count is handled
    // without shifting by 32 or more.
    const int count = bitCount;
    unsigned reflected = 0;
    for (int from = 0; from < count && from < 32; ++from) {
        const int to = count - 1 - from;
        if (to < 32 && ((value >> from) & 1u))
            reflected |= 1u << to;
    }
    return reflected;
}
