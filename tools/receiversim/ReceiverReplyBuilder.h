#pragma once

#include "ReceiverScenario.h"

#include <QByteArray>
#include <QDateTime>

// The receiver's data replies, built from a scenario at one instant:
//  - NMEA 0183 sentences, each "$" + fields + "*" + two upper-case hexadecimal
//    digits of the XOR of the bytes between "$" and "*", + "\r\n";
//  - SBF blocks: "$@", CRC-16 (CCITT polynomial 0x1021, initial value 0, over
//    the bytes from the block ID to the end), block ID, length (a multiple of
//    4), GPS time of week in ms and week number, then the block's body; 16- and
//    32-bit values little-endian.
class ReceiverReplyBuilder
{
public:
    // "$" + body + "*hh\r\n".
    static QByteArray NmeaSentence(const QByteArray& body);

    // "$PSIM,HRP,hhmmss.ss,ddmmyy,heading,roll,pitch,heading sd,roll sd,pitch sd,
    //  satellites,mode,declination,E|W": heading, roll and pitch with three
    // decimals; without an attitude fix the six attitude fields are empty and
    // the mode is 0 (4 with a fix).
    static QByteArray Hrp(const ReceiverScenario& scenario, const QDateTime& utc);
    // "$GNGGA,hhmmss.ss,ddmm.mmmmmmm,N|S,dddmm.mmmmmmm,E|W,1,nn,0.8,altitude,M,
    //  geoid separation,M,,": heights with three decimals, nn the satellites the
    // main antenna tracks (two digits, at most 99); without a position fix the
    // position, quality 0, and empty heights.
    static QByteArray Gga(const ReceiverScenario& scenario, const QDateTime& utc);
    // "$GNZDA,hhmmss.ss,dd,mm,yyyy,00,00".
    static QByteArray Zda(const QDateTime& utc);
    // GSV groups of up to four satellites per sentence, for GPS and SBAS
    // ("$GPGSV"), GLONASS ("$GLGSV"), Galileo ("$GAGSV"), BeiDou ("$GBGSV") and
    // QZSS ("$GQGSV") in that order, every tracked satellite with its NMEA
    // number, elevation, azimuth and signal-to-noise ratio; "$GPGSV,1,1,00" when
    // none is tracked.
    static QByteArray Gsv(const ReceiverScenario& scenario);

    // ChannelStatus (ID 4013): N satellite sub-blocks of 12 bytes, each followed
    // by one 8-byte channel-state sub-block per antenna that tracks signals of
    // the satellite (antenna 0 main, 1 auxiliary; a 2-bit field of value 3 in
    // the tracking status per signal).
    static QByteArray ChannelStatus(const ReceiverScenario& scenario, const QDateTime& utc);
    // MeasEpoch (ID 4027) header without measurement sub-blocks, 20 bytes.
    static QByteArray MeasEpoch(const QDateTime& utc);

    // The identification listing: lines ending in "\r\n".
    static QByteArray Identification(const ReceiverScenario& scenario);

    // The NMEA satellite number of an SBF satellite number.
    static int NmeaSatelliteNumber(int svid, ReceiverScenario::Constellation constellation);
    static quint16 SbfCrc(const char* data, int size);
};
