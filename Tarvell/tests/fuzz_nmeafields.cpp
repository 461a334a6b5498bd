// Receiver replies are outside input: any bytes at all may arrive where a sentence,
// a listing or a prompt is expected. Reading them must never crash, never read past
// the reply, and never produce a value the instrument could mistake for a position,
// heading or time it did not receive.
#include "GnssReceiverSession.h"
#include "GnssSensorHub.h"
#include "HeadingRing.h"
#include "NmeaFields.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

// Passes either the exact pair of -500 degrees with no hemisphere and zero minutes, or finite,
// non-negative parts whose total stays within the limit; for example 89 degrees 59.9 minutes gives
// 89.998, under the latitude limit of 90.
void checkAngle(double degrees, double minutes, const QByteArray& hemisphere, double limit)
{
    if (hemisphere.isEmpty() && degrees == -500.0) {
        require(minutes == 0.0);
        return;
    }
    require(std::isfinite(degrees) && std::isfinite(minutes));
    require(degrees >= 0.0 && minutes >= 0.0 && degrees + minutes / 60.0 <= limit);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Copies the input so every parser below works on exactly the fuzzer's bytes.
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));

    bool ok = false;
    const double whole = NmeaFields::number(reply, &ok);
    // A failed parse must give exactly zero, a successful one a finite value.
    require(ok ? std::isfinite(whole) : whole == 0.0);

    HeadingRing ring;
    // n commas make n+1 fields, and the loop runs one index further: for "a,b" indices 0 and 1
    // must be present and index 2 absent.
    const int fields = reply.count(',') + 1;
    for (int index = 0; index <= fields; ++index) {
        bool present = false;
        const QByteArray field = NmeaFields::field(reply, index, &present);
        require(present == (index < fields));
        require(!field.contains(','));
        const double value = NmeaFields::fieldNumber(reply, index, &ok);
        require(!ok || (present && std::isfinite(value)));
        // Only field values under a million in magnitude go into the ring, and its returned mean
        // must stay in [0, 360).
        if (ok && std::fabs(value) < 1e6) {
            const double mean = ring.add(value);
            require(mean >= 0.0 && mean < 360.0);
        }
    }

    const LocationData location = NmeaFields::location(reply);
    checkAngle(location.getLatitudeDegrees(), location.getLatitudeMinutes(), location.getLatitudeHemisphere(), 90.0);
    checkAngle(location.getLongitudeDegrees(), location.getLongitudeMinutes(), location.getLongitudeHemisphere(), 180.0);
    require(std::isfinite(location.getElevation()) && std::isfinite(location.getGeoidalSeparation()));
    NmeaFields::locationCheckPasses(reply);
    // A reply taken as a GGA sentence must start with '$' and must not also pass as ZDA.
    if (NmeaFields::isSentence(reply, "GGA"))
        require(reply.startsWith('$') && !NmeaFields::isSentence(reply, "ZDA"));

    // What the sensor hub makes of the position and of the time text: a valid byte
    // only beside a value that is a reading.
    KLT_NMEA_Accumulator_t record{};
    // The record starts zeroed, so a valid flag can only come from storePosition, and each must be
    // 0 or 1 and sit beside an in-range value.
    GnssSensorHub::storePosition(location, record);
    require(record.latitudeValid <= 1 && record.longitudeValid <= 1);
    require(!record.latitudeValid || std::fabs(record.latitude) <= 90.0);
    require(!record.longitudeValid || std::fabs(record.longitude) <= 180.0);
    // A set altitude or geoid flag may not accompany the exact values -500 or -5000.
    require(!record.altitudeValid || (std::isfinite(record.altitude) && record.altitude != -500.0f));
    require(!record.geoidSeparationValid
            || (std::isfinite(record.geoidSeparation) && record.geoidSeparation != -5000.0f));
    GnssSensorHub::storeDateTime(NmeaFields::timeString(reply), record);
    require(record.timeValid <= 1 && record.dateValid <= 1);
    require(!record.timeValid || std::isfinite(record.seconds));

    const double declination = NmeaFields::declination(reply, &ok);
    require(std::isfinite(declination));

    const QByteArray time = NmeaFields::timeString(reply);
    // qMax keeps the bound at 1 for an empty reply, so only empty time text passes then.
    require(!time.contains('\n') && time.size() < qMax(1, reply.size()));
    require(std::isfinite(NmeaFields::timezoneOffset(reply)));

    int unread = 0;
    const std::vector<double> offsets = GnssReceiverSession::antennaOffsetsFromReply(reply, &unread);
    // Each of the three offsets is either returned as a finite number or counted as unread: two
    // parsed leaves unread at 1.
    require(int(offsets.size()) + unread == 3);
    for (double offset : offsets)
        require(std::isfinite(offset));

    const QByteArray value = GnssReceiverSession::extractQuotedValue(reply, "serialnr");
    require(!value.contains('"') && !value.contains('\n') && value.size() <= reply.size());
    const int mode = GnssReceiverSession::modeFromReply(reply);
    require(mode >= 0 && mode <= 3);
    // The enabled list for argument 0 is never empty; the disabled list only has to return without
    // crashing.
    require(!GnssReceiverSession::enabledConstellationList(reply, 0).isEmpty());
    GnssReceiverSession::disabledConstellationList(reply, 5);
    return 0;
}
