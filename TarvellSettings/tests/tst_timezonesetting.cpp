/*
 * Data-driven Qt tests for the 68-entry time zone list. Each row checks a key, its display and
 * ASCII names, and a fixed-offset QTimeZone whose id and offset from UTC are checked on three
 * dates. A further slot restores values by key through EnumeratedSetting and checks the default
 * entry.
 */
#include "EnumeratedSetting.h"
#include "TarvellTest.h"
#include "TimeZoneSetting.h"

#include <ctime>

namespace
{
// Adds one data row named with the key first, as in "6 UTC-07:00". Many zone ids repeat, and only
// the key keeps row names unique.
void Row(unsigned int key, const char* zoneId, int offsetMinutes, const char* text)
{
    QTest::addRow("%u %s", key, zoneId) << key << QByteArray(zoneId) << offsetMinutes
                                       << QString::fromUtf8(text);
}
}

class TestTimeZoneSetting : public QObject
{
    Q_OBJECT

private slots:
    // A local zone with daylight saving, so that a zone that followed the host's local
    // time instead of its own fixed offset would show in July.
    void initTestCase()
    {
        // TZ must be set before tzset(), which makes the C library reread it. Both run once,
        // before any test slot.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void everyZone_data()
    {
        QTest::addColumn<unsigned int>("key");
        QTest::addColumn<QByteArray>("zoneId");
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<QString>("text");
        // Rows run in key order from 0 to 67, matching list positions. Offsets are in whole
        // minutes and include half and three-quarter hours, such as -210 for UTC-03:30 and 345 for
        // UTC+05:45.
        Row(0, "UTC-12:00", -720, "(GMT-12:00) International Date Line West");
        Row(1, "UTC-11:00", -660, "(GMT-11:00) Midway Island, Samoa");
        Row(2, "UTC-10:00", -600, "(GMT-10:00) Hawaii");
        Row(3, "UTC-09:00", -540, "(GMT-09:00) Alaska");
        Row(4, "UTC-08:00", -480, "(GMT-08:00) Pacific Time (US and Canada); Tijuana");
        Row(5, "UTC-07:00", -420, "(GMT-07:00) Mountain Time (US and Canada)");
        Row(6, "UTC-07:00", -420, "(GMT-07:00) Chihuahua, La Paz, Mazatlan");
        Row(7, "UTC-07:00", -420, "(GMT-07:00) Arizona");
        Row(8, "UTC-06:00", -360, "(GMT-06:00) Central Time (US and Canada)");
        Row(9, "UTC-06:00", -360, "(GMT-06:00) Saskatchewan");
        Row(10, "UTC-06:00", -360, "(GMT-06:00) Guadalajara, Mexico City, Monterrey");
        Row(11, "UTC-06:00", -360, "(GMT-06:00) Central America");
        Row(12, "UTC-05:00", -300, "(GMT-05:00) Eastern Time (US and Canada)");
        Row(13, "UTC-05:00", -300, "(GMT-05:00) Bogota, Lima, Quito, Miami");
        Row(14, "UTC-04:00", -240, "(GMT-04:00) Atlantic Time (Canada)");
        Row(15, "UTC-04:00", -240, "(GMT-04:00) Caracas, La Paz");
        Row(16, "UTC-04:00", -240, "(GMT-04:00) Santiago");
        Row(17, "UTC-03:30", -210, "(GMT-03:30) Newfoundland and Labrador");
        Row(18, "UTC-03:00", -180, "(GMT-03:00) Brasilia");
        Row(19, "UTC-03:00", -180, "(GMT-03:00) Buenos Aires, Georgetown");
        Row(20, "UTC-03:00", -180, "(GMT-03:00) Greenland");
        Row(21, "UTC-02:00", -120, "(GMT-02:00) Mid-Atlantic");
        Row(22, "UTC-01:00", -60, "(GMT-01:00) Azores");
        Row(23, "UTC-01:00", -60, "(GMT-01:00) Cape Verde Islands");
        // Two keys share plain UTC, whose id carries no offset suffix.
        Row(24, "UTC", 0, "(GMT) Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London");
        Row(25, "UTC", 0, "(GMT) Casablanca, Monrovia");
        Row(26, "UTC+01:00", 60, "(GMT+01:00) Belgrade, Bratislava, Budapest, Ljubljana, Prague");
        Row(27, "UTC+01:00", 60, "(GMT+01:00) Sarajevo, Skopje, Warsaw, Zagreb");
        Row(28, "UTC+01:00", 60, "(GMT+01:00) Brussels, Copenhagen, Madrid, Paris");
        Row(29, "UTC+01:00", 60, "(GMT+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna");
        Row(30, "UTC+01:00", 60, "(GMT+01:00) West Central Africa");
        Row(31, "UTC+02:00", 120, "(GMT+02:00) Bucharest");
        Row(32, "UTC+02:00", 120, "(GMT+02:00) Cairo");
        Row(33, "UTC+02:00", 120, "(GMT+02:00) Helsinki, Kiev, Riga, Sofia, Tallinn, Vilnius");
        Row(34, "UTC+02:00", 120, "(GMT+02:00) Athens, Istanbul, Minsk");
        Row(35, "UTC+02:00", 120, "(GMT+02:00) Jerusalem");
        Row(36, "UTC+02:00", 120, "(GMT+02:00) Harare, Pretoria");
        Row(37, "UTC+03:00", 180, "(GMT+03:00) Moscow, St. Petersburg, Volgograd");
        Row(38, "UTC+03:00", 180, "(GMT+03:00) Kuwait, Riyadh");
        Row(39, "UTC+03:00", 180, "(GMT+03:00) Nairobi");
        Row(40, "UTC+03:00", 180, "(GMT+03:00) Baghdad");
        Row(41, "UTC+03:30", 210, "(GMT+03:30) Tehran");
        Row(42, "UTC+04:00", 240, "(GMT+04:00) Abu Dhabi, Muscat");
        Row(43, "UTC+04:00", 240, "(GMT+04:00) Baku, Tbilisi, Yerevan");
        Row(44, "UTC+04:30", 270, "(GMT+04:30) Kabul");
        Row(45, "UTC+05:00", 300, "(GMT+05:00) Ekaterinburg");
        Row(46, "UTC+05:00", 300, "(GMT+05:00) Islamabad, Karachi, Tashkent");
        Row(47, "UTC+05:30", 330, "(GMT+05:30) Chennai, Kolkata, Mumbai, New Delhi");
        Row(48, "UTC+05:45", 345, "(GMT+05:45) Kathmandu");
        Row(49, "UTC+06:00", 360, "(GMT+06:00) Astana, Dhaka");
        Row(50, "UTC+06:00", 360, "(GMT+06:00) Sri Jayawardenepura");
        Row(51, "UTC+06:00", 360, "(GMT+06:00) Almaty, Novosibirsk");
        Row(52, "UTC+06:30", 390, "(GMT+06:30) Yangon Rangoon");
        Row(53, "UTC+07:00", 420, "(GMT+07:00) Bangkok, Hanoi, Jakarta");
        Row(54, "UTC+07:00", 420, "(GMT+07:00) Krasnoyarsk");
        Row(55, "UTC+08:00", 480, "(GMT+08:00) Beijing, Chongqing, Hong Kong SAR, Urumqi");
        Row(56, "UTC+08:00", 480, "(GMT+08:00) Kuala Lumpur, Singapore");
        Row(57, "UTC+08:00", 480, "(GMT+08:00) Taipei");
        Row(58, "UTC+09:00", 540, "(GMT+09:00) Seoul");
        Row(59, "UTC+09:00", 540, "(GMT+09:00) Osaka, Sapporo, Tokyo");
        Row(60, "UTC+09:00", 540, "(GMT+09:00) Yakutsk");
        Row(61, "UTC+09:30", 570, "(GMT+09:30) Darwin");
        Row(62, "UTC+09:30", 570, "(GMT+09:30) Adelaide");
        Row(63, "UTC+10:00", 600, "(GMT+10:00) Canberra, Melbourne, Sydney");
        Row(64, "UTC+10:00", 600, "(GMT+10:00) Guam, Port Moresby");
        Row(65, "UTC+11:00", 660, "(GMT+11:00) Magadan, Solomon Islands, New Caledonia");
        Row(66, "UTC+12:00", 720, "(GMT+12:00) Fiji Islands, New Zealand");
        Row(67, "UTC+13:00", 780, "(GMT+13:00) Nuku'alofa");
    }

    // Names and keys as stored and written to files, and a valid fixed-offset zone that
    // keeps its offset from UTC in winter and in summer.
    void everyZone()
    {
        QFETCH(unsigned int, key);
        QFETCH(QByteArray, zoneId);
        QFETCH(int, offsetMinutes);
        QFETCH(QString, text);
        // The size check runs in every row, so a failure stops the row before at(key) could index
        // past the end.
        const QVector<TimeZoneSetting*>& all = TimeZoneSetting::AllValues();
        QCOMPARE(all.size(), 68);
        // Entries are fetched by position, so the key compared next must equal that position.
        const TimeZoneSetting* value = all.at(static_cast<int>(key));
        QCOMPARE(value->KeyValue(), key);
        QCOMPARE(value->DisplayName(), text);
        QCOMPARE(value->AsciiMetadataName(), text);

        const QTimeZone zone = value->GetCurrentTimeZone();
        QVERIFY(zone.isValid());
        QCOMPARE(zone.id(), zoneId);
        // With no daylight time, the offset must be the same fixed value on every date.
        QVERIFY(!zone.hasDaylightTime());
        // The dates fall in winter, in summer and far in the future, and each is taken at noon
        // UTC.
        for (const QDate& date : {QDate(2021, 1, 15), QDate(2021, 7, 15), QDate(2038, 7, 1)}) {
            const QDateTime utc(date, QTime(12, 0), Qt::UTC);
            // offsetFromUtc is in seconds, so minutes are scaled by 60: UTC+05:45 gives 345 × 60 =
            // 20700 s.
            QCOMPARE(zone.offsetFromUtc(utc), offsetMinutes * 60);
            // Noon UTC converted into the zone must show noon plus the offset, and QTime wraps
            // past midnight. UTC+05:45 gives 17:45, UTC-12:00 gives 00:00 and UTC+13:00 gives
            // 01:00.
            QCOMPARE(utc.toTimeZone(zone).time(), QTime(12, 0).addSecs(offsetMinutes * 60));
        }
    }

    void defaultAndRestoring()
    {
        // Built from the default and the whole list. The default is key 0, the UTC-12:00 zone.
        EnumeratedSetting<TimeZoneSetting> setting(TimeZoneSetting::DefaultValue(),
                                                   TimeZoneSetting::AllValues());
        QCOMPARE(setting.GetCurrentValue()->KeyValue(), 0u);
        // The current value is cast to ITimeZoneSetting to reach its zone, and QVERIFY stops the
        // test if the cast yields null.
        auto* zone = dynamic_cast<ITimeZoneSetting*>(setting.GetCurrentValue());
        QVERIFY(zone);
        QCOMPARE(zone->GetCurrentTimeZone().id(), QByteArray("UTC-12:00"));

        // Key 48 selects UTC+05:45. Key 68 is one past the last key, so its assignment fails and
        // the value stays at 48.
        QVERIFY(setting.AssignValueWithKey(48));
        zone = dynamic_cast<ITimeZoneSetting*>(setting.GetCurrentValue());
        QVERIFY(zone);
        QCOMPARE(zone->GetCurrentTimeZone().id(), QByteArray("UTC+05:45"));
        QVERIFY(!setting.AssignValueWithKey(68));
        QCOMPARE(setting.GetCurrentValue()->KeyValue(), 48u);
    }
};

TARVELL_TEST_MAIN(TestTimeZoneSetting)
#include "tst_timezonesetting.moc"
