#pragma once

#include "DebugFileLogger.h"
#include "GPSInteract.h"
#include "HeadingRing.h"
#include "LocationData.h"
#include "SatelliteChannelCounts.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <vector>

// One command conversation with the dual-antenna receiver over its own TCP connection.
// Every operation blocks: it builds a command line, sends it, and turns the reply into
// values. A reply that cannot be used gives the no-value results (-1000.0 for heading,
// roll and tilt, -500.0 for heights, empty texts, zero counts) and triggers the common
// recovery: a connection check and, when that fails, a reconnection.
//
// The session is constructed (connection and antenna set-up) on one thread and then
// used by exactly one other thread, which takes the connection over on its first call.
class GnssReceiverSession
{
public:
    // Connects to the receiver and writes the auxiliary antenna's offset. waitDivisor
    // shortens every receiver wait by that factor; the program uses 1.
    explicit GnssReceiverSession(int waitDivisor = 1);
    ~GnssReceiverSession();
    GnssReceiverSession(const GnssReceiverSession&) = delete;
    GnssReceiverSession& operator=(const GnssReceiverSession&) = delete;

    // Set-up and recovery.
    void setAntennaOffset(double first, double second, double third);
    std::vector<double> getAntennaOffset();
    bool checkConnection();
    bool reconnect();
    QByteArray connectionName() const { return transport.getPort(); }

    // Configuration and identification.
    void setMode(int code);
    QByteArray queryDynamics();
    int getMode();
    void setDatum();
    void enableConstellation(int selector);
    void disableConstellation(int selector);
    QByteArray getSatellitesInView();
    QByteArray getFirmware();
    QByteArray getSerialNumber();

    // NMEA queries.
    QByteArray checkAzimuthValid();
    QByteArray checkRollValid();
    QByteArray checkTiltValid();
    QByteArray checkDeclinationValid();
    double getAzimuth();
    double getRoll();
    double getTilt();
    double getDeclination();
    QByteArray checkLocation();
    LocationData getLocation();
    double getAltitude();
    double getElevation();
    // The time and date reply from its first field on; empty when there is none. With
    // answeredAt, also when that reply arrived on the monotonic clock (the clock's epoch
    // without a reply): the conversation goes on for a second after it.
    QByteArray getTimeString(std::chrono::steady_clock::time_point* answeredAt = nullptr);
    double getTimezoneOffset();

    // Block-format queries and the tracking quality.
    QByteArray getRawSatelliteInfo();
    SatelliteChannelCounts getSatelliteInfo();
    double getQuality();

    // Reading replies; each takes any bytes at all.
    // Tracked signals per antenna and constellation from a channel status block at the
    // start of the reply; all zero for anything else.
    static SatelliteChannelCounts extractSBF(const QByteArray& reply);
    // The text in double quotes after the key, on the first of the first 50 lines that
    // holds the key; empty when there is none.
    static QByteArray extractQuotedValue(const QByteArray& text, const QByteArray& key);
    // Fields 3, 4 and 5 of a "gal" reply that are numbers, in order; *unread counts the
    // others.
    static std::vector<double> antennaOffsetsFromReply(const QByteArray& reply, int* unread);
    // The dynamics code of a "grd" reply: 1 Quasistatic, 0 Static, 2 Pedestrian, 3 none.
    static int modeFromReply(const QByteArray& reply);
    // The "snt" list that adds or removes one constellation from those of a "gnt" reply.
    static QByteArray enabledConstellationList(const QByteArray& gntReply, int selector);
    static QByteArray disabledConstellationList(const QByteArray& gntReply, int selector);
    // The tracking quality of the tracked-signal totals of both antennas.
    static double qualityFromCounts(std::int32_t mainTracked, std::int32_t auxTracked);

private:
    QByteArray query(const QByteArray& command);
    void send(const QByteArray& command);
    void drain();
    QByteArray enocCommand(const char* sentence) const;
    QByteArray esocCommand(const char* block) const;
    QByteArray checkHeadingField(int field);
    double headingField(int field);
    QByteArray askConnection();
    void recoverAfterUnusableReply();

    GPSInteract transport;
    [[maybe_unused]] std::int32_t heightType; // 2: the receiver's own heights, used unconverted
    HeadingRing headingRing;
    DebugFileLogger logger;
    int waitDivisor;
};
