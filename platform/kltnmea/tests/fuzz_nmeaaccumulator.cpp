// The serial receiver's bytes are outside input: any bytes at all may come down the port.
// They go through the communicator's framing, in chunks whose size the input chooses, and
// every framed sentence into the accumulator. Nothing may crash or read out of bounds,
// every sentence handed on must be a bounded, terminated line, and the fix record may
// never hold a valid byte other than 0 or 1, a value beside a clear valid byte, or a
// valid value out of its range.
#include "KLT_NMEA.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

bool flag(uint8_t valid)
{
    require(valid == 0 || valid == 1);
    return valid == 1;
}

void checkValue(uint8_t valid, double value, double low, double high)
{
    if (flag(valid))
        require(std::isfinite(value) && value >= low && value <= high);
    else
        require(value == 0.0);
}

void checkConstellation(uint8_t valid, uint8_t count, int32_t lowest, int32_t highest)
{
    if (!flag(valid))
        require(count == 0);
    require(lowest >= 0 && lowest <= 5 && highest >= 0 && highest <= 5 && lowest <= highest);
    require((lowest == 0) == (highest == 0));
    if (valid && count == 0)
        require(highest == 0);
}

void checkRecord(const KLT_NMEA_Accumulator_t& r)
{
    checkValue(r.latitudeValid, r.latitude, -90.0, 90.0);
    checkValue(r.longitudeValid, r.longitude, -180.0, 180.0);
    checkValue(r.altitudeValid, r.altitude, -100000.0, 100000.0);
    checkValue(r.geoidSeparationValid, r.geoidSeparation, -200.0, 200.0);
    checkValue(r.satellitesInUseValid, r.satellitesInUse, 0.0, 255.0);
    if (flag(r.timeValid))
        require(r.hour < 24 && r.minute < 60 && r.seconds >= 0.0f && r.seconds < 60.0f);
    else
        require(r.hour == 0 && r.minute == 0 && r.seconds == 0.0f);
    if (flag(r.dateValid))
        require(r.day >= 1 && r.day <= 31 && r.month >= 1 && r.month <= 12 && r.year >= 1980 && r.year <= 2099);
    else
        require(r.day == 0 && r.month == 0 && r.year == 0);
    checkValue(r.headingValid, r.heading, 0.0, 360.0);
    checkValue(r.tiltValid, r.tilt, -90.0, 90.0);
    checkValue(r.rollValid, r.roll, -180.0, 180.0);
    checkConstellation(r.gpsCountValid, r.gpsSatellites, r.gpsSnrGradeLowest, r.gpsSnrGradeHighest);
    checkConstellation(r.glonassCountValid, r.glonassSatellites, r.glonassSnrGradeLowest, r.glonassSnrGradeHighest);
    checkConstellation(r.beidouCountValid, r.beidouSatellites, r.beidouSnrGradeLowest, r.beidouSnrGradeHighest);
    require(r.headingPasses == 0);
}

void checkLine(const char* text, size_t length)
{
    require(length >= 2 && length <= KLT_NMEA_MAX_SENTENCE_LENGTH && text[0] == '$' && text[length] == '\0');
    for (size_t i = 0; i < length; ++i)
        require(text[i] >= 0x20 && text[i] <= 0x7E);
}

void onSentence(void* context, const KLT_NMEA_Sentence_t* sentence)
{
    checkLine(sentence->text, sentence->length);
    require(sentence->text[1] != '>' && sentence->text[sentence->length - 3] == '*');
    auto* record = static_cast<KLT_NMEA_Accumulator_t*>(context);
    const int result = KLT_NMEA_Accumulator_ReceiveSentence(record, sentence);
    require(result == KLT_OK || result == KLT_ERROR_MALFORMED_SENTENCE);
    checkRecord(*record);
}

void onReply(void*, const char* reply, size_t length)
{
    checkLine(reply, length);
    require(reply[1] == '>');
}

struct Port
{
    int fds[2] = {-1, -1};
    Port()
    {
        require(pipe(fds) == 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Port port;
    KLT_COM_t com;
    KLT_COM_Initialize(&com);
    com.fd = port.fds[0];
    KLT_NMEA_Accumulator_t record;
    KLT_NMEA_Accumulator_Initialize(&record);
    KLT_NMEA_Communicator_t communicator;
    require(KLT_NMEA_Communicator_Initialize(&com, onSentence, &record, &communicator, 0) == KLT_OK);
    require(KLT_NMEA_Communicator_SetReplyHandler(&communicator, onReply, nullptr) == KLT_OK);

    // The first byte chooses the chunk size: 1 to 256 bytes a read.
    const size_t chunk = size > 0 ? size_t(data[0]) + 1 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        require(write(port.fds[1], data + at, n) == ssize_t(n));
        require(KLT_NMEA_Communicator_Update(&communicator) == KLT_OK);
    }
    require(KLT_NMEA_Communicator_Update(&communicator) == KLT_OK);

    // The same bytes taken as a sentence record as a caller might have filled it.
    KLT_NMEA_Sentence_t sentence;
    std::memset(&sentence, 0, sizeof sentence);
    const size_t copied = size < sizeof sentence.text ? size : sizeof sentence.text;
    std::memcpy(sentence.text, data, copied);
    sentence.length = uint32_t(size);
    const int result = KLT_NMEA_Accumulator_ReceiveSentence(&record, &sentence);
    require(result == KLT_OK || result == KLT_ERROR_MALFORMED_SENTENCE);
    checkRecord(record);
    return 0;
}
