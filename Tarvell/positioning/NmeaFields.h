#pragma once

#include "LocationData.h"

#include <QByteArray>

// Reading the receiver's NMEA replies. A reply is split at commas into fields numbered
// from 0 at its first byte; a line break does not end a field. Numbers are read as the
// longest decimal prefix of a field after leading blanks; a field without one, a number
// beyond the range of a double, and a field the reply does not have are "no value".
// Replies come from outside the program: every function here takes any bytes at all.
class NmeaFields
{
public:
    // Field index of the reply; *present (when given) says whether the reply has it.
    static QByteArray field(const QByteArray& reply, int index, bool* present = nullptr);

    // The number at the start of a text (leading blanks skipped, the rest ignored).
    // *ok is false, and 0.0 returned, when the text does not start with a finite
    // decimal number within the range of a double.
    static double number(const QByteArray& text, bool* ok);
    static double fieldNumber(const QByteArray& reply, int index, bool* ok);

    // The text after the count-th comma of the reply up to the next terminator byte
    // (or the end of the reply); empty when the reply has fewer commas.
    static QByteArray textAfterComma(const QByteArray& reply, int count, char terminator);

    // True when the reply begins with a sentence of that type: an address field of "$",
    // a two-letter talker and the type ("$GPGGA", "$GNZDA"), or a proprietary address
    // ("$P...") whose first field is the type ("$PSSN,HRP"). The fields of a reply are
    // counted from its first byte, so a reply that begins otherwise (another query's
    // sentence come late, a prompt, an acknowledgement) is not read as this one.
    static bool isSentence(const QByteArray& reply, const QByteArray& type);

    // True when the GGA reply's latitude field starts like a fixed position: the text
    // from the start of field 2 up to the next "." loses one leading "0", and its first
    // two characters must form a number.
    static bool locationCheckPasses(const QByteArray& reply);

    // The GGA reply as a raw position: latitude from fields 2 and 3, longitude from
    // fields 4 and 5, elevation from field 9, geoidal separation from field 11. A group
    // that does not parse keeps its no-value default; a latitude or longitude group is
    // taken, hemisphere included, only when its degrees and minutes are non-negative
    // numbers within 90 (latitude) or 180 (longitude) degrees.
    static LocationData location(const QByteArray& reply);

    // The HRP declination: field 12 in degrees, negated when the direction (the text
    // after the 13th comma up to the next "*") contains "W". *ok false when field 12
    // is not a number.
    static double declination(const QByteArray& reply, bool* ok);

    // The ZDA reply from its first field on: after the first comma up to, not
    // including, the next line feed. Empty when the reply has no comma.
    static QByteArray timeString(const QByteArray& reply);

    // The ZDA reply split at "." characters: piece 5 as a number, -14.0 when it is none.
    static double timezoneOffset(const QByteArray& reply);
};
