#pragma once

#include "KLT_System.h"

#include <stddef.h>
#include <stdint.h>

/* The KLT NMEA library: the NMEA fix record, the accumulator that fills it from the
   sentences a receiver sends, and the communicator that frames those sentences out of
   the bytes of a serial port. */

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the NMEA fix record is laid out little-endian"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The latest fix as the accumulator has gathered it: position, heights, UTC time and
   date, heading, satellite counts with the signal-to-noise grades of the serial
   receiver, and tilt and roll. 192 bytes, little-endian, laid out exactly as below;
   the reserved bytes belong to fields that this program neither reads nor writes and
   are copied along with the rest. Every validity byte is 0 or 1 and says whether the
   value beside it holds a reading. Zero-filled, the record holds no fix. */
typedef struct KLT_NMEA_Accumulator_t
{
    double latitude;              /* degrees, north positive */
    uint8_t latitudeValid;
    uint8_t reserved9[7];
    double longitude;             /* degrees, east positive */
    uint8_t longitudeValid;
    uint8_t reserved25[23];
    float altitude;               /* metres above mean sea level */
    uint8_t altitudeValid;
    uint8_t reserved53[3];
    float geoidSeparation;        /* metres */
    uint8_t geoidSeparationValid;
    uint8_t reserved61[3];
    uint8_t satellitesInUse;
    uint8_t satellitesInUseValid;
    uint8_t reserved66[2];
    uint8_t timeValid;
    uint8_t hour;                 /* UTC */
    uint8_t minute;               /* UTC */
    uint8_t reserved71;
    float seconds;                /* UTC, with fraction */
    uint8_t dateValid;
    uint8_t day;
    uint8_t month;
    uint8_t reserved79;
    uint16_t year;                /* four digits */
    uint8_t reserved82[30];
    uint8_t headingValid;
    uint8_t reserved113[3];
    float heading;                /* degrees */
    int32_t headingPasses;
    uint8_t reserved124[16];
    uint8_t gpsSatellites;
    uint8_t gpsCountValid;
    uint8_t glonassSatellites;
    uint8_t glonassCountValid;
    uint8_t beidouSatellites;
    uint8_t beidouCountValid;
    uint8_t reserved146[2];
    /* Signal-to-noise grades of the serial receiver: 0 no grade, 1 to 5 the grades F,
       D, C, B and A. */
    int32_t gpsSnrGradeLowest;
    int32_t gpsSnrGradeHighest;
    int32_t glonassSnrGradeLowest;
    int32_t glonassSnrGradeHighest;
    int32_t beidouSnrGradeLowest;
    int32_t beidouSnrGradeHighest;
    float tilt;                   /* pitch, degrees */
    uint8_t tiltValid;
    uint8_t reserved177[3];
    float roll;                   /* degrees */
    uint8_t rollValid;
    uint8_t reserved185[7];
} KLT_NMEA_Accumulator_t;

#ifdef __cplusplus
}
#define KLT_NMEA_STATIC_ASSERT static_assert
#else
#define KLT_NMEA_STATIC_ASSERT _Static_assert
#endif

KLT_NMEA_STATIC_ASSERT(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double precision");
KLT_NMEA_STATIC_ASSERT(sizeof(KLT_NMEA_Accumulator_t) == 192, "the fix record is 192 bytes");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, latitude) == 0, "latitude at 0");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, latitudeValid) == 8, "latitude valid at 8");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, longitude) == 16, "longitude at 16");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, longitudeValid) == 24, "longitude valid at 24");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, altitude) == 48, "altitude at 48");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, altitudeValid) == 52, "altitude valid at 52");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, geoidSeparation) == 56, "geoid separation at 56");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, geoidSeparationValid) == 60, "geoid separation valid at 60");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, satellitesInUse) == 64, "satellites in use at 64");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, satellitesInUseValid) == 65, "satellites-in-use valid at 65");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, timeValid) == 68, "time valid at 68");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, hour) == 69, "hour at 69");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, minute) == 70, "minute at 70");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, seconds) == 72, "seconds at 72");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, dateValid) == 76, "date valid at 76");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, day) == 77, "day at 77");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, month) == 78, "month at 78");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, year) == 80, "year at 80");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, headingValid) == 112, "heading valid at 112");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, heading) == 116, "heading at 116");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, headingPasses) == 120, "heading passes at 120");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSatellites) == 140, "GPS satellites at 140");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsCountValid) == 141, "GPS count valid at 141");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSatellites) == 142, "GLONASS satellites at 142");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassCountValid) == 143, "GLONASS count valid at 143");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSatellites) == 144, "BeiDou satellites at 144");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouCountValid) == 145, "BeiDou count valid at 145");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSnrGradeLowest) == 148, "GPS lowest grade at 148");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, gpsSnrGradeHighest) == 152, "GPS highest grade at 152");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSnrGradeLowest) == 156, "GLONASS lowest grade at 156");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, glonassSnrGradeHighest) == 160, "GLONASS highest grade at 160");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSnrGradeLowest) == 164, "BeiDou lowest grade at 164");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, beidouSnrGradeHighest) == 168, "BeiDou highest grade at 168");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, tilt) == 172, "tilt at 172");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, tiltValid) == 176, "tilt valid at 176");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, roll) == 180, "roll at 180");
KLT_NMEA_STATIC_ASSERT(offsetof(KLT_NMEA_Accumulator_t, rollValid) == 184, "roll valid at 184");

#undef KLT_NMEA_STATIC_ASSERT

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sentences and their framing ------------------------------------------------------

   A sentence on the wire is
       $<address>,<field>,...,<field>*<hh> CR LF
   where <hh> is the exclusive-or of every character between "$" and "*", in two
   hexadecimal digits (either case). The communicator hands on a sentence only when it is
   whole and its checksum matches; it drops, without trace:
     - a line without "*hh" or with a wrong one, or with anything but CR or LF after it;
     - a line longer than KLT_NMEA_MAX_SENTENCE_LENGTH characters;
     - a line holding a byte outside printable ASCII (a NUL, a control or an 8-bit byte);
     - whatever arrives outside a line: "$" always starts a new line, so bytes before it
       (noise, the rest of a broken line) are dropped, and a line ends at CR or LF.
   Sentences may arrive in any chunking: split across reads, several in one read.
   Lines that begin "$>" are the receiver's replies to commands (KLT_Hemisphere.h): they
   go to the reply handler, never to the sentence callback. */

/* Longest sentence, in characters from "$" through the checksum (CR LF not counted).
   NMEA 0183 keeps standard sentences within 80; the receiver's own ones may run longer. */
#define KLT_NMEA_MAX_SENTENCE_LENGTH 120u

/* One framed sentence whose checksum matched: "$GPGGA,...*47", without CR LF. */
typedef struct KLT_NMEA_Sentence_t
{
    char text[KLT_NMEA_MAX_SENTENCE_LENGTH + 1]; /* NUL-terminated */
    uint32_t length;                              /* characters before the NUL */
} KLT_NMEA_Sentence_t;

/* Called synchronously, from KLT_NMEA_Communicator_Update, for every sentence framed;
   the sentence lives only for the call. */
typedef void (*KLT_NMEA_SentenceCallback_t)(void* context, const KLT_NMEA_Sentence_t* sentence);
/* Called likewise for every reply line ("$>..."), given without CR LF, NUL-terminated. */
typedef void (*KLT_NMEA_ReplyHandler_t)(void* context, const char* reply, size_t length);

/* Bytes taken from the port by one KLT_NMEA_Communicator_Update at most. */
#define KLT_NMEA_MAX_READ_PER_UPDATE 4096u

typedef struct KLT_NMEA_Communicator_t
{
    uint32_t state; /* 0 until initialised */
    uint32_t busy;  /* an update is running */
    KLT_COM_t* com; /* not owned: the caller opens and closes the port */
    KLT_NMEA_SentenceCallback_t callback;
    void* context;
    KLT_NMEA_ReplyHandler_t replyHandler; /* null: replies are dropped */
    void* replyContext;
    uint32_t inLine;  /* a "$" was seen and the line is being collected */
    uint32_t pending; /* characters of the line collected so far */
    char line[KLT_NMEA_MAX_SENTENCE_LENGTH + 1];
} KLT_NMEA_Communicator_t;

/* ---- Accumulator ------------------------------------------------------------------------

   KLT_NMEA_Accumulator_ReceiveSentence reads these sentences into the fix record (any
   talker unless a talker is named):
     GGA  position, altitude, geoid separation, satellites in use, UTC time
          $--GGA,hhmmss.ss,ddmm.mmmm,N|S,dddmm.mmmm,E|W,q,nn,hdop,alt,M,sep,M,...
     ZDA  UTC time and date          $--ZDA,hhmmss.ss,dd,mm,yyyy,...
     RMC  UTC time and date          $--RMC,hhmmss.ss,A|V,...,ddmmyy,...
     HDT  true heading               $--HDT,hhh.hh,T           (e.g. $HEHDT, $GPHDT)
     PSAT,HPR  the receiver's heading  $PSAT,HPR,hhmmss.ss,heading,pitch,roll,type
          (type N: from the two antennas; any other type, e.g. G for a heading the
          receiver only carries on by gyro, is no heading)
     PSAT,ATTSTAT  tilt (pitch) and roll  $PSAT,ATTSTAT,hhmmss.ss,tilt,roll,A|V
     GSV  satellites per constellation: GP GPS, GL GLONASS, BD or GB BeiDou (Galileo and
          the others have no place in the record and are passed over)
          $--GSV,messages,number,in view{,prn,elevation,azimuth,snr}[,signal]
   Other sentences are passed over (result 0, record unchanged).

   Validity, so that nothing stale or garbled is ever marked valid:
     - every value is written together with its valid byte; a value not valid is 0;
     - an empty field is no reading (valid 0); a field that holds something unreadable or
       out of range is no reading too, and the result is KLT_ERROR_MALFORMED_SENTENCE
       (the sentence's other fields are still taken); a sentence with fewer fields than
       its form is wholly no reading, with the same result;
     - GGA: latitude, longitude, altitude, separation and satellites in use are valid only
       with a fix (quality 1 to 5); quality 0, 6 (dead reckoning), 7 (manual entry), 8
       (simulation) or an empty quality leave them not valid, whatever the sentence
       repeats. Latitude within 90 and longitude within 180 degrees, minutes below 60;
       altitude within 100 km and separation within 200 m, both in metres ("M");
       satellites in use 0 to 255;
     - time: hours 0-23, minutes 0-59, seconds below 60; a GGA time more than an hour
       earlier than the time held (the day turned over) makes the date not valid until a
       ZDA or RMC brings the new one;
     - date: a real calendar day, years 1980 to 2099 (RMC's two digits: 80-99 are 19xx);
     - heading 0 to 360 degrees; tilt within 90 and roll within 180 degrees, both valid
       only with status A;
     - GSV: a constellation's satellites are those listed with a signal-to-noise ratio
       (a satellite expected from the almanac but not tracked has none); the count and
       the grades change only when a whole listing (message 1 to the last, in order) has
       arrived, so a lost or broken message never yields a partial count. When a signal
       identifier is given, only listings of the first signal (1: GPS L1 C/A, GLONASS G1,
       BeiDou B1I) count; an empty signal field names a signal without an NMEA number,
       and its listing is passed over like any other signal's. The library keeps the listing in progress in bytes 82 to 96 of
       the record (reserved for it; zero: none in progress).
     - signal-to-noise grades over the tracked satellites (C/N0 in dB-Hz):
           A (5) 45 and above, B (4) 40-44, C (3) 35-39, D (2) 30-34, F (1) 1-29;
       0 (no grade) when no satellite of the constellation is tracked.
   The heading passes (offset 120) are not touched. */

/* Empties the record: no fix, nothing valid, no listing in progress. */
int KLT_NMEA_Accumulator_Initialize(KLT_NMEA_Accumulator_t* accumulator);
/* Reads one sentence into the record (see above). A sentence record that does not hold a
   whole, checksum-matching sentence is KLT_ERROR_MALFORMED_SENTENCE and changes nothing. */
int KLT_NMEA_Accumulator_ReceiveSentence(KLT_NMEA_Accumulator_t* accumulator, const KLT_NMEA_Sentence_t* sentence);

/* ---- Communicator ------------------------------------------------------------------------ */

/* Prepares the communicator on an open port; sentences go to callback with context.
   options must be 0 (KLT_ERROR_UNSUPPORTED otherwise); a port not open is
   KLT_ERROR_NOT_OPEN. The record keeps the port pointer: the port must outlive it. */
int KLT_NMEA_Communicator_Initialize(KLT_COM_t* com, KLT_NMEA_SentenceCallback_t callback, void* context,
                                     KLT_NMEA_Communicator_t* communicator, int options);
/* Never blocks: reads what the port holds (at most KLT_NMEA_MAX_READ_PER_UPDATE bytes),
   frames it, and calls the callback (and the reply handler) synchronously for each
   sentence (reply) completed, in arrival order. A read failure (the port went away) is
   returned after the bytes read before it have been framed. A record not initialised is
   KLT_ERROR_NOT_OPEN; an update called from within its own callback is KLT_ERROR_BUSY. */
int KLT_NMEA_Communicator_Update(KLT_NMEA_Communicator_t* communicator);
/* Sets (or, with a null handler, removes) the handler of reply lines. */
int KLT_NMEA_Communicator_SetReplyHandler(KLT_NMEA_Communicator_t* communicator, KLT_NMEA_ReplyHandler_t handler,
                                          void* context);

#ifdef __cplusplus
}
#endif
