/*
 * Parses one TruPulse text line into a slope distance and its unit. The constructor checks the
 * prefix, then the checksum when one is present, then the field count and the number, and only
 * then sets the distance, unit and valid flag. Any failure leaves the defaults, so IsValid stays
 * false and Metres returns 0.0.
 */
#include "TruPulseSentence.h"

#include <QByteArray>
#include <QStringList>

#include <cmath>

namespace
{
const QString kSentenceStart = QStringLiteral("$PLTIT,HV");
// Fields count from the "$PLTIT" tag as field 0, so ten fields are needed for the unit at index 9
// to exist.
constexpr int kMinimumFields = 10;
constexpr int kDistanceField = 8;
constexpr int kUnitField = 9;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerYard = 0.9144;

// The checksum after the "*": exactly two hexadecimal digits and nothing more.
bool ReadChecksum(const QString& text, quint8* checksum)
{
    // Example: "3F" reads as 3 × 16 + 15 = 63, while "3", "3F0" or "3G" are refused.
    if (text.size() != 2)
        return false;
    uint value = 0;
    for (const QChar digit : text) {
        const char c = digit.toLatin1();
        if (c >= '0' && c <= '9')
            value = value * 16 + uint(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + uint(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + uint(c - 'a' + 10);
        else
            return false;
    }
    *checksum = quint8(value);
    return true;
}
}

TruPulseSentence::TruPulseSentence(const QString& line)
{
    if (!line.startsWith(kSentenceStart))
        return;

    // Everything from the first "*" on is the checksum.
    QString body = line;
    const int star = line.indexOf(QLatin1Char('*'));
    // A line without "*" is parsed unchecked. With one, the body before it, minus the leading "$",
    // must exclusive-or to the sent value.
    if (star >= 0) {
        quint8 sent = 0;
        if (!ReadChecksum(line.mid(star + 1), &sent))
            return;
        body = line.left(star);
        if (Checksum(body.mid(1)) != sent)
            return;
    }

    const QStringList fields = body.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < kMinimumFields)
        return;

    bool ok = false;
    const double distance = fields.at(kDistanceField).toDouble(&ok);
    if (!ok || !std::isfinite(distance))
        return;

    m_distance = distance;
    m_unit = fields.at(kUnitField);
    m_valid = true;
}

bool TruPulseSentence::IsValid() const
{
    return m_valid;
}

double TruPulseSentence::Distance() const
{
    return m_distance;
}

const QString& TruPulseSentence::Unit() const
{
    return m_unit;
}

double TruPulseSentence::Metres() const
{
    return m_valid ? ToMetres(m_distance, m_unit) : 0.0;
}

quint8 TruPulseSentence::Checksum(const QString& body)
{
    quint8 checksum = 0;
    for (const char byte : body.toUtf8())
        checksum ^= quint8(byte);
    return checksum;
}

double TruPulseSentence::ToMetres(double distance, const QString& unit)
{
    // Example: 100 in "F" gives 30.48 m and 100 in "Y" gives 91.44 m; any other unit is returned
    // unchanged.
    if (unit == QLatin1String("F"))
        return distance * kMetresPerFoot;
    if (unit == QLatin1String("Y"))
        return distance * kMetresPerYard;
    return distance;
}
