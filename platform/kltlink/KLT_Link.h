#pragma once

/* The KLT link libraries: a framed, checked byte link over a serial medium (uLink) and
   the application layer on top of it (App master link), through which the instrument
   asks its power-management MCU for readings, one request and one answer at a time.

   On the medium every frame is
       0xA5 | body length (16-bit, little-endian) | body | CRC-32 (little-endian)
   where the CRC-32 is that of IEEE 802.3 (polynomial 0x04C11DB7, reflected, as the data
   model's CRCValidator computes it) over the two length bytes and the body. A frame whose
   length is out of range or whose CRC does not match is dropped and the receiver looks
   for the next start byte.

   The body of an application message is
       protocol version | message type | sequence | message identifier (16-bit LE) | payload
   An answer carries the sequence of the request it answers; answers to earlier requests
   (arriving after their time-out) are dropped.

   Every function returns 0 (KLT_OK) for success or a KLT failure code (KLT_Error.h);
   KLT_ERROR_TIMEOUT (7) when the peer did not answer in time. Every record belongs to
   the caller. A zero-filled record reads as "not created": the terminate functions
   accept it and do nothing, a send through it is KLT_ERROR_NOT_OPEN. */

#include "KLT_System.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KLT_ULINK_START_BYTE 0xA5u
/* Largest body of one frame. */
#define KLT_ULINK_MAX_BODY 1024u
/* How long an exchange waits for its answer when the link is created with 0. */
#define KLT_ULINK_DEFAULT_RESPONSE_TIMEOUT_MS 500u

#define KLT_APP_PROTOCOL_VERSION 1u
#define KLT_APP_HEADER_SIZE 5u
#define KLT_APP_MAX_PAYLOAD (KLT_ULINK_MAX_BODY - KLT_APP_HEADER_SIZE)

/* Message types. */
#define KLT_APP_MSG_TYPE_RESPONSE 0u     /* an answer to a command */
#define KLT_APP_MSG_TYPE_ASYNCHRONOUS 1u /* sent unasked, never answered */
#define KLT_APP_MSG_TYPE_COMMAND 2u      /* a request that the peer answers */

/* The time in milliseconds; the link only takes differences, so it may wrap. */
typedef uint32_t (*KLT_ClockFunction_t)(void);

typedef struct KLT_uLink_t
{
    uint32_t state; /* 0 until created */
    uint32_t flags;
    uint32_t responseTimeoutMs;
    KLT_COM_t* medium; /* not owned: the caller opens and closes it */
    KLT_ClockFunction_t clock;
    size_t pending; /* bytes received but not yet taken as frames */
    uint8_t received[2 * (3 + KLT_ULINK_MAX_BODY + 4)];
} KLT_uLink_t;

/* Creates the link on an open serial medium. No flags are defined: flags must be 0. A
   responseTimeoutMs of 0 takes KLT_ULINK_DEFAULT_RESPONSE_TIMEOUT_MS. */
int KLT_uLink_Create(KLT_COM_t* medium, uint32_t flags, uint32_t responseTimeoutMs, KLT_ClockFunction_t clock,
                     KLT_uLink_t* link);
/* Forgets the link and what it had received; the medium stays as it is. */
int KLT_Link_Terminate(KLT_uLink_t* link);

/* One application message, as handed to the master link and as filled by it. In a
   request, payload holds payloadLength bytes to send; payloadCapacity is the room of
   that buffer. In a response record the library writes the identifier, type and
   sequence received, copies the payload into the caller's buffer of payloadCapacity
   bytes and sets payloadLength. Sixteen bytes on the instrument's 32-bit processor. */
typedef struct KLT_App_MsgInfo_t
{
    uint16_t messageId;
    uint8_t type;     /* KLT_APP_MSG_TYPE_... */
    uint8_t sequence; /* written by the library; ignored in a request */
    void* payload;
    uint32_t payloadLength;
    uint32_t payloadCapacity;
} KLT_App_MsgInfo_t;

#ifdef __cplusplus
#define KLT_LINK_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define KLT_LINK_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, messageId) == 0, "message identifier at offset 0");
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, type) == 2, "message type at offset 2");
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, sequence) == 3, "sequence at offset 3");
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, payload) == (sizeof(void*) == 4 ? 4 : 8), "payload after the header");
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, payloadLength) == offsetof(KLT_App_MsgInfo_t, payload) + sizeof(void*),
                       "payload length after the payload pointer");
KLT_LINK_STATIC_ASSERT(offsetof(KLT_App_MsgInfo_t, payloadCapacity) == offsetof(KLT_App_MsgInfo_t, payloadLength) + 4,
                       "payload capacity last");
/* 16 bytes with 32-bit pointers (the instrument); 24 on a 64-bit development host. */
KLT_LINK_STATIC_ASSERT(sizeof(KLT_App_MsgInfo_t) == (sizeof(void*) == 4 ? 16 : 24), "message record size");
#undef KLT_LINK_STATIC_ASSERT

/* Called for every asynchronous message that arrives while the master link waits for an
   answer, on the thread that sends. data points to length payload bytes (null when there
   are none) and is valid only during the call. The handler must not send. */
typedef void (*KLT_App_AsyncMessageHandler_t)(void* context, const KLT_App_MsgInfo_t* message, const void* data,
                                              int length);

typedef struct KLT_App_MasterLink_t
{
    uint32_t state; /* 0 until initialised */
    uint32_t flags;
    KLT_uLink_t* link; /* not owned */
    KLT_App_AsyncMessageHandler_t asyncHandler;
    void* context;
    uint8_t protocolVersion;
    uint8_t nextSequence;
} KLT_App_MasterLink_t;

/* The master side of the application layer on a created link. The handler may be null
   (asynchronous messages are then dropped). No flags are defined: flags must be 0. The
   protocol version must be KLT_APP_PROTOCOL_VERSION. */
int KLT_App_MasterLink_Initialize(KLT_uLink_t* link, KLT_App_AsyncMessageHandler_t asyncHandler, uint32_t flags,
                                  void* context, uint8_t protocolVersion, KLT_App_MasterLink_t* master);
/* Sends a command and waits for its answer, up to the link's response time-out for each
   of the given number of attempts (at least 1); on 0 the response record holds the answer.
   An answer larger than the response buffer is KLT_ERROR_BUFFER_TOO_SMALL (its identifier
   and length are written, no payload). An asynchronous request is sent without waiting. */
int KLT_App_MasterLink_SendAppCommand(KLT_App_MasterLink_t* master, const KLT_App_MsgInfo_t* request,
                                      KLT_App_MsgInfo_t* response, uint32_t attempts);
int KLT_App_MasterLink_Terminate(KLT_App_MasterLink_t* master);

#ifdef __cplusplus
}
#endif
