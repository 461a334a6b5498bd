#pragma once

#include <QString>

// One measurement sentence of a TruPulse laser rangefinder, as it arrives over the
// serial channel: "$PLTIT,HV,<HD>,<unit>,<AZ>,<unit>,<INC>,<unit>,<SD>,<unit>*hh". The
// antenna height is the slope distance (field 8) in its unit (field 9). A sentence is
// usable only when it is a horizontal-vector sentence with at least ten fields, its
// slope distance is a finite number, and its checksum, when it carries one, is right:
// a sentence damaged on the radio link must not become a height.
class TruPulseSentence
{
public:
    explicit TruPulseSentence(const QString& line);

    bool IsValid() const;
    // The slope distance as sent, in its own unit; 0.0 for an unusable sentence.
    double Distance() const;
    // The unit letter as sent: "F" feet, "Y" yards; anything else counts as metres.
    const QString& Unit() const;
    // The slope distance in metres; 0.0 for an unusable sentence.
    double Metres() const;

    // The NMEA checksum of a sentence body: the exclusive-or of its bytes (as UTF-8),
    // without the leading "$" and the "*hh".
    static quint8 Checksum(const QString& body);
    // The distance in metres for a distance in the given unit.
    static double ToMetres(double distance, const QString& unit);

private:
    bool m_valid = false;
    double m_distance = 0.0;
    QString m_unit;
};
