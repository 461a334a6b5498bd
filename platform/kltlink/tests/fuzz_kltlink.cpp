// Whatever arrives on the MCU's serial line while the master link waits for an answer:
// any bytes at all (line noise, a half-sent frame, another device on the port). Reading
// them must never crash or overrun, every asynchronous message handed on must lie inside
// what was received, and an accepted answer must fit the caller's buffer.
#include "KLT_Link.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

// Jumps a second on every reading, so that an exchange gives up as soon as everything
// received has been looked at.
uint32_t g_now = 0;
uint32_t JumpingClock()
{
    g_now += 1000;
    return g_now;
}

volatile uint8_t g_sink = 0;

void TouchAll(void* /*context*/, const KLT_App_MsgInfo_t* message, const void* data, int length)
{
    require(message != nullptr && length >= 0);
    require((length == 0) == (data == nullptr));
    require(message->payloadLength == uint32_t(length));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < length; ++i)
        g_sink = uint8_t(g_sink ^ bytes[i]);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the room for the answer and the number of attempts; the
    // rest is what the line delivers (bounded, so that it fits the socket at once).
    if (size < 1 || size > 32768)
        return 0;
    const uint32_t capacity = data[0] & 0x1F;
    const uint32_t attempts = 1 + ((data[0] >> 5) & 0x03);
    ++data;
    --size;

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(ends[1], data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }

    KLT_COM_t medium;
    std::memset(&medium, 0, sizeof medium);
    medium.fd = ends[0];
    KLT_uLink_t link;
    std::memset(&link, 0, sizeof link);
    KLT_App_MasterLink_t master;
    std::memset(&master, 0, sizeof master);
    require(KLT_uLink_Create(&medium, 0, 1, JumpingClock, &link) == KLT_OK);
    require(KLT_App_MasterLink_Initialize(&link, TouchAll, 0, nullptr, KLT_APP_PROTOCOL_VERSION, &master) == KLT_OK);

    uint32_t word = 42;
    KLT_App_MsgInfo_t request{};
    request.messageId = 1;
    request.type = KLT_APP_MSG_TYPE_COMMAND;
    request.payload = &word;
    request.payloadLength = sizeof word;
    request.payloadCapacity = sizeof word;

    // Guard bytes after the answer buffer: nothing may be written past its room.
    uint8_t answer[32 + 8];
    std::memset(answer, 0xC3, sizeof answer);
    KLT_App_MsgInfo_t response{};
    response.payload = answer;
    response.payloadCapacity = capacity;

    const int result = KLT_App_MasterLink_SendAppCommand(&master, &request, &response, attempts);
    require(result == KLT_OK || result == KLT_ERROR_TIMEOUT || result == KLT_ERROR_BUFFER_TOO_SMALL);
    if (result == KLT_OK) {
        require(response.type == KLT_APP_MSG_TYPE_RESPONSE);
        require(response.payloadLength <= capacity);
    }
    if (result == KLT_ERROR_BUFFER_TOO_SMALL)
        require(response.payloadLength > capacity);
    // Only an accepted answer is copied, and never past the room given for it.
    const size_t copied = result == KLT_OK ? response.payloadLength : 0;
    for (size_t i = copied; i < sizeof answer; ++i)
        require(answer[i] == 0xC3);

    KLT_App_MasterLink_Terminate(&master);
    KLT_Link_Terminate(&link);
    close(ends[0]);
    close(ends[1]);
    return 0;
}
