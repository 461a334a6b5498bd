#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QVector>

// What the simulated dual-antenna receiver reports: attitude (heading, pitch and
// roll of the antenna pair), position and heights, UTC time, the signals each
// antenna tracks per constellation, and its identification. Setters return the
// scenario so that a test can build one in a single expression:
//
//     ReceiverScenario().WithHeading(90.0).WithTracked(ReceiverScenario::Antenna::Aux,
//                                                      ReceiverScenario::Constellation::Gps, 0)
//
// A default-constructed scenario is the one of scenarios/default.scenario.
class ReceiverScenario
{
public:
    enum class Antenna { Main = 0, Aux = 1 };
    // Numbered as the program's constellation keys (0 GLONASS ... 5 OTHER).
    enum class Constellation { Glonass = 0, Galileo = 1, Gps = 2, Beidou = 3, Qzss = 4, Other = 5 };
    static constexpr int ConstellationCount = 6;

    ReceiverScenario();

    // Attitude, degrees. Heading 0 to 360 from north; pitch is the tilt of the
    // antenna pair. Without an attitude fix the heading sentence leaves heading,
    // roll and pitch empty.
    ReceiverScenario& WithHeading(double degrees);
    ReceiverScenario& WithPitch(double degrees);
    ReceiverScenario& WithRoll(double degrees);
    ReceiverScenario& WithAttitudeFix(bool fix);
    // Magnetic declination, degrees; negative is west.
    ReceiverScenario& WithDeclination(double degrees);

    // Position in signed decimal degrees (negative south and west), altitude above
    // mean sea level and geoid separation in metres. Without a position fix the
    // GGA sentence leaves position and heights empty.
    ReceiverScenario& WithPosition(double latitude, double longitude, double altitude, double geoidSeparation);
    ReceiverScenario& WithPositionFix(bool fix);

    // A fixed UTC time (converted to UTC), or the host clock at each reply.
    ReceiverScenario& WithUtc(const QDateTime& utc);
    ReceiverScenario& WithUtcNow();

    // Signals tracked through one antenna for one constellation. Clamped to
    // 0..MaxSignals(constellation).
    ReceiverScenario& WithTracked(Antenna antenna, Constellation constellation, int signalCount);
    // No signal tracked by either antenna.
    ReceiverScenario& WithNoSignals();

    ReceiverScenario& WithFirmwareVersion(const QByteArray& version);
    ReceiverScenario& WithSerialNumber(const QByteArray& serialNumber);

    double Heading() const { return m_heading; }
    double Pitch() const { return m_pitch; }
    double Roll() const { return m_roll; }
    bool AttitudeFix() const { return m_attitudeFix; }
    double Declination() const { return m_declination; }
    double Latitude() const { return m_latitude; }
    double Longitude() const { return m_longitude; }
    double Altitude() const { return m_altitude; }
    double GeoidSeparation() const { return m_geoidSeparation; }
    bool PositionFix() const { return m_positionFix; }
    bool UtcIsNow() const { return m_utcNow; }
    // The fixed time, or the host clock when the scenario follows it.
    QDateTime Utc() const;
    int Tracked(Antenna antenna, Constellation constellation) const;
    // Sum over the constellations of one antenna.
    int TrackedTotal(Antenna antenna) const;
    QByteArray FirmwareVersion() const { return m_firmwareVersion; }
    QByteArray SerialNumber() const { return m_serialNumber; }

    // The channel status block carries up to eight signals per satellite and
    // antenna; each constellation has a fixed set of satellite numbers.
    static int MaxSignals(Constellation constellation);
    // The satellite numbers (SVIDs) the simulator gives a constellation's
    // satellites, in the order it uses them: GPS 1-37, GLONASS 38-68, Galileo
    // 71-106, BeiDou 141-180 and 223-245, QZSS 181-187, other (SBAS) 120-140.
    static QVector<int> SatelliteNumbers(Constellation constellation);

    // One tracked satellite: a constellation's signals are spread over as many
    // of its satellites as give at most two signals per satellite and antenna
    // (more when the constellation runs out of satellites), evenly, the first
    // satellites taking the remainder. A satellite may be tracked by one antenna
    // only.
    struct Satellite
    {
        int svid;
        Constellation constellation;
        int mainSignals;
        int auxSignals;
    };
    // In constellation order (GLONASS ... OTHER), then satellite-number order.
    QVector<Satellite> TrackedSatellites() const;

    bool operator==(const ReceiverScenario& other) const;
    bool operator!=(const ReceiverScenario& other) const { return !(*this == other); }

private:
    double m_heading;
    double m_pitch;
    double m_roll;
    bool m_attitudeFix;
    double m_declination;
    double m_latitude;
    double m_longitude;
    double m_altitude;
    double m_geoidSeparation;
    bool m_positionFix;
    bool m_utcNow;
    QDateTime m_utc;
    int m_tracked[2][ConstellationCount];
    QByteArray m_firmwareVersion;
    QByteArray m_serialNumber;
};
