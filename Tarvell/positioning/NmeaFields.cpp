/*
 * Reads fields out of the receiver's NMEA replies. field() finds a comma-separated field by
 * counting commas from the reply's first byte, and number() reads a strict decimal prefix through
 * std::from_chars; fieldNumber() chains the two. location() splits the GGA coordinate fields at
 * their ".", picks the degree and minute digits, and lets readAngle accept or refuse each group
 * before it fills a LocationData. The other readers take HRP and ZDA replies the same way, and no
 * function keeps state between calls.
 */
#include "NmeaFields.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
// The six whitespace bytes of the C locale, tested directly so that the current locale cannot
// change what counts as blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A latitude or longitude group: whole degrees from one part of the integer digits,
// minutes from the next part plus the decimals after the ".".
struct Angle
{
    double degrees = 0.0;
    double minutes = 0.0;
};

bool readAngle(const QByteArray& degreesText, const QByteArray& minutesText,
               const QByteArray& decimals, double limit, Angle* angle)
{
    bool degreesOk = false;
    bool minutesOk = false;
    bool decimalsOk = false;
    const double degrees = NmeaFields::number(degreesText, &degreesOk);
    const double minutes = NmeaFields::number(minutesText, &minutesOk);
    // With no decimals the text is "0.", which reads as 0. For "4807.038" this gives degrees 48,
    // minutes 7 and fraction 0.038, so 7.038 minutes.
    const double fraction = NmeaFields::number("0." + decimals, &decimalsOk);
    if (!degreesOk || !minutesOk || !decimalsOk)
        return false;
    // The sentence carries magnitudes; anything negative or beyond the pole or the
    // antimeridian is not a position, whatever the hemisphere letter says.
    const double wholeMinutes = minutes + fraction;
    // Latitude "9030.0" gives 90 + 30/60 = 90.5, which is above 90, so the group is refused and
    // keeps its no-value default.
    if (degrees < 0.0 || wholeMinutes < 0.0 || degrees + wholeMinutes / 60.0 > limit)
        return false;
    angle->degrees = degrees;
    angle->minutes = wholeMinutes;
    return true;
}

// Splits a coordinate field at its first "." into the integer digits and the decimals.
void splitAtPoint(const QByteArray& field, QByteArray* whole, QByteArray* decimals)
{
    // A field without a point keeps all its bytes as integer digits, and its decimals are empty.
    const int point = field.indexOf('.');
    if (point < 0) {
        *whole = field;
        decimals->clear();
    } else {
        *whole = field.left(point);
        *decimals = field.mid(point + 1);
    }
}
}

QByteArray NmeaFields::field(const QByteArray& reply, int index, bool* present)
{
    if (present)
        *present = false;
    // A negative index is never present, and *present stays false.
    if (index < 0)
        return QByteArray();
    int start = 0;
    // Each pass moves past one comma. For "$GPGGA,123519,4807.038,N", index 2 starts after the
    // second comma and gives "4807.038".
    for (int i = 0; i < index; ++i) {
        const int comma = reply.indexOf(',', start);
        if (comma < 0)
            return QByteArray();
        start = comma + 1;
    }
    if (present)
        *present = true;
    // The last field runs to the end of the reply, so it keeps any "*hh" checksum and line break.
    const int end = reply.indexOf(',', start);
    return end < 0 ? reply.mid(start) : reply.mid(start, end - start);
}

double NmeaFields::number(const QByteArray& text, bool* ok)
{
    *ok = false;
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    // The sign is taken here because from_chars refuses a leading '+', so it only ever sees
    // digits.
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The longest decimal prefix: digits, an optional "." with digits, and an exponent
    // only when digits follow it. Hexadecimal, "inf" and "nan" are not receiver numbers.
    const char* q = p;
    int digits = 0;
    while (q < end && isDigit(*q)) {
        ++q;
        ++digits;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) {
            ++q;
            ++digits;
        }
    }
    // A lone ".", a bare sign or an empty text has no digits, so it is not a number.
    if (digits == 0)
        return 0.0;
    // The exponent is taken only with digits after it: "12e" and "12e+" both read as 12.
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* r = q + 1;
        if (r < end && (*r == '+' || *r == '-'))
            ++r;
        if (r < end && isDigit(*r)) {
            while (r < end && isDigit(*r))
                ++r;
            q = r;
        }
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(p, q, value, std::chars_format::general);
    // An out-of-range text such as "1e400" makes from_chars report an error, and ok stays false.
    if (result.ec != std::errc() || result.ptr != q || !std::isfinite(value))
        return 0.0;
    *ok = true;
    return negative ? -value : value;
}

double NmeaFields::fieldNumber(const QByteArray& reply, int index, bool* ok)
{
    bool present = false;
    const QByteArray text = field(reply, index, &present);
    if (!present) {
        *ok = false;
        return 0.0;
    }
    return number(text, ok);
}

QByteArray NmeaFields::textAfterComma(const QByteArray& reply, int count, char terminator)
{
    int start = 0;
    // A count of 0 takes the text from the first byte of the reply.
    for (int i = 0; i < count; ++i) {
        const int comma = reply.indexOf(',', start);
        if (comma < 0)
            return QByteArray();
        start = comma + 1;
    }
    const int end = reply.indexOf(terminator, start);
    return end < 0 ? reply.mid(start) : reply.mid(start, end - start);
}

bool NmeaFields::isSentence(const QByteArray& reply, const QByteArray& type)
{
    const QByteArray address = field(reply, 0);
    if (!address.startsWith('$') || type.isEmpty())
        return false;
    // The address is "$", two talker letters and the type: "$GPGGA" has 6 bytes, which is 3 + 3.
    // "$GPGGAX" fails on its size.
    if (address.size() == 3 + type.size() && address.endsWith(type))
        return true;
    bool present = false;
    // In a proprietary reply the type is field 1: "$PSSN,HRP" gives "HRP".
    return address.startsWith("$P") && field(reply, 1, &present) == type && present;
}

bool NmeaFields::locationCheckPasses(const QByteArray& reply)
{
    bool present = false;
    field(reply, 2, &present);
    if (!present)
        return false;
    // From the start of field 2 up to the next "." of the reply, wherever that is.
    const QByteArray fromField = textAfterComma(reply, 2, '.');
    QByteArray whole = fromField;
    if (whole.startsWith('0'))
        whole.remove(0, 1);
    bool ok = false;
    number(whole.left(2), &ok);
    return ok;
}

LocationData NmeaFields::location(const QByteArray& reply)
{
    LocationData location;
    QByteArray whole;
    QByteArray decimals;

    splitAtPoint(field(reply, 2), &whole, &decimals);
    Angle latitude;
    if (readAngle(whole.left(2), whole.mid(2, 2), decimals, 90.0, &latitude)) {
        location.latitudeDegrees = latitude.degrees;
        location.latitudeMinutes = latitude.minutes;
        location.latitudeHemisphere = field(reply, 3);
    }

    // Longitude degrees come with a leading zero below 100 ("01131.000"), as three
    // digits at 100 and above ("12345.600"), and as two digits when the receiver
    // leaves out the leading zero.
    splitAtPoint(field(reply, 4), &whole, &decimals);
    QByteArray degreesText;
    QByteArray minutesText;
    // "01131" gives 11 degrees and 31 minutes, "12345" gives 123 and 45, and "9930" gives 99 and
    // 30.
    if (whole.startsWith('0')) {
        degreesText = whole.mid(1, 2);
        minutesText = whole.mid(3, 2);
    } else if (whole.size() == 5) {
        degreesText = whole.left(3);
        minutesText = whole.mid(3, 2);
    } else {
        degreesText = whole.left(2);
        minutesText = whole.mid(2, 2);
    }
    Angle longitude;
    if (readAngle(degreesText, minutesText, decimals, 180.0, &longitude)) {
        location.longitudeDegrees = longitude.degrees;
        location.longitudeMinutes = longitude.minutes;
        location.longitudeHemisphere = field(reply, 5);
    }

    bool ok = false;
    // ok is reused for both fields. Each value is stored only when its own read succeeded.
    const double elevation = fieldNumber(reply, 9, &ok);
    if (ok)
        location.elevation = elevation;
    const double separation = fieldNumber(reply, 11, &ok);
    if (ok)
        location.geoidalSeparation = separation;
    return location;
}

double NmeaFields::declination(const QByteArray& reply, bool* ok)
{
    const double value = fieldNumber(reply, 12, ok);
    if (!*ok)
        return 0.0;
    // The direction counts as west when 'W' appears anywhere before the next '*'.
    const QByteArray direction = textAfterComma(reply, 13, '*');
    return direction.contains('W') ? -value : value;
}

QByteArray NmeaFields::timeString(const QByteArray& reply)
{
    const int comma = reply.indexOf(',');
    if (comma < 0)
        return QByteArray();
    // Only a line feed ends the text, so a "\r\n" line ending leaves the '\r' in the result.
    const int lineEnd = reply.indexOf('\n', comma + 1);
    return lineEnd < 0 ? reply.mid(comma + 1) : reply.mid(comma + 1, lineEnd - comma - 1);
}

double NmeaFields::timezoneOffset(const QByteArray& reply)
{
    const QList<QByteArray> pieces = reply.split('.');
    // Piece 5 exists only when the reply has at least five '.' characters. With fewer, the
    // no-value offset is returned.
    if (pieces.size() <= 5)
        return -14.0;
    bool ok = false;
    const double offset = number(pieces.at(5), &ok);
    return ok ? offset : -14.0;
}
