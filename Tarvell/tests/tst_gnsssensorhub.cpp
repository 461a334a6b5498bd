/*
 * Tests GnssSensorHub in two ways: through its static store functions, which each write one group
 * of fields into a KLT_NMEA_Accumulator_t record, and through a running hub that talks to a
 * simulated receiver over two connections and to a simulated accelerometer on an I2C bus. The
 * store tests start from a record filled with 0xA5. They check both the values written and that no
 * byte outside the expected spans changed. The hub tests build a Rig first, which points the hub
 * at the simulator through an environment variable and installs the simulated bus. They then
 * create the hub with makeHub, drive single passes or whole worker-thread loops, and read results
 * back through handOverSnapshot. The Rig's destructor drops the hub before it restores the
 * environment and the working directory.
 */
#include "GnssSensorHub.h"
#include "I2cEffect.h"
#include "ReceiverSimulator.h"
#include "SimulatedI2cBus.h"
#include "TarvellTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

// Registering these types lets QTest::addColumn and QFETCH carry them as columns of test data.
Q_DECLARE_METATYPE(LocationData)
Q_DECLARE_METATYPE(SatelliteChannelCounts)

namespace
{
// Every receiver wait shortened tenfold: one query with its two drains takes about
// 0.1 s, one pass of the auxiliary thread about a second.
constexpr int Quick = 10;

using Antenna = ReceiverScenario::Antenna;
using Constellation = ReceiverScenario::Constellation;

// A byte range of the fix record.
struct Span
{
    // Byte offset into the record where the span begins; with size, a span covers offset up to
    // offset + size - 1.
    int offset;
    int size;
};

// Copies the record's raw bytes, padding included, so two records can be compared byte for byte.
QByteArray bytesOf(const KLT_NMEA_Accumulator_t& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof record));
}

// A record whose every byte is 0xA5, so that a byte written where it should not be
// shows.
KLT_NMEA_Accumulator_t patternedRecord()
{
    // memset rather than value-initialisation gives every field and every padding byte 0xA5, so a
    // validity byte a store leaves untouched reads 0xA5 and fails the `<= 1` checks.
    KLT_NMEA_Accumulator_t record;
    std::memset(&record, 0xA5, sizeof record);
    return record;
}

// The offsets of the bytes of `after` that differ from `before` outside the spans.
QList<int> bytesChangedOutside(const KLT_NMEA_Accumulator_t& before, const KLT_NMEA_Accumulator_t& after,
                               const QVector<Span>& spans)
{
    // Both records have the same type, so a and b have equal lengths and one offset indexes both.
    const QByteArray a = bytesOf(before);
    const QByteArray b = bytesOf(after);
    QList<int> changed;
    for (int offset = 0; offset < a.size(); ++offset) {
        bool inside = false;
        // For example, span {68, 3} excuses offsets 68, 69 and 70; offset 71 is compared again.
        for (const Span& span : spans)
            inside = inside || (offset >= span.offset && offset < span.offset + span.size);
        if (!inside && a.at(offset) != b.at(offset))
            changed << offset;
    }
    return changed;
}

// Sets only degrees, minutes and hemisphere letters; elevation and geoidal separation keep
// LocationData's defaults.
LocationData position(double latitudeDegrees, double latitudeMinutes, const QByteArray& latitudeHemisphere,
                      double longitudeDegrees, double longitudeMinutes, const QByteArray& longitudeHemisphere)
{
    LocationData location;
    location.latitudeDegrees = latitudeDegrees;
    location.latitudeMinutes = latitudeMinutes;
    location.latitudeHemisphere = latitudeHemisphere;
    location.longitudeDegrees = longitudeDegrees;
    location.longitudeMinutes = longitudeMinutes;
    location.longitudeHemisphere = longitudeHemisphere;
    return location;
}

// Fills each antenna's per-key counts from key/count pairs; the summary test shows key 0 as
// GLONASS, 2 as GPS, 3 as BeiDou and 6 as the antenna's total.
SatelliteChannelCounts counts(std::initializer_list<std::pair<std::int32_t, std::int32_t>> main,
                              std::initializer_list<std::pair<std::int32_t, std::int32_t>> aux)
{
    // Starting from zero() makes every key that is not listed read 0, so a row names only the
    // counts it cares about.
    SatelliteChannelCounts result = SatelliteChannelCounts::zero();
    for (const auto& entry : main)
        result.mainCounts[entry.first] = entry.second;
    for (const auto& entry : aux)
        result.auxCounts[entry.first] = entry.second;
    return result;
}

// A sky of 18 signals through the main antenna and 7 through the auxiliary one.
ReceiverScenario southWestScenario()
{
    // WithNoSignals comes before the WithTracked calls, so the sky holds only the listed signals:
    // 6 + 4 + 3 + 5 = 18 on the main antenna and 5 + 2 = 7 on the auxiliary one, which the hub
    // stores as 25 in use.
    return ReceiverScenario()
        .WithHeading(90.0)
        .WithPosition(-33.5, -70.25, 520.125, 30.5)
        .WithNoSignals()
        .WithTracked(Antenna::Main, Constellation::Gps, 6)
        .WithTracked(Antenna::Main, Constellation::Glonass, 4)
        .WithTracked(Antenna::Main, Constellation::Beidou, 3)
        .WithTracked(Antenna::Main, Constellation::Galileo, 5)
        .WithTracked(Antenna::Aux, Constellation::Gps, 5)
        .WithTracked(Antenna::Aux, Constellation::Glonass, 2)
        .WithFirmwareVersion("4.12.1")
        .WithSerialNumber("4021-7731");
}

// The hub's surroundings: a simulated receiver that both sessions reach through the
// endpoint override, a simulated accelerometer on the I2C bus, and a working directory
// without a calibration file. The hub itself is made by the test, after any fault it
// wants in place during construction.
struct Rig
{
    // Each test gets its own simulator; the hub is not made here, so a test can set bus angles or
    // receiver faults before the hub's constructor connects.
    explicit Rig(const ReceiverScenario& scenario = southWestScenario())
        : receiver(scenario)
    {
        // The result of Start is kept rather than asserted, since a constructor cannot use
        // QVERIFY; the first hub test checks it.
        started = receiver.Start();
        // The hub takes this variable as the receiver's address, so both sessions reach the
        // simulator's port on the loopback interface.
        qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(receiver.Port()));
        // The temporary directory holds no calibration file, so the hub starts without one.
        QDir::setCurrent(directory.path());
    }
    ~Rig()
    {
        // Resetting the hub first shuts it down while the simulator, the installed bus and the
        // endpoint variable it was built with are still in place.
        hub.reset();
        QDir::setCurrent(previousDirectory);
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
    }

    // A second call builds the new hub before the assignment destroys the old one.
    GnssSensorHub& makeHub()
    {
        // Quick divides every receiver wait, so a pass takes tenths of a second rather than
        // seconds.
        hub = std::make_unique<GnssSensorHub>(Quick);
        return *hub;
    }

    // Reads the record through the same snapshot the GUI thread takes, so makeHub must have run
    // first.
    KLT_NMEA_Accumulator_t fix() const { return hub->handOverSnapshot().fix; }

    // Command lines of a connection (0 main, 1 auxiliary) after the session's set-up.
    QList<QByteArray> commandsAfterSetUp(int connection) const { return receiver.ReceivedCommands(connection).mid(3); }

    // Declared first, so it is constructed before the constructor body reads its port and
    // destroyed after everything else.
    ReceiverSimulator receiver;
    bool started = false;
    SimulatedI2cBus bus;
    // Installs the simulated bus as the I2C device for the Rig's lifetime; declared after bus so
    // the bus exists when it is installed and outlives the installation.
    ScopedEffect<II2cBus> installedBus{DeviceEffects::I2c(), &bus};
    QTemporaryDir directory;
    // Initialised during member construction, before the constructor body changes directory, so it
    // holds the directory to go back to.
    QString previousDirectory = QDir::currentPath();
    std::unique_ptr<GnssSensorHub> hub;
};

// What Qt reports while the hub is used from worker threads.
QMutex reportedMutex;
// Written from the worker threads through collectMessage, hence reportedMutex.
QStringList reported;
void collectMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug output is dropped unless it mentions threads; every other message type is kept, so the
    // concurrency test fails on any warning.
    if (type == QtDebugMsg && !message.contains(QLatin1String("thread"), Qt::CaseInsensitive))
        return;
    QMutexLocker lock(&reportedMutex);
    reported << message;
}
}

// The data-driven slots feed the static store functions with plain records; the others run a hub
// against the simulator.
class TestGnssSensorHub : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an input location and the signed degrees and validity bytes the record should
    // end with.
    void positionsBecomeSignedDegreesValidOnlyWithinRange_data()
    {
        QTest::addColumn<LocationData>("location");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<bool>("latitudeValid");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("longitudeValid");

        // 48° 7.038' N is 48 + 7.038 / 60 = 48.1173; east leaves the longitude positive.
        QTest::newRow("north and east") << position(48, 7.038, "N", 11, 31.0, "E") << 48.1173 << true
                                        << 11.0 + 31.0 / 60.0 << true;
        // 33° 30' S becomes -(33 + 30 / 60) = -33.5 and 70° 15' W becomes -70.25.
        QTest::newRow("south and west") << position(33, 30.0, "S", 70, 15.0, "W") << -33.5 << true << -70.25
                                        << true;
        // Only exactly "S" and "W" negate: the lower-case "s" and the two-letter "WW" leave 10 and
        // 20 positive.
        QTest::newRow("hemisphere letters other than S and W count as north and east")
            << position(10, 0.0, "s", 20, 0.0, "WW") << 10.0 << true << 20.0 << true;
        // The limits themselves are valid: -90 and -180 both pass.
        QTest::newRow("the pole and the antimeridian") << position(90, 0.0, "S", 180, 0.0, "W") << -90.0 << true
                                                       << -180.0 << true;
        // A default LocationData must end as -500 and invalid on both axes.
        QTest::newRow("no position") << LocationData() << -500.0 << false << -500.0 << false;
        // A parse that failed leaves -500 degrees; the hemisphere letter must not make
        // a valid +500 of it.
        QTest::newRow("no degrees with hemisphere S and W") << position(-500, 0.0, "S", -500, 0.0, "W") << 500.0
                                                           << false << 500.0 << false;
        // 90° 0.6' is 90.01, just past the pole: the latitude is invalid while the longitude stays
        // valid, so each axis is judged on its own.
        QTest::newRow("beyond the pole") << position(90, 0.6, "N", 11, 0.0, "E") << 90.01 << false << 11.0 << true;
        // 180° 6' W is -180.1, just past the antimeridian.
        QTest::newRow("beyond the antimeridian") << position(48, 0.0, "N", 180, 6.0, "W") << 48.0 << true << -180.1
                                                 << false;
        // 61 minutes add about 1.0167 degrees, taking 89 and 179 past 90 and 180; the range is
        // judged on the summed degrees.
        QTest::newRow("minutes carry past the limit") << position(89, 61.0, "N", 179, 61.0, "E")
                                                      << 89.0 + 61.0 / 60.0 << false << 179.0 + 61.0 / 60.0 << false;
    }

    // storePosition works on a plain record, so no hub is needed.
    void positionsBecomeSignedDegreesValidOnlyWithinRange()
    {
        QFETCH(LocationData, location);
        KLT_NMEA_Accumulator_t record = patternedRecord();
        GnssSensorHub::storePosition(location, record);
        QTEST(record.latitude, "latitude");
        QTEST(bool(record.latitudeValid), "latitudeValid");
        QTEST(record.longitude, "longitude");
        QTEST(bool(record.longitudeValid), "longitudeValid");
        // Validity bytes must be written as 0 or 1, not left at the pattern's 0xA5.
        QVERIFY(record.latitudeValid <= 1 && record.longitudeValid <= 1);
    }

    // Elevation and separation each have their own no-value marker, checked independently.
    void heightsAreValidUnlessTheirOwnMarker_data()
    {
        QTest::addColumn<double>("elevation");
        QTest::addColumn<double>("separation");
        QTest::addColumn<bool>("altitudeValid");
        QTest::addColumn<bool>("separationValid");
        QTest::newRow("both given") << 545.4 << 46.9 << true << true;
        // -500 elevation and -5000 separation are the two markers, so both heights are invalid.
        QTest::newRow("neither given") << -500.0 << -5000.0 << false << false;
        // Each height has its own marker: -500 is a separation the receiver may give.
        QTest::newRow("separation of -500") << 12.0 << -500.0 << true << true;
        // Likewise, the separation's marker -5000 is an ordinary altitude.
        QTest::newRow("altitude of -5000") << -5000.0 << 0.0 << true << true;
        QTest::newRow("below the sea") << -12.5 << -30.25 << true << true;
        // A number the receiver sent that the float fields cannot hold is no height.
        QTest::newRow("beyond the float range") << 1e300 << -1e300 << false << false;
    }

    // Heights are compared only when valid, since the rows do not fix what an invalid height
    // holds.
    void heightsAreValidUnlessTheirOwnMarker()
    {
        QFETCH(double, elevation);
        QFETCH(double, separation);
        QFETCH(bool, altitudeValid);
        QFETCH(bool, separationValid);
        // A valid position keeps the rows about heights alone.
        LocationData location = position(48, 7.038, "N", 11, 31.0, "E");
        location.elevation = elevation;
        location.geoidalSeparation = separation;
        KLT_NMEA_Accumulator_t record = patternedRecord();
        GnssSensorHub::storePosition(location, record);
        QCOMPARE(bool(record.altitudeValid), altitudeValid);
        QCOMPARE(bool(record.geoidSeparationValid), separationValid);
        // The record holds floats, so the expected value is the double narrowed the same way.
        if (altitudeValid)
            QCOMPARE(record.altitude, float(elevation));
        if (separationValid)
            QCOMPARE(record.geoidSeparation, float(separation));
    }

    // Rows give per-key counts and expect the in-use sum, its validity, and the GPS, GLONASS and
    // BeiDou counts.
    void satelliteCountsKeepEightBitsAndNeedTwo_data()
    {
        QTest::addColumn<SatelliteChannelCounts>("tracked");
        QTest::addColumn<int>("inUse");
        QTest::addColumn<bool>("inUseValid");
        QTest::addColumn<int>("gps");
        QTest::addColumn<int>("glonass");
        QTest::addColumn<int>("beidou");

        // In use is main key 6 plus auxiliary key 6, 18 + 7 = 25; GPS, GLONASS and BeiDou come
        // from main keys 2, 0 and 3 as 6, 4 and 3, while main key 1 and every auxiliary count
        // except the total are ignored.
        QTest::newRow("both antennas") << counts({{0, 4}, {1, 5}, {2, 6}, {3, 3}, {6, 18}}, {{2, 5}, {0, 2}, {6, 7}})
                                       << 25 << true << 6 << 4 << 3;
        // 5 + 1 = 6 in use; GPS 5 is valid, while GLONASS and BeiDou read 0 from absent keys.
        QTest::newRow("five and one") << counts({{2, 5}, {6, 5}}, {{2, 1}, {6, 1}}) << 6 << true << 5 << 0 << 0;
        // A count of 1 is stored but not valid, for the in-use sum and each constellation alike.
        QTest::newRow("one signal is not enough") << counts({{2, 1}, {0, 1}, {3, 1}, {6, 1}}, {})
                                                   << 1 << false << 1 << 1 << 1;
        QTest::newRow("two are") << counts({{2, 2}, {0, 2}, {3, 2}, {6, 2}}, {}) << 2 << true << 2 << 2 << 2;
        QTest::newRow("nothing tracked") << SatelliteChannelCounts::zero() << 0 << false << 0 << 0 << 0;
        // A default-constructed SatelliteChannelCounts must end the same as zero(): every count 0
        // and invalid.
        QTest::newRow("never parsed") << SatelliteChannelCounts() << 0 << false << 0 << 0 << 0;
        // Only the main antenna's GPS, GLONASS and BeiDou reach the record.
        QTest::newRow("auxiliary and other constellations") << counts({{1, 9}, {4, 9}, {5, 9}, {6, 27}},
                                                                      {{0, 9}, {2, 9}, {3, 9}, {6, 27}})
                                                            << 54 << true << 0 << 0 << 0;
        // 200 + 100 = 300, and 300 mod 256 = 44, which is still more than one and so valid.
        QTest::newRow("sum beyond 255 wraps") << counts({{6, 200}}, {{6, 100}}) << 44 << true << 0 << 0 << 0;
        // 256 + 1 = 257 wraps to 1, which is not enough.
        QTest::newRow("wrap to one is not enough") << counts({{6, 256}}, {{6, 1}}) << 1 << false << 0 << 0 << 0;
        // 257 wraps to GPS 1, 300 to GLONASS 44 and 512 to BeiDou 0; without key 6 the in-use
        // count is 0.
        QTest::newRow("counts beyond 255 wrap") << counts({{2, 257}, {0, 300}, {3, 512}}, {}) << 0 << false << 1
                                                << 44 << 0;
    }

    // Each constellation's validity is checked as a count above one, the same rule as the in-use
    // sum.
    void satelliteCountsKeepEightBitsAndNeedTwo()
    {
        QFETCH(SatelliteChannelCounts, tracked);
        QFETCH(int, gps);
        QFETCH(int, glonass);
        QFETCH(int, beidou);
        KLT_NMEA_Accumulator_t record = patternedRecord();
        GnssSensorHub::storeSatelliteCounts(tracked, record);
        QTEST(int(record.satellitesInUse), "inUse");
        QTEST(bool(record.satellitesInUseValid), "inUseValid");
        QCOMPARE(int(record.gpsSatellites), gps);
        QCOMPARE(bool(record.gpsCountValid), gps > 1);
        QCOMPARE(int(record.glonassSatellites), glonass);
        QCOMPARE(bool(record.glonassCountValid), glonass > 1);
        QCOMPARE(int(record.beidouSatellites), beidou);
        QCOMPARE(bool(record.beidouCountValid), beidou > 1);
    }

    // The record starts at 01:02:03.5 on 4 May 2020; each row says what a time text
    // leaves in it.
    void timeAndDateFromTheTimeText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("timeValid");
        QTest::addColumn<QList<double>>("time");
        QTest::addColumn<bool>("dateValid");
        QTest::addColumn<QList<int>>("date");

        // The time and date fields' starting values, for rows that expect a group left untouched.
        const QList<double> before = {1, 2, 3.5};
        const QList<int> beforeDate = {4, 5, 2020};
        // hhmmss.ss, then day, month and year; the two trailing fields are not expected to change
        // anything.
        QTest::newRow("time and date") << QByteArray("123456.78,09,12,2026,00,00") << true
                                       << QList<double>{12, 34, 56.78} << true << QList<int>{9, 12, 2026};
        // The checksum and carriage return after the last field do not disturb the time or the
        // date.
        QTest::newRow("as the receiver's sentence ends") << QByteArray("123456.78,09,12,2026,00,00*6A\r") << true
                                                         << QList<double>{12, 34, 56.78} << true
                                                         << QList<int>{9, 12, 2026};
        // An empty time field leaves all three time fields unchanged, yet the date is still read.
        QTest::newRow("empty time") << QByteArray(",09,12,2026,00,00") << false << before << true
                                    << QList<int>{9, 12, 2026};
        // Hours are read; the field is too short for the minutes.
        QTest::newRow("one-character time") << QByteArray("1,09,12,2026") << false << QList<double>{1, 2, 3.5} << true
                                            << QList<int>{9, 12, 2026};
        // Hours and minutes are written as they parse, so a field that fails later still leaves
        // the earlier parts written; the seconds keep 3.5 and the time is invalid.
        QTest::newRow("time without seconds") << QByteArray("1234,09,12,2026") << false << QList<double>{12, 34, 3.5}
                                              << true << QList<int>{9, 12, 2026};
        // "ab" fails the minutes: hour 12 is written and the minute stays 2.
        QTest::newRow("letters in the minutes") << QByteArray("12ab56.78,09,12,2026") << false
                                                << QList<double>{12, 2, 3.5} << true << QList<int>{9, 12, 2026};
        // Seconds without a fraction parse as 60, and 60 is accepted.
        QTest::newRow("whole seconds") << QByteArray("235960,31,01,1999") << true << QList<double>{23, 59, 60} << true
                                       << QList<int>{31, 1, 1999};
        // Once the day fails, month and year are left as they were.
        QTest::newRow("day without digits") << QByteArray("123456.78,xx,12,2026") << true
                                            << QList<double>{12, 34, 56.78} << false << beforeDate;
        // Day 9 is written before the empty month fails, so the year keeps its old value and the
        // date is invalid.
        QTest::newRow("empty month") << QByteArray("123456.78,09,,2026") << true << QList<double>{12, 34, 56.78}
                                     << false << QList<int>{9, 5, 2020};
        // Day and month are written; the missing year keeps its old value and the date is invalid.
        QTest::newRow("no year") << QByteArray("123456.78,09,12") << true << QList<double>{12, 34, 56.78} << false
                                 << QList<int>{9, 12, 2020};
        QTest::newRow("nothing") << QByteArray() << false << before << false << beforeDate;
        // Nothing parsable in any field leaves the record as it was.
        QTest::newRow("empty fields") << QByteArray(",,,,,*48\r") << false << before << false << beforeDate;
        // Fields wrap to their width: day 300 mod 256 = 44, and year 70000 - 65536 = 4464.
        QTest::newRow("numbers wrap in their field") << QByteArray("123456.78,300,12,70000") << true
                                                     << QList<double>{12, 34, 56.78} << true
                                                     << QList<int>{44, 12, 70000 - 65536};
        // 9e99 seconds cannot be held as a float, so the seconds fail while the hour and minute
        // stay written.
        QTest::newRow("seconds beyond the float range") << QByteArray("12349e99,09,12,2026") << false
                                                        << QList<double>{12, 34, 3.5} << true
                                                        << QList<int>{9, 12, 2026};
        // 1e999 overflows even a double, which fails the day and with it the whole date.
        QTest::newRow("out of range") << QByteArray("123456.78,1e999,12,2026") << true
                                      << QList<double>{12, 34, 56.78} << false << beforeDate;
    }

    void timeAndDateFromTheTimeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<double>, time);
        QFETCH(QList<int>, date);
        KLT_NMEA_Accumulator_t record = patternedRecord();
        // Known values in the time and date fields let rows check what a failed parse leaves
        // behind.
        record.hour = 1;
        record.minute = 2;
        record.seconds = 3.5f;
        record.day = 4;
        record.month = 5;
        record.year = 2020;
        // Copied after the known values are set, so only the store's own writes show as changes.
        const KLT_NMEA_Accumulator_t before = record;

        GnssSensorHub::storeDateTime(text, record);
        QTEST(bool(record.timeValid), "timeValid");
        QCOMPARE(int(record.hour), int(time[0]));
        QCOMPARE(int(record.minute), int(time[1]));
        QCOMPARE(record.seconds, float(time[2]));
        QTEST(bool(record.dateValid), "dateValid");
        QCOMPARE((QList<int>{record.day, record.month, record.year}), date);
        QVERIFY(record.timeValid <= 1 && record.dateValid <= 1);
        // storeDateTime may change only these four spans; any other byte altered would belong to
        // another group.
        QCOMPARE(bytesChangedOutside(before, record, {{68, 3}, {72, 4}, {76, 3}, {80, 2}}), QList<int>());
    }

    // Each group writes its own fields and valid bytes and nothing else: the three
    // worker threads share one record.
    void eachGroupWritesOnlyItsOwnFields()
    {
        KLT_NMEA_Accumulator_t record = patternedRecord();
        KLT_NMEA_Accumulator_t before = record;
        GnssSensorHub::storePosition(position(48, 7.038, "N", 11, 31.0, "E"), record);
        // storePosition may change only these four spans.
        QCOMPARE(bytesChangedOutside(before, record, {{0, 9}, {16, 9}, {48, 5}, {56, 5}}), QList<int>());
        QCOMPARE(record.latitudeValid, std::uint8_t(1));

        // Each check starts from the record the previous group left, so any overlap between the
        // groups would show.
        before = record;
        // Main key 6 holds 6 and auxiliary key 6 holds 7.
        GnssSensorHub::storeSatelliteCounts(counts({{2, 6}, {6, 6}}, {{6, 7}}), record);
        QCOMPARE(bytesChangedOutside(before, record, {{64, 2}, {140, 6}}), QList<int>());
        // 6 + 7 = 13 in use.
        QCOMPARE(record.satellitesInUse, std::uint8_t(13));

        before = record;
        GnssSensorHub::storeDateTime("123456.78,09,12,2026,00,00", record);
        QCOMPARE(bytesChangedOutside(before, record, {{68, 3}, {72, 4}, {76, 3}, {80, 2}}), QList<int>());
        QCOMPARE(record.year, std::uint16_t(2026));
    }

    // Keys 0 to 6 print in the order GLONASS, GALILEO, GPS, BDS, QZSS, OTHER, ALL, and the total
    // tracked adds the two ALL counts: 21 + 15 = 36.
    void theSatelliteSummaryNamesEveryCount()
    {
        const SatelliteChannelCounts tracked = counts({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 21}},
                                                      {{0, 7}, {2, 8}, {6, 15}});
        QCOMPARE(GnssSensorHub::satelliteSummaryText(tracked),
                 QStringLiteral("Satellites-\nMain:\tGLONASS: 1 GALILEO: 2 GPS: 3 BDS: 4 QZSS: 5 OTHER: 6 ALL: 21"
                                "\nAux:\tGLONASS: 7 GALILEO: 0 GPS: 8 BDS: 0 QZSS: 0 OTHER: 0 ALL: 15"
                                "\nTotal Tracked: 36"));
        // A default SatelliteChannelCounts prints zero everywhere.
        QCOMPARE(GnssSensorHub::satelliteSummaryText(SatelliteChannelCounts()),
                 QStringLiteral("Satellites-\nMain:\tGLONASS: 0 GALILEO: 0 GPS: 0 BDS: 0 QZSS: 0 OTHER: 0 ALL: 0"
                                "\nAux:\tGLONASS: 0 GALILEO: 0 GPS: 0 BDS: 0 QZSS: 0 OTHER: 0 ALL: 0"
                                "\nTotal Tracked: 0"));
    }

    // One pass of each worker thread fills the record from the receiver's two
    // connections and the accelerometer.
    void onePassOfEachThreadFillsTheRecord()
    {
        Rig rig;
        QVERIFY(rig.started);
        // Set before makeHub, so the first accelerometer reading already sees these angles.
        rig.bus.SetAngles(2.0, -3.0);
        GnssSensorHub& hub = rig.makeHub();
        // The main session connects first, and each session sets its antenna up.
        QCOMPARE(rig.receiver.ConnectionCount(), 2);
        // The main connection names itself IP10; the auxiliary connection's queries below go to
        // IP11.
        QCOMPARE(rig.receiver.ConnectionName(0), QByteArray("IP10"));
        // The first two of the three set-up lines that commandsAfterSetUp skips on the auxiliary
        // connection.
        QCOMPARE(rig.receiver.ReceivedCommands(1).mid(0, 2),
                 (QList<QByteArray>{"\r\n", "sal, Aux1, Manual,-1.7500, 0.0000, 0.0000\r\n"}));

        // Before any pass: an empty record and the identification placeholders.
        GnssHubSnapshot snapshot = hub.handOverSnapshot();
        // Before any pass, the whole record is zero rather than holding the no-value markers.
        QCOMPARE(bytesOf(snapshot.fix), QByteArray(192, '\0'));
        QCOMPARE(snapshot.signalQuality, 0.0);
        QVERIFY(!snapshot.twoAntennaTracking);
        // Placeholder texts stand until the identification query has answered.
        QCOMPARE(hub.firmwareVersionText(), QByteArray("Mosaic FW"));
        QCOMPARE(hub.serialNumberText(), QByteArray("0123456"));
        QVERIFY(hub.satellitesInViewText().isEmpty() && hub.rawMeasurementText().isEmpty());
        QVERIFY(hub.isRunning());
        QCOMPARE(hub.failedConnectionCheckCount(), 0);

        // refreshAll is one pass of the auxiliary thread; getAzimuth and getTiltAndRoll are one
        // pass each of the main and accelerometer threads.
        hub.refreshAll();
        hub.getAzimuth();
        hub.getTiltAndRoll();

        // The queries of one auxiliary pass, in order; the identification query is sent twice.
        QCOMPARE(rig.commandsAfterSetUp(1),
                 (QList<QByteArray>{"sgd, WGS84\r\n", "enoc, IP11, GGA\r\n", "esoc, IP11,channelstatus\r\n",
                                    "enoc, IP11, HRP\r\n", "enoc, IP11, GSV\r\n", "esoc, IP11,measurements\r\n",
                                    "enoc, IP11, ZDA\r\n", "lif,  Identification\r\n",
                                    "lif,  Identification\r\n"}));
        // The main connection carries only the heading query.
        QCOMPARE(rig.commandsAfterSetUp(0), QList<QByteArray>{"enoc, IP10, HRP\r\n"});

        snapshot = hub.handOverSnapshot();
        const KLT_NMEA_Accumulator_t& fix = snapshot.fix;
        QCOMPARE(fix.latitude, -33.5);
        QCOMPARE(fix.longitude, -70.25);
        QVERIFY(fix.latitudeValid == 1 && fix.longitudeValid == 1);
        QCOMPARE(fix.altitude, 520.125f);
        QCOMPARE(fix.geoidSeparation, 30.5f);
        QVERIFY(fix.altitudeValid == 1 && fix.geoidSeparationValid == 1);

        // 18 + 7 = 25, from southWestScenario.
        QCOMPARE(int(fix.satellitesInUse), 25);
        QCOMPARE(int(fix.gpsSatellites), 6);
        QCOMPARE(int(fix.glonassSatellites), 4);
        QCOMPARE(int(fix.beidouSatellites), 3);
        QVERIFY(fix.satellitesInUseValid == 1 && fix.gpsCountValid == 1 && fix.glonassCountValid == 1
                && fix.beidouCountValid == 1);

        QCOMPARE((QList<int>{fix.hour, fix.minute, fix.day, fix.month, fix.year}),
                 (QList<int>{12, 34, 9, 12, 2026}));
        QCOMPARE(fix.seconds, 56.78f);
        QVERIFY(fix.timeValid == 1 && fix.dateValid == 1);

        // The first heading after start is the heading itself, not pulled toward north.
        QCOMPARE(fix.heading, 90.0f);
        QCOMPARE(fix.headingValid, std::uint8_t(1));
        QCOMPARE(fix.headingPasses, 1);

        // Roll and tilt must come from the bus's angles 2 and -3, to within a tenth of a degree.
        QVERIFY2(qAbs(fix.roll - 2.0f) < 0.1f, qPrintable(QString::number(fix.roll)));
        QVERIFY2(qAbs(fix.tilt + 3.0f) < 0.1f, qPrintable(QString::number(fix.tilt)));
        QVERIFY(fix.rollValid == 1 && fix.tiltValid == 1);

        // The heading is valid, so the quality is full; both antennas track.
        QCOMPARE(snapshot.signalQuality, 1.0);
        QVERIFY(snapshot.twoAntennaTracking);
        QVERIFY(hub.satellitesInViewText().startsWith("$GPGSV,"));
        QVERIFY(hub.rawMeasurementText().startsWith("2440"));
        // The placeholders are now replaced by the scenario's firmware and serial values.
        QCOMPARE(hub.firmwareVersionText(), QByteArray("4.12.1"));
        QCOMPARE(hub.serialNumberText(), QByteArray("4021-7731"));
    }

    void twoAntennasTrackWhenEachHasMoreThanOneSignal_data()
    {
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("aux");
        QTest::addColumn<bool>("twoAntennas");
        QTest::addColumn<int>("inUse");
        // The auxiliary antenna has one signal only, so this is not two-antenna tracking, though 6
        // in use is still valid.
        QTest::newRow("five and one") << 5 << 1 << false << 6;
        QTest::newRow("two and two") << 2 << 2 << true << 4;
        QTest::newRow("one and five") << 1 << 5 << false << 6;
    }

    void twoAntennasTrackWhenEachHasMoreThanOneSignal()
    {
        QFETCH(int, main);
        QFETCH(int, aux);
        // Without an attitude fix there is no heading, so the quality comes from the counts alone.
        Rig rig(southWestScenario()
                    .WithNoSignals()
                    .WithTracked(Antenna::Main, Constellation::Gps, main)
                    .WithTracked(Antenna::Aux, Constellation::Gps, aux)
                    .WithAttitudeFix(false));
        GnssSensorHub& hub = rig.makeHub();
        // Only the satellite query runs; no other pass is needed for these values.
        hub.updateSatelliteInfo();
        const GnssHubSnapshot snapshot = hub.handOverSnapshot();
        QTEST(snapshot.twoAntennaTracking, "twoAntennas");
        QTEST(int(snapshot.fix.satellitesInUse), "inUse");
        QCOMPARE(snapshot.fix.satellitesInUseValid, std::uint8_t(1));
        // Every signal is GPS, so the main GPS count equals the main antenna's tracked signals.
        QCOMPARE(int(snapshot.fix.gpsSatellites), main);
        // Without a heading the quality is that of the weaker antenna's count.
        QCOMPARE(snapshot.signalQuality, GnssReceiverSession::qualityFromCounts(main, aux));
    }

    // A heading the receiver does not give is stored as its marker and not valid; the
    // next heading makes it valid again.
    void aMissingHeadingIsNotValid()
    {
        Rig rig(southWestScenario().WithAttitudeFix(false));
        GnssSensorHub& hub = rig.makeHub();
        hub.getAzimuth();
        KLT_NMEA_Accumulator_t fix = rig.fix();
        // -1000 is the heading's no-value marker.
        QCOMPARE(fix.heading, -1000.0f);
        QCOMPARE(fix.headingValid, std::uint8_t(0));
        // headingPasses counts passes whether or not they gave a valid heading.
        QCOMPARE(fix.headingPasses, 1);

        // SetScenario changes what the running simulator answers, without a new hub.
        rig.receiver.SetScenario(rig.receiver.Scenario().WithAttitudeFix(true).WithHeading(271.5));
        hub.getAzimuth();
        fix = rig.fix();
        QCOMPARE(fix.heading, 271.5f);
        QCOMPARE(fix.headingValid, std::uint8_t(1));

        rig.receiver.SetScenario(rig.receiver.Scenario().WithAttitudeFix(false));
        hub.getAzimuth();
        fix = rig.fix();
        QCOMPARE(fix.heading, -1000.0f);
        QCOMPARE(fix.headingValid, std::uint8_t(0));
    }

    // A receiver that loses its fix clears the valid bytes it had set; a time sentence
    // with empty fields clears the time and date.
    void aLostFixClearsPositionAndTime()
    {
        Rig rig;
        GnssSensorHub& hub = rig.makeHub();
        hub.getLocation();
        hub.getDateTime();
        KLT_NMEA_Accumulator_t fix = rig.fix();
        QVERIFY(fix.latitudeValid && fix.longitudeValid && fix.altitudeValid && fix.geoidSeparationValid);
        QVERIFY(fix.timeValid && fix.dateValid);

        // Losing the position makes the simulator's position reply carry no fix.
        rig.receiver.SetScenario(rig.receiver.Scenario().WithPositionFix(false));
        // A canned time reply with every field empty.
        rig.receiver.SetCannedReply("enoc, IP11, ZDA\r\n", "$GPZDA,,,,,,*48\r\n");
        hub.getLocation();
        hub.getDateTime();
        fix = rig.fix();
        // Each position field goes back to its marker: -500, or -5000 for the separation.
        QCOMPARE(fix.latitude, -500.0);
        QCOMPARE(fix.longitude, -500.0);
        QCOMPARE(fix.altitude, -500.0f);
        QCOMPARE(fix.geoidSeparation, -5000.0f);
        QVERIFY(!fix.latitudeValid && !fix.longitudeValid && !fix.altitudeValid && !fix.geoidSeparationValid);
        QVERIFY(!fix.timeValid && !fix.dateValid);
        // The fields keep the last time and date read.
        QCOMPARE((QList<int>{fix.hour, fix.minute, fix.day, fix.month, fix.year}),
                 (QList<int>{12, 34, 9, 12, 2026}));

        // The time without its date: only the date is cleared.
        rig.receiver.SetCannedReply("enoc, IP11, ZDA\r\n", "$GPZDA,081500.00,,,,00,00*48\r\n");
        // Time is read, the empty day fails, and only the date becomes invalid.
        hub.getDateTime();
        fix = rig.fix();
        QVERIFY(fix.timeValid && !fix.dateValid);
        QCOMPARE((QList<int>{fix.hour, fix.minute}), (QList<int>{8, 15}));
    }

    // The time goes to the GUI thread with the moment its reply arrived, not the end of
    // the conversation, which waits out two reads after it: the time published later is
    // moved on from there. A reply that tells no time tells no moment either.
    void theTimeGoesWithTheMomentItWasTold()
    {
        Rig rig;
        GnssSensorHub& hub = rig.makeHub();
        // Before any time query, the stamp is a default-constructed time_point.
        QVERIFY(hub.handOverSnapshot().timeAnsweredAt == std::chrono::steady_clock::time_point());
        const auto asked = std::chrono::steady_clock::now();
        hub.getDateTime();
        const auto ended = std::chrono::steady_clock::now();
        const GnssHubSnapshot snapshot = hub.handOverSnapshot();
        QVERIFY(snapshot.fix.timeValid && snapshot.fix.dateValid);
        // The stamp is taken after the query began.
        QVERIFY(snapshot.timeAnsweredAt >= asked);
        // Two reads of 500 ms, shortened tenfold here, follow the reply.
        const auto afterTheReply = std::chrono::duration_cast<std::chrono::milliseconds>(ended - snapshot.timeAnsweredAt);
        // The simulator's two reads of 500 ms, shortened to 50 ms each, make about 100 ms; 90
        // allows for timer coarseness.
        QVERIFY2(afterTheReply.count() >= 90, qPrintable(QString::number(afterTheReply.count())));

        // A GGA sentence in place of the time reply carries no time, so the stamp goes back to its
        // default too.
        rig.receiver.SetCannedReply("enoc, IP11, ZDA\r\n", "$GPGGA,,,,,,,,,,,,,,*56\r\n");
        hub.getDateTime();
        QVERIFY(!hub.handOverSnapshot().fix.timeValid);
        QVERIFY(hub.handOverSnapshot().timeAnsweredAt == std::chrono::steady_clock::time_point());
    }

    // A dead or unplugged accelerometer must not leave its last angles standing as
    // valid: each pass sets the valid bytes from what it read.
    void theAccelerometerValidBytesFollowEveryPass_data()
    {
        QTest::addColumn<int>("answeredTransfers"); // -1: all
        QTest::addColumn<bool>("rollValid");
        QTest::addColumn<bool>("tiltValid");
        QTest::newRow("answering") << -1 << true << true;
        QTest::newRow("silent") << 0 << false << false;
        // One reading is six register reads of two transfers each; roll is read first.
        QTest::newRow("cable loose after the roll") << 12 << true << false;
        // Five transfers end partway through the roll's third register read, so the roll fails,
        // and the tilt, read after it, fails too.
        QTest::newRow("cable loose during the roll") << 5 << false << false;
    }

    void theAccelerometerValidBytesFollowEveryPass()
    {
        QFETCH(int, answeredTransfers);
        QFETCH(bool, rollValid);
        QFETCH(bool, tiltValid);
        Rig rig;
        // Zero latency keeps each accelerometer pass short.
        rig.bus.SetTransferLatency(std::chrono::microseconds(0));
        rig.bus.SetAngles(-4.0, 6.0);
        GnssSensorHub& hub = rig.makeHub();
        hub.getTiltAndRoll();
        KLT_NMEA_Accumulator_t fix = rig.fix();
        // The first pass runs with the device answering, so both angles are valid before the
        // fault.
        QVERIFY(fix.rollValid == 1 && fix.tiltValid == 1);

        if (answeredTransfers < 0)
            rig.bus.SetDeviceAnswering(true);
        else
            rig.bus.DisconnectAfter(answeredTransfers);
        hub.getTiltAndRoll();
        fix = rig.fix();
        QCOMPARE(bool(fix.rollValid), rollValid);
        QCOMPARE(bool(fix.tiltValid), tiltValid);
        QVERIFY(fix.rollValid <= 1 && fix.tiltValid <= 1);
        // A failed angle reads the -500 marker, not its last good value.
        if (rollValid)
            QVERIFY(qAbs(fix.roll + 4.0f) < 0.1f);
        else
            QCOMPARE(fix.roll, -500.0f);
        if (tiltValid)
            QVERIFY(qAbs(fix.tilt - 6.0f) < 0.1f);
        else
            QCOMPARE(fix.tilt, -500.0f);

        // Plugged in again, both come back, the failed readings not averaged in.
        rig.bus.SetDeviceAnswering(true);
        hub.getTiltAndRoll();
        fix = rig.fix();
        QVERIFY(fix.rollValid == 1 && fix.tiltValid == 1);
        QVERIFY(qAbs(fix.roll + 4.0f) < 0.1f && qAbs(fix.tilt - 6.0f) < 0.1f);
    }

    void withoutTheBusTiltAndRollAreNeverValid()
    {
        Rig rig;
        // The bus itself is absent, not just the device on it.
        rig.bus.SetBusPresent(false);
        GnssSensorHub& hub = rig.makeHub();
        // Two passes, so a second attempt cannot make the angles valid either.
        hub.getTiltAndRoll();
        hub.getTiltAndRoll();
        const KLT_NMEA_Accumulator_t fix = rig.fix();
        QCOMPARE(fix.roll, -500.0f);
        QCOMPARE(fix.tilt, -500.0f);
        QVERIFY(!fix.rollValid && !fix.tiltValid);
    }

    // A receiver that refuses its connections or talks garbage ends every receiver
    // value in no value, within the time-outs, and the hub recovers once it answers
    // again; the accelerometer's angles are not affected.
    void aFailingReceiverEndsInNoValuesAndRecovers_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("refused connections") << true;
        QTest::newRow("garbage") << false;
    }

    void aFailingReceiverEndsInNoValuesAndRecovers()
    {
        QFETCH(bool, refuse);
        Rig rig;
        GnssSensorHub& hub = rig.makeHub();
        // Prime every value first, so the test sees them cleared rather than never set.
        hub.refreshAll();
        hub.getAzimuth();
        hub.getTiltAndRoll();
        QVERIFY(rig.fix().latitudeValid && rig.fix().headingValid);

        ReceiverMisbehaviour faults;
        if (refuse)
            faults.connections = ReceiverMisbehaviour::Connections::Refuse;
        else
            faults.garbage = true;
        rig.receiver.SetMisbehaviour(faults);
        // Refusing only stops new connections, so the open ones are dropped as well.
        if (refuse)
            rig.receiver.DisconnectAll();

        QElapsedTimer clock;
        clock.start();
        hub.refreshAll();
        hub.getAzimuth();
        hub.getTiltAndRoll();
        // Even with failing sessions, one round of the three passes must finish within 15 s.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));

        GnssHubSnapshot snapshot = hub.handOverSnapshot();
        const KLT_NMEA_Accumulator_t& fix = snapshot.fix;
        QVERIFY(!fix.latitudeValid && !fix.longitudeValid && !fix.altitudeValid && !fix.geoidSeparationValid);
        QCOMPARE(fix.latitude, -500.0);
        QCOMPARE(int(fix.satellitesInUse), 0);
        QVERIFY(!fix.satellitesInUseValid && !fix.gpsCountValid && !fix.glonassCountValid && !fix.beidouCountValid);
        QVERIFY(!fix.timeValid && !fix.dateValid);
        QCOMPARE(fix.heading, -1000.0f);
        QVERIFY(!fix.headingValid);
        QCOMPARE(snapshot.signalQuality, 0.0);
        QVERIFY(!snapshot.twoAntennaTracking);
        // Identification falls to empty texts, not back to the placeholders.
        QCOMPARE(hub.firmwareVersionText(), QByteArray());
        QCOMPARE(hub.serialNumberText(), QByteArray());
        // Only the refused case requires the two raw texts to be empty.
        if (refuse)
            QVERIFY(hub.satellitesInViewText().isEmpty() && hub.rawMeasurementText().isEmpty());
        // The accelerometer is on the I2C bus, so receiver faults leave its angles valid.
        QVERIFY(fix.rollValid && fix.tiltValid);
        // What the auxiliary thread does after such a pass.
        QVERIFY(!hub.auxiliarySession().checkConnection());

        rig.receiver.SetMisbehaviour(ReceiverMisbehaviour());
        bool recovered = false;
        // Up to three rounds for the sessions to reconnect and every value to come back.
        for (int pass = 0; pass < 3 && !recovered; ++pass) {
            hub.refreshAll();
            hub.getAzimuth();
            const KLT_NMEA_Accumulator_t again = rig.fix();
            recovered = again.latitudeValid && again.longitudeValid && again.timeValid && again.dateValid
                && again.satellitesInUseValid && again.headingValid && !hub.firmwareVersionText().isEmpty();
        }
        QVERIFY(recovered);
        // Values return exactly as before the failure.
        QCOMPARE(rig.fix().latitude, -33.5);
        QCOMPARE(rig.fix().heading, 90.0f);
        QCOMPARE(hub.firmwareVersionText(), QByteArray("4.12.1"));
    }

    // The three worker threads run their loops as the GNSS model runs them while the
    // GUI thread takes snapshots: every snapshot pairs each value with its own valid
    // byte, the sessions are served by their worker threads alone, and clearing the
    // run flag ends all three loops.
    void workerThreadsHandTheRecordOverConsistently()
    {
        Rig rig;
        rig.bus.SetAngles(2.0, -3.0);
        GnssSensorHub& hub = rig.makeHub();
        {
            // Clear messages left by earlier tests; the lock matches the handler's.
            QMutexLocker lock(&reportedMutex);
            reported.clear();
        }
        // Installed after makeHub, so messages from the hub's construction are not collected;
        // restored only after the threads have joined.
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);

        // Atomic because the GUI thread reads it while the auxiliary thread increments it.
        std::atomic<int> auxiliaryPasses{0};
        // Each lambda mirrors one worker loop: it checks isRunning before every pass.
        std::thread mainThread([&hub] {
            while (hub.isRunning())
                hub.getAzimuth();
        });
        std::thread auxiliaryThread([&hub, &auxiliaryPasses] {
            while (hub.isRunning()) {
                hub.refreshAll();
                ++auxiliaryPasses;
            }
        });
        std::thread accelerometerThread([&hub] {
            while (hub.isRunning())
                hub.getTiltAndRoll();
        });

        int snapshots = 0;
        int inconsistent = 0;
        bool sawRollValid = false;
        bool sawRollInvalid = false;
        bool sawHeadingValid = false;
        bool sawHeadingInvalid = false;
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer flip;
        flip.start();
        bool answering = true;
        // Stop after 20 s, or sooner once two auxiliary passes have run and roll and heading have
        // each been seen both valid and invalid.
        while (clock.elapsed() < 20000
               && !(auxiliaryPasses >= 2 && sawRollValid && sawRollInvalid && sawHeadingValid && sawHeadingInvalid)) {
            const GnssHubSnapshot snapshot = hub.handOverSnapshot();
            const KLT_NMEA_Accumulator_t& fix = snapshot.fix;
            ++snapshots;
            // An invalid roll may still be 0 from the zeroed start or -500 after a failed reading;
            // any other value would be a value torn from its validity byte.
            const bool rollOk = fix.rollValid ? qAbs(fix.roll - 2.0f) < 0.1f : (fix.roll == 0.0f || fix.roll == -500.0f);
            const bool tiltOk = fix.tiltValid ? qAbs(fix.tilt + 3.0f) < 0.1f : (fix.tilt == 0.0f || fix.tilt == -500.0f);
            const bool headingOk =
                fix.headingValid ? fix.heading == 90.0f : (fix.heading == 0.0f || fix.heading == -1000.0f);
            // Latitude and longitude validity must agree, and a valid pair must match the
            // scenario.
            const bool positionOk = fix.latitudeValid == fix.longitudeValid
                && (!fix.latitudeValid || (fix.latitude == -33.5 && fix.longitude == -70.25));
            if (!rollOk || !tiltOk || !headingOk || !positionOk)
                ++inconsistent;
            sawRollValid = sawRollValid || fix.rollValid;
            // An invalid byte counts as a loss only together with its marker.
            sawRollInvalid = sawRollInvalid || (fix.rollValid == 0 && fix.roll == -500.0f);
            sawHeadingValid = sawHeadingValid || fix.headingValid;
            sawHeadingInvalid = sawHeadingInvalid || (fix.headingValid == 0 && fix.heading == -1000.0f);

            // Unplug and plug the accelerometer, and lose and regain the heading, now
            // and then.
            if (flip.elapsed() > 150) {
                flip.restart();
                // Every 150 ms, the accelerometer and the heading are dropped or restored
                // together.
                answering = !answering;
                rig.bus.SetDeviceAnswering(answering);
                rig.receiver.SetScenario(rig.receiver.Scenario().WithAttitudeFix(answering));
            }
            // Lets queued events run, blocking for at most 1 ms.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::msleep(1);
        }

        // Each loop sees the cleared flag after its current pass, so each join waits for at most
        // one pass.
        hub.clearRunFlag();
        mainThread.join();
        auxiliaryThread.join();
        accelerometerThread.join();
        // Restored only after the joins, so a message from a thread's last pass is still
        // collected.
        qInstallMessageHandler(previous);
        QVERIFY(!hub.isRunning());

        QCOMPARE(inconsistent, 0);
        QVERIFY2(auxiliaryPasses >= 2, qPrintable(QString::number(auxiliaryPasses)));
        QVERIFY(sawRollValid && sawRollInvalid && sawHeadingValid && sawHeadingInvalid);
        QVERIFY(snapshots > 0);
        // The position stays valid throughout, since only the heading and the accelerometer were
        // toggled.
        QVERIFY(rig.fix().latitudeValid);
        QMutexLocker lock(&reportedMutex);
        // Any warning, or any debug message about threads, fails the test.
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join('\n')));
    }
};

// Expands to the test's main function; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
TARVELL_TEST_MAIN(TestGnssSensorHub)
#include "tst_gnsssensorhub.moc"
