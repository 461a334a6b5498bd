// Heading, position, heights and time from single NMEA sentences ("enoc" queries).
#include "GnssReceiverSession.h"

#include "NmeaFields.h"

namespace
{
// HRP fields: heading, roll, tilt (pitch) and declination in degrees.
constexpr int HeadingField = 4;
constexpr int RollField = 5;
constexpr int TiltField = 6;
constexpr int DeclinationField = 12;
constexpr int AltitudeField = 9;

constexpr double NoHeading = -1000.0;
}

QByteArray GnssReceiverSession::checkHeadingField(int field)
{
    const QByteArray reply = query(enocCommand("HRP"));
    // Only the heading sentence itself: the field of a reply that arrived out of turn
    // (a position come late, say) would pass for a heading.
    bool ok = false;
    NmeaFields::fieldNumber(reply, field, &ok);
    if (ok && NmeaFields::isSentence(reply, "HRP"))
        return reply;
    recoverAfterUnusableReply();
    return QByteArray();
}

QByteArray GnssReceiverSession::checkAzimuthValid()
{
    return checkHeadingField(HeadingField);
}

QByteArray GnssReceiverSession::checkRollValid()
{
    return checkHeadingField(RollField);
}

QByteArray GnssReceiverSession::checkTiltValid()
{
    return checkHeadingField(TiltField);
}

QByteArray GnssReceiverSession::checkDeclinationValid()
{
    return checkHeadingField(DeclinationField);
}

double GnssReceiverSession::headingField(int field)
{
    const QByteArray reply = checkHeadingField(field);
    if (reply.isEmpty())
        return NoHeading;
    bool ok = false;
    const double value = NmeaFields::fieldNumber(reply, field, &ok);
    return ok ? value : NoHeading;
}

double GnssReceiverSession::getAzimuth()
{
    const QByteArray reply = checkAzimuthValid();
    bool ok = false;
    const double heading = reply.isEmpty() ? 0.0 : NmeaFields::fieldNumber(reply, HeadingField, &ok);
    if (!ok) {
        // After an outage the headings held belong to the past: start averaging afresh.
        headingRing.reset();
        return NoHeading;
    }
    return headingRing.add(heading);
}

double GnssReceiverSession::getRoll()
{
    return headingField(RollField);
}

double GnssReceiverSession::getTilt()
{
    return headingField(TiltField);
}

double GnssReceiverSession::getDeclination()
{
    const QByteArray reply = checkDeclinationValid();
    if (reply.isEmpty())
        return 0.0;
    bool ok = false;
    const double declination = NmeaFields::declination(reply, &ok);
    return ok ? declination : 0.0;
}

QByteArray GnssReceiverSession::checkLocation()
{
    const QByteArray reply = query(enocCommand("GGA"));
    if (NmeaFields::isSentence(reply, "GGA") && NmeaFields::locationCheckPasses(reply))
        return reply;
    recoverAfterUnusableReply();
    return QByteArray();
}

LocationData GnssReceiverSession::getLocation()
{
    setDatum();
    const QByteArray reply = checkLocation();
    if (reply.isEmpty())
        return LocationData();
    return NmeaFields::location(reply);
}

double GnssReceiverSession::getAltitude()
{
    setDatum();
    const QByteArray reply = checkLocation();
    if (reply.isEmpty())
        return LocationNoValue;
    bool ok = false;
    const double altitude = NmeaFields::fieldNumber(reply, AltitudeField, &ok);
    return ok ? altitude : LocationNoValue;
}

double GnssReceiverSession::getElevation()
{
    const double altitude = getAltitude();
    // The position is asked for as well, whether or not the altitude came; with the
    // session's height type (2, the receiver's own EGM96 heights) it is not needed and
    // the altitude stands as it is.
    const LocationData position = getLocation();
    Q_UNUSED(position)
    return altitude;
}

QByteArray GnssReceiverSession::getTimeString(std::chrono::steady_clock::time_point* answeredAt)
{
    // Another sentence's fields would pass for a time and a date.
    const QByteArray reply = query(enocCommand("ZDA"));
    const bool isTime = NmeaFields::isSentence(reply, "ZDA");
    if (answeredAt)
        *answeredAt = isTime ? transport.lastReplyArrival() : std::chrono::steady_clock::time_point();
    return isTime ? NmeaFields::timeString(reply) : QByteArray();
}

double GnssReceiverSession::getTimezoneOffset()
{
    const QByteArray reply = query(enocCommand("ZDA"));
    return NmeaFields::isSentence(reply, "ZDA") ? NmeaFields::timezoneOffset(reply) : -14.0;
}
