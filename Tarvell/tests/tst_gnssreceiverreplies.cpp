/*
 * Checks the static reply parsers of GnssReceiverSession on fixed reply texts, with no receiver
 * involved. Each data slot feeds rows through one parser: a quoted value after a key, the antenna
 * offsets with a count of fields left unread, the dynamics mode from keywords, and the
 * constellation lists that enable or disable one selector. The rows fix the limits, the case rules
 * and what empty or malformed input gives.
 */
#include "GnssReceiverSession.h"
#include "TarvellTest.h"

namespace
{
// The receiver's identification listing, as "lif, Identification" returns it.
const QByteArray Identification =
    "$R: lif,  Identification\r\n"
    "  ReceiverIdentification\r\n"
    "  <?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
    "  <ReceiverInterface name=\"mosaic\" version=\"0.1\">\r\n"
    "  <hardware>\r\n"
    "    <receiver model=\"SIM-RX2\" serialnr=\"3229876\" />\r\n"
    "    <firmware version=\"4.14.4\" />\r\n"
    "  </hardware>\r\n"
    "  </ReceiverInterface>\r\n"
    "IP10>";

QByteArray linesBefore(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "  filler line\r\n";
    return text;
}
}

class TestGnssReceiverReplies : public QObject
{
    Q_OBJECT

private slots:
    void quotedValuesFollowTheirKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("firmware version") << Identification << QByteArray("firmware version") << QByteArray("4.14.4");
        QTest::newRow("serial number") << Identification << QByteArray("serialnr") << QByteArray("3229876");
        QTest::newRow("key is case-sensitive") << Identification << QByteArray("SerialNr") << QByteArray();
        QTest::newRow("no reply") << QByteArray() << QByteArray("serialnr") << QByteArray();
        QTest::newRow("key on line 50") << linesBefore(49) + "serialnr=\"42\"\n" << QByteArray("serialnr") << QByteArray("42");
        QTest::newRow("key on line 51") << linesBefore(50) + "serialnr=\"42\"\n" << QByteArray("serialnr") << QByteArray();
        // Only the first line holding the key counts; it has no quote, so the result is empty
        // although a later line holds a quoted value.
        QTest::newRow("line without quotes") << QByteArray("serialnr=42\r\nx serialnr=\"7\"") << QByteArray("serialnr") << QByteArray();
        // The value ends at the line feed, not at a closing quote, so the carriage return stays in
        // it.
        QTest::newRow("value runs to the line end") << QByteArray("serialnr=\"42\r\nnext\"") << QByteArray("serialnr") << QByteArray("42\r");
        QTest::newRow("empty quotes") << QByteArray("serialnr=\"\"") << QByteArray("serialnr") << QByteArray();
        // The key also matches inside a quoted value; the value is then the text between the next
        // two quotes, here " b=".
        QTest::newRow("key inside the quotes") << QByteArray("a=\"serialnr\" b=\"9\"") << QByteArray("serialnr") << QByteArray(" b=");
        // Split on quotes, the key lies in the tenth piece here and in the eleventh in the next
        // row, where it is no longer found.
        QTest::newRow("key in the tenth piece")
            << QByteArray("\"1\"2\"3\"4\"5\"6\"7\"8\"9 serialnr=\"X\"") << QByteArray("serialnr") << QByteArray("X");
        QTest::newRow("key in the eleventh piece")
            << QByteArray("\"1\"2\"3\"4\"5\"6\"7\"8\"9\"10 serialnr=\"X\"") << QByteArray("serialnr") << QByteArray();
        // The explicit length keeps the NULs that the char-pointer constructor would stop at; the
        // value keeps its NUL too.
        QTest::newRow("NUL bytes in the reply") << QByteArray("\0serialnr=\"4\0\"", 14) << QByteArray("serialnr")
                                                << QByteArray("4\0", 2);
    }

    void quotedValuesFollowTheirKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QTEST(GnssReceiverSession::extractQuotedValue(text, key), "value");
    }

    // Fields are comma-separated and counted from zero, and fields 3 to 5 hold the offsets. The
    // third column counts those of the three not read, whether missing past the end, not a number,
    // or beyond a double as 1e999 is; a bad field is skipped and later ones are still read.
    void antennaOffsetsAreFieldsThreeToFive_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("unread");
        QTest::newRow("receiver listing")
            << QByteArray("$R: gal\r\n  AntennaLocation, Aux1, Manual, -1.7500, 0.0000, 0.0000\r\nIP10>")
            << QList<double>{-1.75, 0.0, 0.0} << 0;
        // Leading spaces and trailing text around a number, as in " 1.5 m", are ignored.
        QTest::newRow("numbers followed by text") << QByteArray("a,b,c, 1.5 m, 2.5m,3.5\r\n")
                                                  << QList<double>{1.5, 2.5, 3.5} << 0;
        QTest::newRow("fewer than four fields") << QByteArray("$R? gal: Invalid command!\r\nIP10>")
                                                << QList<double>{} << 3;
        QTest::newRow("no reply") << QByteArray() << QList<double>{} << 3;
        QTest::newRow("field 4 not a number") << QByteArray("a,b,c,1.0,x,3.0") << QList<double>{1.0, 3.0} << 1;
        QTest::newRow("ends after field 3") << QByteArray("a,b,c,1.0") << QList<double>{1.0} << 2;
        QTest::newRow("ends after field 4") << QByteArray("a,b,c,1.0,2.0") << QList<double>{1.0, 2.0} << 1;
        QTest::newRow("out of range") << QByteArray("a,b,c,1e999,2.0,3.0") << QList<double>{2.0, 3.0} << 1;
    }

    void antennaOffsetsAreFieldsThreeToFive()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<double>, values);
        // Starting at -1 makes a parser that never writes the count fail every row, whose expected
        // counts run from 0 to 3.
        int unread = -1;
        const std::vector<double> offsets = GnssReceiverSession::antennaOffsetsFromReply(reply, &unread);
        QTEST(unread, "unread");
        QCOMPARE(QList<double>(offsets.begin(), offsets.end()), values);
    }

    // Modes are 0 Static, 1 Quasistatic, 2 Pedestrian and 3 for anything else, Automotive and
    // lower case included; Quasistatic wins when both words appear.
    void dynamicsWordsGiveTheMode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("mode");
        QTest::newRow("both words") << QByteArray("Static Quasistatic") << 1;
        QTest::newRow("quasistatic") << QByteArray("$R: grd\r\n  ReceiverDynamics, Moderate, Quasistatic\r\n") << 1;
        QTest::newRow("static") << QByteArray("  ReceiverDynamics, Moderate, Static\r\n") << 0;
        QTest::newRow("pedestrian") << QByteArray("  ReceiverDynamics, Moderate, Pedestrian\r\n") << 2;
        QTest::newRow("automotive") << QByteArray("  ReceiverDynamics, Moderate, Automotive\r\n") << 3;
        QTest::newRow("lower case") << QByteArray("static") << 3;
        QTest::newRow("nothing") << QByteArray() << 3;
    }

    void dynamicsWordsGiveTheMode()
    {
        QFETCH(QByteArray, reply);
        QTEST(GnssReceiverSession::modeFromReply(reply), "mode");
    }

    // The tracked codes become names in one fixed order, GLONASS, GALILEO, GPS, BEIDOU, SBAS,
    // QZSS, each followed by '+', and the selector's name is appended even when already tracked.
    // Selectors 0 to 3 name GLONASS, GALILEO, GPS and BEIDOU, 5 names SBAS+QZSS, and 4 or any
    // other value gives "all". Example: GPS+GAL with selector 0 gives GALILEO+GPS+GLONASS.
    void enablingAddsToTheTrackedConstellations_data()
    {
        QTest::addColumn<QByteArray>("gntReply");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("list");
        const QByteArray gpsAndGalileo = "$R: gnt\r\n  SignalTracking, GPS+GAL\r\nIP10>";
        const QByteArray everything = "  SignalTracking, GPS+GLO+GAL+BDS+GEO+QZS\r\n";
        QTest::newRow("GLONASS to GPS and Galileo") << gpsAndGalileo << 0 << QByteArray("GALILEO+GPS+GLONASS");
        QTest::newRow("Galileo again") << gpsAndGalileo << 1 << QByteArray("GALILEO+GPS+GALILEO");
        QTest::newRow("BeiDou") << gpsAndGalileo << 3 << QByteArray("GALILEO+GPS+BEIDOU");
        QTest::newRow("SBAS and QZSS") << gpsAndGalileo << 5 << QByteArray("GALILEO+GPS+SBAS+QZSS");
        QTest::newRow("every code in table order") << everything << 2
                                                   << QByteArray("GLONASS+GALILEO+GPS+BEIDOU+SBAS+QZSS+GPS");
        QTest::newRow("all") << gpsAndGalileo << 4 << QByteArray("all");
        QTest::newRow("unknown selector") << gpsAndGalileo << 9 << QByteArray("all");
        QTest::newRow("negative selector") << gpsAndGalileo << -1 << QByteArray("all");
        QTest::newRow("no reply") << QByteArray() << 2 << QByteArray("GPS");
    }

    void enablingAddsToTheTrackedConstellations()
    {
        QFETCH(QByteArray, gntReply);
        QFETCH(int, selector);
        QTEST(GnssReceiverSession::enabledConstellationList(gntReply, selector), "list");
    }

    // Disabling writes the tracked names in the same order, each still followed by '+', leaving
    // out the selector's; selector 4 leaves out nothing, and removing the only one gives an empty
    // list.
    void disablingRemovesFromTheTrackedConstellations_data()
    {
        QTest::addColumn<QByteArray>("gntReply");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("list");
        const QByteArray gpsAndGalileo = "$R: gnt\r\n  SignalTracking, GPS+GAL\r\nIP10>";
        const QByteArray everything = "  SignalTracking, GPS+GLO+GAL+BDS+GEO+QZS\r\n";
        QTest::newRow("GPS from GPS and Galileo") << gpsAndGalileo << 2 << QByteArray("GALILEO+");
        QTest::newRow("SBAS and QZSS") << everything << 5 << QByteArray("GLONASS+GALILEO+GPS+BEIDOU+");
        QTest::newRow("GLONASS") << everything << 0 << QByteArray("GALILEO+GPS+BEIDOU+SBAS+QZSS+");
        QTest::newRow("BeiDou") << everything << 3 << QByteArray("GLONASS+GALILEO+GPS+SBAS+QZSS+");
        QTest::newRow("all removes nothing") << everything << 4 << QByteArray("GLONASS+GALILEO+GPS+BEIDOU+SBAS+QZSS+");
        QTest::newRow("the last one leaves an empty list") << QByteArray("SignalTracking, GAL") << 1 << QByteArray();
        QTest::newRow("no reply") << QByteArray() << 2 << QByteArray();
    }

    void disablingRemovesFromTheTrackedConstellations()
    {
        QFETCH(QByteArray, gntReply);
        QFETCH(int, selector);
        QTEST(GnssReceiverSession::disabledConstellationList(gntReply, selector), "list");
    }
};

TARVELL_TEST_MAIN(TestGnssReceiverReplies)
#include "tst_gnssreceiverreplies.moc"
