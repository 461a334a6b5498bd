#pragma once

/* The KLT Hemisphere configurator library: configures the serial GNSS receiver through the
   port of an NMEA communicator (KLT_NMEA.h), one command at a time, while the receiver's
   sentences keep being framed and handed to the communicator's callback.

   Dialogue. A command is one line, sent as
       $<name>[,<argument>]... CR LF          e.g. "$JPOS,45.5017000,-73.5673000"
   <name> is 1 to 15 letters or digits. The receiver answers every command with one reply
   line beginning "$>" (an optional "*hh" checksum at its end must then match):
       $>ACK,<name>                 done
       $>NAK,<name>[,<reason>]      refused                    -> KLT_ERROR_REFUSED
       $><name>,<data>...           done, with data (device information)
   A reply names the command it answers; replies for other commands (a late answer to an
   earlier command that timed out) and any other line are passed over. A command that
   gets no reply of its own within the record's replyTimeoutMs is KLT_ERROR_TIMEOUT.

   Commands used:
       $JI                        device information; reply "$>JI,<serial>[,...]", the serial
                                  number a decimal integer of 1 to 10 digits, at most
                                  2147483647 (anything else: KLT_ERROR_BAD_REPLY)
       $JPOS,<lat>,<lon>          seed position, decimal degrees north and east, 7 decimals
       $JRATE,<class>,<msg>,<hz>  output rate of one message
       $JSAVE                     keep the configuration over a power cycle

   Every function returns 0 (KLT_OK) or a KLT failure code (KLT_Error.h). The record belongs
   to the caller; a zero-filled record is not initialised (KLT_ERROR_NOT_OPEN). A call
   blocks for one command's reply at most (each command of a configuration file in turn). */

#include "KLT_NMEA.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How long each command waits for its reply unless the record says otherwise. */
#define KLT_HEMISPHERE_DEFAULT_REPLY_TIMEOUT_MS 2000u
/* Longest command line, without CR LF. */
#define KLT_HEMISPHERE_MAX_COMMAND_LENGTH 100u
/* Largest configuration file. */
#define KLT_HEMISPHERE_MAX_CONFIG_FILE_SIZE 65536u
/* The one mode of KLT_Hemisphere_Configurator_WriteConfigFile: every command of the file
   acknowledged, then the configuration kept ($JSAVE). */
#define KLT_HEMISPHERE_CONFIG_APPLY_AND_SAVE 2

typedef struct KLT_Hemisphere_Configurator_t
{
    uint32_t state; /* 0 until initialised */
    /* How long each command waits for its reply; Initialize sets
       KLT_HEMISPHERE_DEFAULT_REPLY_TIMEOUT_MS, the caller may change it afterwards. */
    uint32_t replyTimeoutMs;
    KLT_NMEA_Communicator_t* communicator; /* not owned */
    /* The exchange in progress. */
    char awaited[16];  /* name of the command whose reply is awaited */
    int32_t outcome;   /* 0 waiting, 1 acknowledged, 2 refused, 3 answered with data */
    char reply[KLT_NMEA_MAX_SENTENCE_LENGTH + 1]; /* the data reply, NUL-terminated */
} KLT_Hemisphere_Configurator_t;

/* Prepares the configurator on an initialised communicator, which must outlive it. */
int KLT_Hemisphere_Configurator_Initialize(KLT_Hemisphere_Configurator_t* configurator,
                                           KLT_NMEA_Communicator_t* communicator);
/* Sends the configuration file at the instrument path (mapped under the instrument root
   off the instrument), command line by command line, each acknowledged, then $JSAVE.
   The file is text: one command per line, as above; blank lines and lines beginning "#"
   are passed over, blanks around a line and a CR before its LF are dropped. The whole
   file is checked before anything is sent: a line that is no command (not "$" and a
   name, too long, not printable ASCII) or a file above KLT_HEMISPHERE_MAX_CONFIG_FILE_SIZE
   is KLT_ERROR_MALFORMED_FILE; a file that cannot be read is KLT_ERROR_FILE_UNREADABLE.
   The upload stops at the first refusal or time-out, which it returns. mode must be
   KLT_HEMISPHERE_CONFIG_APPLY_AND_SAVE (2); any other is KLT_ERROR_INVALID_ARGUMENT. */
int KLT_Hemisphere_Configurator_WriteConfigFile(KLT_Hemisphere_Configurator_t* configurator, const char* path,
                                                int mode);
/* Asks for the device information ($JI). *serialNumber is written only on success. */
int KLT_Hemisphere_Configurator_GetDeviceInfo(KLT_Hemisphere_Configurator_t* configurator, int32_t* serialNumber);
/* Gives the receiver a seed position ($JPOS): latitude within 90, longitude within 180
   degrees (KLT_ERROR_OUT_OF_RANGE, or KLT_ERROR_NOT_FINITE for no number; nothing sent). */
int KLT_Hemisphere_Configurator_SetLatLon(KLT_Hemisphere_Configurator_t* configurator, double latitude,
                                          double longitude);
/* Sets the output rate of one message ($JRATE,a,b,c): a the message class (15: the
   receiver's own attitude messages), b the message within it (19: PSAT,ATTSTAT), c the
   rate in messages per second (0 stops the message). a and b 0 to 255, c 0 to 20
   (KLT_ERROR_OUT_OF_RANGE otherwise; nothing sent). */
int KLT_Hemisphere_Configurator_SetDataRate(KLT_Hemisphere_Configurator_t* configurator, int a, int b, int c);

#ifdef __cplusplus
}
#endif
