/*
 * Holds what the simulated receiver reports: attitude, position, time, identification, and how
 * many signals each antenna tracks per constellation. The With setters return the scenario so
 * calls can be chained, and they wrap or clamp values where the reply builder relies on a range.
 * TrackedSatellites turns the per-constellation signal counts into concrete satellites, taking
 * each constellation's lowest satellite numbers first. Every reply that lists satellites reads
 * that list.
 */
#include "ReceiverScenario.h"

#include <algorithm>
#include <cmath>

namespace {

int Index(ReceiverScenario::Constellation constellation)
{
    // The enumerator value is the column of m_tracked, and TrackedSatellites casts 0 to
    // ConstellationCount - 1 back into enumerators, so they must run from 0 without gaps.
    return static_cast<int>(constellation);
}

int Index(ReceiverScenario::Antenna antenna)
{
    return static_cast<int>(antenna);
}

QVector<int> Range(int first, int last)
{
    QVector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

}  // namespace

ReceiverScenario::ReceiverScenario()
    : m_heading(123.456),
      m_pitch(1.25),
      m_roll(-0.5),
      m_attitudeFix(true),
      m_declination(2.5),
      m_latitude(48.1173),
      m_longitude(11.5167),
      m_altitude(545.4),
      m_geoidSeparation(46.9),
      m_positionFix(true),
      m_utcNow(false),
      m_utc(QDate(2026, 12, 9), QTime(12, 34, 56, 780), Qt::UTC),
      m_tracked{{12, 14, 16, 18, 4, 2}, {10, 12, 14, 16, 4, 0}},
      m_firmwareVersion("4.12.1"),
      m_serialNumber("4021-7731")
{
}

ReceiverScenario& ReceiverScenario::WithHeading(double degrees)
{
    // fmod keeps the sign, so a negative heading is shifted up: -90 becomes 270, and 720 becomes
    // 0.
    double heading = std::fmod(degrees, 360.0);
    if (heading < 0.0)
        heading += 360.0;
    m_heading = heading;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithPitch(double degrees)
{
    m_pitch = degrees;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithRoll(double degrees)
{
    m_roll = degrees;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithAttitudeFix(bool fix)
{
    m_attitudeFix = fix;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithDeclination(double degrees)
{
    m_declination = degrees;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithPosition(double latitude, double longitude, double altitude,
                                                 double geoidSeparation)
{
    m_latitude = latitude;
    m_longitude = longitude;
    m_altitude = altitude;
    m_geoidSeparation = geoidSeparation;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithPositionFix(bool fix)
{
    m_positionFix = fix;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithUtc(const QDateTime& utc)
{
    // Stored in UTC, so the builders read hour and date in UTC whatever zone was passed; this also
    // ends any WithUtcNow.
    m_utc = utc.toUTC();
    m_utcNow = false;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithUtcNow()
{
    m_utcNow = true;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithTracked(Antenna antenna, Constellation constellation, int signalCount)
{
    // Clamped to 0 to 8 per satellite number of the constellation: GPS has 37 numbers, so at most
    // 296 signals.
    m_tracked[Index(antenna)][Index(constellation)] = std::clamp(signalCount, 0, MaxSignals(constellation));
    return *this;
}

ReceiverScenario& ReceiverScenario::WithNoSignals()
{
    for (auto& antenna : m_tracked)
        std::fill(std::begin(antenna), std::end(antenna), 0);
    return *this;
}

ReceiverScenario& ReceiverScenario::WithFirmwareVersion(const QByteArray& version)
{
    m_firmwareVersion = version;
    return *this;
}

ReceiverScenario& ReceiverScenario::WithSerialNumber(const QByteArray& serialNumber)
{
    m_serialNumber = serialNumber;
    return *this;
}

QDateTime ReceiverScenario::Utc() const
{
    // With WithUtcNow every call reads the clock, so replies built at different moments carry
    // different times.
    return m_utcNow ? QDateTime::currentDateTimeUtc() : m_utc;
}

int ReceiverScenario::Tracked(Antenna antenna, Constellation constellation) const
{
    return m_tracked[Index(antenna)][Index(constellation)];
}

int ReceiverScenario::TrackedTotal(Antenna antenna) const
{
    int total = 0;
    for (int count : m_tracked[Index(antenna)])
        total += count;
    return total;
}

int ReceiverScenario::MaxSignals(Constellation constellation)
{
    return 8 * SatelliteNumbers(constellation).size();
}

QVector<int> ReceiverScenario::SatelliteNumbers(Constellation constellation)
{
    switch (constellation) {
    case Constellation::Glonass:
        return Range(38, 68);
    case Constellation::Galileo:
        return Range(71, 106);
    case Constellation::Gps:
        return Range(1, 37);
    case Constellation::Beidou:
        // BeiDou's two ranges are listed in order, so satellites are taken from 141 to 180 before
        // 223 onwards.
        return Range(141, 180) + Range(223, 245);
    case Constellation::Qzss:
        return Range(181, 187);
    case Constellation::Other:
        return Range(120, 140);
    }
    return {};
}

QVector<ReceiverScenario::Satellite> ReceiverScenario::TrackedSatellites() const
{
    QVector<Satellite> satellites;
    for (int c = 0; c < ConstellationCount; ++c) {
        const auto constellation = static_cast<Constellation>(c);
        const QVector<int> numbers = SatelliteNumbers(constellation);
        const int main = m_tracked[Index(Antenna::Main)][c];
        const int aux = m_tracked[Index(Antenna::Aux)][c];
        // Two signals per satellite set the count, rounded up and capped at the constellation's
        // numbers. For example, main 12 and aux 10 give max(6, 5) = 6 satellites. When both counts
        // are 0, count is 0 and the loop with its divisions never runs.
        const int count = std::min<int>(numbers.size(), std::max((main + 1) / 2, (aux + 1) / 2));
        for (int i = 0; i < count; ++i) {
            // Signals are spread as evenly as possible, with earlier satellites taking the
            // remainder: main 12 over 6 gives 2 each, and aux 10 over 6 gives 2, 2, 2, 2, 1, 1.
            satellites.append({numbers[i], constellation, main / count + (i < main % count ? 1 : 0),
                               aux / count + (i < aux % count ? 1 : 0)});
        }
    }
    return satellites;
}

bool ReceiverScenario::operator==(const ReceiverScenario& other) const
{
    for (int a = 0; a < 2; ++a)
        for (int c = 0; c < ConstellationCount; ++c)
            if (m_tracked[a][c] != other.m_tracked[a][c])
                return false;
    // When both scenarios follow the clock, their stored fixed times are not compared, because
    // neither would be reported.
    return m_heading == other.m_heading && m_pitch == other.m_pitch && m_roll == other.m_roll
        && m_attitudeFix == other.m_attitudeFix && m_declination == other.m_declination
        && m_latitude == other.m_latitude && m_longitude == other.m_longitude && m_altitude == other.m_altitude
        && m_geoidSeparation == other.m_geoidSeparation && m_positionFix == other.m_positionFix
        && m_utcNow == other.m_utcNow && (m_utcNow || m_utc == other.m_utc)
        && m_firmwareVersion == other.m_firmwareVersion && m_serialNumber == other.m_serialNumber;
}
