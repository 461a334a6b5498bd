// The configurator of the serial GNSS receiver: one command at a time over the NMEA
// communicator's port, each waiting for the receiver's reply while sentences keep flowing
// to the communicator's callback.

#include "KLT_Hemisphere.h"

#include "DevicePath.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>

namespace
{
// Marker that Initialize stores in state; IsInitialised compares against it, so a zero-filled or
// never-prepared record counts as not open.
constexpr uint32_t Initialised = 0x48454D49u; // "HEMI"
// The name plus its terminator must fit awaited, so with its 16 bytes a command name may have at
// most 15 characters.
constexpr size_t MaxNameLength = sizeof(KLT_Hemisphere_Configurator_t::awaited) - 1;
// Longest single wait for bytes, so that the deadline is looked at often.
constexpr int PollSliceMs = 50;

// The values of the record's outcome field: Waiting until OnReply settles the exchange, then one
// of the other three.
enum Outcome : int32_t
{
    Waiting = 0,
    Acknowledged = 1,
    Refused = 2,
    Answered = 3,
};

// Milliseconds from the monotonic clock, so a change of wall-clock time cannot stretch or cut
// short a reply deadline.
int64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name of a command line "$NAME[,...]" or "$NAME*hh"; its length, 0 when there is none.
size_t CommandName(const char* line, size_t length)
{
    // Examples: "$JPOS,45.5" stops at the comma and gives 4; "$J I" gives 0 because of the space;
    // "$" and "$," give 0, since a name needs at least one character.
    if (length < 2 || line[0] != '$')
        return 0;
    size_t n = 0;
    while (1 + n < length && line[1 + n] != ',' && line[1 + n] != '*') {
        if (!IsNameCharacter(line[1 + n]))
            return 0;
        ++n;
    }
    // A name too long for awaited is treated as no name, so Exchange and CommandLines reject it.
    return n <= MaxNameLength ? n : 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Drops a reply's "*hh"; false when it does not match (or a "*" stands elsewhere).
bool StripChecksum(const char* reply, size_t* length)
{
    // Without a star the reply is kept whole. Example: "$A*41" XORs the bytes between "$" and "*",
    // here 'A' (0x41), which matches "41", so the length drops from 5 to 2.
    const char* star = static_cast<const char*>(std::memchr(reply, '*', *length));
    if (!star)
        return true;
    const size_t at = size_t(star - reply);
    if (at + 3 != *length || HexDigit(reply[at + 1]) < 0 || HexDigit(reply[at + 2]) < 0)
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i < at; ++i)
        sum ^= static_cast<unsigned char>(reply[i]);
    if (sum != unsigned(HexDigit(reply[at + 1]) * 16 + HexDigit(reply[at + 2])))
        return false;
    *length = at;
    return true;
}

bool StartsWith(const char* text, size_t length, const char* prefix, size_t prefixLength)
{
    return length >= prefixLength && std::memcmp(text, prefix, prefixLength) == 0;
}

// The reply handler installed for the length of one exchange.
void OnReply(void* context, const char* reply, size_t length)
{
    auto* configurator = static_cast<KLT_Hemisphere_Configurator_t*>(context);
    // Only the first matching reply settles an exchange; later lines are ignored. Bodies shorter
    // than two characters are skipped before the "$>" offset is applied.
    if (configurator->outcome != Waiting || !StripChecksum(reply, &length) || length < 2)
        return;
    const char* body = reply + 2; // after "$>"
    const size_t bodyLength = length - 2;
    const char* name = configurator->awaited;
    const size_t nameLength = std::strlen(name);

    const auto namedAt = [&](size_t offset) {
        // The awaited name stands at offset, followed by the end or a comma.
        return StartsWith(body + offset, bodyLength - offset, name, nameLength)
               && (offset + nameLength == bodyLength || body[offset + nameLength] == ',');
    };
    // An acknowledgement must be exactly "ACK,<name>", with nothing after it. A refusal may carry
    // a reason after the name. With "JI" awaited, "ACK,JI" is Acknowledged, while "ACK,JI,x"
    // matches no branch and is passed over.
    if (StartsWith(body, bodyLength, "ACK,", 4) && 4 + nameLength == bodyLength && namedAt(4)) {
        configurator->outcome = Acknowledged;
    } else if (StartsWith(body, bodyLength, "NAK,", 4) && namedAt(4)) {
        configurator->outcome = Refused;
    } else if (namedAt(0)) {
        const size_t dataStart = nameLength < bodyLength ? nameLength + 1 : bodyLength;
        const size_t dataLength = bodyLength - dataStart;
        std::memcpy(configurator->reply, body + dataStart, dataLength);
        configurator->reply[dataLength] = '\0';
        configurator->outcome = Answered;
    }
}

bool IsInitialised(const KLT_Hemisphere_Configurator_t* configurator)
{
    // The descriptor check means a communicator whose port has been closed also counts as not
    // open.
    return configurator->state == Initialised && configurator->communicator
           && configurator->communicator->com && configurator->communicator->com->fd >= 0;
}

// Sends one command line and waits for its reply. On KLT_OK the outcome is Acknowledged
// or Answered (the data in configurator->reply).
int Exchange(KLT_Hemisphere_Configurator_t* configurator, const std::string& command)
{
    if (!IsInitialised(configurator))
        return KLT_ERROR_NOT_OPEN;
    const size_t nameLength = CommandName(command.c_str(), command.size());
    // The length limit excludes the CR LF that is appended below.
    if (nameLength == 0 || command.size() > KLT_HEMISPHERE_MAX_COMMAND_LENGTH)
        return KLT_ERROR_INVALID_ARGUMENT;
    KLT_NMEA_Communicator_t* communicator = configurator->communicator;

    // Whatever arrived before the command is framed first, so that a reply already
    // waiting (to an earlier command) is not taken for this one.
    int result = KLT_NMEA_Communicator_Update(communicator);
    if (result != KLT_OK)
        return result;

    // The name is taken from after the "$". OnReply matches replies against it.
    std::memcpy(configurator->awaited, command.c_str() + 1, nameLength);
    configurator->awaited[nameLength] = '\0';
    configurator->outcome = Waiting;
    configurator->reply[0] = '\0';
    // The handler points at this record only for the duration of the exchange. Every path past
    // this point clears it again below.
    result = KLT_NMEA_Communicator_SetReplyHandler(communicator, OnReply, configurator);
    if (result != KLT_OK)
        return result;

    const std::string line = command + "\r\n";
    result = KLT_COM_Write(communicator->com, line.data(), line.size());
    // The deadline starts after the write. With replyTimeoutMs 0, the loop reads what is already
    // there once and then times out unless that settled the exchange.
    const int64_t deadline = MonotonicMs() + configurator->replyTimeoutMs;
    // Update runs before the deadline check, so bytes already received are framed and their reply
    // counted before a time-out is declared.
    while (result == KLT_OK) {
        result = KLT_NMEA_Communicator_Update(communicator);
        if (result != KLT_OK || configurator->outcome != Waiting)
            break;
        const int64_t left = deadline - MonotonicMs();
        if (left <= 0) {
            result = KLT_ERROR_TIMEOUT;
            break;
        }
        pollfd ready{communicator->com->fd, POLLIN, 0};
        // The wait is capped at PollSliceMs or the time left. An interrupted poll just loops
        // again; any other poll error ends the exchange with an IO error.
        if (poll(&ready, 1, left < PollSliceMs ? int(left) : PollSliceMs) < 0 && errno != EINTR)
            result = KLT_ERROR_IO;
    }
    KLT_NMEA_Communicator_SetReplyHandler(communicator, nullptr, nullptr);
    configurator->awaited[0] = '\0';
    if (result != KLT_OK)
        return result;
    // Acknowledged and Answered both give KLT_OK; callers that need data check outcome themselves.
    return configurator->outcome == Refused ? int(KLT_ERROR_REFUSED) : int(KLT_OK);
}

// Degrees with seven decimals, a point whatever the locale.
std::string Degrees(double value)
{
    // Integer arithmetic keeps the decimal point whatever the locale. Example: -73.5673 gives
    // 735673000, printed as "-73.5673000". A value that rounds to zero gets no sign.
    const long long scaled = std::llround(std::fabs(value) * 1e7);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%07lld", value < 0 && scaled != 0 ? "-" : "", scaled / 10000000,
                  scaled % 10000000);
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The command lines of a configuration file, checked; false when one is malformed.
bool CommandLines(const std::string& content, std::vector<std::string>* commands)
{
    // Every line is checked before anything is returned. A single bad line makes the whole result
    // false, so nothing is sent for a malformed file.
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        size_t first = start;
        size_t last = end;
        if (last > first && content[last - 1] == '\r')
            --last;
        while (first < last && IsBlank(content[first]))
            ++first;
        while (last > first && IsBlank(content[last - 1]))
            --last;
        // For a final line without a newline, end is content.size(), so start passes the end and
        // the loop stops.
        start = end + 1;
        if (first == last || content[first] == '#')
            continue;
        const std::string line = content.substr(first, last - first);
        if (line.size() > KLT_HEMISPHERE_MAX_COMMAND_LENGTH || CommandName(line.c_str(), line.size()) == 0)
            return false;
        // Only printable ASCII passes. Where char is signed, bytes above 0x7E are negative and
        // also fail the first test.
        for (char c : line) {
            if (c < 0x20 || c > 0x7E)
                return false;
        }
        commands->push_back(line);
    }
    return true;
}

int ReadFile(const char* path, std::string* content)
{
    const QByteArray mapped = DevicePath::Map(path);
    FILE* file = std::fopen(mapped.constData(), "rb");
    if (!file)
        return KLT_ERROR_FILE_UNREADABLE;
    char buffer[4096];
    int result = KLT_OK;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        content->append(buffer, n);
        // The size is checked after every chunk, so reading stops once the file exceeds the limit.
        // A file of exactly the limit is accepted.
        if (content->size() > KLT_HEMISPHERE_MAX_CONFIG_FILE_SIZE) {
            result = KLT_ERROR_MALFORMED_FILE;
            break;
        }
        // A short read means end of file or an error; ferror tells the two apart.
        if (n < sizeof buffer) {
            if (std::ferror(file))
                result = KLT_ERROR_FILE_UNREADABLE;
            break;
        }
    }
    std::fclose(file);
    return result;
}
}

extern "C" {

int KLT_Hemisphere_Configurator_Initialize(KLT_Hemisphere_Configurator_t* configurator,
                                           KLT_NMEA_Communicator_t* communicator)
{
    if (!configurator || !communicator)
        return KLT_ERROR_NULL_ARGUMENT;
    // Also tells whether the communicator is initialised.
    const int result = KLT_NMEA_Communicator_SetReplyHandler(communicator, nullptr, nullptr);
    if (result != KLT_OK)
        return result;
    // The record is zeroed, and state is set last, so a failed call above leaves the record
    // exactly as it was.
    std::memset(configurator, 0, sizeof *configurator);
    configurator->communicator = communicator;
    configurator->replyTimeoutMs = KLT_HEMISPHERE_DEFAULT_REPLY_TIMEOUT_MS;
    configurator->state = Initialised;
    return KLT_OK;
}

int KLT_Hemisphere_Configurator_WriteConfigFile(KLT_Hemisphere_Configurator_t* configurator, const char* path,
                                                int mode)
{
    if (!configurator || !path)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsInitialised(configurator))
        return KLT_ERROR_NOT_OPEN;
    // Only one mode is accepted, and an empty path is rejected before any file access.
    if (mode != KLT_HEMISPHERE_CONFIG_APPLY_AND_SAVE || path[0] == '\0')
        return KLT_ERROR_INVALID_ARGUMENT;
    std::string content;
    int result = ReadFile(path, &content);
    if (result != KLT_OK)
        return result;
    std::vector<std::string> commands;
    if (!CommandLines(content, &commands))
        return KLT_ERROR_MALFORMED_FILE;
    // Commands go out in file order, and the first failure stops the upload. $JSAVE is sent only
    // after every command succeeded.
    for (const std::string& command : commands) {
        result = Exchange(configurator, command);
        if (result != KLT_OK)
            return result;
    }
    return Exchange(configurator, "$JSAVE");
}

int KLT_Hemisphere_Configurator_GetDeviceInfo(KLT_Hemisphere_Configurator_t* configurator, int32_t* serialNumber)
{
    if (!configurator || !serialNumber)
        return KLT_ERROR_NULL_ARGUMENT;
    // Exchange itself checks that the record is initialised.
    const int result = Exchange(configurator, "$JI");
    if (result != KLT_OK)
        return result;
    // A bare acknowledgement carries no serial number, so it counts as a bad reply.
    if (configurator->outcome != Answered)
        return KLT_ERROR_BAD_REPLY;
    // The serial number is the first field of the data.
    const char* data = configurator->reply;
    size_t digits = 0;
    long long value = 0;
    // At most 10 digits are read. An 11th digit leaves a digit at data[digits], which the next
    // check rejects. Example: "4294967295" has 10 digits but exceeds 2147483647, so it is a bad
    // reply.
    while (data[digits] >= '0' && data[digits] <= '9' && digits < 10) {
        value = value * 10 + (data[digits] - '0');
        ++digits;
    }
    if (digits == 0 || (data[digits] != '\0' && data[digits] != ',') || value > 2147483647LL)
        return KLT_ERROR_BAD_REPLY;
    *serialNumber = int32_t(value);
    return KLT_OK;
}

int KLT_Hemisphere_Configurator_SetLatLon(KLT_Hemisphere_Configurator_t* configurator, double latitude,
                                          double longitude)
{
    if (!configurator)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsInitialised(configurator))
        return KLT_ERROR_NOT_OPEN;
    // Both checks run before Exchange, so invalid input sends nothing.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return KLT_ERROR_NOT_FINITE;
    if (std::fabs(latitude) > 90.0 || std::fabs(longitude) > 180.0)
        return KLT_ERROR_OUT_OF_RANGE;
    return Exchange(configurator, "$JPOS," + Degrees(latitude) + "," + Degrees(longitude));
}

int KLT_Hemisphere_Configurator_SetDataRate(KLT_Hemisphere_Configurator_t* configurator, int a, int b, int c)
{
    if (!configurator)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsInitialised(configurator))
        return KLT_ERROR_NOT_OPEN;
    // Ranges are checked before sending; c stops at 20 messages per second.
    if (a < 0 || a > 255 || b < 0 || b > 255 || c < 0 || c > 20)
        return KLT_ERROR_OUT_OF_RANGE;
    return Exchange(configurator,
                   "$JRATE," + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
}
}
