// The link to the power-management MCU: frames on the serial medium, and the master
// side of the request/answer exchange on top of them.

#include "KLT_Link.h"

#include "CRCValidator.h"

#include <cerrno>
#include <cstring>

#include <poll.h>

namespace
{
// Put into state by KLT_uLink_Create and looked for by IsCreated, so a zero-filled or terminated
// record fails the check.
constexpr uint32_t Created = 0x4C4E4B31u;     // "LNK1"
// The master record's marker, checked before every send.
constexpr uint32_t Initialised = 0x4D53544Cu; // "MSTL"
// A body of n bytes takes n + 7 bytes on the medium; a full 1024-byte body takes 1031.
constexpr size_t FrameOverhead = 3 + 4;       // start byte and length, CRC
// Longest single wait for bytes, so that a clock that jumps does not stall an exchange.
constexpr int PollSliceMs = 50;

// The CRC-32 of IEEE 802.3 (polynomial 0x04C11DB7, reflected), as the MCU computes it.
uint32_t FrameCrc(const uint8_t* bytes, size_t length)
{
    // Built once; afterwards only read, from whichever thread sends.
    static CRCValidator crc(0x04C11DB7u);
    // The callers pass the two length bytes and the body, so the start byte is outside the CRC.
    return uint32_t(crc.CalculateCRC32(bytes, unsigned(length)));
}

// Writes the low byte first: 0x1234 becomes 34 12.
void PutLe16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutLe32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Reads back what PutLe16 wrote: bytes 34 12 give 0x1234.
uint16_t GetLe16(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

uint32_t GetLe32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

bool IsCreated(const KLT_uLink_t* link)
{
    // All three are needed: the marker alone would pass a record whose medium or clock was never
    // set.
    return link->state == Created && link->medium && link->clock;
}

// Drops count bytes from the front of the receive buffer; asking for more than is pending empties
// it. With 10 pending and count 4, the last 6 bytes move to the front.
void Discard(KLT_uLink_t* link, size_t count)
{
    if (count >= link->pending) {
        link->pending = 0;
        return;
    }
    std::memmove(link->received, link->received + count, link->pending - count);
    link->pending -= count;
}

// Takes the first whole, intact frame out of what was received. Bytes before a start
// byte, and start bytes whose frame is out of range or fails its CRC, are dropped.
bool TakeFrame(KLT_uLink_t* link, uint8_t* body, size_t* bodyLength)
{
    for (;;) {
        // With no start byte anywhere, every pending byte is noise and is thrown away.
        const void* start = std::memchr(link->received, int(KLT_ULINK_START_BYTE), link->pending);
        if (!start) {
            link->pending = 0;
            return false;
        }
        // Bytes before the start byte are dropped so that it sits at offset 0.
        Discard(link, size_t(static_cast<const uint8_t*>(start) - link->received));
        // The start byte and both length bytes must be in before the length can be read.
        if (link->pending < 3)
            return false;
        const size_t length = GetLe16(link->received + 1);
        // Only the start byte is dropped, not the span, since this 0xA5 may have been a data byte
        // and a real frame may begin just after it.
        if (length == 0 || length > KLT_ULINK_MAX_BODY) {
            Discard(link, 1);
            continue;
        }
        // Waits for more while the frame is incomplete; a 10-byte body needs 17 pending bytes.
        if (link->pending < length + FrameOverhead)
            return false;
        const uint32_t stored = GetLe32(link->received + 3 + length);
        // A CRC mismatch is treated like a bad length: drop one byte and rescan.
        if (FrameCrc(link->received + 1, 2 + length) != stored) {
            Discard(link, 1);
            continue;
        }
        std::memcpy(body, link->received + 3, length);
        *bodyLength = length;
        // Anything after the frame stays pending for the next call.
        Discard(link, length + FrameOverhead);
        return true;
    }
}

// Waits until a frame has arrived or the deadline (on the link's clock) has passed.
int ReceiveFrame(KLT_uLink_t* link, uint32_t deadline, uint8_t* body, size_t* bodyLength)
{
    for (;;) {
        // Frames already buffered by an earlier read are served before reading again.
        if (TakeFrame(link, body, bodyLength))
            return KLT_OK;
        size_t count = 0;
        // Reads only into the free room after the pending bytes.
        const int read = KLT_COM_Read(link->medium, link->received + link->pending,
                                      sizeof link->received - link->pending, &count);
        if (read != KLT_OK)
            return read;
        if (count > 0) {
            link->pending += count;
            continue;
        }
        // The signed difference survives the clock wrapping: a deadline of 5 with the clock at
        // 0xFFFFFFFE leaves 7 ms.
        const int32_t left = int32_t(deadline - link->clock());
        if (left <= 0)
            return KLT_ERROR_TIMEOUT;
        pollfd ready{link->medium->fd, POLLIN, 0};
        // A poll that times out or is interrupted just loops back to read and recheck the clock;
        // any other poll failure ends the wait.
        if (poll(&ready, 1, left < PollSliceMs ? int(left) : PollSliceMs) < 0 && errno != EINTR)
            return KLT_ERROR_IO;
    }
}

int SendFrame(KLT_uLink_t* link, const uint8_t* body, size_t bodyLength)
{
    // Sized for the largest frame; the senders keep bodyLength within KLT_ULINK_MAX_BODY, which
    // also fits the 16-bit length field.
    uint8_t frame[FrameOverhead + KLT_ULINK_MAX_BODY];
    frame[0] = uint8_t(KLT_ULINK_START_BYTE);
    PutLe16(frame + 1, uint16_t(bodyLength));
    std::memcpy(frame + 3, body, bodyLength);
    PutLe32(frame + 3 + bodyLength, FrameCrc(frame + 1, 2 + bodyLength));
    return KLT_COM_Write(link->medium, frame, bodyLength + FrameOverhead);
}

int ValidateRequest(const KLT_App_MsgInfo_t* request)
{
    // Keeps header plus payload within one frame body, and the length within the caller's own
    // buffer.
    if (request->payloadLength > KLT_APP_MAX_PAYLOAD || request->payloadLength > request->payloadCapacity)
        return KLT_ERROR_INVALID_ARGUMENT;
    // A null payload is allowed only when there is nothing to send.
    if (request->payloadLength > 0 && !request->payload)
        return KLT_ERROR_NULL_ARGUMENT;
    // Only commands and asynchronous messages may be sent; a response type is refused.
    if (request->type != KLT_APP_MSG_TYPE_COMMAND && request->type != KLT_APP_MSG_TYPE_ASYNCHRONOUS)
        return KLT_ERROR_INVALID_ARGUMENT;
    return KLT_OK;
}

void DeliverAsynchronous(KLT_App_MasterLink_t* master, const uint8_t* body, size_t bodyLength)
{
    if (!master->asyncHandler)
        return;
    // The caller has already checked that the body holds a full header, so this cannot underflow.
    const size_t length = bodyLength - KLT_APP_HEADER_SIZE;
    // Null when there is no payload; otherwise it points into the waiting send's buffer and is
    // valid only during the call.
    uint8_t* data = length > 0 ? const_cast<uint8_t*>(body) + KLT_APP_HEADER_SIZE : nullptr;
    KLT_App_MsgInfo_t message{};
    message.messageId = GetLe16(body + 3);
    message.type = body[1];
    message.sequence = body[2];
    message.payload = data;
    message.payloadLength = uint32_t(length);
    message.payloadCapacity = uint32_t(length);
    master->asyncHandler(master->context, &message, data, int(length));
}

// Fills the caller's response record from an answer.
int TakeAnswer(const uint8_t* body, size_t bodyLength, KLT_App_MsgInfo_t* response)
{
    const size_t length = bodyLength - KLT_APP_HEADER_SIZE;
    response->messageId = GetLe16(body + 3);
    response->type = body[1];
    response->sequence = body[2];
    // Written before the capacity check so that a caller given KLT_ERROR_BUFFER_TOO_SMALL learns
    // how much room the answer needs.
    response->payloadLength = uint32_t(length);
    if (length > response->payloadCapacity)
        return KLT_ERROR_BUFFER_TOO_SMALL;
    // Skipped for an empty payload, so a response record with a null buffer and zero capacity
    // works.
    if (length > 0)
        std::memcpy(response->payload, body + KLT_APP_HEADER_SIZE, length);
    return KLT_OK;
}
}

extern "C" {

int KLT_uLink_Create(KLT_COM_t* medium, uint32_t flags, uint32_t responseTimeoutMs, KLT_ClockFunction_t clock,
                     KLT_uLink_t* link)
{
    if (!medium || !clock || !link)
        return KLT_ERROR_NULL_ARGUMENT;
    if (flags != 0)
        return KLT_ERROR_UNSUPPORTED;
    // The medium must already be open; the link never opens or closes it.
    if (medium->fd < 0)
        return KLT_ERROR_NOT_OPEN;
    link->state = Created;
    link->flags = flags;
    link->responseTimeoutMs = responseTimeoutMs ? responseTimeoutMs : KLT_ULINK_DEFAULT_RESPONSE_TIMEOUT_MS;
    link->medium = medium;
    link->clock = clock;
    // A new link starts with an empty receive buffer.
    link->pending = 0;
    return KLT_OK;
}

int KLT_Link_Terminate(KLT_uLink_t* link)
{
    if (!link)
        return KLT_ERROR_NULL_ARGUMENT;
    // Clearing state makes IsCreated fail, so a master still pointing here returns
    // KLT_ERROR_NOT_OPEN.
    link->state = 0;
    link->medium = nullptr;
    link->clock = nullptr;
    link->pending = 0;
    return KLT_OK;
}

int KLT_App_MasterLink_Initialize(KLT_uLink_t* link, KLT_App_AsyncMessageHandler_t asyncHandler, uint32_t flags,
                                  void* context, uint8_t protocolVersion, KLT_App_MasterLink_t* master)
{
    if (!link || !master)
        return KLT_ERROR_NULL_ARGUMENT;
    if (!IsCreated(link))
        return KLT_ERROR_NOT_OPEN;
    if (flags != 0 || protocolVersion != KLT_APP_PROTOCOL_VERSION)
        return KLT_ERROR_UNSUPPORTED;
    master->state = Initialised;
    master->flags = flags;
    master->link = link;
    master->asyncHandler = asyncHandler;
    master->context = context;
    master->protocolVersion = protocolVersion;
    // Sequences start at 0 and wrap after 255, being a uint8_t.
    master->nextSequence = 0;
    return KLT_OK;
}

int KLT_App_MasterLink_SendAppCommand(KLT_App_MasterLink_t* master, const KLT_App_MsgInfo_t* request,
                                      KLT_App_MsgInfo_t* response, uint32_t attempts)
{
    if (!master || !request || !response)
        return KLT_ERROR_NULL_ARGUMENT;
    // Both records are checked, so terminating either the master or its link stops further sends.
    if (master->state != Initialised || !master->link || !IsCreated(master->link))
        return KLT_ERROR_NOT_OPEN;
    if (attempts == 0)
        return KLT_ERROR_INVALID_ARGUMENT;
    const int valid = ValidateRequest(request);
    if (valid != KLT_OK)
        return valid;
    // A response buffer is needed only if the caller gave it room.
    if (response->payloadCapacity > 0 && !response->payload)
        return KLT_ERROR_NULL_ARGUMENT;
    KLT_uLink_t* link = master->link;

    uint8_t body[KLT_ULINK_MAX_BODY];
    body[0] = master->protocolVersion;
    body[1] = request->type;
    // Byte 2, the sequence, is filled in below for each send.
    PutLe16(body + 3, request->messageId);
    if (request->payloadLength > 0)
        std::memcpy(body + KLT_APP_HEADER_SIZE, request->payload, request->payloadLength);
    const size_t requestLength = KLT_APP_HEADER_SIZE + request->payloadLength;

    // An asynchronous message still uses up a sequence number but is neither retried nor waited
    // for.
    if (request->type == KLT_APP_MSG_TYPE_ASYNCHRONOUS) {
        body[2] = master->nextSequence++;
        return SendFrame(link, body, requestLength);
    }

    // Each attempt takes a fresh sequence, so an answer to an earlier attempt that arrives late no
    // longer matches and is skipped.
    for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
        const uint8_t sequence = master->nextSequence++;
        body[2] = sequence;
        const int sent = SendFrame(link, body, requestLength);
        if (sent != KLT_OK)
            return sent;
        // The deadline is per attempt: three attempts at the 500 ms default can wait about 1.5 s
        // in all.
        const uint32_t deadline = link->clock() + link->responseTimeoutMs;
        for (;;) {
            uint8_t answer[KLT_ULINK_MAX_BODY];
            size_t answerLength = 0;
            const int received = ReceiveFrame(link, deadline, answer, &answerLength);
            // A time-out ends this attempt only; the outer loop resends.
            if (received == KLT_ERROR_TIMEOUT)
                break;
            if (received != KLT_OK)
                return received;
            if (answerLength < KLT_APP_HEADER_SIZE || answer[0] != master->protocolVersion)
                continue; // not a message of this protocol
            // Asynchronous messages arriving mid-wait go to the handler, and the wait goes on
            // against the same deadline.
            if (answer[1] == KLT_APP_MSG_TYPE_ASYNCHRONOUS) {
                DeliverAsynchronous(master, answer, answerLength);
                continue;
            }
            if (answer[1] == KLT_APP_MSG_TYPE_RESPONSE && answer[2] == sequence)
                return TakeAnswer(answer, answerLength, response);
            // A late answer to an earlier request, or a command the master does not serve.
        }
    }
    return KLT_ERROR_TIMEOUT;
}

int KLT_App_MasterLink_Terminate(KLT_App_MasterLink_t* master)
{
    if (!master)
        return KLT_ERROR_NULL_ARGUMENT;
    // The link is left as it is; it has to be terminated on its own.
    master->state = 0;
    master->link = nullptr;
    master->asyncHandler = nullptr;
    master->context = nullptr;
    return KLT_OK;
}
}
